// The frames of a GIF file, counted from its blocks without decoding any of
// them, so that an animation can be measured against the pixel budget, and
// refused, before the first frame is played.
#pragma once

#include "engine/pixels/target_size.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace scalora {

struct GifFrames {
    ImageSize screen;        // the logical screen
    ImageSize canvas;        // what every frame is played on: the screen, widened to the first frame's own sides
    int count = 0;           // the image descriptors in the file
    std::int32_t plays = 1;  // how often the animation plays; 0: for ever
};

// The frames of `path`, or nothing when it is not a GIF, ends inside a block,
// or holds a frame whose LZW code size the decoder cannot take.
std::optional<GifFrames> read_gif_frames(std::string_view content);

}  // namespace scalora
