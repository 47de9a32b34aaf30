// Shrinking an 8-bit-per-channel bitmap with the bilinear filter, in integers.
#pragma once

#include "engine/pixels/bitmap.h"
#include "engine/pixels/target_size.h"

namespace scalora {

// `source` shrunk to `target` with the library's bilinear filter: a triangle
// one output pixel wide on each side, its weights normalised for each output
// pixel, each direction in turn with 8-bit results in between (here down
// first, then across), and the source's metadata copied, as FreeImage_Rescale
// does. The library sums every
// channel of every tap in double precision; here the weights are fixed-point
// numbers of 14 bits, so a sample may differ from the library's by one.
// A 32-bit bitmap with any pixel less than opaque is shrunk weighted by
// alpha (colour times alpha filtered, then divided by the filtered alpha),
// so the colour of transparent pixels never darkens the edges of the rest.
// Null when `source` is not a 24- or 32-bit standard bitmap, when a target
// side is below 1, or when the target is larger than the source on a side;
// the caller then leaves the rescale to the library.
Bitmap shrink_bilinear(FIBITMAP* source, ImageSize target);

}  // namespace scalora
