// Resizing every image directly inside one folder.
#include "engine/core.h"
#include "engine/image_name.h"
#include "engine/resize_steps.h"
#include "profiles/number_text.h"

#include <algorithm>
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
    not_an_image,  // skipped without a word
    stopped,       // the stop was noticed before the image was read
    kept,          // an existing output stays
    saved,
    failed,
};

FileOutcome resize_folder_file(Core& core, const std::string& folder_name, const std::string& name, int counter,
                               int total) {
    core.current_image = name;
    std::string front;
    const std::int16_t format = core.chk_imagefile(name, front, false);
    if (format == format_code::none) return FileOutcome::not_an_image;

    if (!core.in_batch) {
        core.frontend->folder_progress(name, counter, total);
        core.frontend->process_events();
        if (core.stop_resize) return FileOutcome::stopped;
    }

    const std::string load_path = join_path(folder_name, name);
    const PreparedImage prepared = prepare_image(image_job_for(core, load_path, format, folder_run_save_flags));
    const std::string output_path = output_file_path(core.output_folder, core.new_size.Prefix, front,
                                                     core.new_size.suffix, output_extension_for(core, name));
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

    int counter = 0;  // images met so far; files of other kinds do not count
    int saved = 0;
    bool all_handled = true;
    for (const std::string& name : run_names) {
        FileOutcome outcome = FileOutcome::failed;
        try {
            outcome = resize_folder_file(core, folder_name, name, counter, total);
        } catch (const std::exception&) {
            core.show_message("Could not resize " + join_path(folder_name, name));
        }
        if (outcome != FileOutcome::not_an_image) ++counter;
        if (outcome == FileOutcome::saved) ++saved;
        if (outcome == FileOutcome::failed) all_handled = false;
        if (core.stop_resize) break;
    }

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
