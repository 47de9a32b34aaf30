// Reading HEIF files (HEIC photographs of phones, and .heif) and AVIF files
// through libheif, which FreeImage cannot. The result is a bitmap like any
// FreeImage decoder's, so everything after loading stays the same: 8 bits
// per channel RGB, or RGBA when the image has alpha, turned and mirrored as
// the file says, with its Exif and ICC profile attached as a JPEG's are.
#pragma once

#include "engine/image_loading.h"

#include <cstdint>
#include <span>
#include <string>

namespace scalora {

namespace format_code {
// FreeImage has no codes for these formats. Its own end below 100 (and
// plugins registered at run time take the next free ones), so ours start
// far above and can never be taken for one of the library's.
inline constexpr std::int16_t heif = 1000;  // .heic, .heif: HEVC-coded HEIF
inline constexpr std::int16_t avif = 1001;  // .avif: AV1-coded HEIF
}  // namespace format_code

// Whether the format is read by this decoder rather than by FreeImage.
bool is_heif_format(std::int16_t format);

// Reads the primary image of the file. The file must be what its format
// code promises (AVIF carries the "avif" brand, HEIF does not), its sides
// are checked against the program's limits before anything is decoded, and
// a file that libheif finds damaged, or cut short, is refused.
LoadedImage load_heif_image(const std::string& path, std::int16_t format);

// The same, from the file's content in memory.
LoadedImage decode_heif_image(std::span<const std::uint8_t> content, std::int16_t format);

}  // namespace scalora
