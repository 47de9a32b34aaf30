// The part of a picture a crop by attention keeps: the window with the most
// detail, in the spirit of libvips' smartcrop "attention".
//
// The measure is worked out on a copy whose longer side is at most 256
// pixels. Each pixel of it scores
//   edge + 0.25 x saturation + 0.5 x skin,
// where edge is the luminance's central difference across plus that down
// (0 to 2), saturation the spread between its largest and smallest channel
// (0 to 1), and skin 1 for a colour in the usual range of skin tones in RGB
// (red above 95, green above 40, blue above 20, red the largest by more than
// 15), else 0; each score is weighed by the pixel's opacity. The window of
// the asked sides with the largest sum wins; among windows that tie, the one
// in the middle of them, so a small detailed part ends up in the middle of
// its crop. A picture with no detail at all is cropped in its centre.
#pragma once

#include "engine/pixels/box_fit.h"

#include <FreeImage.h>

namespace scalora {

// A window of `window` sides (each at most the picture's) within `picture`.
PixelRect attention_window(FIBITMAP* picture, ImageSize window);

}  // namespace scalora
