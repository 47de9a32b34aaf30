// From a size profile to an image job: the one place where the fields of a
// profile become the job's sizing and output options. Single images, folder
// runs and the sample preview all build their jobs here.
#pragma once

#include "engine/records/image_job.h"
#include "profiles/resize_profile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace scalora {

// What a job is for; it decides the quality and, for the sample, the format.
enum class JobPurpose {
    single_image,    // the format's default quality
    folder_run,      // the best quality the format offers
    sample_preview,  // always a JPEG at its best quality, whatever the size's format
};

// The sizing fields of a profile.
SizingRules sizing_rules_of(const SizeProfile& profile);

// True when the profile keeps each input's format: "Same Format", and also an
// empty or unknown format word, which names no format to save in and, used as
// an ending, would give the file a name that does not match its content.
bool keeps_input_format(const SizeProfile& profile);

// The format an output keeps under "Same Format": the input's own, or JPEG
// for an input of a format that is not written (HEIC, HEIF, AVIF).
std::int16_t kept_format_of(std::int16_t input_format);

// The quality an output of `format` is written at: the size's own for every
// purpose; without one, the format's default for a single image, and its
// best (its home's best_quality, 0 for its default) in folder runs and the
// sample.
int quality_for(std::int16_t format, int size_quality, JobPurpose purpose);

// Whether an output of `format` is written lossless: only a format that
// stores pictures either way, without a quality of the size, keeps an
// input's lossless pictures so.
Lossless lossless_for(const SizeProfile& profile, std::int16_t format);

// How the output of an input of `input_format` is written under `profile`.
OutputOptions output_options_for(const SizeProfile& profile, std::int16_t input_format, JobPurpose purpose);

// The quality of the JPEGs `profile` writes for `purpose`, as the encoder is
// told it; nothing when the size names another format and so writes no JPEG.
// A size that keeps the input's format writes a JPEG of a JPEG input.
std::optional<int> jpeg_quality_written(const SizeProfile& profile, JobPurpose purpose);

// The job for one input under `profile`.
ImageJob job_for_profile(const SizeProfile& profile, const std::string& load_path, std::int16_t input_format,
                         JobPurpose purpose);

// The job for one input under `profile` and, from the same decode of it,
// under each of the `further` sizes.
ImageJob job_for_sizes(const SizeProfile& profile, const std::vector<SizeProfile>& further,
                       const std::string& load_path, std::int16_t input_format, JobPurpose purpose);

// The threads a decoder may add to one picture of a run of `images`
// pictures on `cores` (those the process may use when not given): when
// there are fewer pictures than cores, each takes its share of twice the
// cores, at most all of them; otherwise none, as every core has a picture.
int decoding_threads_for(std::size_t images);
int decoding_threads_for(std::size_t images, int cores);
// The same for each picture of such a run, by the sizes of their files: a
// larger file takes a larger share, so that the pictures end nearer
// together. Half of each share is the same for all (phone photographs have
// alike pixels, not alike bytes); pictures of one size share evenly, as
// above.
std::vector<int> decoding_threads_by_size(const std::vector<std::uint64_t>& file_sizes);
std::vector<int> decoding_threads_by_size(const std::vector<std::uint64_t>& file_sizes, int cores);
// The sizes of the files at `paths`; 0 for one whose size cannot be read.
std::vector<std::uint64_t> file_sizes_of(const std::vector<std::string>& paths);

// The ending of the output file: the format word, or the input name's own
// ending when the input's format is kept ("jpg" for an input whose format
// is not written).
std::string output_extension_for(const SizeProfile& profile, const std::string& input_name);

}  // namespace scalora
