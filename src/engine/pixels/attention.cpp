/*
 * Places a crop window of given sides over the part of a picture that scores highest for detail,
 * colour and skin tones. The picture is reduced to a small 32-bit copy, each pixel of the copy
 * gets a score, and a table of running sums then gives the total under a window from four lookups,
 * so trying each place stays cheap. Two passes over the places find the highest total and then the
 * places that share it, and the chosen one is scaled back to the picture. Without a copy or a
 * measurable score, the centred window is returned.
 */
#include "engine/pixels/attention.h"

#include "engine/pixels/bilinear_shrink.h"
#include "engine/pixels/bitmap.h"
#include "profiles/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace scalora {

namespace {

constexpr std::int32_t working_side = 256;  // the longer side of the copy the measure is taken on

ImageSize sides_of(FIBITMAP* bitmap) {
    return {static_cast<std::int32_t>(FreeImage_GetWidth(bitmap)),
            static_cast<std::int32_t>(FreeImage_GetHeight(bitmap))};
}

// The picture at most working_side on its longer side, in 32 bits; null
// when the library cannot make it.
Bitmap working_copy(FIBITMAP* picture) {
    const ImageSize sides = sides_of(picture);
    // The cap of 1.0 keeps a small picture at its own size. A 4000 x 3000 picture gets scale 0.064
    // and a copy of 256 x 192; at 10000 x 10 the height would round to 0, so it is held at 1.
    const double scale = std::min(1.0, static_cast<double>(working_side) / std::max(sides.width, sides.height));
    const ImageSize small{std::max(1, static_cast<std::int32_t>(std::lround(sides.width * scale))),
                          std::max(1, static_cast<std::int32_t>(std::lround(sides.height * scale)))};
    Bitmap shrunk;
    if (small != sides) {
        shrunk = shrink_bilinear(picture, small);
        // shrink_bilinear takes only 24- and 32-bit standard bitmaps; the library's box filter is
        // tried for the rest, such as palette pictures.
        if (!shrunk) shrunk.reset(FreeImage_Rescale(picture, small.width, small.height, FILTER_BOX));
        if (!shrunk) return nullptr;
    }
    FIBITMAP* source = shrunk ? shrunk.get() : picture;
    const Bitmap standard(FreeImage_GetImageType(source) == FIT_BITMAP ? nullptr
                                                                       : FreeImage_ConvertToStandardType(source, TRUE));
    return Bitmap(FreeImage_ConvertTo32Bits(standard ? standard.get() : source));
}

bool skin_like(int red, int green, int blue) {
    return red > 95 && green > 40 && blue > 20 && red - std::max(green, blue) > 15;
}

// Each pixel's score, rows from the top.
std::vector<double> scores_of(FIBITMAP* copy) {
    const auto [width, height] = sides_of(copy);
    std::vector<double> luminance(static_cast<std::size_t>(width) * height);
    std::vector<double> scores(luminance.size());
    for (int y = 0; y < height; ++y) {
        // FreeImage stores the bottom row first, so the row index is flipped to make y count from
        // the top, as the window's top does.
        const BYTE* row = FreeImage_GetScanLine(copy, height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const BYTE* pixel = row + 4 * x;
            const int red = pixel[FI_RGBA_RED], green = pixel[FI_RGBA_GREEN], blue = pixel[FI_RGBA_BLUE];
            const std::size_t at = static_cast<std::size_t>(y) * width + x;
            luminance[at] = (0.2126 * red + 0.7152 * green + 0.0722 * blue) / 255.0;
            const double saturation = (std::max({red, green, blue}) - std::min({red, green, blue})) / 255.0;
            scores[at] = 0.25 * saturation + (skin_like(red, green, blue) ? 0.5 : 0.0);
        }
    }
    // A second pass, because the differences need the luminance of pixels to the right and below,
    // which the first pass had not reached yet. Past a border the nearest pixel inside stands in.
    for (int y = 0; y < height; ++y) {
        const BYTE* row = FreeImage_GetScanLine(copy, height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const auto at = [&](int column, int line) {
                return luminance[static_cast<std::size_t>(std::clamp(line, 0, height - 1)) * width +
                                 std::clamp(column, 0, width - 1)];
            };
            const double edge = std::abs(at(x + 1, y) - at(x - 1, y)) + std::abs(at(x, y + 1) - at(x, y - 1));
            double& score = scores[static_cast<std::size_t>(y) * width + x];
            score = (score + edge) * row[4 * x + FI_RGBA_ALPHA] / 255.0;
        }
    }
    return scores;
}

// Sums of the scores over rectangles, from a table of running sums.
class ScoreSums {
public:
    // Entry (x, y) holds the sum of all scores above and to the left of it. The extra first row
    // and column stay zero, so windows touching the top or left border need no special case.
    ScoreSums(const std::vector<double>& scores, ImageSize sides)
        : width_(sides.width), sums_(static_cast<std::size_t>(sides.width + 1) * (sides.height + 1)) {
        for (int y = 0; y < sides.height; ++y) {
            for (int x = 0; x < sides.width; ++x) {
                at(x + 1, y + 1) =
                    scores[static_cast<std::size_t>(y) * width_ + x] + at(x, y + 1) + at(x + 1, y) - at(x, y);
            }
        }
    }
    double over(int left, int top, int width, int height) const {
        return value(left + width, top + height) - value(left, top + height) - value(left + width, top) +
               value(left, top);
    }

private:
    double& at(int x, int y) { return sums_[static_cast<std::size_t>(y) * (width_ + 1) + x]; }
    double value(int x, int y) const { return sums_[static_cast<std::size_t>(y) * (width_ + 1) + x]; }
    int width_;
    std::vector<double> sums_;
};

}  // namespace

