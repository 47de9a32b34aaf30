// From a size profile to an image job: the one place where the fields of a
// profile become the job's sizing and output options. Single images, folder
// runs and the sample preview all build their jobs here.
#pragma once

#include "engine/image_job.h"
#include "profiles/resize_profile.h"

#include <cstdint>
#include <string>

namespace scalora {

// What a job is for; it decides the save flags and, for the sample, the format.
enum class JobPurpose {
    single_image,    // the library's default save flags
    folder_run,      // the best quality the format offers
    sample_preview,  // always a JPEG at its best quality, whatever the size's format
};

// The sizing fields of a profile.
SizingRules sizing_rules_of(const SizeProfile& profile);

// True when the profile keeps each input's format: "Same Format", and also an
// empty or unknown format word, which names no format to save in and, used as
// an ending, would give the file a name that does not match its content.
bool keeps_input_format(const SizeProfile& profile);

// How the output of an input of `input_format` is written under `profile`.
OutputOptions output_options_for(const SizeProfile& profile, std::int16_t input_format, JobPurpose purpose);

// The job for one input under `profile`.
ImageJob job_for_profile(const SizeProfile& profile, const std::string& load_path, std::int16_t input_format,
                         JobPurpose purpose);

// The ending of the output file: the format word, or the input name's own
// ending when the input's format is kept.
std::string output_extension_for(const SizeProfile& profile, const std::string& input_name);

}  // namespace scalora
