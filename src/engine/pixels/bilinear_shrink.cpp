#include "engine/pixels/bilinear_shrink.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace scalora {

namespace {

constexpr int weight_bits = 14;
constexpr std::int32_t weight_one = 1 << weight_bits;

// The source samples that make one output sample, and their weights.
struct Taps {
    int first = 0;
    std::vector<std::int16_t> weights;
};

// The library's bilinear weights for shrinking `source_size` samples to
// `target_size` (at most as many), in fixed point: each output pixel's centre
// mapped back into the source, the triangle widened by the shrink factor,
// zero weights at the end dropped, the weights normalised to sum to one.
std::vector<Taps> bilinear_taps(int source_size, int target_size) {
    const double scale = static_cast<double>(target_size) / source_size;
    const bool shrinking = scale < 1.0;
    const double width = shrinking ? 1.0 / scale : 1.0;
    const double filter_scale = shrinking ? scale : 1.0;
    const double offset = 0.5 / scale;
    std::vector<Taps> table(static_cast<std::size_t>(target_size));
    std::vector<double> weights;
    for (int u = 0; u < target_size; ++u) {
        const double centre = u / scale + offset;
        const int left = std::max(0, static_cast<int>(centre - width + 0.5));
        const int right = std::min(static_cast<int>(centre + width + 0.5), source_size);
        weights.clear();
        double total = 0;
        for (int i = left; i < right; ++i) {
            const double distance = std::fabs(filter_scale * (i + 0.5 - centre));
            const double weight = distance < 1.0 ? filter_scale * (1.0 - distance) : 0.0;
            weights.push_back(weight);
            total += weight;
        }
        while (weights.size() > 1 && weights.back() == 0) weights.pop_back();
        Taps& taps = table[static_cast<std::size_t>(u)];
        taps.first = left;
        std::int32_t sum = 0;
        std::size_t largest = 0;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            const double normalised = total > 0 ? weights[i] / total : (i == 0 ? 1.0 : 0.0);
            taps.weights.push_back(static_cast<std::int16_t>(std::lround(normalised * weight_one)));
            sum += taps.weights.back();
            if (taps.weights[i] > taps.weights[largest]) largest = i;
        }
        // Rounding may leave the sum a little off one; the largest weight takes up the difference.
        taps.weights[largest] = static_cast<std::int16_t>(taps.weights[largest] + weight_one - sum);
    }
    return table;
}

std::uint8_t to_sample(std::int32_t sum) {
    return static_cast<std::uint8_t>(std::clamp((sum + weight_one / 2) >> weight_bits, 0, 255));
}

// One row of pixels of `Channels` samples each, filtered across.
template <int Channels>
void narrow_row(const std::uint8_t* in, const std::vector<Taps>& across, std::uint8_t* out) {
    for (const Taps& taps : across) {
        std::int32_t sums[Channels] = {};
        const std::uint8_t* pixel = in + static_cast<std::size_t>(taps.first) * Channels;
        for (const std::int16_t weight : taps.weights) {
            for (int c = 0; c < Channels; ++c) sums[c] += weight * pixel[c];
            pixel += Channels;
        }
        for (int c = 0; c < Channels; ++c) out[c] = to_sample(sums[c]);
        out += Channels;
    }
}

// Whether any pixel of a 32-bit bitmap is less than opaque.
bool any_alpha_below_opaque(FIBITMAP* source, int width, int height) {
    for (int y = 0; y < height; ++y) {
        const BYTE* row = FreeImage_GetScanLine(source, y);
        for (int x = 0; x < width; ++x) {
            if (row[x * 4 + FI_RGBA_ALPHA] != 255) return true;
        }
    }
    return false;
}

