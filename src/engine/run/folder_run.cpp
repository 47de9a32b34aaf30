// Resizing every image directly inside one folder: first the names the run
// takes, then their jobs.
#include "engine/run/folder_listing.h"
#include "engine/run/image_name.h"
#include "engine/worker/jobs_ahead.h"
#include "engine/run/messages.h"
#include "engine/run/output_folder.h"
#include "engine/run/profile_job.h"
#include "engine/run/resize_run.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <vector>

namespace scalora {

namespace {

// The names a run goes through and the total its progress shows.
struct RunList {
    std::vector<std::string> names;
    int total = 0;
};

// A run into its own folder takes only the image names, at most 3000 of
// them; nothing, after a box, when there are none.
std::optional<RunList> images_first(const std::vector<std::string>& names, Frontend& observer) {
    RunList list;
    for (const std::string& name : names) {
        if (!is_folder_image_name(name)) continue;
        if (list.names.size() == same_folder_limit) {
            observer.message_box(message::same_folder_limit());
            break;
        }
        list.names.push_back(name);
    }
    if (list.names.empty()) {
        observer.message_box(message::no_image_files_in_this_folder());
        return std::nullopt;
    }
    list.total = static_cast<int>(list.names.size());
    return list;
}

// Any other run goes through every name, and other files are passed over as
// they come. The total is the caller's count, unless the folder holds more
// images than it counted: the position shown never passes the total.
RunList every_name(std::vector<std::string> names, int tot) {
    const int images = static_cast<int>(std::count_if(names.begin(), names.end(), is_folder_image_name));
    return {std::move(names), std::max(tot, images)};
}

}  // namespace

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

std::string without_trailing_slashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

bool ResizeRun::resize_folder(const std::string& folder_name, int tot) {
    try {
        return run_folder(without_trailing_slashes(folder_name), tot);
    } catch (const std::exception& error) {
        say_failure(message::because(message::could_not_resize(folder_name), error.what()));
        return false;
    }
}

bool ResizeRun::run_folder(const std::string& folder_name, int tot) {
    plan({{folder_name, true, {}}});
    if (!prepare_output_folders(folder_name)) return false;
    std::optional<std::vector<std::string>> names = file_names_in(folder_name);
    if (!names) {
        say_failure(message::could_not_read_folder(folder_name));
        return false;
    }

    stop_requested_ = false;
    if (!core_.in_batch) observer_.folder_run_started();
    const std::optional<RunList> list =
        collect_images_first_ ? images_first(*names, observer_) : every_name(std::move(*names), tot);
    if (!list) return false;
    return run_folder_jobs(folder_name, list->names, list->total);
}

bool ResizeRun::run_folder_jobs(const std::string& folder_name, const std::vector<std::string>& names, int total) {
    // Jobs are handed out ahead, so that every worker has work, while their
    // outputs are checked and written strictly in the run's order: messages,
    // questions, progress and files come out as in a run of one image at a
    // time. A stop drops the jobs handed out ahead: nothing after the image
    // at hand is written.
    std::vector<std::optional<ImageJob>> jobs(names.size());
    std::vector<std::string> fronts(names.size());
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(join_path(folder_name, name));
    const std::vector<int> threads = decoding_threads_by_size(file_sizes_of(paths));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::int16_t format = image_format_of_name(names[i], fronts[i]);
        if (format == format_code::none) continue;
        jobs[i] = job_for_sizes(profile_, further_sizes_, paths[i], format, JobPurpose::folder_run);
        jobs[i]->decoding_threads = threads[i];
    }
    had_jobs_ = true;
    JobsAhead ahead(runner_, std::move(jobs), static_cast<std::size_t>(std::max(1, runner_.capacity())));

    int counter = 0;  // images met so far; files of other kinds do not count
    int saved = 0;
    bool all_handled = true;
    for (std::size_t i = 0; i < names.size() && !stop_requested_; ++i) {
        const std::string& name = names[i];
        current_image_ = name;
        if (!is_folder_image_name(name)) continue;
        // An image the run has handled already (named on its own, in a
        // folder named twice, or as another name of its file) is the same target.
        if (!first_time(join_path(folder_name, name))) continue;

        // The console decides for itself whether it shows progress.
        observer_.folder_progress(name, counter, total);
        if (!core_.in_batch) {
            observer_.process_events();
            if (stop_requested_) break;  // the file whose name is shown is not written
        }
        ++counter;
        ImageOutcome outcome = ImageOutcome::failed;
        try {
            outcome = finish_folder_image(folder_name, name, fronts[i], ahead.take(i));
        } catch (const std::exception& error) {
            say_failure(message::because(message::could_not_resize(join_path(folder_name, name)), error.what()));
        }
        // Each output written, kept or skipped was counted as it came.
        if (outcome == ImageOutcome::failed) count(outcome);
        if (outcome == ImageOutcome::saved) ++saved;
        if (outcome == ImageOutcome::failed || outcome == ImageOutcome::skipped) all_handled = false;
    }
    ahead.drop_the_rest();
    observer_.folder_run_ended();

    if (!core_.in_batch && stop_requested_) say(message::resizing_canceled(saved));
    return all_handled;
}

ImageOutcome ResizeRun::finish_folder_image(const std::string& folder_name, const std::string& name,
                                            const std::string& front, const PreparedImage& prepared) {
    current_image_ = name;
    const std::string load_path = join_path(folder_name, name);
    return finish_image(load_path, name, front, prepared, message::not_a_valid_image_in_folder(load_path));
}

}  // namespace scalora
