// The target size of a resized image: the one place where the sizing rules of
// a profile are read. Sides are 32-bit inside the engine; anything above the
// largest side the data model can hold is refused rather than wrapped.
#pragma once

#include "engine/records/image_size.h"

#include <cstdint>
#include <span>

namespace scalora {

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

// The least size that holds the targets of `rules` and of every one of
// `further` (the widest width and the tallest height), which a picture with
// several outputs is decoded for; the first failure when any target fails.
TargetSize largest_target_size(ImageSize current, const SizingRules& rules, std::span<const SizingRules> further);

}  // namespace scalora
