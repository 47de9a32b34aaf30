#include "engine/pixels/bilinear_shrink.h"
#include "engine/pixels/resampling_filter.h"

namespace scalora {

// The default: soft, and the fastest, shrinking 8-bit pictures in integers.
const ResamplingFilter& bilinear_filter() {
    static const ResamplingFilter filter{"bilinear", FILTER_BILINEAR, shrink_bilinear};
    return filter;
}

}  // namespace scalora
