// Resampling a picture into a box of both sides as its size's fit says:
// stretched to the box, cropped to the window that covers it, or scaled
// inside it and padded with the size's background.
#pragma once

#include "engine/pixels/bitmap.h"
#include "engine/pixels/box_fit.h"
#include "engine/records/image_job.h"

#include <optional>
#include <utility>

namespace scalora {

// The windows a crop keeps. Frames of one animation share the first frame's
// window, so that a crop by attention does not wander from frame to frame.
class CropWindows {
public:
    explicit CropWindows(GravityChoice gravity) : gravity_(gravity) {}
    // The window of `picture` that covers `box` once scaled.
    PixelRect window_for(FIBITMAP* picture, ImageSize box);

private:
    GravityChoice gravity_;
    std::optional<std::pair<ImageSize, PixelRect>> first_;  // the sides of the first picture and its window
};

// `picture` in the middle of a box of `box` sides (at least its own), the
// margins filled with `background`: transparent only where `alpha` says the
// output holds it, else white. Null when the library cannot make the bitmap.
Bitmap padded(Bitmap picture, ImageSize box, BackgroundChoice background, bool alpha);

// `source` made exactly `box` by the output's fit, filter and sharpening;
// `alpha` tells whether the output format holds transparency. Crops cut the
// source before it is resampled, so only the part kept is worked on. Null
// when a step gives no bitmap.
Bitmap resample_into_box(Bitmap source, ImageSize box, const OutputOptions& output, bool multi_step, bool alpha,
                         CropWindows& windows);

}  // namespace scalora
