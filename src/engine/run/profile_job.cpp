#include "engine/run/profile_job.h"

#include "engine/formats/webp_format.h"
#include "engine/photo/photo_options.h"
#include "engine/run/image_name.h"

#include <algorithm>
#include <thread>

namespace scalora {

namespace {

// The format word written for a kept format that cannot be written.
constexpr std::string_view written_instead_word = "jpg";

bool is_written(const ImageFormat* row) { return row == nullptr || row->can_be_written; }

}  // namespace

std::int16_t kept_format_of(std::int16_t input_format) {
    return is_written(format_of_code(input_format)) ? input_format : format_code::jpeg;
}

int save_flags_for(std::int16_t format, std::optional<int> quality, JobPurpose purpose) {
    if (format == format_code::webp) return webp_save_flags(quality);
    if (purpose == JobPurpose::single_image) return save_flag::library_default;
    const ImageFormat* row = format_of_code(format);
    return row != nullptr ? row->best_quality_save_flags : save_flag::library_default;
}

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
    } else if (!keeps_input_format(profile)) {
        options.extension = profile.extension;
        options.format = *format_code_of_word(profile.extension);
    } else {
        options.format = kept_format_of(input_format);
        options.extension = options.format == input_format ? profile.extension : std::string(written_instead_word);
    }
    // The size's quality also sets WebP's; missing, WebP takes its own default.
    const int quality = profile.choices.quality;
    options.save_flags =
        save_flags_for(options.format, quality > 0 ? std::optional<int>(quality) : std::nullopt, purpose);
    // The size's own choices hold for every purpose, the sample included, so
    // that it shows what the size will write.
    options.jpeg_quality = quality;
    options.enlarge = profile.choices.enlarge;
    options.metadata = profile.choices.metadata;
    return options;
}

std::optional<int> jpeg_quality_written(const SizeProfile& profile, JobPurpose purpose) {
    const OutputOptions options = output_options_for(profile, format_code::jpeg, purpose);
    if (options.format != format_code::jpeg) return std::nullopt;
    return jpeg_quality_of_flags(jpeg_save_flags(options.save_flags, options.jpeg_quality));
}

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

std::string output_extension_for(const SizeProfile& profile, const std::string& input_name) {
    if (!keeps_input_format(profile)) return profile.extension;
    if (!is_written(format_of_name(input_name))) return std::string(written_instead_word);
    return same_format_extension(input_name);
}

int decoding_threads_for(std::size_t images) {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    if (images == 0 || images >= cores) return 0;
    return static_cast<int>(cores / images);
}

}  // namespace scalora
