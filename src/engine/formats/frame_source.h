// The pictures of a file of several (an animation's frames, a document's
// pages), read one after another through the image library. Each format
// with pages has its own source (gif_format.cpp, tiff_format.cpp); the
// pipeline resizes what they give without knowing the format.
#pragma once

#include "engine/pixels/bitmap.h"
#include "engine/pixels/target_size.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace scalora {

// The pictures as they will be decoded, known before any is.
struct FrameLayout {
    std::vector<ImageSize> sizes;       // as stored
    std::vector<int> orientations;      // each page's Exif orientation, 1 for none
    std::optional<std::int32_t> plays;  // an animation's plays, 0 for ever; nothing for pages
};

struct Frame {
    Bitmap bitmap;                           // straight alpha, its colour profile attached; null when unreadable
    std::optional<std::int32_t> frame_time;  // an animation's frame time, as the library keeps it
};

class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Read before any picture is decoded.
    virtual const FrameLayout& layout() const = 0;
    // Opens the pictures; false when they cannot be read, or are not as
    // many as the layout says.
    virtual bool open() = 0;
    // The next picture, in order.
    virtual Frame next() = 0;
};

// The frame time and number of plays the image library writes an
// animation's frame with; false when they cannot be set.
bool set_frame_timing(FIBITMAP* frame, std::optional<std::int32_t> frame_time, std::optional<std::int32_t> plays);

}  // namespace scalora
