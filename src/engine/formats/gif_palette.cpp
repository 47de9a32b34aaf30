/*
 * Reduces a bitmap to a palette by one of two routes. When no pixel has an alpha below 128, all
 * 256 entries go to colours. Otherwise the quantizer is held to 255, and a second pass over the
 * original alpha gives the transparent pixels the last index.
 */
#include "engine/formats/gif_palette.h"

#include "engine/pixels/premultiplied_rescale.h"

#include <array>

namespace scalora {

namespace {

constexpr int transparent_index = 255;

bool any_pixel_transparent(FIBITMAP* rgba) {
    for (unsigned y = 0; y < FreeImage_GetHeight(rgba); ++y) {
        const BYTE* line = FreeImage_GetScanLine(rgba, static_cast<int>(y));
        for (unsigned x = 0; x < FreeImage_GetWidth(rgba); ++x) {
            if (line[x * 4 + FI_RGBA_ALPHA] < 128) return true;
        }
    }
    return false;
}

}  // namespace

Bitmap quantized_for_gif(Bitmap bitmap) {
    if (!bitmap || FreeImage_GetImageType(bitmap.get()) != FIT_BITMAP) return nullptr;
    if (!has_transparency(bitmap.get())) {
        const Bitmap full_colour(FreeImage_ConvertTo24Bits(bitmap.get()));
        if (!full_colour) return nullptr;
        return Bitmap(FreeImage_ColorQuantize(full_colour.get(), FIQ_NNQUANT));
    }
    const Bitmap rgba(FreeImage_ConvertTo32Bits(bitmap.get()));
    if (!rgba) return nullptr;
    const Bitmap colours(FreeImage_ConvertTo24Bits(rgba.get()));
    if (!colours) return nullptr;
    // Transparency that never falls below 128 would vanish in a GIF anyway, so no entry is set
    // aside for it.
    if (!any_pixel_transparent(rgba.get())) return Bitmap(FreeImage_ColorQuantize(colours.get(), FIQ_NNQUANT));

    // Asking for 255 colours keeps the picture's own colours in entries 0 to 254.
    Bitmap reduced(FreeImage_ColorQuantizeEx(colours.get(), FIQ_NNQUANT, transparent_index, 0, nullptr));
    if (!reduced || FreeImage_GetBPP(reduced.get()) != 8) return nullptr;
    for (unsigned y = 0; y < FreeImage_GetHeight(rgba.get()); ++y) {
        const BYTE* in = FreeImage_GetScanLine(rgba.get(), static_cast<int>(y));
        BYTE* out = FreeImage_GetScanLine(reduced.get(), static_cast<int>(y));
        for (unsigned x = 0; x < FreeImage_GetWidth(rgba.get()); ++x) {
            // Both bitmaps share sides and row order, so y and x name the same pixel in each.
            // Alpha 127 becomes transparent, 128 stays opaque.
            if (in[x * 4 + FI_RGBA_ALPHA] < 128) out[x] = transparent_index;
        }
    }
    FreeImage_GetPalette(reduced.get())[transparent_index] = RGBQUAD{0, 0, 0, 0};
    std::array<BYTE, 256> table{};
    table.fill(255);
    table[transparent_index] = 0;
    FreeImage_SetTransparencyTable(reduced.get(), table.data(), static_cast<int>(table.size()));
    return reduced;
}

}  // namespace scalora
