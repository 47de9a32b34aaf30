/*
 * Adds local contrast to a FreeImage bitmap in place. The caller turns a name into a strength, and
 * the strength picks a blur radius and an amount. The bitmap's type and depth then pick the sample
 * type and channel layout for one shared template. That template copies luminance into a float
 * plane, blurs it along rows and then along columns, and writes to the pixels only in its last
 * loop. Kinds of bitmap it has no layout for count as success, so false means only a failed
 * allocation.
 */
#include "engine/pixels/sharpening.h"

#include "profiles/letter_case.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace scalora {

namespace {

struct Mask {
    double sigma;   // the blur's radius, in output pixels
    double amount;  // the share of the difference added back
};

// Every value but strong gets the light mask, none included, so none has to be turned away before
// this is called.
Mask mask_of(Sharpening sharpening) { return sharpening == Sharpening::strong ? Mask{0.8, 1.2} : Mask{0.6, 0.6}; }

// The normalised weights of a Gaussian, from -radius to radius.
std::vector<float> gaussian(double sigma) {
    // Three sigmas hold nearly all of the curve: 0.6 gives radius 2 and 5 weights, 0.8 gives
    // radius 3 and 7.
    const int radius = static_cast<int>(std::ceil(3 * sigma));
    std::vector<float> weights(static_cast<std::size_t>(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double w = std::exp(-(i * i) / (2 * sigma * sigma));
        weights[static_cast<std::size_t>(i + radius)] = static_cast<float>(w);
        sum += w;
    }
    // With a sum of 1, an even area blurs to itself and so gets no lift.
    for (float& w : weights) w = static_cast<float>(w / sum);
    return weights;
}

// One pass of the blur along rows (step 1) or columns (step width), with
// the edges repeated.
void blur_pass(const std::vector<float>& in, std::vector<float>& out, int width, int height, bool along_rows,
               const std::vector<float>& weights) {
    // The weight count is odd, so halving it finds the centre: 5 weights give radius 2. `in` and
    // `out` must be different buffers, as later pixels still read their neighbours from `in`.
    const int radius = static_cast<int>(weights.size() / 2);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int k = -radius; k <= radius; ++k) {
                const int sx = along_rows ? std::clamp(x + k, 0, width - 1) : x;
                const int sy = along_rows ? y : std::clamp(y + k, 0, height - 1);
                sum +=
                    weights[static_cast<std::size_t>(k + radius)] *
                    in[static_cast<std::size_t>(sy) * static_cast<std::size_t>(width) + static_cast<std::size_t>(sx)];
            }
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = sum;
        }
    }
}

// Where a sample type keeps its colours within a pixel.
struct Layout {
    // Counted in samples, not bytes, because it scales a Sample pointer.
    int samples_per_pixel;
    // Alpha has no offset here, which is how it stays out of the write loop.
    int red, green, blue;
    double largest;
};

template <typename Sample>
bool sharpen_samples(FIBITMAP* bitmap, const Layout& layout, const Mask& mask) {
    const int width = static_cast<int>(FreeImage_GetWidth(bitmap));
    const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<float> luminance, across, blurred;
    try {
        // All three planes are allocated before any pixel changes, so running out of memory here
        // leaves the picture whole.
        luminance.resize(count);
        across.resize(count);
        blurred.resize(count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const auto pixel_at = [&](int x, int y) {
        // Rows are found through the library because scan lines are padded and may be longer than
        // their pixels.
        return reinterpret_cast<Sample*>(FreeImage_GetScanLine(bitmap, y)) + x * layout.samples_per_pixel;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Sample* p = pixel_at(x, y);
            luminance[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                static_cast<float>(0.2126 * p[layout.red] + 0.7152 * p[layout.green] + 0.0722 * p[layout.blue]);
        }
    }
    const std::vector<float> weights = gaussian(mask.sigma);
    blur_pass(luminance, across, width, height, true, weights);
    blur_pass(across, blurred, width, height, false, weights);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            // Light example: luminance 120 amid 100 gives 0.6 * 20 = 12, so 200, 100, 50 becomes
            // 212, 112, 62.
            const double lift = mask.amount * (luminance[i] - blurred[i]);
            Sample* p = pixel_at(x, y);
            for (const int c : {layout.red, layout.green, layout.blue}) {
                // Clamped before the cast, since 250 + 12 = 262 would wrap to 6 in a byte.
                p[c] = static_cast<Sample>(std::clamp(std::lround(p[c] + lift), 0L, static_cast<long>(layout.largest)));
            }
        }
    }
    return true;
}

}  // namespace

Sharpening sharpening_named(std::string_view name) {
    if (same_ignoring_case(name, "light")) return Sharpening::light;
    if (same_ignoring_case(name, "strong")) return Sharpening::strong;
    return Sharpening::none;
}

bool sharpen(FIBITMAP* bitmap, Sharpening sharpening) {
    // A null bitmap also returns true, so success doesn't prove there is a picture.
    if (bitmap == nullptr || sharpening == Sharpening::none || !FreeImage_HasPixels(bitmap)) return true;
    const Mask mask = mask_of(sharpening);
    switch (FreeImage_GetImageType(bitmap)) {
        case FIT_BITMAP: {
            const unsigned bpp = FreeImage_GetBPP(bitmap);
            if (bpp != 24 && bpp != 32) return true;
            // The FI_RGBA constants follow the platform's byte order, while the 16-bit types store
            // red first everywhere.
            return sharpen_samples<BYTE>(
                bitmap, {static_cast<int>(bpp / 8), FI_RGBA_RED, FI_RGBA_GREEN, FI_RGBA_BLUE, 255}, mask);
        }
        case FIT_RGB16: return sharpen_samples<WORD>(bitmap, {3, 0, 1, 2, 65535}, mask);
        case FIT_RGBA16: return sharpen_samples<WORD>(bitmap, {4, 0, 1, 2, 65535}, mask);
        default: return true;
    }
}

}  // namespace scalora
