// A run, and resizing one image file in it.
#include "engine/run/resize_run.h"

#include "engine/formats/encoded_header.h"
#include "engine/formats/encoded_structure.h"
#include "engine/formats/format_home.h"
#include "engine/run/image_name.h"
#include "engine/worker/jobs_ahead.h"
#include "engine/worker/run_timeline.h"
#include "engine/run/messages.h"
#include "engine/run/output_folder.h"
#include "engine/run/profile_job.h"
#include "engine/run/stop_signals.h"
#include "engine/run/trash.h"
#include "profiles/file_io.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <exception>
#include <optional>
#include <set>
#include <utility>

namespace scalora {

namespace {

// True when the worker's answer is a whole file of the planned format with
// the sides it claims (which the workers' pool held to the planned ones):
// anything else is not written over anyone's file.
bool is_sound_answer(const PreparedImage& prepared, std::int16_t format) {
    if (prepared.encoded.empty() || !encoded_is_whole(prepared.encoded, format)) return false;
    const std::optional<ImageSize> sides = encoded_sides(prepared.encoded, format);
    if (!sides) return false;
    // A side beyond what the format's header can state is not told by it
    // (an icon's directory holds each side in one byte).
    const FormatHome* home = format_home(format);
    const std::int32_t largest = home != nullptr ? home->largest_declared_side : 0;
    const auto side_matches = [largest](std::int32_t declared, std::int32_t target) {
        return declared == target || (largest > 0 && target > largest);
    };
    return side_matches(sides->width, prepared.target_size.width) &&
           side_matches(sides->height, prepared.target_size.height);
}

// [Options] Originals=Replace: replaced originals are not kept in the Trash.
bool originals_replaced(const Settings& settings) {
    std::string value = settings.GetProfileString("Options", "Originals");
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return value == "replace";
}

// Why a file cannot be opened for reading, or nothing when it can.
// (Asked without opening it: a FIFO must not be opened at all.)
std::optional<std::string> why_unreadable(const std::string& path) {
    if (::access(path.c_str(), R_OK) == 0 || errno == ENOENT) return std::nullopt;
    return std::string(std::strerror(errno));
}

// The original's other names in the run (hard links) name the new file as
// well, those that still name the file that was read.
void keep_other_names(const PlannedTarget& planned, const std::string& output_path) {
    for (const std::string& name : planned.other_names) {
        if (planned.input_identity && identity_of(name) == planned.input_identity) link_in_place_of(output_path, name);
    }
}

}  // namespace

ResizeRun::ResizeRun(Core& core, RunOptions options)
    : core_(core),
      observer_(*core.frontend),
      runner_(options.runner != nullptr ? *options.runner : core.runner()),
      profile_(core.new_size),
      further_sizes_(core.further_sizes),
      replace_all_(options.replace_all),
      replace_inputs_(options.replace_inputs),
      collect_images_first_(options.collect_images_first),
      originals_to_trash_(!originals_replaced(core.settings)) {}

ResizeRun::~ResizeRun() {
    // Only then: a run that only plans (the window's plan line, while another
    // run may be waiting in the runner on another thread) leaves it alone.
    if (!had_jobs_) return;
    try {
        runner_.rest();
    } catch (...) {
        // Workers that cannot be ended now end with the program.
    }
}

RunSummary ResizeRun::summary() const {
    RunSummary summary = counts_;
    summary.stopped = stop_requested_;
    summary.replaced_all = replace_all_;
    return summary;
}

void ResizeRun::say_failure(const std::string& text) {
    // A size's Windows folder is said once a run, not once an image.
    for (std::size_t size = 0; size < size_count(); ++size) {
        const SizeProfile& profile = size_profile(size);
        if (text == message::windows_location(profile.Name, profile.Location) && !said_once_.insert(text).second)
            return;
    }
    if (counts_.first_failure.empty()) counts_.first_failure = text;
    observer_.image_failure(text);
}

ImageOutcome ResizeRun::count(ImageOutcome outcome, std::size_t size) {
    switch (outcome) {
        case ImageOutcome::saved:
            ++counts_.saved;
            written_folders_.insert(size == 0 ? output_folder_ : further_folders_.at(size - 1));
            break;
        case ImageOutcome::kept: ++counts_.kept; break;
        case ImageOutcome::failed: ++counts_.failed; break;
        case ImageOutcome::skipped: ++counts_.skipped; break;
        case ImageOutcome::stopped: break;
    }
    return outcome;
}

bool ResizeRun::resize_image(const std::string& image_file) {
    return resize_image_with(image_file, [this](ImageJob job) { return runner_.run(std::move(job)); });
}

bool ResizeRun::resize_images(const std::vector<std::string>& image_files,
                              const std::function<void(std::size_t)>& before_next) {
    // As in a folder run, the jobs go out ahead and the outputs are written in
    // the list's order; a stop drops what went out ahead. The list is planned
    // as a whole first.
    std::vector<RunTarget> targets;
    for (const std::string& image_file : image_files) targets.push_back({image_file, false, {}});
    plan(targets);
    std::vector<std::optional<ImageJob>> jobs;
    const std::vector<int> threads = decoding_threads_by_size(file_sizes_of(image_files));
    for (const std::string& image_file : image_files) {
        std::string front;
        const std::int16_t format = image_format_of_name(split_image_path(image_file).name, front);
        if (format == format_code::none) {
            jobs.emplace_back();
        } else {
            jobs.emplace_back(job_for_sizes(profile_, further_sizes_, image_file, format, JobPurpose::single_image));
            jobs.back()->decoding_threads = threads[jobs.size() - 1];
        }
    }
    had_jobs_ = true;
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
    // The same file named again is the same target, handled once.
    if (!first_time(image_file)) return true;
    ImageOutcome outcome = ImageOutcome::failed;
    try {
        outcome = resize_one(image_file, result);
    } catch (const std::exception& error) {
        say_failure(message::because(message::could_not_resize(image_file), error.what()));
    }
    // Each output written, kept or skipped was counted as it came.
    if (outcome == ImageOutcome::failed) count(outcome);
    return outcome != ImageOutcome::failed && outcome != ImageOutcome::skipped;
}

ImageOutcome ResizeRun::resize_one(const std::string& image_file, const JobResult& result) {
    const SplitPath split = split_image_path(image_file);
    std::string front;
    const std::int16_t format = image_format_of_name(split.name, front);
    if (format == format_code::none) {
        say_failure(message::bad_image_file(split.name));
        return ImageOutcome::failed;
    }

    // The folders are prepared before the image is read.
    if (!prepare_output_folders(split.folder)) return ImageOutcome::failed;

    current_image_ = image_file;
    planned_target(image_file);  // the plan notes the input as it is before it is read
    ImageJob job = job_for_sizes(profile_, further_sizes_, image_file, format, JobPurpose::single_image);
    job.decoding_threads = decoding_threads_for(1);
    had_jobs_ = true;
    const PreparedImage prepared = result(std::move(job));
    // An unreadable file is reported as an image of no size would be.
    return finish_image(image_file, split.name, front, prepared, message::not_a_valid_image(current_image_));
}

bool ResizeRun::prepare_output_folders(const std::string& folder) {
    const auto say = [this](const std::string& text) { say_failure(text); };
    output_folder_ = prepare_output_folder(profile_, folder, say);
    if (output_folder_.empty()) return false;
    further_folders_.clear();
    for (const SizeProfile& size : further_sizes_) {
        further_folders_.push_back(prepare_output_folder(size, folder, say));
        if (further_folders_.back().empty()) return false;
    }
    return true;
}

ImageOutcome ResizeRun::finish_image(const std::string& load_path, const std::string& name, const std::string& front,
                                     const PreparedImage& prepared, const std::string& load_failure) {
    bool failed = false;
    bool cut_short = false;
    bool skipped = false;
    bool saved = false;
    std::set<std::pair<JobStatus, std::string>> told;  // a picture that cannot be read is said to be so once
    for (std::size_t size = 0; size < size_count(); ++size) {
        const SizeProfile& profile = size_profile(size);
        const std::string& folder = size == 0 ? output_folder_ : further_folders_.at(size - 1);
        const std::string output_path =
            output_file_path(folder, profile.Prefix, front, profile.suffix, output_extension_for(profile, name));
        const PreparedImage* result = &prepared;
        if (size > 0) {
            if (size > prepared.further_results.size()) {
                if (prepared.status == JobStatus::ok) {
                    say_failure(
                        message::because(message::could_not_resize(load_path), "the worker's answer was damaged"));
                    failed = true;
                }
                continue;
            }
            result = &prepared.further_results[size - 1];
        }
        if (result->status != JobStatus::ok) {
            if (told.insert({result->status, result->cause}).second) {
                report_job_failure(*result, load_path, output_path, load_failure);
            }
            (was_cut_short() ? cut_short : failed) = true;
            continue;
        }
        const ImageOutcome outcome = write_output(load_path, output_path, *result, size);
        if (outcome == ImageOutcome::failed) {
            failed = true;
            continue;
        }
        count(outcome, size);
        skipped = skipped || outcome == ImageOutcome::skipped;
        saved = saved || outcome == ImageOutcome::saved;
    }
    if (failed) return ImageOutcome::failed;
    if (cut_short) return ImageOutcome::stopped;
    if (skipped) return ImageOutcome::skipped;
    return saved ? ImageOutcome::saved : ImageOutcome::kept;
}

bool ResizeRun::first_time(const std::string& input) {
    const PlannedTarget* planned = planned_target(input);
    return handled_.insert(planned != nullptr ? planned->input : same_file_key(input)).second;
}

// The window's stop gives up the jobs under way, as a stop signal does on the
// command line; a job given up says nothing about its file.
bool ResizeRun::was_cut_short() const { return stop_requested_ && (!core_.in_batch || stop_signal_caught()); }

void ResizeRun::note_stop_after_this_file() {
    if (stop_signal_caught()) stop_requested_ = true;
}

void ResizeRun::report_job_failure(const PreparedImage& prepared, const std::string& load_path,
                                   const std::string& output_path, const std::string& load_failure) {
    note_stop_after_this_file();
    if (prepared.status == JobStatus::ok) return;
    // A job cut short by a stop signal says nothing about its file.
    if (was_cut_short()) return;
    // A file that could not even be opened is not said to be a bad picture.
    if (prepared.status == JobStatus::load_failed) {
        if (const std::optional<std::string> cause = why_unreadable(load_path)) {
            say_failure(message::cannot_be_read(current_image_, *cause));
            return;
        }
    }
    say_failure(
        message::job_failure(prepared.status, {current_image_, load_path, output_path, load_failure, prepared.cause}));
}

ImageOutcome ResizeRun::write_output(const std::string& load_path, const std::string& output_path,
                                     const PreparedImage& prepared, std::size_t size) {
    // A command-line run that was asked to stop writes nothing more; the
    // results of images still on their way are dropped.
    if (core_.in_batch && stop_requested_) return ImageOutcome::kept;
    note_stop_after_this_file();
    const PlannedTarget* found = planned_target(load_path);
    const std::optional<PlannedTarget> planned = found != nullptr && size <= found->further_outputs.size()
                                                     ? std::optional(target_of_output(*found, size))
                                                     : std::nullopt;
    // Another size of the run writes this file: the plan told it, and the
    // run says so as a skip, not as a failure of the image.
    if (planned && planned->output == output_path && planned->action == PlannedAction::skip && planned->clash) {
        observer_.output_skipped(planned->message);
        return ImageOutcome::skipped;
    }
    if (!planned || planned->output != output_path || planned->action == PlannedAction::skip) {
        say_failure(planned && !planned->message.empty()
                        ? planned->message
                        : message::because(message::could_not_resize(load_path), "its output was not planned"));
        return ImageOutcome::failed;
    }
    std::string front;
    const std::int16_t input_format = image_format_of_name(split_image_path(load_path).name, front);
    if (!is_sound_answer(prepared,
                         output_options_for(size_profile(size), input_format, JobPurpose::folder_run).format)) {
        say_failure(message::because(message::could_not_resize(load_path), "the worker's answer was damaged"));
        return ImageOutcome::failed;
    }
    const ImageOutcome outcome = write_sound_output(&*planned, output_path, prepared, size);
    // The picture is written without the metadata that could not go with
    // it: the loss is said, and the image counts as written.
    if (outcome == ImageOutcome::saved && !prepared.metadata_lost.empty()) {
        observer_.written_without_metadata(message::written_without_metadata(output_path, prepared.metadata_lost));
    }
    return outcome;
}

ImageOutcome ResizeRun::write_sound_output(const PlannedTarget* planned, const std::string& output_path,
                                           const PreparedImage& prepared, std::size_t size) {
    switch (planned->action) {
        case PlannedAction::keep: return ImageOutcome::kept;
        case PlannedAction::replace_input:
        case PlannedAction::replace_existing: return replace_with(planned, output_path, prepared.encoded, size);
        case PlannedAction::write_new:
        case PlannedAction::ask:
        case PlannedAction::skip: break;
    }
    // A file that turned up since the plan is an existing one like any other.
    if (replace_all_ || !is_existing_file(output_path)) {
        return replace_with(planned, output_path, prepared.encoded, size);
    }
    if (core_.in_batch) return ImageOutcome::kept;  // the command line keeps existing files without a word
    switch (observer_.ask_replace(output_path)) {
        case ReplaceAnswer::yes: break;
        case ReplaceAnswer::yes_to_all: replace_all_ = true; break;
        case ReplaceAnswer::no: return ImageOutcome::kept;
        case ReplaceAnswer::stop: stop_requested_ = true; return ImageOutcome::kept;
    }
    return replace_with(planned, output_path, prepared.encoded, size);
}

ImageOutcome ResizeRun::replace_with(const PlannedTarget* planned, const std::string& output_path,
                                     const std::string& content, std::size_t size) {
    // An original is replaced only while it is still the file that was read.
    const std::optional<FileIdentity> expected =
        planned->output_is_input ? planned->input_identity : std::optional<FileIdentity>();
    // Whatever the new file replaces (the original, an earlier output, any
    // file in the way) goes to the Trash first, as a second name of the same
    // file: the rename below still replaces it in one step. A file that no
    // Trash can take stays.
    std::optional<TrashedOriginal> trashed;
    if (originals_to_trash_ && is_writable_regular_file(output_path)) {
        TrashAttempt attempt = link_into_trash(output_path);
        if (!attempt.trashed) {
            say_failure(message::no_trash_for(output_path, attempt.failure));
            return ImageOutcome::failed;
        }
        trashed = std::move(attempt.trashed);
    }
    // Written on a thread of its own while the workers are kept fed: the
    // flush to disk now and then stalls for tens of milliseconds, and with
    // it every worker that finished meanwhile.
    std::string cause;
    ReplaceResult result = ReplaceResult::failed;
    writer_.run([&] { result = replace_file_checked(output_path, content, expected, core_.output_sink, &cause); },
                [this](int done) { runner_.serve_until_readable(done); });
    note_on_timeline("written");
    if (result != ReplaceResult::done && trashed) take_back(*trashed);
    if (result == ReplaceResult::done && planned->output_is_input) keep_other_names(*planned, output_path);
    // The photo's own date, as the file manager shows it; a replaced original keeps its own.
    if (result == ReplaceResult::done && size_profile(size).choices.keep_date && planned->input_identity) {
        if (const auto failure = set_modified_time(output_path, planned->input_identity->modified_ns)) {
            say(message::written_without_its_date(output_path, *failure));
        }
    }
    switch (result) {
        case ReplaceResult::done: return ImageOutcome::saved;
        case ReplaceResult::changed: say_failure(message::changed_while_resizing(current_image_)); break;
        case ReplaceResult::failed: say_failure(message::because(message::could_not_save(output_path), cause)); break;
    }
    return ImageOutcome::failed;
}

}  // namespace scalora
