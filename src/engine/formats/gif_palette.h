// Reducing a picture to the palette of a GIF frame.
#pragma once

#include "engine/pixels/bitmap.h"

namespace scalora {

// `bitmap`, a standard bitmap, reduced to 256 colours with the neural-net quantizer. A picture
// with transparency keeps it: its colours get 255 entries, and the last one
// is the transparent index, taken by every pixel less than half opaque
// (a GIF has no partial transparency). Null when a conversion gives no
// bitmap.
Bitmap quantized_for_gif(Bitmap bitmap);

}  // namespace scalora
