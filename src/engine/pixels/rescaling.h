// Shrinking and rescaling a bitmap to its target size.
#pragma once

#include "engine/pixels/bitmap.h"
#include "engine/pixels/resampling_filter.h"
#include "engine/pixels/target_size.h"

#include <vector>

namespace scalora {

// The sizes a bitmap passes through before its final rescale when shrinking
// in steps: only when `multi_step` is on and both target sides are below 400,
// each step 0.6 of the one before (rounded, ties to even), for as long as no
// side falls below the target or below 200. 1000x800 to 300x240 steps to
// 600x480 and 360x288.
std::vector<ImageSize> step_down_sizes(ImageSize image, ImageSize target, bool multi_step);

// Takes `source` through the step-down sizes and then to exactly `target`
// with `filter`. Each intermediate is released as soon as the next one is
// made. Null when any rescale gives no bitmap or a target side is below 1.
Bitmap rescale_to_target(Bitmap source, ImageSize target, bool multi_step,
                         const ResamplingFilter& filter = bilinear_filter());

// The same with the filter and the sharpening a job names ("lanczos",
// "light"; empty for the defaults): sharpened only when the picture was made
// smaller, as an enlarged one would only gain halos. Null as above, or when
// memory for the sharpening ran out.
Bitmap resample_for_output(Bitmap source, ImageSize target, bool multi_step, std::string_view filter,
                           std::string_view sharpening);

}  // namespace scalora
