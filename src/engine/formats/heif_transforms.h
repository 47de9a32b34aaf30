// The turns, mirrorings and crops (irot, imir, clap) of a HEIF image item,
// read from the file's own boxes, and where they put its stored pixels.
// libheif 1.15 has no call that gives them, yet they are needed where it
// goes wrong: it leaves those listed before the item's size (ispe) out of
// the sides it states, and turns a picture's alpha plane only by the
// plane's own.
#pragma once

#include "engine/records/image_size.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace scalora {

struct HeifTransform {
    enum class Kind { crop, rotation, mirroring };
    Kind kind = Kind::rotation;
    int quarters = 0;  // of a turn anticlockwise
    int axis = 0;      // of a mirroring, as the file numbers it
    // A crop's clean aperture width and height and its centre's offsets,
    // each a numerator and a denominator as stored.
    std::array<std::int64_t, 8> aperture{};

    bool operator==(const HeifTransform&) const = default;
};

struct HeifItemTransforms {
    // In the order the item's properties list them, which is the order
    // they apply in.
    std::vector<HeifTransform> transforms;
    bool before_size = false;  // one is listed before the item's size
};

// The transforms of the item `item` of the file, found through its meta
// box's property associations; nothing when those cannot be read whole.
std::optional<HeifItemTransforms> heif_item_transforms(std::span<const std::uint8_t> file, std::uint32_t item);

// Where the pixels of the picture as seen lie among the stored ones: the
// pixel at column x and row y of `seen` is the stored pixel at
// origin + x * column_step + y * row_step.
struct PixelPlacement {
    ImageSize seen;
    std::array<int, 2> origin{0, 0};
    std::array<int, 2> column_step{1, 0};
    std::array<int, 2> row_step{0, 1};
};

// The placement of stored pixels of `stored` sides after the transforms,
// applied one after another as libheif applies them, with its rounding of
// a crop's edges; nothing when a crop leaves no pixel or its numbers are
// beyond reckoning.
std::optional<PixelPlacement> place_pixels(ImageSize stored, const std::vector<HeifTransform>& transforms);

}  // namespace scalora
