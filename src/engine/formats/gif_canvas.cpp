/*
 * Places a GIF's first frame on a canvas of its logical screen, turning palette indices into
 * 32-bit colour. The frame's place and the screen's sides come from the library's animation
 * metadata, where a missing tag counts as 0. A null frame, one that is not a standard bitmap and
 * one deeper than 8 bits come back unchanged.
 */
#include "engine/formats/gif_canvas.h"

#include <algorithm>
#include <cstdint>

namespace scalora {

namespace {

int animation_short(FIBITMAP* bitmap, const char* key) {
    FITAG* tag = nullptr;
    if (!FreeImage_GetMetadata(FIMD_ANIMATION, bitmap, key, &tag) || tag == nullptr) return 0;
    // Type and count are checked before the value is read as a single 16-bit number.
    if (FreeImage_GetTagType(tag) != FIDT_SHORT || FreeImage_GetTagCount(tag) != 1) return 0;
    return *static_cast<const std::uint16_t*>(FreeImage_GetTagValue(tag));
}

}  // namespace

Bitmap first_frame_on_canvas(Bitmap frame) {
    if (!frame || FreeImage_GetImageType(frame.get()) != FIT_BITMAP || FreeImage_GetBPP(frame.get()) > 8) {
        return frame;
    }
    const int width = static_cast<int>(FreeImage_GetWidth(frame.get()));
    const int height = static_cast<int>(FreeImage_GetHeight(frame.get()));
    const int left = animation_short(frame.get(), "FrameLeft");
    const int top = animation_short(frame.get(), "FrameTop");
    const int canvas_width = std::max(animation_short(frame.get(), "LogicalWidth"), width);
    const int canvas_height = std::max(animation_short(frame.get(), "LogicalHeight"), height);
    if (left == 0 && top == 0 && canvas_width == width && canvas_height == height) return frame;

    Bitmap canvas(
        FreeImage_Allocate(canvas_width, canvas_height, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
    if (!canvas) return nullptr;
    // Allocated bitmaps are zeroed: transparent black wherever the frame is not.
    const RGBQUAD* palette = FreeImage_GetPalette(frame.get());
    const BYTE* alpha_table = FreeImage_GetTransparencyTable(frame.get());
    const int alpha_count = FreeImage_IsTransparent(frame.get()) ? FreeImage_GetTransparencyCount(frame.get()) : 0;
    const int palette_size = static_cast<int>(FreeImage_GetColorsUsed(frame.get()));
    const unsigned depth = FreeImage_GetBPP(frame.get());
    // The inner min keeps the difference from going negative. On a canvas 100 wide, a frame 50
    // wide shows 20 columns at left 80, and min(50, 100 - 100) = 0 at left 120.
    const int visible_width = std::min(width, canvas_width - std::min(left, canvas_width));
    const int visible_height = std::min(height, canvas_height - std::min(top, canvas_height));
    for (int y = 0; y < visible_height; ++y) {
        // Scan lines count from the bottom.
        const BYTE* in = FreeImage_GetScanLine(frame.get(), height - 1 - y);
        BYTE* out = FreeImage_GetScanLine(canvas.get(), canvas_height - 1 - (top + y)) + left * 4;
        for (int x = 0; x < visible_width; ++x, out += 4) {
            int index = 0;
            // Packed pixels start at the high bits: with 4 bits, x = 3 is the low half of byte 1;
            // with 1 bit, x = 10 is bit 5 of byte 1.
            switch (depth) {
                case 8: index = in[x]; break;
                case 4: index = (in[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F; break;
                default: index = (in[x / 8] >> (7 - x % 8)) & 0x01; break;
            }
            // An index without a palette entry leaves its pixel transparent black.
            if (index >= palette_size) continue;
            // Entries past the end of the transparency table are opaque; a count of 0 keeps the
            // table from being read at all.
            const BYTE alpha = index < alpha_count ? alpha_table[index] : 255;
            out[FI_RGBA_RED] = palette[index].rgbRed;
            out[FI_RGBA_GREEN] = palette[index].rgbGreen;
            out[FI_RGBA_BLUE] = palette[index].rgbBlue;
            out[FI_RGBA_ALPHA] = alpha;
        }
    }
    FreeImage_CloneMetadata(canvas.get(), frame.get());
    return canvas;
}

}  // namespace scalora
