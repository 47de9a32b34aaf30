// Resizing every image directly inside one folder.
#include "engine/core.h"
#include "engine/image_name.h"
#include "engine/resize_steps.h"
#include "profiles/number_text.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <filesystem>
#include <optional>
#include <vector>

namespace scalora {

namespace {

// The outputs of a run that writes into the folder it reads are kept to this
// many images.
constexpr std::size_t same_folder_limit = 3000;

// The names of the files directly inside `folder`, in name order; nothing
// when the folder cannot be read. Taken once, before any output is written,
// so a run never meets its own outputs.
std::optional<std::vector<std::string>> file_names_in(const std::string& folder) {
    std::error_code error;
    std::vector<std::string> names;
    std::filesystem::directory_iterator entry(folder, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        std::error_code type_error;
        if (entry->is_regular_file(type_error)) names.push_back(entry->path().filename().string());
    }
    if (error) return std::nullopt;
    std::sort(names.begin(), names.end(), name_comes_before);
    return names;
}

bool is_image_name(const std::string& name) {
    std::string front;
    return image_format_of_name(name, front) != format_code::none;
}

// "pics/" and "pics" name the same folder; "/" stays the root.
std::string without_trailing_slashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

enum class FileOutcome {
    kept,  // an existing output stays
    saved,
    failed,
};

// An image of the run whose job has been handed to the runner.
struct PendingImage {
    std::string name;
    std::string front;  // the name without its ending
};

// The second half of one file's step, once its job has run: the report of a
// failed job, or the existing-file check and the save.
FileOutcome finish_folder_file(Core& core, const std::string& folder_name, const PendingImage& image,
                               const PreparedImage& prepared) {
    core.current_image = image.name;
    const std::string load_path = join_path(folder_name, image.name);
    const std::string output_path = output_file_path(core.output_folder, core.new_size.Prefix, image.front,
                                                     core.new_size.suffix, output_extension_for(core, image.name));
    if (prepared.status != JobStatus::ok) {
        report_job_failure(core, prepared, load_path, output_path, load_path + "  -  Not a valid image file.");
        return FileOutcome::failed;
    }
    switch (check_and_write_output(core, output_path, prepared.encoded)) {
        case OutputResult::saved: return FileOutcome::saved;
        case OutputResult::kept: return FileOutcome::kept;
        case OutputResult::failed: break;
    }
    return FileOutcome::failed;
}

bool run_folder(Core& core, const std::string& folder_name, int tot) {
    core.output_folder = core.get_output_folder(folder_name);
    if (core.output_folder.empty()) return false;
    const std::optional<std::vector<std::string>> names = file_names_in(folder_name);
    if (!names) {
        core.show_message("Could not read the folder '" + folder_name + "'");
        return false;
    }

    core.stop_resize = false;
    if (!core.in_batch) core.frontend->folder_run_started();

    std::vector<std::string> run_names;
    int total = 0;
    if (core.use_same_folder) {
        for (const std::string& name : *names) {
            if (!is_image_name(name)) continue;
            if (run_names.size() == same_folder_limit) {
                core.frontend->message_box("Resizing in same folder is limited to 3000 images");
                break;
            }
            run_names.push_back(name);
        }
        if (run_names.empty()) {
            core.frontend->message_box("No image files in this folder.");
            return false;
        }
        total = static_cast<int>(run_names.size());
    } else {
        run_names = *names;
        // The caller's count, unless the folder holds more images than it
        // counted: the position shown never passes the total.
        total = std::max(tot, static_cast<int>(std::count_if(run_names.begin(), run_names.end(), is_image_name)));
    }

    // Jobs are handed out ahead, so that every worker has work, while their
    // outputs are checked and written strictly in the run's order: messages,
    // questions and files come out as in a run of one image at a time. The
    // window runs one image at a time, with a chance to cancel before each.
    ImageJobRunner& runner = core.runner();
    const std::size_t jobs_ahead = core.in_batch ? static_cast<std::size_t>(std::max(1, runner.capacity())) : 1;
    std::deque<PendingImage> pending;
    int counter = 0;  // images met so far; files of other kinds do not count
    int saved = 0;
    bool all_handled = true;

    const auto finish_oldest = [&] {
        const PendingImage image = std::move(pending.front());
        pending.pop_front();
        FileOutcome outcome = FileOutcome::failed;
        try {
            outcome = finish_folder_file(core, folder_name, image, runner.next_result());
        } catch (const std::exception&) {
            core.show_message("Could not resize " + join_path(folder_name, image.name));
        }
        if (outcome == FileOutcome::saved) ++saved;
        if (outcome == FileOutcome::failed) all_handled = false;
    };

    for (const std::string& name : run_names) {
        core.current_image = name;
        PendingImage image{name, ""};
        const std::int16_t format = core.chk_imagefile(name, image.front, false);
        if (format == format_code::none) continue;

        if (!core.in_batch) {
            core.frontend->folder_progress(name, counter, total);
            core.frontend->process_events();
            if (core.stop_resize) break;  // the file whose name is shown is not read
        }
        ++counter;
        runner.submit(image_job_for(core, join_path(folder_name, name), format, folder_run_save_flags));
        pending.push_back(std::move(image));
        while (pending.size() >= jobs_ahead) finish_oldest();
        if (core.stop_resize) break;
    }
    while (!pending.empty()) finish_oldest();

    if (!core.in_batch && core.stop_resize) {
        core.show_message("Resizing canceled!" + std::string(line_end) + str_form(saved) + " images resized.");
    }
    return all_handled;
}

}  // namespace

bool Core::resize_folder(const std::string& folder_name, int tot) {
    try {
        return run_folder(*this, without_trailing_slashes(folder_name), tot);
    } catch (const std::exception&) {
        show_message("Could not resize " + folder_name);
        return false;
    }
}

}  // namespace scalora
