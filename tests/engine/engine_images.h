// Bitmaps of chosen depths for the engine's tests, beyond the gradients of
// support/test_images.h, and reading back an image encoded in memory.
#pragma once

#include "engine/pixels/bitmap.h"
#include "support/test_images.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace scalora::testing {

// A gradient of the given depth: 8 makes a grey ramp with a grey palette,
// 24 a colour ramp, 32 a colour ramp with a varying alpha.
Bitmap gradient_bitmap(int width, int height, int bits_per_pixel);

// Saves `bitmap` as `format` (a format code) with flags 0; throws when the
// library refuses.
void write_bitmap(const std::filesystem::path& file, std::int16_t format, FIBITMAP* bitmap);

// What an encoded image holds, or nothing when the library cannot read it.
std::optional<ImageInfo> decoded_info(const std::string& content);

// The encoded image decoded, metadata and profile included; null when the
// library cannot read it.
Bitmap decoded_bitmap(const std::string& content);

}  // namespace scalora::testing
