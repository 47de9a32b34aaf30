// The sides a picture shrinks to when its file must fit a byte budget: its
// target's sides times one scale, each rounded, so the proportions stay as
// close as whole pixels allow. The run checks a worker's answer against
// the same rule.
#pragma once

#include "engine/records/image_size.h"

namespace scalora {

// The smallest side a budget shrinks a picture to; a target whose shorter
// side is smaller already keeps its sides.
inline constexpr std::int32_t smallest_budget_side = 16;

// `target` times `scale` (0 < scale <= 1), each side rounded and at least 1.
ImageSize shrunk_sides(ImageSize target, double scale);

// The smallest scale a budget takes `target` to: its shorter side at
// smallest_budget_side, or 1 when it is no longer than that.
double smallest_budget_scale(ImageSize target);

// True when `sides` are `target` itself or `target` shrunk by one scale:
// no side larger, and both sides the rounding of the same fraction.
bool is_shrunk_from(ImageSize sides, ImageSize target);

}  // namespace scalora
