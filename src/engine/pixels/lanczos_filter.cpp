#include "engine/pixels/resampling_filter.h"

namespace scalora {

// Lanczos-3: a windowed sinc three lobes wide, crisper than bilinear for the
// same downscale. The library resamples with it in double precision; the
// decoder has already reduced a large picture, so the work stays small.
const ResamplingFilter& lanczos_filter() {
    static const ResamplingFilter filter{"lanczos", FILTER_LANCZOS3, nullptr};
    return filter;
}

}  // namespace scalora
