/*
 * Turns a size profile into jobs for the workers and divides the decoding threads among the
 * pictures of a run. The output options settle the format first, because quality and lossless both
 * depend on the format written, not on the one read. The file ending is chosen apart from the
 * options but by the same two tests, whether the format is kept and whether it can be written, so
 * a change to one must be made to the other. Thread shares start from an even split, which is then
 * weighted by file size.
 */
#include "engine/run/profile_job.h"

#include "engine/formats/format_home.h"
#include "engine/run/image_name.h"
#include "engine/worker/usable_cores.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sys/stat.h>

namespace scalora {

namespace {

// The format word of JPEG, which is written for a kept format that cannot be
// written, and for the sample.
constexpr std::string_view jpeg_word = "jpg";
constexpr std::string_view written_instead_word = jpeg_word;

// A code or name without a row counts as written, so an unknown format is kept rather than turned
// into JPEG.
bool is_written(const ImageFormat* row) { return row == nullptr || row->can_be_written; }

// Dereferenced without a check: the word must stay one that the format table knows.
std::int16_t written_instead_format() { return *format_code_of_word(written_instead_word); }

}  // namespace

std::int16_t kept_format_of(std::int16_t input_format) {
    return is_written(format_of_code(input_format)) ? input_format : written_instead_format();
}

int quality_for(std::int16_t format, int size_quality, JobPurpose purpose) {
    if (size_quality > 0 || purpose == JobPurpose::single_image) return size_quality;
    const FormatHome* home = format_home(format);
    return home != nullptr ? home->best_quality : 0;
}

Lossless lossless_for(const SizeProfile& profile, std::int16_t format) {
    const FormatHome* home = format_home(format);
    // A quality, or a budget that may lower it, writes lossy.
    if (home == nullptr || !home->stores_either_way || profile.choices.quality > 0 || profile.choices.max_kb > 0) {
        return Lossless::no;
    }
    // A still picture stays lossless only when its format is kept; an
    // animation also when the size names the format.
    return keeps_input_format(profile) ? Lossless::like_input : Lossless::like_animated_input;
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
        options.extension = std::string(written_instead_word);
        options.format = written_instead_format();
    } else if (!keeps_input_format(profile)) {
        options.extension = profile.extension;
        // The word is known here, since keeps_input_format is true for every word without a code.
        options.format = *format_code_of_word(profile.extension);
    } else {
        options.format = kept_format_of(input_format);
        // Format and ending change together: a HEIC input under "Same Format" gets the JPEG code
        // and "jpg", while a PNG input keeps its own code and the profile's word.
        options.extension = options.format == input_format ? profile.extension : std::string(written_instead_word);
    }
    // The size's own choices hold for every purpose, the sample included, so
    // that it shows what the size will write.
    options.quality = quality_for(options.format, profile.choices.quality, purpose);
    options.lossless = lossless_for(profile, options.format);
    options.enlarge = profile.choices.enlarge;
    options.metadata = profile.choices.metadata;
    if (profile.choices.filter == FilterChoice::lanczos) options.filter = "lanczos";
    if (profile.choices.sharpen == SharpenChoice::light) options.sharpen = "light";
    if (profile.choices.sharpen == SharpenChoice::strong) options.sharpen = "strong";
    options.progressive = profile.choices.progressive;
    // Widened before multiplying, so that a large budget cannot overflow an int. A KB is 1000
    // bytes here: 200 becomes 200000, and 0 stays 0 for no limit.
    options.max_bytes = std::int64_t{profile.choices.max_kb} * 1000;
    switch (profile.choices.subsampling) {
        case SubsamplingChoice::s444: options.chroma_subsampling = ChromaSubsampling::none; break;
        case SubsamplingChoice::s422: options.chroma_subsampling = ChromaSubsampling::half_across; break;
        case SubsamplingChoice::s420: options.chroma_subsampling = ChromaSubsampling::half_both; break;
        case SubsamplingChoice::encoder_default: break;
    }
    // Only a box of both sides has proportions of its own to fit a picture to.
    if (profile.Width > 0 && profile.Height > 0) {
        options.fit = profile.choices.fit;
        options.gravity = profile.choices.gravity;
        options.background = profile.choices.background;
    }
    return options;
}

