// WebP, read and written by FreeImage's own WebP plugin. Reading needs
// nothing of its own: the plugin reads the header alone, so the sides are
// checked before decoding as for the other formats, and it refuses a file
// cut short. Writing takes the quality in the save flags.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace scalora {

// The quality a WebP is written at when the size names none.
inline constexpr int default_webp_quality = 90;

// WebP stores each side in 14 bits.
inline constexpr std::int32_t largest_webp_side = 16383;

// The library's save flags for a lossy WebP of the given quality (1 to 100;
// values outside are brought inside); no quality means the default.
int webp_save_flags(std::optional<int> quality);

// Whether the WebP at `path` stores its picture lossless (a VP8L
// bitstream); false for a lossy one, an animation or a file that is not a
// WebP.
bool webp_is_lossless(const std::string& path);

}  // namespace scalora
