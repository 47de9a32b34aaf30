/*
 * Brings a picture to the exact sides of a box by one of three routes. resample_into_box resamples
 * it straight to the box, cuts a window out first, or resamples it to fit inside and hands it to
 * padded for the margins. padded turns the picture into a type that can hold the fill, then paints
 * each row with one prepared pixel and copies the picture's row over it. CropWindows keeps state
 * between calls: the first picture it sees sets the window for later ones of the same sides.
 */
#include "engine/pixels/box_resample.h"

#include "engine/pixels/attention.h"
#include "engine/pixels/rescaling.h"

#include <array>
#include <cstring>

namespace scalora {

namespace {

ImageSize sides_of(FIBITMAP* bitmap) {
    return {static_cast<std::int32_t>(FreeImage_GetWidth(bitmap)),
            static_cast<std::int32_t>(FreeImage_GetHeight(bitmap))};
}

// The margin colour in 8 bits per channel. Its default, opaque white, is what padded keeps when
// transparency is asked for but the output cannot hold it.
struct Fill {
    std::uint8_t red = 255, green = 255, blue = 255, alpha = 255;
};

// The picture in a form whose margins can take `fill`: standard bitmaps of
// 24 or 32 bits, 8-bit grey for a grey fill, and 16 bits per channel kept
// as such. Null when the library cannot convert it.
Bitmap fillable(Bitmap picture, Fill fill) {
    const bool grey_fill = fill.alpha == 255 && fill.red == fill.green && fill.green == fill.blue;
    const bool opaque_fill = fill.alpha == 255;
    switch (FreeImage_GetImageType(picture.get())) {
        case FIT_BITMAP: {
            const unsigned bits = FreeImage_GetBPP(picture.get());
            // A 24-bit bitmap has no alpha byte, so it is kept only for an opaque fill and
            // otherwise goes on to 32 bits.
            if (bits == 32 || (bits == 24 && opaque_fill)) return picture;
            // The greys must run from black up, because pixel_bytes stores the fill's red value
            // directly as the palette index.
            if (bits == 8 && grey_fill && FreeImage_GetColorType(picture.get()) == FIC_MINISBLACK) return picture;
            return Bitmap(opaque_fill && !FreeImage_IsTransparent(picture.get())
                              ? FreeImage_ConvertTo24Bits(picture.get())
                              : FreeImage_ConvertTo32Bits(picture.get()));
        }
        case FIT_UINT16:
            if (grey_fill) return picture;
            return Bitmap(opaque_fill ? FreeImage_ConvertToRGB16(picture.get())
                                      : FreeImage_ConvertToRGBA16(picture.get()));
        case FIT_RGB16: return opaque_fill ? std::move(picture) : Bitmap(FreeImage_ConvertToRGBA16(picture.get()));
        case FIT_RGBA16: return picture;
        default: {
            // Floating-point pictures are written as standard bitmaps anyway.
            Bitmap standard(FreeImage_ConvertToStandardType(picture.get(), TRUE));
            // The converted bitmap goes through the switch again, to gain colour or alpha if the
            // fill needs them.
            return standard ? fillable(std::move(standard), fill) : nullptr;
        }
    }
}

// The bytes of one pixel of `fill` in a bitmap of `bitmap`'s type and depth.
std::array<std::uint8_t, 8> pixel_bytes(FIBITMAP* bitmap, Fill fill, unsigned& size) {
    std::array<std::uint8_t, 8> bytes{};
    const auto wide = [&](int at, std::uint8_t value) {
        // Multiplying by 257 spreads a byte over the full 16-bit range: 255 becomes 65535 and 128
        // becomes 32896.
        const std::uint16_t sample = static_cast<std::uint16_t>(value * 257);
        std::memcpy(bytes.data() + 2 * at, &sample, sizeof sample);
    };
    switch (FreeImage_GetImageType(bitmap)) {
        case FIT_UINT16: size = 2, wide(0, fill.red); break;
        case FIT_RGB16: size = 6, wide(0, fill.red), wide(1, fill.green), wide(2, fill.blue); break;
        case FIT_RGBA16:
            size = 8, wide(0, fill.red), wide(1, fill.green), wide(2, fill.blue), wide(3, fill.alpha);
            break;
        default:
            size = FreeImage_GetBPP(bitmap) / 8;
            if (size == 1) {
                bytes[0] = fill.red;
            } else {
                // The library's order of 8-bit channels depends on the platform, hence the index
                // constants; its 16-bit types are stored red first.
                bytes[FI_RGBA_RED] = fill.red;
                bytes[FI_RGBA_GREEN] = fill.green;
                bytes[FI_RGBA_BLUE] = fill.blue;
                if (size == 4) bytes[FI_RGBA_ALPHA] = fill.alpha;
            }
            break;
    }
    return bytes;
}

}  // namespace

PixelRect CropWindows::window_for(FIBITMAP* picture, ImageSize box) {
    const ImageSize sides = sides_of(picture);
    // The match is on the picture's sides alone, not on the box, so one object must serve a single
    // box. A picture with other sides gets a window of its own, which does not replace the
    // remembered one.
    if (first_ && first_->first == sides) return first_->second;
    const ImageSize window = cover_window(sides, box);
    const PixelRect chosen =
        gravity_ == GravityChoice::attention ? attention_window(picture, window) : centred_window(sides, window);
    if (!first_) first_.emplace(sides, chosen);
    return chosen;
}

Bitmap padded(Bitmap picture, ImageSize box, BackgroundChoice background, bool alpha) {
    if (!picture) return nullptr;
    Fill fill;
    if (background.transparent && alpha) {
        fill.alpha = 0;
    } else if (!background.transparent) {
        // The colour is packed with red in the highest of three bytes: 0x3366CC gives 51, 102,
        // 204.
        fill = {static_cast<std::uint8_t>(background.rgb >> 16), static_cast<std::uint8_t>(background.rgb >> 8),
                static_cast<std::uint8_t>(background.rgb), 255};
    }
    Bitmap source = fillable(std::move(picture), fill);
    if (!source) return nullptr;
    const ImageSize inside = sides_of(source.get());
    if (inside == box) return source;
    const unsigned bits = FreeImage_GetBPP(source.get());
    Bitmap boxed(FreeImage_AllocateT(FreeImage_GetImageType(source.get()), box.width, box.height,
                                     static_cast<int>(bits), FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
    if (!boxed) return nullptr;
    if (bits == 8) {
        // Rows are copied as palette indexes, so both bitmaps need the same palette.
        std::memcpy(FreeImage_GetPalette(boxed.get()), FreeImage_GetPalette(source.get()), 256 * sizeof(RGBQUAD));
    }
    unsigned size = 0;
    const std::array<std::uint8_t, 8> pixel = pixel_bytes(boxed.get(), fill, size);
    // The picture may not exceed the box on either side, or the offsets would not describe
    // margins. A picture 125 wide in a box of 300 gets 87 pixels on the left and 88 on the right.
    const std::int32_t left = (box.width - inside.width) / 2;
    const std::int32_t top = (box.height - inside.height) / 2;
    for (std::int32_t y = 0; y < box.height; ++y) {
        BYTE* row = FreeImage_GetScanLine(boxed.get(), box.height - 1 - y);  // rows are stored from the bottom
        for (std::int32_t x = 0; x < box.width; ++x) std::memcpy(row + x * size, pixel.data(), size);
        if (y >= top && y < top + inside.height) {
            const BYTE* from = FreeImage_GetScanLine(source.get(), inside.height - 1 - (y - top));
            std::memcpy(row + left * size, from, static_cast<std::size_t>(inside.width) * size);
        }
    }
    FreeImage_CloneMetadata(boxed.get(), source.get());
    FreeImage_SetDotsPerMeterX(boxed.get(), FreeImage_GetDotsPerMeterX(source.get()));
    FreeImage_SetDotsPerMeterY(boxed.get(), FreeImage_GetDotsPerMeterY(source.get()));
    return boxed;
}

Bitmap resample_into_box(Bitmap source, ImageSize box, const OutputOptions& output, bool multi_step, bool alpha,
                         CropWindows& windows) {
    if (!source) return nullptr;
    // Read before the pad route moves the source away, since fitted_inside needs the original
    // sides.
    const ImageSize sides = sides_of(source.get());
    switch (output.fit) {
        case FitChoice::stretch: break;
        case FitChoice::crop: {
            const PixelRect window = windows.window_for(source.get(), box);
            if (window == PixelRect{0, 0, sides.width, sides.height}) break;
            // The library takes the right and bottom edges as exclusive. The copy is made before
            // reset releases the old bitmap, and a failed copy leaves null, which
            // resample_for_output passes on.
            source.reset(FreeImage_Copy(source.get(), window.left, window.top, window.left + window.width,
                                        window.top + window.height));
            break;
        }
        case FitChoice::pad: {
            // This is the one route that reads output.enlarge: with it off, a small picture keeps
            // its sides and gets wider margins, while stretch and crop go to the box's sides
            // regardless.
            Bitmap inside = resample_for_output(std::move(source), fitted_inside(sides, box, output.enlarge),
                                                multi_step, output.filter, output.sharpen);
            return padded(std::move(inside), box, output.background, alpha);
        }
    }
    return resample_for_output(std::move(source), box, multi_step, output.filter, output.sharpen);
}

}  // namespace scalora
