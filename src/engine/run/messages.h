// The texts the engine and both programs show while resizing, kept together so
// that the console program and the window say the same words.
#pragma once

#include "engine/records/image_job.h"
#include "profiles/file_io.h"
#include "profiles/number_text.h"

#include <string>

namespace scalora::message {

// A message with why it came to pass after it, in the system's or the
// library's words; the message alone when the cause is not known. A message
// that ends a sentence keeps its full stop at the end.
inline std::string because(const std::string& text, const std::string& cause) {
    if (cause.empty()) return text;
    if (text.ends_with('.')) {
        return text.substr(0, text.size() - 1) + ": " + (cause.ends_with('.') ? cause : cause + ".");
    }
    return text + ": " + cause;
}

// Names and images.
inline std::string bad_image_file(const std::string& name) { return "Bad image file: " + name; }
inline std::string not_a_valid_image(const std::string& image) { return image + " not a valid image file"; }
inline std::string not_a_valid_image_in_folder(const std::string& path) {
    return path + "  -  Not a valid image file.";
}
inline std::string cannot_be_read(const std::string& image, const std::string& cause) {
    return image + " cannot be read: " + cause;
}
inline std::string too_large_to_resize(const std::string& image) { return image + " is too large to resize"; }
inline std::string took_too_long(const std::string& image) { return image + " took too long to resize"; }
inline std::string bad_resize_parameters() { return "Resize parameters are bad!!"; }
inline std::string could_not_resize(const std::string& path) { return "Could not resize " + path; }
inline std::string could_not_save(const std::string& path) { return "Could not save " + path; }
inline std::string changed_while_resizing(const std::string& image) {
    return image + " changed while it was being resized - kept";
}
inline std::string no_trash_for(const std::string& path, const std::string& cause) {
    return "No Trash can keep a copy of " + path + ": " + cause + " - kept";
}
inline std::string written_without_its_date(const std::string& output_path, const std::string& cause) {
    return because(output_path + " was written without its original's date", cause);
}
inline std::string written_without_metadata(const std::string& output_path, const std::string& cause) {
    return output_path + " was written without its metadata: " + cause;
}
inline std::string would_overwrite(const std::string& image, const std::string& first_input) {
    return image + " would overwrite " + first_input + " - skipped";
}

// Two sizes of one run would write the same file from one picture: the
// later size is skipped.
inline std::string would_overwrite_other_size(const std::string& image, const std::string& size,
                                              const std::string& first_size) {
    return image + " in " + size + " would overwrite its " + first_size + " output - skipped";
}

// What a failed image job is said as: the one map from a job's status to its
// words, followed by its cause. A file that could not be read gets
// `load_failure`, since a single image and a folder run word that
// differently; "" for a job that did not fail.
struct FailedJob {
    const std::string& image;  // as the person named it
    const std::string& load_path;
    const std::string& output_path;
    const std::string& load_failure;
    const std::string& cause;  // the result's own, "" when not known
};
inline std::string job_failure_words(JobStatus status, const FailedJob& job) {
    switch (status) {
        case JobStatus::ok: break;
        case JobStatus::load_failed: return job.load_failure;
        case JobStatus::not_an_image: return not_a_valid_image(job.image);
        case JobStatus::too_large: return too_large_to_resize(job.image);
        case JobStatus::bad_parameters: return bad_resize_parameters();
        case JobStatus::resize_failed:
        case JobStatus::worker_failed: return could_not_resize(job.load_path);
        case JobStatus::encode_failed: return could_not_save(job.output_path);
        case JobStatus::too_slow: return took_too_long(job.image);
    }
    return {};
}
inline std::string job_failure(JobStatus status, const FailedJob& job) {
    return status == JobStatus::ok ? std::string() : because(job_failure_words(status, job), job.cause);
}

// The installation.
inline std::string could_not_start(const std::string& program) { return "Could not start " + program; }

// Folders.
inline std::string windows_location(const std::string& size_name, const std::string& location) {
    return "The size " + size_name + " writes to '" + location +
           "', a Windows folder that names no folder here: nothing is written for it";
}
inline std::string no_folder_named(const std::string& folder) { return "There is no folder named '" + folder + "'"; }
inline std::string file_in_the_way(const std::string& path) {
    return "There is a file named '" + path + "'.  Stopping";
}
inline std::string could_not_create_folder(const std::string& path) {
    return "Could not create the folder '" + path + "'";
}
inline std::string could_not_read_folder(const std::string& folder) {
    return "Could not read the folder '" + folder + "'";
}
inline std::string same_folder_limit() { return "Resizing in same folder is limited to 3000 images"; }
inline std::string no_image_files_in_this_folder() { return "No image files in this folder."; }
inline std::string no_image_files_in_folder(const std::string& folder) {
    return std::string("There are no image files in the folder:") + line_end + line_end + "   " + folder;
}
inline std::string no_image_files_in(const std::string& folder) { return "No image files in the folder " + folder; }

// The end of a run that the person stopped.
inline std::string resizing_canceled(int saved) {
    return "Resizing canceled!" + std::string(line_end) + str_form(saved) + " images resized.";
}

// The command line.
inline std::string no_such_file(const std::string& name) { return "No such file: " + name; }
inline std::string not_an_image_file(const std::string& name) { return "Not an image file: " + name; }
inline std::string bad_option(const std::string& piece) { return "Bad option:  " + piece; }
inline std::string try_help() { return "Try 'scalora2 --help' for more information."; }
inline std::string no_resizing_targets() { return "No resizing targets provided"; }
inline std::string nothing_after_size(const std::string& size) {
    return "No image file or folder to resize after " + size;
}

// The progress line and the closing line of a command-line run on a terminal.
// `time_left` is already written out ("0:05"); empty while it is not known.
inline std::string folder_progress(int done, int total, const std::string& time_left, const std::string& name) {
    std::string text = std::to_string(done) + " of " + std::to_string(total) + " images done";
    if (!time_left.empty()) text += ", " + time_left + " left";
    return text + ": " + name;
}
inline std::string run_summary(int written, int kept, int failed, const std::string& seconds) {
    return std::to_string(written) + " written, " + std::to_string(kept) + " kept, " + std::to_string(failed) +
           " failed in " + seconds + " seconds";
}

}  // namespace scalora::message
