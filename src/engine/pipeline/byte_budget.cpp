#include "engine/pipeline/byte_budget.h"

#include "engine/pixels/shrunk_sides.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace scalora {

namespace {

// The search reads the sizes it has seen on the axis of the JPEG
// quantizer's scale, whose logarithm a file's bytes follow nearly in a
// straight line from quality 40 to 100: a few encodes then tell where the
// budget lies, for WebP as well.
double quality_axis(double quality) {
    const double scale = quality < 50 ? 5000.0 / quality : 200.0 - 2 * quality;
    return std::log(std::max(scale, 1.0));
}

double quality_of_axis(double axis) {
    const double scale = std::exp(axis);
    return scale <= 100 ? (200.0 - scale) / 2 : 5000.0 / scale;
}

// How steeply the logarithm of a photograph's bytes falls along that axis,
// and the bytes a pixel it takes at quality 50: typical of the photographs
// tried, for the first guess and where one size alone is known.
constexpr double typical_slope = 0.45;
constexpr double typical_bytes_per_pixel_at_50 = 0.075;

struct Seen {
    double axis;
    double log_bytes;
};

// The quality whose file, on the line through `from` with `slope`, takes `bytes`.
double quality_on_line(Seen from, double slope, double log_bytes) {
    return quality_of_axis(from.axis + (from.log_bytes - log_bytes) / slope);
}

}  // namespace

int first_quality_for(std::int64_t budget, std::int64_t pixels, int lowest, int highest) {
    if (pixels <= 0 || budget <= 0) return highest;
    const Seen typical{quality_axis(50), std::log(typical_bytes_per_pixel_at_50 * static_cast<double>(pixels))};
    const double quality = quality_on_line(typical, typical_slope, std::log(static_cast<double>(budget)));
    return std::clamp(static_cast<int>(std::floor(quality)), lowest, highest);
}

QualitySearch highest_quality_within(std::int64_t budget, int lowest, int highest, int first,
                                     const EncodeAtQuality& encode) {
    QualitySearch search;
    int open_low = lowest;  // the qualities not yet known to fit or not
    int open_high = highest;
    Seen before{};  // the size seen before the last one
    const double aim = std::log(static_cast<double>(budget));
    int quality = std::clamp(first, lowest, highest);
    while (open_low <= open_high) {
        std::optional<std::string> file = encode(quality);
        ++search.encodes;
        if (!file) {
            search.file.reset();
            search.encode_failed = true;
            return search;
        }
        const auto bytes = static_cast<std::int64_t>(file->size());
        const Seen seen{quality_axis(quality), std::log(std::max<double>(static_cast<double>(bytes), 1))};
        const bool fits = bytes <= budget;
        if (fits) {
            search.file = std::move(file);
            search.quality = quality;
            open_low = quality + 1;
        } else {
            if (quality == lowest) search.lowest_bytes = bytes;
            open_high = quality - 1;
        }
        if (open_low > open_high) break;

        // The next quality: on the line through the last two sizes seen
        // (the first on the typical slope), within what is still open.
        const double slope = search.encodes > 1 && seen.axis != before.axis
                                 ? (before.log_bytes - seen.log_bytes) / (seen.axis - before.axis)
                                 : 0.0;
        const double guess = quality_on_line(seen, slope > 0 ? slope : typical_slope, aim);
        before = seen;
        quality = std::clamp(static_cast<int>(std::lround(guess)), open_low, open_high);
    }
    return search;
}

BudgetedFile fit_in_budget(std::int64_t budget, ImageSize target, std::optional<int> highest_quality,
                           const BudgetedPicture& picture) {
    BudgetedFile result;
    const double smallest = smallest_budget_scale(target);
    double scale = 1;
    for (;;) {
        result.sides = scale < 1 ? shrunk_sides(target, scale) : target;
        if (!picture.shape(result.sides)) {
            result.outcome = BudgetOutcome::shape_failed;
            return result;
        }
        std::int64_t bytes = 0;
        if (highest_quality) {
            const int highest = std::clamp(*highest_quality, 1, 100);
            const int lowest = std::min(lowest_budget_quality, highest);
            // At the target the search starts from an estimate; once the sides
            // shrink, from the lowest quality, which tells at once whether
            // they are small enough.
            const std::int64_t pixels = std::int64_t{result.sides.width} * result.sides.height;
            const int first = scale < 1 ? lowest : first_quality_for(budget, pixels, lowest, highest);
            QualitySearch search = highest_quality_within(budget, lowest, highest, first, picture.encode);
            if (search.encode_failed) {
                result.outcome = BudgetOutcome::encode_failed;
                return result;
            }
            if (search.file) {
                result.outcome = BudgetOutcome::fits;
                result.bytes = std::move(*search.file);
                result.quality = search.quality;
                return result;
            }
            result.quality = lowest;
            bytes = search.lowest_bytes;
        } else {
            std::optional<std::string> file = picture.encode(0);
            if (!file) {
                result.outcome = BudgetOutcome::encode_failed;
                return result;
            }
            if (static_cast<std::int64_t>(file->size()) <= budget) {
                result.outcome = BudgetOutcome::fits;
                result.bytes = std::move(*file);
                return result;
            }
            bytes = static_cast<std::int64_t>(file->size());
        }
        if (scale <= smallest) {
            result.outcome = BudgetOutcome::unmet;
            return result;
        }
        // A tenth smaller a step; far over the budget, a jump to about the
        // sides whose area the budget allows first.
        const double allowed =
            std::sqrt(static_cast<double>(budget) / static_cast<double>(std::max<std::int64_t>(bytes, 1)));
        scale = std::max(smallest, scale * std::min(0.9, allowed));
    }
}

std::string budget_words(std::int64_t max_bytes) {
    if (max_bytes % 1000 == 0) return std::to_string(max_bytes / 1000) + " KB";
    return std::to_string(max_bytes) + " bytes";
}

std::string unmet_budget_cause(std::int64_t max_bytes, const BudgetedFile& smallest) {
    std::string at =
        std::to_string(smallest.sides.width) + "\xC3\x97" + std::to_string(smallest.sides.height) + " pixels";
    if (smallest.quality > 0) at += " and quality " + std::to_string(smallest.quality);
    return "it takes more than its budget of " + budget_words(max_bytes) + " (MaxKB) even at " + at;
}

std::string animation_over_budget_cause(std::int64_t max_bytes, std::int64_t bytes) {
    return "the animation takes " + std::to_string(bytes) + " bytes, more than its budget of " +
           budget_words(max_bytes) + " (MaxKB), and animations are not made smaller to fit";
}

}  // namespace scalora
