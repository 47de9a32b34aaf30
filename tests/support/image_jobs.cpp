/*
 * Builds a job by setting its source, input format, size limit and PNG output, leaving the other
 * fields as ImageJob initialises them.
 */
#include "support/image_jobs.h"

#include "profiles/image_formats.h"

namespace scalora::testing {

ImageJob job_for(const std::filesystem::path& file, std::int16_t format, int max_size) {
    ImageJob job;
    job.load_path = file.string();
    job.input_format = format;
    job.sizing.MaxSize = max_size;
    job.output.extension = "png";
    job.output.format = format_code::png;
    return job;
}

}  // namespace scalora::testing
