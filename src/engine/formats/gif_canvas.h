// The first frame of a GIF as a viewer shows it, for outputs of one picture.
#pragma once

#include "engine/pixels/bitmap.h"

namespace scalora {

// `frame`, the first frame of a GIF as the library decodes it (its own
// rectangle, its place in the frame metadata), put where it belongs on the
// logical screen: a 32-bit bitmap of the screen's sides, transparent where
// the frame does not reach or holds its transparent index. A frame that
// already covers the whole screen is given back as it is. A screen smaller
// than the frame is widened to the frame's sides, and what lies beyond the
// canvas is cut off, so nothing is drawn outside it. Null when no canvas
// can be allocated.
Bitmap first_frame_on_canvas(Bitmap frame);

}  // namespace scalora