std::optional<int> jpeg_quality_written(const SizeProfile& profile, JobPurpose purpose) {
    const std::int16_t jpeg = *format_code_of_word(jpeg_word);
    // JPEG is passed as the input's format, so a profile that keeps formats answers for its JPEG
    // inputs.
    const OutputOptions options = output_options_for(profile, jpeg, purpose);
    if (options.format != jpeg) return std::nullopt;
    return written_quality(options);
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

ImageJob job_for_sizes(const SizeProfile& profile, const std::vector<SizeProfile>& further,
                       const std::string& load_path, std::int16_t input_format, JobPurpose purpose) {
    ImageJob job = job_for_profile(profile, load_path, input_format, purpose);
    for (const SizeProfile& size : further) {
        // The order of `further` is kept, because a run matches each further result to its size by
        // position.
        job.further_outputs.push_back(
            {sizing_rules_of(size), size.MultiStep, output_options_for(size, input_format, purpose)});
    }
    return job;
}

std::string output_extension_for(const SizeProfile& profile, const std::string& input_name) {
    if (!keeps_input_format(profile)) return profile.extension;
    if (!is_written(format_of_name(input_name))) return std::string(written_instead_word);
    return same_format_extension(input_name);
}

int decoding_threads_for(std::size_t images) { return decoding_threads_for(images, usable_cores()); }

// Rounds up the share of twice the cores: 3 pictures on 8 cores get (16 + 2) / 3 = 6 each, and a
// single picture gets 16, cut to 8. The check for no images also keeps the division from dividing
// by zero.
int decoding_threads_for(std::size_t images, int usable) {
    const auto cores = static_cast<std::size_t>(std::max(usable, 1));
    if (images == 0 || images >= cores) return 0;
    // Twice over, so that no core idles once the smaller pictures are done.
    return static_cast<int>(std::min(cores, (2 * cores + images - 1) / images));
}

std::vector<std::uint64_t> file_sizes_of(const std::vector<std::string>& paths) {
    std::vector<std::uint64_t> sizes;
    for (const std::string& path : paths) {
        struct stat status {};
        // Anything but a regular file counts as 0 too. An entry is added even then, so that sizes
        // and paths keep the same positions.
        sizes.push_back(::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)
                            ? static_cast<std::uint64_t>(status.st_size)
                            : 0);
    }
    return sizes;
}

std::vector<int> decoding_threads_by_size(const std::vector<std::uint64_t>& file_sizes) {
    return decoding_threads_by_size(file_sizes, usable_cores());
}

std::vector<int> decoding_threads_by_size(const std::vector<std::uint64_t>& file_sizes, int cores) {
    const int even = decoding_threads_for(file_sizes.size(), cores);
    std::vector<int> threads(file_sizes.size(), even);
    const double total = std::accumulate(file_sizes.begin(), file_sizes.end(), 0.0);
    // With no size known the mean would be 0 and the shares below would divide by it, so the even
    // split stands.
    if (even == 0 || total <= 0) return threads;
    const double mean = total / static_cast<double>(file_sizes.size());
    for (std::size_t i = 0; i < file_sizes.size(); ++i) {
        // Half the even share is fixed and half follows the file's size against the mean. With 3
        // files of 2, 4 and 12 MB on 8 cores, even is 6 and the mean 6 MB: the shares are 4, 5 and
        // 9, and the last is cut to 8. A file of size 0 still gets half the even share.
        const double share = even * (static_cast<double>(file_sizes[i]) + mean) / (2 * mean);
        threads[i] = std::clamp(static_cast<int>(std::lround(share)), 1, std::max(cores, 1));
    }
    return threads;
}

}  // namespace scalora
