// A run, and resizing one image file in it.
#include "engine/run/resize_run.h"

#include "engine/run/image_name.h"
#include "engine/worker/jobs_ahead.h"
#include "engine/run/messages.h"
#include "engine/run/output_folder.h"
#include "engine/run/profile_job.h"
#include "engine/run/stop_signals.h"
#include "profiles/file_io.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>

namespace scalora {

namespace {

bool file_exists(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

// Paths that name one file give one key: "pics/a.bmp", "./pics/a.bmp" and
// the absolute path alike.
std::string same_file_key(const std::string& path) {
    std::error_code error;
    std::filesystem::path key = std::filesystem::weakly_canonical(path, error);
    if (error) key = std::filesystem::absolute(path, error).lexically_normal();
    return error ? path : key.string();
}

}  // namespace

ResizeRun::ResizeRun(Core& core, RunOptions options)
    : core_(core),
      observer_(*core.frontend),
      runner_(options.runner != nullptr ? *options.runner : core.runner()),
      profile_(core.new_size),
      replace_all_(options.replace_all),
      collect_images_first_(options.collect_images_first) {}

RunSummary ResizeRun::summary() const {
    RunSummary summary = counts_;
    summary.stopped = stop_requested_;
    summary.replaced_all = replace_all_;
    return summary;
}

void ResizeRun::say_failure(const std::string& text) {
    if (counts_.first_failure.empty()) counts_.first_failure = text;
    observer_.image_failure(text);
}

ImageOutcome ResizeRun::count(ImageOutcome outcome) {
    switch (outcome) {
        case ImageOutcome::saved: ++counts_.saved; break;
        case ImageOutcome::kept: ++counts_.kept; break;
        case ImageOutcome::failed: ++counts_.failed; break;
    }
    return outcome;
}

bool ResizeRun::resize_image(const std::string& image_file) {
    return resize_image_with(image_file, [this](ImageJob job) { return runner_.run(std::move(job)); });
}

bool ResizeRun::resize_images(const std::vector<std::string>& image_files,
                              const std::function<void(std::size_t)>& before_next) {
    // As in a folder run, the jobs go out ahead and the outputs are written in
    // the list's order; a stop drops what went out ahead.
    std::vector<std::optional<ImageJob>> jobs;
    for (const std::string& image_file : image_files) {
        std::string front;
        const std::int16_t format = image_format_of_name(split_image_path(image_file).name, front);
        if (format == format_code::none) {
            jobs.emplace_back();
        } else {
            jobs.emplace_back(job_for_profile(profile_, image_file, format, JobPurpose::single_image));
        }
    }
    JobsAhead ahead(runner_, std::move(jobs), static_cast<std::size_t>(std::max(1, runner_.capacity())));
    bool all_handled = true;
    for (std::size_t i = 0; i < image_files.size() && !stop_requested_; ++i) {
        if (i > 0) {
            before_next(i);
            if (stop_requested_) break;
        }
        all_handled = resize_image_with(image_files[i], [&ahead, i](ImageJob) { return ahead.take(i); }) && all_handled;
    }
    ahead.drop_the_rest();
    return all_handled;
}

bool ResizeRun::resize_image_with(const std::string& image_file, const JobResult& result) {
    try {
        if (resize_one(image_file, result)) return true;
    } catch (const std::exception&) {
        say_failure(message::could_not_resize(image_file));
    }
    count(ImageOutcome::failed);
    return false;
}

bool ResizeRun::resize_one(const std::string& image_file, const JobResult& result) {
    const SplitPath split = split_image_path(image_file);
    std::string front;
    const std::int16_t format = image_format_of_name(split.name, front);
    if (format == format_code::none) {
        say_failure(message::bad_image_file(split.name));
        return false;
    }

    // The folders are prepared before the image is read.
    output_folder_ =
        prepare_output_folder(profile_, split.folder, [this](const std::string& text) { say_failure(text); });
    if (output_folder_.empty()) return false;

    current_image_ = image_file;
    const PreparedImage prepared = result(job_for_profile(profile_, image_file, format, JobPurpose::single_image));
    const std::string output_path = output_file_path(output_folder_, profile_.Prefix, front, profile_.suffix,
                                                     output_extension_for(profile_, split.name));
    if (prepared.status != JobStatus::ok) {
        // An unreadable file is reported as an image of no size would be.
        report_job_failure(prepared, image_file, output_path, message::not_a_valid_image(current_image_));
        return false;
    }
    const ImageOutcome outcome = write_output(output_path, prepared.encoded);
    if (outcome == ImageOutcome::failed) return false;
    count(outcome);
    return true;
}

void ResizeRun::note_stop_after_this_file() {
    if (stop_signal_caught()) stop_requested_ = true;
}

void ResizeRun::report_job_failure(const PreparedImage& prepared, const std::string& load_path,
                                   const std::string& output_path, const std::string& load_failure) {
    note_stop_after_this_file();
    if (prepared.status == JobStatus::ok) return;
    say_failure(message::job_failure(prepared.status, {current_image_, load_path, output_path, load_failure}));
}

ImageOutcome ResizeRun::write_output(const std::string& output_path, const std::string& content) {
    // A command-line run that was asked to stop writes nothing more; the
    // results of images still on their way are dropped.
    if (core_.in_batch && stop_requested_) return ImageOutcome::kept;
    note_stop_after_this_file();
    // An output this run wrote is no existing file to keep or replace: it
    // holds another input's picture, which stays.
    const std::string written_key = same_file_key(output_path);
    if (const auto earlier = written_.find(written_key); earlier != written_.end()) {
        say_failure(message::would_overwrite(current_image_, earlier->second));
        return ImageOutcome::failed;
    }
    bool replace_this_image = true;
    if (!replace_all_ && file_exists(output_path)) {
        if (core_.in_batch) {
            replace_this_image = false;  // the command line keeps existing files without a word
        } else {
            switch (observer_.ask_replace(output_path)) {
                case ReplaceAnswer::yes: break;
                case ReplaceAnswer::yes_to_all: replace_all_ = true; break;
                case ReplaceAnswer::no: replace_this_image = false; break;
                case ReplaceAnswer::stop:
                    replace_this_image = false;
                    stop_requested_ = true;
                    break;
            }
        }
    }
    if (!replace_this_image) return ImageOutcome::kept;
    if (!replace_file_contents(output_path, content, core_.output_sink)) {
        say_failure(message::could_not_save(output_path));
        return ImageOutcome::failed;
    }
    written_.emplace(written_key, current_image_);
    return ImageOutcome::saved;
}

}  // namespace scalora
