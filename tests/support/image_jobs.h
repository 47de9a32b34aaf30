// The plainest image job the worker tests give a pool: a picture shrunk to
// a longest side and written as PNG.
#pragma once

#include "engine/records/image_job.h"

#include <cstdint>
#include <filesystem>

namespace scalora::testing {

ImageJob job_for(const std::filesystem::path& file, std::int16_t format, int max_size);

}  // namespace scalora::testing
