/*
 * Works out an output's sides without decoding. The input's name gives the format, a job built as
 * for a single image gives the header estimate and the sizing rules, and these give the sides. A
 * step without an answer ends it with nothing.
 */
#include "engine/run/planned_sides.h"

#include "engine/photo/orientation.h"
#include "engine/photo/photo_options.h"
#include "engine/run/image_name.h"
#include "engine/run/profile_job.h"
#include "engine/worker/job_memory.h"
#include "profiles/image_formats.h"

namespace scalora {

std::optional<ImageSize> planned_sides(const SizeProfile& profile, const std::string& input) {
    std::string front;
    const std::int16_t format = image_format_of_name(split_image_path(input).name, front);
    if (format == format_code::none) return std::nullopt;
    const ImageJob job = job_for_profile(profile, input, format, JobPurpose::single_image);
    const std::optional<DeclaredInput> declared = estimate_job(job).input;
    if (!declared) return std::nullopt;
    // Turned before sizing, so that a width limit meets the width as seen.
    const ImageSize seen = oriented_size(declared->size, declared->orientation.value_or(1));
    const TargetSize target = output_size_for(seen, job.sizing, job.output);
    if (target.status != SizeStatus::ok) return std::nullopt;
    return target.size;
}

std::int64_t planned_max_bytes(const SizeProfile& profile) {
    return output_options_for(profile, format_code::jpeg, JobPurpose::single_image).max_bytes;
}

}  // namespace scalora
