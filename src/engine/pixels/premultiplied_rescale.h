// Rescaling pictures with transparency weighted by alpha. Decoders give
// straight alpha and encoders take it; in between, every resample works on
// colour multiplied by alpha, so transparent pixels, whatever colour they
// happen to hold, add nothing to the colour of their visible neighbours.
#pragma once

#include "engine/pixels/bitmap.h"
#include "engine/pixels/target_size.h"

namespace scalora {

// Whether `bitmap` has an alpha channel or a transparent palette entry.
bool has_transparency(FIBITMAP* bitmap);

// `bitmap` in a form whose transparency the resamplers weigh: a palette
// bitmap with transparent entries becomes 32 bits; anything else is kept.
Bitmap with_resamplable_alpha(Bitmap bitmap);

// Colour stored multiplied by alpha (a TIFF's associated alpha) divided by
// it, in place, in a 32-bit, 16-bit RGBA or float RGBA bitmap; other bitmaps
// are left alone.
void straighten_alpha(FIBITMAP* bitmap);

// `source`, a 32-bit, 16-bit RGBA or float RGBA bitmap, rescaled with the
// library's `filter` on premultiplied colour and given back with straight
// alpha in its own type, its metadata copied. Null for other types or when
// the library gives no bitmap.
Bitmap rescale_premultiplied(FIBITMAP* source, ImageSize target, FREE_IMAGE_FILTER filter = FILTER_BILINEAR);

}  // namespace scalora
