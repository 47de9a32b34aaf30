// The resampling filters a size can choose, by name: each is one file here
// (bilinear_filter.cpp, lanczos_filter.cpp) and one entry of the list.
#pragma once

#include "engine/pixels/bitmap.h"
#include "engine/pixels/target_size.h"

#include <string_view>

namespace scalora {

struct ResamplingFilter {
    std::string_view name;             // as a size names it, in any letter case
    FREE_IMAGE_FILTER library_filter;  // what the image library resamples with
    // A faster shrink of the same filter for the bitmaps it takes; null when
    // there is none or it does not take `source` (the library then resamples).
    Bitmap (*fast_shrink)(FIBITMAP* source, ImageSize target) = nullptr;
};

// The filters each file defines.
const ResamplingFilter& bilinear_filter();
const ResamplingFilter& lanczos_filter();

// The filter a size names ("Bilinear", "Lanczos"); the bilinear filter, the
// default, for an empty or unknown name.
const ResamplingFilter& filter_named(std::string_view name);

}  // namespace scalora