PixelRect attention_window(FIBITMAP* picture, ImageSize window) {
    const ImageSize sides = sides_of(picture);
    const PixelRect centred = centred_window(sides, window);
    const Bitmap copy = working_copy(picture);
    if (!copy) return centred;
    const ImageSize small = sides_of(copy.get());
    const ScoreSums sums(scores_of(copy.get()), small);

    // The window's sides on the copy, and every place it can stand there.
    const auto on_copy = [](std::int32_t side, std::int32_t full, std::int32_t copied) {
        // A side of 1000 on a picture 4000 wide becomes 64 on a copy 256 wide. The clamp to
        // between 1 and the copy's side leaves at least one place to try.
        return std::clamp(static_cast<int>(std::lround(static_cast<double>(side) * copied / full)), 1, copied);
    };
    const int width = on_copy(window.width, sides.width, small.width);
    const int height = on_copy(window.height, sides.height, small.height);
    double best = 0;
    for (int top = 0; top + height <= small.height; ++top) {
        for (int left = 0; left + width <= small.width; ++left)
            best = std::max(best, sums.over(left, top, width, height));
    }
    constexpr double no_detail = 1e-6;
    if (best <= no_detail) return centred;

    // The middle of the places that tie for the most, when it ties itself.
    const double tolerance = best * 1e-9;
    double left_sum = 0, top_sum = 0, ties = 0;
    int first_left = -1, first_top = -1;
    for (int top = 0; top + height <= small.height; ++top) {
        for (int left = 0; left + width <= small.width; ++left) {
            if (sums.over(left, top, width, height) < best - tolerance) continue;
            if (first_left < 0) first_left = left, first_top = top;
            left_sum += left;
            top_sum += top;
            ties += 1;
        }
    }
    int left = static_cast<int>(std::lround(left_sum / ties));
    int top = static_cast<int>(std::lround(top_sum / ties));
    // The average place need not tie itself: two details far apart average to a spot between them
    // that may hold neither. The first tie, topmost and then leftmost, is taken instead.
    if (sums.over(left, top, width, height) < best - tolerance) left = first_left, top = first_top;

    // Back on the picture, at the asked sides.
    const auto on_picture = [](int place, std::int32_t copied, std::int32_t full, std::int32_t side) {
        const auto placed = static_cast<std::int32_t>(round_half_even(static_cast<double>(place) * full / copied));
        // Rounding the window's side on the copy can push its last place too far: a side of 1005
        // on 4000 becomes 64 of 256, whose last place 192 maps to 3000, and the clamp brings it to
        // 2995. This needs a side no longer than the picture's.
        return std::clamp(placed, 0, full - side);
    };
    return {on_picture(left, small.width, sides.width, window.width),
            on_picture(top, small.height, sides.height, window.height), window.width, window.height};
}

}  // namespace scalora
