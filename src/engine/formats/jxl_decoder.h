// Reading JPEG XL files through libjxl, which FreeImage cannot. The result
// is a bitmap like any other decoder's: 8 bits a channel RGB or RGBA, or
// 16 bits (RGB16, RGBA16) for deeper samples, turned and mirrored by libjxl
// as the codestream says, with its Exif (orientation upright, as for HEIF)
// and XMP attached as a JPEG's are, and the colour profile of its pixels.
#pragma once

#include "engine/formats/format_home.h"
#include "engine/formats/image_loading.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace scalora {

// Whether the bytes begin as a JPEG XL codestream or container.
bool is_jxl_signature(std::span<const std::uint8_t> start);

// Reads the file's first picture. Its sides are checked against the
// program's limits before any pixel is decoded, and a file that libjxl
// finds damaged, or that ends before the picture does, is refused with
// libjxl's status for why.
LoadedImage load_jxl_image(const std::string& path);

// The same, from the file's content in memory.
LoadedImage decode_jxl_image(std::span<const std::uint8_t> content);

// What the first bytes of a JPEG XL file declare: its stored sides and
// their orientation, and the memory libjxl holds while it decodes. Nothing
// when they are no JPEG XL or its basic information lies beyond them.
std::optional<DeclaredLayout> jxl_declared_layout(std::string_view prefix);

// A worker's answer: the sides it declares as seen (after its orientation),
// and whether it is a container whose boxes, the codestream's among them,
// reach exactly its end (nothing in the codestream is decoded).
std::optional<ImageSize> jxl_encoded_sides(std::string_view bytes);
bool jxl_encoded_is_whole(std::string_view bytes);

}  // namespace scalora