// The shrink of a bitmap with transparency, weighted by alpha: each colour
// sample is multiplied by its alpha before it is filtered and divided by the
// filtered alpha after, so the colour of pixels nobody sees never bleeds into
// the edges of what is seen. The rows in between hold colour times alpha and
// alpha times 255, both at most 255 x 255, in 16 bits, so nothing is lost.
void shrink_alpha_weighted(FIBITMAP* source, FIBITMAP* result, const std::vector<Taps>& across,
                           const std::vector<Taps>& down, int source_width, ImageSize target) {
    const std::size_t row_size = static_cast<std::size_t>(source_width) * 4;
    std::vector<std::uint16_t> lowered(row_size * static_cast<std::size_t>(target.height));
    std::vector<std::int32_t> sums(row_size);
    std::vector<std::int32_t> weighted(row_size);
    for (int y = 0; y < target.height; ++y) {
        const Taps& taps = down[static_cast<std::size_t>(y)];
        std::fill(sums.begin(), sums.end(), 0);
        for (std::size_t t = 0; t < taps.weights.size(); ++t) {
            const std::int32_t weight = taps.weights[t];
            const BYTE* row = FreeImage_GetScanLine(source, taps.first + static_cast<int>(t));
            for (std::size_t i = 0; i < row_size; i += 4) {
                const std::int32_t alpha = row[i + FI_RGBA_ALPHA];
                for (std::size_t c = 0; c < 4; ++c) {
                    const std::int32_t factor = c == FI_RGBA_ALPHA ? 255 : row[i + c];
                    sums[i + c] += weight * factor * alpha;
                }
            }
        }
        std::uint16_t* out = lowered.data() + row_size * static_cast<std::size_t>(y);
        for (std::size_t i = 0; i < row_size; ++i) {
            out[i] = static_cast<std::uint16_t>((sums[i] + weight_one / 2) >> weight_bits);
        }
    }

    constexpr std::int64_t alpha_unit = std::int64_t{weight_one} * 255;
    for (int y = 0; y < target.height; ++y) {
        const std::uint16_t* in = lowered.data() + row_size * static_cast<std::size_t>(y);
        BYTE* out = FreeImage_GetScanLine(result, y);
        for (const Taps& taps : across) {
            std::int64_t pixel_sums[4] = {};
            const std::uint16_t* pixel = in + static_cast<std::size_t>(taps.first) * 4;
            for (const std::int16_t weight : taps.weights) {
                for (int c = 0; c < 4; ++c) pixel_sums[c] += std::int64_t{weight} * pixel[c];
                pixel += 4;
            }
            const std::int64_t alpha_sum = pixel_sums[FI_RGBA_ALPHA];
            for (int c = 0; c < 4; ++c) {
                std::int64_t value = 0;
                if (c == FI_RGBA_ALPHA) {
                    value = (alpha_sum + alpha_unit / 2) / alpha_unit;
                } else if (alpha_sum > 0) {
                    value = (pixel_sums[c] * 255 + alpha_sum / 2) / alpha_sum;
                }
                out[c] = static_cast<BYTE>(std::clamp<std::int64_t>(value, 0, 255));
            }
            out += 4;
        }
    }
}

}  // namespace

Bitmap shrink_bilinear(FIBITMAP* source, ImageSize target) {
    if (source == nullptr || FreeImage_GetImageType(source) != FIT_BITMAP || !FreeImage_HasPixels(source)) {
        return nullptr;
    }
    const unsigned depth = FreeImage_GetBPP(source);
    if (depth != 24 && depth != 32) return nullptr;
    const int source_width = static_cast<int>(FreeImage_GetWidth(source));
    const int source_height = static_cast<int>(FreeImage_GetHeight(source));
    if (target.width < 1 || target.height < 1 || target.width > source_width || target.height > source_height) {
        return nullptr;
    }
    Bitmap result(FreeImage_Allocate(target.width, target.height, static_cast<int>(depth), FreeImage_GetRedMask(source),
                                     FreeImage_GetGreenMask(source), FreeImage_GetBlueMask(source)));
    if (!result) return nullptr;

    const std::vector<Taps> across = bilinear_taps(source_width, target.width);
    const std::vector<Taps> down = bilinear_taps(source_height, target.height);
    if (depth == 32 && any_alpha_below_opaque(source, source_width, source_height)) {
        shrink_alpha_weighted(source, result.get(), across, down, source_width, target);
        FreeImage_CloneMetadata(result.get(), source);
        return result;
    }

    // Down the columns first, whole rows at a time, which the compiler
    // vectorises, into 8-bit rows of the source's width.
    const std::size_t row_size = static_cast<std::size_t>(source_width) * (depth / 8);
    std::vector<std::uint8_t> lowered(row_size * static_cast<std::size_t>(target.height));
    std::vector<std::int32_t> sums(row_size);
    for (int y = 0; y < target.height; ++y) {
        const Taps& taps = down[static_cast<std::size_t>(y)];
        std::fill(sums.begin(), sums.end(), 0);
        for (std::size_t t = 0; t < taps.weights.size(); ++t) {
            const std::int32_t weight = taps.weights[t];
            const BYTE* row = FreeImage_GetScanLine(source, taps.first + static_cast<int>(t));
            for (std::size_t i = 0; i < row_size; ++i) sums[i] += weight * row[i];
        }
        std::uint8_t* out = lowered.data() + row_size * static_cast<std::size_t>(y);
        for (std::size_t i = 0; i < row_size; ++i) out[i] = to_sample(sums[i]);
    }

    // Then across each of those rows.
    for (int y = 0; y < target.height; ++y) {
        const std::uint8_t* in = lowered.data() + row_size * static_cast<std::size_t>(y);
        BYTE* out = FreeImage_GetScanLine(result.get(), y);
        if (depth == 24) {
            narrow_row<3>(in, across, out);
        } else {
            narrow_row<4>(in, across, out);
        }
    }

    FreeImage_CloneMetadata(result.get(), source);
    return result;
}

}  // namespace scalora
