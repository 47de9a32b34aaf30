#include "engine/pixels/shrunk_sides.h"

#include <algorithm>
#include <cmath>

namespace scalora {

ImageSize shrunk_sides(ImageSize target, double scale) {
    const auto side = [scale](std::int32_t full) {
        return std::clamp(static_cast<std::int32_t>(std::lround(full * scale)), std::int32_t{1}, full);
    };
    return {side(target.width), side(target.height)};
}

double smallest_budget_scale(ImageSize target) {
    const std::int32_t shorter = std::min(target.width, target.height);
    return shorter > smallest_budget_side ? static_cast<double>(smallest_budget_side) / shorter : 1.0;
}

bool is_shrunk_from(ImageSize sides, ImageSize target) {
    if (sides.width < 1 || sides.height < 1 || sides.width > target.width || sides.height > target.height) {
        return false;
    }
    // Some scale s rounds to both sides: the ranges (side ± 1/2) / full of
    // the two overlap. A side of 1 may come from any smaller fraction.
    const std::int64_t w = sides.width;
    const std::int64_t h = sides.height;
    const std::int64_t tw = target.width;
    const std::int64_t th = target.height;
    const std::int64_t low_w = w == 1 ? 0 : 2 * w - 1;
    const std::int64_t low_h = h == 1 ? 0 : 2 * h - 1;
    return low_w * th <= (2 * h + 1) * tw && low_h * tw <= (2 * w + 1) * th;
}

}  // namespace scalora
