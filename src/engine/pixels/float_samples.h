// Pictures of floating-point samples in the 16-bit types that the other
// deep pictures have, so every format can be given them.
#pragma once

#include "engine/pixels/bitmap.h"

namespace scalora {

// Whether `bitmap` holds floating-point samples (grey, RGB or RGBA).
bool has_float_samples(FIBITMAP* bitmap);

// `source`'s float samples clamped to 0-1 and stored in 16 bits: grey as
// 16-bit grey, RGB as RGB16, RGBA as RGBA16; not-a-number as 0. Metadata and
// the colour profile come along. Null for other types or when no bitmap can
// be allocated.
Bitmap clamped_to_16_bits(FIBITMAP* source);

}  // namespace scalora
