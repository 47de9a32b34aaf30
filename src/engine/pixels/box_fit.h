// Where a picture goes in a box of both sides, without distorting it: the
// window of the picture a crop keeps, which covers the box once scaled, and
// the sides of a picture scaled to fit inside it, whose margins a pad fills.
#pragma once

#include "engine/records/image_size.h"

#include <cstdint>

namespace scalora {

// A rectangle of a picture, counted from its top left corner.
struct PixelRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The sides of the window of `picture` with the proportions of `box`: the
// whole of one side, the other rounded (ties to even), at least 1 pixel.
ImageSize cover_window(ImageSize picture, ImageSize box);

// A window of those sides in the middle of the picture; an odd margin
// leaves its odd pixel on the right or at the bottom.
PixelRect centred_window(ImageSize picture, ImageSize window);

// The sides of `picture` scaled to fit inside `box`: one side the box's, the
// other rounded, at least 1 pixel. Not made larger than the picture when it
// is not to be enlarged.
ImageSize fitted_inside(ImageSize picture, ImageSize box, bool enlarge);

}  // namespace scalora
