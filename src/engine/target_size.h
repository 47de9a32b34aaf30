// The target size of a resized image: the one place where the sizing rules of
// a profile are read. Sides are 32-bit inside the engine; anything above the
// largest side the data model can hold is refused rather than wrapped.
#pragma once

#include <cstdint>
#include <string>

namespace scalora {

// The largest side, of an image or of a target, that the program handles.
inline constexpr std::int32_t largest_side = 32767;

// More pixels than this are refused even when each side fits: such an image
// would need gigabytes before the first rescale.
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

enum class SizeStatus {
    ok,
    not_an_image,    // a side of the image is 0
    too_large,       // a side of the image or of the target is above largest_side
    bad_parameters,  // no sizing rule is set
};

struct TargetSize {
    SizeStatus status = SizeStatus::ok;
    ImageSize size;  // meaningful only when status is ok
};

// The first rule that is set wins: Width, Height, MaxSize, percentage. All
// arithmetic is in double precision, division before multiplication, each
// side rounded to the nearest integer with ties to even. A side that rounds
// to 0 (a 1000x1 image fitted to width 400) is made 1.
TargetSize compute_target_size(ImageSize current, const SizingRules& rules);

// What is shown when a size cannot be computed; `current_image` names the image.
std::string size_problem_message(SizeStatus status, const std::string& current_image);

}  // namespace scalora
