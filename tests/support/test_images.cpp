/*
 * Writes test pictures through FreeImage and reads back what a file holds. The writers prepare a
 * bitmap in memory and save it, throwing when the save fails, while read_image_info returns
 * nothing for a file it cannot load. Bitmaps are held by unique_ptr, so they are freed on those
 * early exits too. write_gradient and write_grainy choose the format from the file's name, but
 * read_image_info finds it from the content.
 */
#include "support/test_images.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace scalora::testing {

namespace {

struct Unload {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, Unload>;

}  // namespace

void write_gradient(const std::filesystem::path& file, int width, int height, int save_flags) {
    const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(file.c_str());
    if (format == FIF_UNKNOWN) throw std::runtime_error("no format for " + file.string());
    Bitmap bitmap(FreeImage_Allocate(width, height, 24));
    if (!bitmap) throw std::runtime_error("cannot allocate a test image");
    // Red grows from left to right, and green from row 0, which FreeImage keeps at the bottom of
    // the picture, to the top. A width of 3 gives red 0, 127 and 255; the max keeps a side of 1
    // from dividing by zero.
    for (int y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), y);
        for (int x = 0; x < width; ++x) {
            row[x * 3 + FI_RGBA_RED] = static_cast<BYTE>(255 * x / std::max(1, width - 1));
            row[x * 3 + FI_RGBA_GREEN] = static_cast<BYTE>(255 * y / std::max(1, height - 1));
            row[x * 3 + FI_RGBA_BLUE] = 128;
        }
    }
    Bitmap to_save;
    // GIF holds palette pictures only, so the 24 bits are reduced to a palette first; an icon is
    // saved with 32 bits. Other formats leave to_save empty, and the bitmap is saved as it is.
    if (format == FIF_GIF) {
        to_save.reset(FreeImage_ColorQuantize(bitmap.get(), FIQ_WUQUANT));
    } else if (format == FIF_ICO) {
        to_save.reset(FreeImage_ConvertTo32Bits(bitmap.get()));
    }
    FIBITMAP* saved = to_save ? to_save.get() : bitmap.get();
    if (!FreeImage_Save(format, saved, file.c_str(), save_flags))
        throw std::runtime_error("cannot write " + file.string());
}

void write_png_with_oversized_xmp(const std::filesystem::path& file, int width, int height) {
    const std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)> bitmap(FreeImage_Allocate(width, height, 24),
                                                                        FreeImage_Unload);
    if (!bitmap) throw std::runtime_error("cannot allocate");
    // The 70000 letters alone pass the 65535 bytes a JPEG segment can hold.
    const std::string xmp =
        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
        "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' dc:source='" +
        std::string(70000, 'a') + "'/></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
    if (!FreeImage_SetMetadataKeyValue(FIMD_XMP, bitmap.get(), "XMLPacket", xmp.c_str()) ||
        !FreeImage_Save(FIF_PNG, bitmap.get(), file.c_str(), 0)) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

void write_grainy(const std::filesystem::path& file, int width, int height, bool alpha) {
    const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(file.c_str());
    if (format == FIF_UNKNOWN) throw std::runtime_error("no format for " + file.string());
    const int channels = alpha ? 4 : 3;
    Bitmap bitmap(FreeImage_Allocate(width, height, channels * 8));
    if (!bitmap) throw std::runtime_error("cannot allocate a test image");
    std::uint32_t state = 12345;
    const auto grain = [&state]() {
        state = state * 1664525u + 1013904223u;  // the same grain in every run
        // The top six bits give 0 to 63, so the grain runs from -32 to 31.
        return static_cast<int>(state >> 26) - 32;
    };
    // Near the ends of the gradient the grain passes 0 or 255, which would wrap round in a BYTE.
    const auto clamped = [](int value) { return static_cast<BYTE>(std::clamp(value, 0, 255)); };
    for (int y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), y);
        for (int x = 0; x < width; ++x) {
            BYTE* pixel = row + x * channels;
            pixel[FI_RGBA_RED] = clamped(255 * x / std::max(1, width - 1) + grain());
            pixel[FI_RGBA_GREEN] = clamped(255 * y / std::max(1, height - 1) + grain());
            pixel[FI_RGBA_BLUE] = clamped(128 + 2 * grain());
            // Alpha runs from 160 - 96 = 64 to 160 + 93 = 253, so no pixel is fully clear or
            // opaque. It draws a fourth number for each pixel, which shifts the colours' grain
            // from the second pixel on.
            if (alpha) pixel[FI_RGBA_ALPHA] = clamped(160 + 3 * grain());
        }
    }
    if (!FreeImage_Save(format, bitmap.get(), file.c_str(), 0))
        throw std::runtime_error("cannot write " + file.string());
}

std::optional<ImageInfo> read_image_info(const std::filesystem::path& file) {
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(file.c_str(), 0);
    if (format == FIF_UNKNOWN) return std::nullopt;
    // A recognised type is not enough: the picture must load too, and the depth reported is that
    // of the loaded bitmap.
    Bitmap bitmap(FreeImage_Load(format, file.c_str(), 0));
    if (!bitmap) return std::nullopt;
    return ImageInfo{static_cast<int>(FreeImage_GetWidth(bitmap.get())),
                     static_cast<int>(FreeImage_GetHeight(bitmap.get())), static_cast<int>(format),
                     FreeImage_GetBPP(bitmap.get())};
}

}  // namespace scalora::testing
