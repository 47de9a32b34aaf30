#include "engine/pixels/target_size.h"

#include "profiles/number_text.h"

#include <algorithm>
#include <optional>

namespace scalora {

namespace {

// `numerator` / `denominator` x `scale`, in that order, rounded; the order
// matters at the halves (7 / 100 x 150 rounds to 11, 7 x 150 / 100 to 10).
double scaled_side(std::int32_t numerator, std::int32_t denominator, std::int32_t scale) {
    return round_half_even(static_cast<double>(numerator) / denominator * scale);
}

struct Sides {
    double width;
    double height;
};

// The target sides as whole numbers, not yet range-checked; nothing when no
// rule is set.
std::optional<Sides> apply_rules(ImageSize current, const SizingRules& rules) {
    const auto [w, h] = current;
    double width = 0;
    double height = 0;
    if (rules.Width > 0) {
        width = rules.Width;
        height = rules.Height > 0 ? rules.Height : scaled_side(h, w, rules.Width);
    } else if (rules.Height > 0) {
        height = rules.Height;
        width = scaled_side(w, h, rules.Height);
    } else if (rules.MaxSize > 0) {
        if (h > w) {  // portrait; a square takes the width branch
            height = rules.MaxSize;
            width = scaled_side(w, h, rules.MaxSize);
        } else {
            width = rules.MaxSize;
            height = scaled_side(h, w, rules.MaxSize);
        }
    } else if (rules.percentage > 0) {
        width = scaled_side(w, 100, rules.percentage);
        height = scaled_side(h, 100, rules.percentage);
    } else {
        return std::nullopt;
    }
    // A side that rounds to 0 (a 1000x1 image fitted to width 450) would be
    // no picture at all; the thinnest picture is 1 pixel.
    return Sides{std::max(width, 1.0), std::max(height, 1.0)};
}

}  // namespace

TargetSize compute_target_size(ImageSize current, const SizingRules& rules) {
    if (current.width <= 0 || current.height <= 0) return {SizeStatus::not_an_image, {}};
    if (current.width > largest_side || current.height > largest_side) return {SizeStatus::too_large, {}};
    const std::optional<Sides> target = apply_rules(current, rules);
    if (!target) return {SizeStatus::bad_parameters, {}};
    if (target->width > largest_side || target->height > largest_side) return {SizeStatus::too_large, {}};
    return {SizeStatus::ok, {static_cast<std::int32_t>(target->width), static_cast<std::int32_t>(target->height)}};
}

TargetSize largest_target_size(ImageSize current, const SizingRules& rules, std::span<const SizingRules> further) {
    TargetSize largest = compute_target_size(current, rules);
    for (const SizingRules& other : further) {
        if (largest.status != SizeStatus::ok) break;
        const TargetSize target = compute_target_size(current, other);
        if (target.status != SizeStatus::ok) return target;
        largest.size.width = std::max(largest.size.width, target.size.width);
        largest.size.height = std::max(largest.size.height, target.size.height);
    }
    return largest;
}

}  // namespace scalora
