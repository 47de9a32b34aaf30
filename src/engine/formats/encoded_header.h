// The sides that an encoded output file declares, read from its first bytes
// without decoding it. A worker's answer is written only when it begins as
// a file of the planned format would.
#pragma once

#include "engine/records/image_size.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace scalora {

// The sides `bytes` declare as a file of `format` (JPEG, PNG, GIF, BMP, TIFF,
// ICO, WebP), or nothing when they do not begin with that format's signature
// or their header is cut short. An icon gives its first image's sides, 256
// for a side written as 0.
std::optional<ImageSize> encoded_sides(std::string_view bytes, std::int16_t format);

}  // namespace scalora
