// WebP, read and written by FreeImage's own WebP plugin, and its animations
// by libwebp (webp_animation). Reading needs nothing of its own: the plugin
// reads the header alone, so the sides are checked before decoding as for
// the other formats, and it refuses a file cut short. Writing takes the
// quality in the save flags, or writes lossless.
#pragma once

#include "engine/records/image_job.h"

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
bool webp_is_lossless(std::string_view content);

// The frames an animated WebP holds (1 for a still one); nothing when the
// file cannot be read as a WebP.
std::optional<int> webp_frame_count(std::string_view content);

// The quality an animation's frames are written at, or nothing for
// lossless frames: an animation whose frames are all lossless stays so
// unless the options ask for lossy ones.
std::optional<int> webp_frame_quality(const OutputOptions& options, bool every_frame_lossless);

}  // namespace scalora
