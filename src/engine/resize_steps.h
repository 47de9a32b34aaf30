// The steps that resizing a single image and resizing a folder share, around
// the self-contained image job: building the job from the current profile,
// reporting a job that failed, and the existing-file check before the save.
#pragma once

#include "engine/core.h"
#include "engine/image_job.h"

#include <cstdint>
#include <string>

namespace scalora {

// Save flags: single images keep the library's defaults; folder runs ask for
// the best JPEG quality (the flag means nothing to the other formats).
inline constexpr int single_image_save_flags = 0;
inline constexpr int folder_run_save_flags = 128;  // JPEG_QUALITYSUPERB

// The job for one input under the current profile. Under "Same Format" the
// profile's ImageType takes the input's code; so it does under an empty or
// unknown format word, which keeps the input's format as well.
ImageJob image_job_for(Core& core, const std::string& load_path, std::int16_t input_format, int save_flags);

// The ending of the output file: the format word, or the input name's own
// ending when the input's format is kept.
std::string output_extension_for(const Core& core, const std::string& input_name);

// How many outputs this process has written so far.
int written_output_count();

// Shows what went wrong with a job; `load_failure` is the text for a file
// that could not be read. Nothing for a job that succeeded.
void report_job_failure(Core& core, const PreparedImage& prepared, const std::string& load_path,
                        const std::string& output_path, const std::string& load_failure);

enum class OutputResult {
    saved,
    kept,    // an existing output stays, as the batch rule or the person said
    failed,  // the write failed; reported, and any old file is as it was
};

// The existing-file check, then the safe write of `content`. Sets
// replace_this_image and, through the answer of the front end, replace_all
// and stop_resize; a caught stop signal sets stop_resize too, and once it is
// set a command-line run writes nothing more.
OutputResult check_and_write_output(Core& core, const std::string& output_path, const std::string& content);

}  // namespace scalora
