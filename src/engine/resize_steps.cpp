#include "engine/resize_steps.h"

#include "engine/image_name.h"
#include "engine/stop_signals.h"

#include <atomic>
#include <filesystem>

namespace scalora {

namespace {

bool file_exists(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

void apply_replace_answer(Core& core, ReplaceAnswer answer) {
    switch (answer) {
        case ReplaceAnswer::yes: core.replace_this_image = true; break;
        case ReplaceAnswer::yes_to_all:
            core.replace_this_image = true;
            core.replace_all = true;
            break;
        case ReplaceAnswer::no: core.replace_this_image = false; break;
        case ReplaceAnswer::stop:
            core.replace_this_image = false;
            core.stop_resize = true;
            break;
    }
}

// "Same Format", and also an empty or unknown format word: such a word names
// no format to save in, and used as an ending it would give the file a name
// that does not match its content.
bool keeps_input_format(const resize& profile) {
    return profile.extension == same_format || !format_code_of_word(profile.extension);
}

std::atomic<int> outputs_written{0};

// A stop signal takes effect once the file at hand is finished.
void note_stop_after_this_file(Core& core) {
    if (stop_signal_caught()) core.stop_resize = true;
}

}  // namespace

int written_output_count() { return outputs_written.load(); }

ImageJob image_job_for(Core& core, const std::string& load_path, std::int16_t input_format, int save_flags) {
    resize& profile = core.new_size;
    if (keeps_input_format(profile)) profile.ImageType = input_format;
    ImageJob job;
    job.load_path = load_path;
    job.input_format = input_format;
    job.sizing = {profile.Width, profile.Height, profile.MaxSize, profile.percentage};
    job.multi_step = profile.MultiStep;
    job.extension = profile.extension;
    job.output_format = profile.ImageType;
    job.save_flags = save_flags;
    return job;
}

std::string output_extension_for(const Core& core, const std::string& input_name) {
    return keeps_input_format(core.new_size) ? same_format_extension(input_name) : core.new_size.extension;
}

void report_job_failure(Core& core, const PreparedImage& prepared, const std::string& load_path,
                        const std::string& output_path, const std::string& load_failure) {
    note_stop_after_this_file(core);
    switch (prepared.status) {
        case JobStatus::ok: return;
        case JobStatus::load_failed: core.show_message(load_failure); return;
        case JobStatus::not_an_image:
            core.show_message(size_problem_message(SizeStatus::not_an_image, core.current_image));
            return;
        case JobStatus::too_large:
            core.show_message(size_problem_message(SizeStatus::too_large, core.current_image));
            return;
        case JobStatus::bad_parameters:
            core.show_message(size_problem_message(SizeStatus::bad_parameters, core.current_image));
            return;
        case JobStatus::resize_failed: core.show_message("Could not resize " + load_path); return;
        case JobStatus::encode_failed: core.show_message("Could not save " + output_path); return;
    }
}

OutputResult check_and_write_output(Core& core, const std::string& output_path, const std::string& content) {
    // A command-line run that was asked to stop writes nothing more; the
    // results of images still on their way are dropped.
    if (core.in_batch && core.stop_resize) return OutputResult::kept;
    note_stop_after_this_file(core);
    core.replace_this_image = true;
    if (!core.replace_all && file_exists(output_path)) {
        if (core.in_batch) {
            core.replace_this_image = false;  // the command line keeps existing files without a word
        } else {
            apply_replace_answer(core, core.frontend->ask_replace(output_path));
        }
    }
    if (!core.replace_this_image) return OutputResult::kept;
    if (!replace_file_contents(output_path, content, core.output_sink)) {
        core.show_message("Could not save " + output_path);
        return OutputResult::failed;
    }
    ++outputs_written;
    return OutputResult::saved;
}

}  // namespace scalora
