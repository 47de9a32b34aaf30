/*
 * Rescales pictures with alpha by multiplying colour by alpha, letting the library filter all four
 * channels, and dividing the colour by the filtered alpha. 32-bit pictures pass through a 16-bit
 * RGBA copy that holds the exact products; the two deeper types are multiplied in a clone of their
 * own type. The same division also serves straighten_alpha, which works in place on colour that
 * arrives already multiplied. Wherever alpha is 0 the division gives black, because the colour
 * there cannot be recovered.
 */
#include "engine/pixels/premultiplied_rescale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace scalora {

namespace {

int width_of(FIBITMAP* bitmap) { return static_cast<int>(FreeImage_GetWidth(bitmap)); }
int height_of(FIBITMAP* bitmap) { return static_cast<int>(FreeImage_GetHeight(bitmap)); }

// An 8-bit picture premultiplied into 16 bits: colour times alpha and alpha
// times 255, both at most 255 x 255, so no colour is lost to rounding even
// where alpha is small.
Bitmap premultiplied_from_8_bits(FIBITMAP* source) {
    const int width = width_of(source);
    const int height = height_of(source);
    Bitmap wide(FreeImage_AllocateT(FIT_RGBA16, width, height));
    if (!wide) return nullptr;
    for (int y = 0; y < height; ++y) {
        const BYTE* in = FreeImage_GetScanLine(source, y);
        auto* out = reinterpret_cast<FIRGBA16*>(FreeImage_GetScanLine(wide.get(), y));
        for (int x = 0; x < width; ++x, in += 4) {
            const unsigned alpha = in[FI_RGBA_ALPHA];
            // The largest product is 255 x 255 = 65025, which fits a 16-bit sample.
            out[x].red = static_cast<WORD>(in[FI_RGBA_RED] * alpha);
            out[x].green = static_cast<WORD>(in[FI_RGBA_GREEN] * alpha);
            out[x].blue = static_cast<WORD>(in[FI_RGBA_BLUE] * alpha);
            out[x].alpha = static_cast<WORD>(alpha * 255);
        }
    }
    return wide;
}

// Divides a premultiplied sample by its alpha, rounding to nearest; both are on the 0 to 65025
// scale. Colour 200 at alpha 128 is stored as 25600 with alpha 32640, and 25600 x 255 / 32640
// gives 200 back. The cap at 255 matters because a filter with negative lobes, such as Lanczos,
// can leave colour larger than its alpha.
BYTE straight_8_bits(std::uint32_t value, std::uint32_t alpha) {
    if (alpha == 0) return 0;
    return static_cast<BYTE>(std::min<std::uint32_t>(255, (value * 255 + alpha / 2) / alpha));
}

Bitmap straight_to_8_bits(FIBITMAP* wide) {
    const int width = width_of(wide);
    const int height = height_of(wide);
    Bitmap result(FreeImage_Allocate(width, height, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
    if (!result) return nullptr;
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const FIRGBA16*>(FreeImage_GetScanLine(wide, y));
        BYTE* out = FreeImage_GetScanLine(result.get(), y);
        for (int x = 0; x < width; ++x, out += 4) {
            // Overshoot in the filter can lift alpha above 65025, the value of an opaque pixel.
            // Uncapped, 65535 would round to 257 below and wrap to 1 in a byte, turning an opaque
            // pixel almost transparent.
            const std::uint32_t alpha = std::min<std::uint32_t>(in[x].alpha, 255 * 255);
            out[FI_RGBA_RED] = straight_8_bits(in[x].red, alpha);
            out[FI_RGBA_GREEN] = straight_8_bits(in[x].green, alpha);
            out[FI_RGBA_BLUE] = straight_8_bits(in[x].blue, alpha);
            out[FI_RGBA_ALPHA] = static_cast<BYTE>((alpha + 127) / 255);
        }
    }
    return result;
}

// 16-bit samples multiplied in place by their alpha, or divided by it.
void premultiply_16_bits(FIBITMAP* bitmap, bool divide) {
    for (int y = 0; y < height_of(bitmap); ++y) {
        auto* pixel = reinterpret_cast<FIRGBA16*>(FreeImage_GetScanLine(bitmap, y));
        for (int x = 0; x < width_of(bitmap); ++x, ++pixel) {
            const std::uint32_t alpha = pixel->alpha;
            for (WORD* sample : {&pixel->red, &pixel->green, &pixel->blue}) {
                std::uint32_t value = 0;
                if (!divide) {
                    // Even 65535 x 65535 plus the rounding half fits in 32 unsigned bits, so no
                    // wider type is needed; the same holds for the division below.
                    value = (*sample * alpha + 32767) / 65535;
                } else if (alpha > 0) {
                    // Colour above its alpha would give more than 65535, so the quotient is capped
                    // before it is narrowed. With alpha 0 this branch is skipped and the sample
                    // becomes 0.
                    value = std::min<std::uint32_t>(65535, (*sample * 65535u + alpha / 2) / alpha);
                }
                *sample = static_cast<WORD>(value);
            }
        }
    }
}

// The float counterpart neither rounds nor caps, so samples above 1 keep their value. When
// dividing, an alpha of zero or below, which negative filter lobes can produce, gives 0.
void premultiply_float(FIBITMAP* bitmap, bool divide) {
    for (int y = 0; y < height_of(bitmap); ++y) {
        auto* pixel = reinterpret_cast<FIRGBAF*>(FreeImage_GetScanLine(bitmap, y));
        for (int x = 0; x < width_of(bitmap); ++x, ++pixel) {
            const float alpha = pixel->alpha;
            for (float* sample : {&pixel->red, &pixel->green, &pixel->blue}) {
                if (!divide) {
                    *sample *= alpha;
                } else {
                    *sample = alpha > 0 ? *sample / alpha : 0.0f;
                }
            }
        }
    }
}

// Expects 32-bit pixels, four bytes apart, and stops at the first one that is not opaque.
bool every_pixel_opaque(FIBITMAP* bitmap) {
    for (int y = 0; y < height_of(bitmap); ++y) {
        const BYTE* pixel = FreeImage_GetScanLine(bitmap, y);
        for (int x = 0; x < width_of(bitmap); ++x, pixel += 4) {
            if (pixel[FI_RGBA_ALPHA] != 255) return false;
        }
    }
    return true;
}

Bitmap library_rescale(FIBITMAP* source, ImageSize target, FREE_IMAGE_FILTER filter) {
    return Bitmap(FreeImage_Rescale(source, target.width, target.height, filter));
}

}  // namespace

bool has_transparency(FIBITMAP* bitmap) {
    switch (FreeImage_GetImageType(bitmap)) {
        case FIT_RGBA16:
        // The type alone decides here, as does the depth of 32 bits below: the pixels are not
        // read, so a wholly opaque picture also counts. rescale_premultiplied does the scan for
        // the 32-bit case.
        case FIT_RGBAF: return true;
        case FIT_BITMAP:
            if (FreeImage_GetBPP(bitmap) == 32) return true;
            return FreeImage_GetBPP(bitmap) <= 8 && FreeImage_IsTransparent(bitmap) &&
                   FreeImage_GetTransparencyCount(bitmap) > 0;
        default: return false;
    }
}

Bitmap with_resamplable_alpha(Bitmap bitmap) {
    // The null test has to come first, as the later ones read the bitmap. Past the depth test only
    // bitmaps of up to 8 bits remain, so has_transparency is answered from the palette's
    // transparency table.
    if (!bitmap || FreeImage_GetImageType(bitmap.get()) != FIT_BITMAP || FreeImage_GetBPP(bitmap.get()) > 8 ||
        !has_transparency(bitmap.get())) {
        return bitmap;
    }
    Bitmap converted(FreeImage_ConvertTo32Bits(bitmap.get()));
    if (converted) FreeImage_CloneMetadata(converted.get(), bitmap.get());
    return converted;
}

void straighten_alpha(FIBITMAP* bitmap) {
    // A bitmap loaded as header only has no scan lines to work on.
    if (bitmap == nullptr || !FreeImage_HasPixels(bitmap)) return;
    switch (FreeImage_GetImageType(bitmap)) {
        case FIT_BITMAP:
            if (FreeImage_GetBPP(bitmap) != 32) return;
            for (int y = 0; y < height_of(bitmap); ++y) {
                BYTE* pixel = FreeImage_GetScanLine(bitmap, y);
                for (int x = 0; x < width_of(bitmap); ++x, pixel += 4) {
                    const std::uint32_t alpha = pixel[FI_RGBA_ALPHA];
                    for (const int c : {FI_RGBA_RED, FI_RGBA_GREEN, FI_RGBA_BLUE}) {
                        // Both arguments are raised by 255 to the scale straight_8_bits expects: a
                        // stored 100 at alpha 128 becomes 25500 over 32640, which gives 199.
                        pixel[c] = straight_8_bits(pixel[c] * 255u, alpha * 255);
                    }
                }
            }
            return;
        case FIT_RGBA16: premultiply_16_bits(bitmap, true); return;
        case FIT_RGBAF: premultiply_float(bitmap, true); return;
        default: return;
    }
}

Bitmap rescale_premultiplied(FIBITMAP* source, ImageSize target, FREE_IMAGE_FILTER filter) {
    if (source == nullptr || !FreeImage_HasPixels(source)) return nullptr;
    Bitmap result;
    switch (FreeImage_GetImageType(source)) {
        case FIT_BITMAP: {
            if (FreeImage_GetBPP(source) != 32) return nullptr;
            // Opaque pixels weigh alike; the 16-bit copy would only cost memory.
            if (every_pixel_opaque(source)) return library_rescale(source, target, filter);
            const Bitmap wide = premultiplied_from_8_bits(source);
            const Bitmap rescaled = wide ? library_rescale(wide.get(), target, filter) : nullptr;
            if (rescaled) result = straight_to_8_bits(rescaled.get());
            break;
        }
        case FIT_RGBA16: {
            // The multiplication works in place, so it is done on a clone and the caller's source
            // keeps its straight alpha.
            const Bitmap copy(FreeImage_Clone(source));
            if (!copy) return nullptr;
            premultiply_16_bits(copy.get(), false);
            result = library_rescale(copy.get(), target, filter);
            // The division uses the alpha of the rescaled picture, not the source's, so it can
            // only follow the rescale.
            if (result) premultiply_16_bits(result.get(), true);
            break;
        }
        case FIT_RGBAF: {
            const Bitmap copy(FreeImage_Clone(source));
            if (!copy) return nullptr;
            premultiply_float(copy.get(), false);
            result = library_rescale(copy.get(), target, filter);
            if (result) premultiply_float(result.get(), true);
            break;
        }
        default: return nullptr;
    }
    // The 16-bit copy made from a 32-bit source carries no metadata, so it is taken from the
    // source itself. Opaque pictures have already returned with the library's own result.
    if (result) FreeImage_CloneMetadata(result.get(), source);
    return result;
}

}  // namespace scalora
