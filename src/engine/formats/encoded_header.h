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
// The format's home reads them (format_home.h).
std::optional<ImageSize> encoded_sides(std::string_view bytes, std::int16_t format);

// The readers of each format's first bytes, which their homes name.
std::optional<ImageSize> jpeg_encoded_sides(std::string_view bytes);
std::optional<ImageSize> png_encoded_sides(std::string_view bytes);
std::optional<ImageSize> gif_encoded_sides(std::string_view bytes);
std::optional<ImageSize> bmp_encoded_sides(std::string_view bytes);
std::optional<ImageSize> tiff_encoded_sides(std::string_view bytes);
std::optional<ImageSize> ico_encoded_sides(std::string_view bytes);
std::optional<ImageSize> webp_encoded_sides(std::string_view bytes);

}  // namespace scalora
