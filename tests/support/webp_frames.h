// Animated WebP files made and read by the tests with libwebp's own
// animation API, for the frames, their timing and their plays.
#pragma once

#include "support/frame_images.h"

#include <string>
#include <vector>

namespace scalora::testing {

struct WebpFrame {
    Colour colour;
    int duration_ms = 0;
};

// An animation of solid frames of `width` x `height`, played `loops` times
// (0 for ever), lossless or at quality 90.
std::string webp_animation(int width, int height, const std::vector<WebpFrame>& frames, int loops, bool lossless);

// An animation on a canvas of `canvas_width` x `canvas_height` whose first
// frame, of `first_width` x `first_height` in `first`, stands at (`left`,
// `top`) (even numbers), followed by a frame of `second` covering the canvas.
std::string webp_with_placed_first_frame(int canvas_width, int canvas_height, int first_width, int first_height,
                                         int left, int top, Colour first, Colour second);

struct ShownWebp {
    int width = 0;
    int height = 0;
    int loops = 0;
    bool lossless = false;          // every frame's bitstream
    std::vector<WebpFrame> frames;  // each frame's colour at the centre of the canvas
    std::vector<Colour> corners;    // and at its top left corner
};

// What an animated WebP shows; no frames when it cannot be read.
ShownWebp shown_webp(const std::string& content);

}  // namespace scalora::testing
