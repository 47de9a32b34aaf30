/*
 * Computes crop windows and fitted sides by comparing the proportions of picture and box, which
 * picks the side to keep whole, and rounding the other. cover_window keeps a whole side of the
 * picture, fitted_inside a whole side of the box. Sides must be positive, since they serve as
 * divisors.
 */
#include "engine/pixels/box_fit.h"

#include "profiles/number_text.h"

#include <algorithm>

namespace scalora {

namespace {

// `side` x `numerator` / `denominator`, rounded, kept within 1..`most`.
std::int32_t scaled_side(std::int32_t side, std::int32_t numerator, std::int32_t denominator, std::int32_t most) {
    const double scaled = round_half_even(static_cast<double>(side) / denominator * numerator);
    return static_cast<std::int32_t>(std::clamp(scaled, 1.0, static_cast<double>(most)));
}

// Whether the box is wider than the picture for its height, compared
// without rounding.
bool box_is_wider(ImageSize picture, ImageSize box) {
    // The cross products are taken in 64 bits because the product of two 32-bit sides can overflow
    // 32 bits. Equal proportions count as wider.
    return static_cast<std::int64_t>(box.width) * picture.height >=
           static_cast<std::int64_t>(box.height) * picture.width;
}

}  // namespace

ImageSize cover_window(ImageSize picture, ImageSize box) {
    if (box_is_wider(picture, box)) {
        // A 1000 x 800 picture for a 300 x 100 box keeps its width, and the height becomes 1000 /
        // 300 x 100 = 333.
        return {picture.width, scaled_side(picture.width, box.height, box.width, picture.height)};
    }
    return {scaled_side(picture.height, box.width, box.height, picture.width), picture.height};
}

PixelRect centred_window(ImageSize picture, ImageSize window) {
    return {(picture.width - window.width) / 2, (picture.height - window.height) / 2, window.width, window.height};
}

ImageSize fitted_inside(ImageSize picture, ImageSize box, bool enlarge) {
    if (!enlarge && picture.width <= box.width && picture.height <= box.height) return picture;
    if (box_is_wider(picture, box)) {
        return {scaled_side(picture.width, box.height, picture.height, box.width), box.height};
    }
    return {box.width, scaled_side(picture.height, box.width, picture.width, box.height)};
}

}  // namespace scalora
