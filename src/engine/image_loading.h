// Loading an image file into a bitmap, refusing sides the program cannot
// handle before their pixels are decoded.
#pragma once

#include "engine/bitmap.h"

#include <cstdint>
#include <string>

namespace scalora {

enum class LoadStatus {
    ok,
    unreadable,  // missing, not of its format, or damaged
    too_large,   // a side above largest_side
};

struct LoadedImage {
    LoadStatus status = LoadStatus::unreadable;
    Bitmap bitmap;  // set exactly when status is ok
};

// Loads `path` as the given format with flags 0. The header is read first
// where the format allows it.
LoadedImage load_image(const std::string& path, std::int16_t format);

}  // namespace scalora
