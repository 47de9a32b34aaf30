/*
 * Builds an image job from a size profile and the input's format code. The output format is
 * settled first, from the job's purpose and the profile's format word, because the save flags are
 * looked up by that format.
 */
#include "engine/profile_job.h"

#include "engine/image_name.h"

namespace scalora {

namespace {

// A format code without a row in the format table falls back to the library's default flags.
int save_flags_for(std::int16_t format, JobPurpose purpose) {
    if (purpose == JobPurpose::single_image) return save_flag::library_default;
    const ImageFormat* row = format_of_code(format);
    return row != nullptr ? row->best_quality_save_flags : save_flag::library_default;
}

}  // namespace

SizingRules sizing_rules_of(const SizeProfile& profile) {
    return {profile.Width, profile.Height, profile.MaxSize, profile.percentage};
}

bool keeps_input_format(const SizeProfile& profile) {
    return profile.extension == same_format || !format_code_of_word(profile.extension);
}

OutputOptions output_options_for(const SizeProfile& profile, std::int16_t input_format, JobPurpose purpose) {
    OutputOptions options;
    if (purpose == JobPurpose::sample_preview) {
        options.extension = "jpg";
        options.format = format_code::jpeg;
    } else {
        options.extension = profile.extension;
        // The dereference relies on keeps_input_format being false only when the word has a format
        // code.
        options.format = keeps_input_format(profile) ? input_format : *format_code_of_word(profile.extension);
    }
    options.save_flags = save_flags_for(options.format, purpose);
    return options;
}

// The job's sequence, memory limit and decoding threads keep their defaults here.
ImageJob job_for_profile(const SizeProfile& profile, const std::string& load_path, std::int16_t input_format,
                         JobPurpose purpose) {
    ImageJob job;
    job.load_path = load_path;
    job.input_format = input_format;
    job.sizing = sizing_rules_of(profile);
    job.multi_step = profile.MultiStep;
    job.output = output_options_for(profile, input_format, purpose);
    return job;
}

// No purpose is passed, so the preview's switch to JPEG is not reflected in this ending.
std::string output_extension_for(const SizeProfile& profile, const std::string& input_name) {
    return keeps_input_format(profile) ? same_format_extension(input_name) : profile.extension;
}

}  // namespace scalora
