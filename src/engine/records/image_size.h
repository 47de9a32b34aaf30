// Sides of pictures and the sizing fields of a profile, as plain values, and
// the largest picture the program handles at all.
#pragma once

#include <cstdint>

namespace scalora {

// The largest side, of an image or of a target, that the program handles.
inline constexpr std::int32_t largest_side = 32767;

// More pixels than this are refused even when each side fits: such an image
// would need gigabytes before the first rescale. The frames of an animation
// or the pages of a file share this one budget.
inline constexpr std::uint64_t largest_pixel_count = 268'435'456;

struct ImageSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const ImageSize&) const = default;
};

// The sizing fields of a profile; each counts as set only when above 0.
struct SizingRules {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t MaxSize = 0;
    std::int32_t percentage = 0;
};

}  // namespace scalora
