/*
 * Paints gradient bitmaps in memory with FreeImage, saves them in a chosen format, and turns
 * encoded bytes back into a bitmap or a short description. Bitmaps and memory streams are held by
 * owning handles, so early returns and exceptions release them. Failing to make or save an image
 * throws, while bytes that cannot be decoded give an empty result a test can check.
 */
#include "engine_images.h"

#include <algorithm>
#include <stdexcept>

namespace scalora::testing {

Bitmap gradient_bitmap(int width, int height, int bits_per_pixel) {
    Bitmap bitmap(FreeImage_Allocate(width, height, bits_per_pixel));
    if (!bitmap) throw std::runtime_error("cannot allocate a test bitmap");
    const int bytes_per_pixel = bits_per_pixel / 8;
    for (int y = 0; y < height; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), y);
        for (int x = 0; x < width; ++x) {
            for (int channel = 0; channel < bytes_per_pixel; ++channel) {
                // Dividing by at least 1 keeps an image one pixel wide from dividing by zero. The
                // sum wraps at 256: at width 40, x = 39, channel 1, y = 0 it is 255 + 60 = 315,
                // stored as 59.
                line[x * bytes_per_pixel + channel] =
                    static_cast<BYTE>((x * 255 / std::max(width - 1, 1) + channel * 60 + y) & 0xFF);
            }
        }
    }
    // At 8 bits the bytes written above are palette indexes, so entry i must be grey i for them to
    // show as that brightness.
    if (bits_per_pixel == 8) {
        RGBQUAD* palette = FreeImage_GetPalette(bitmap.get());
        for (int i = 0; i < 256; ++i) {
            palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = static_cast<BYTE>(i);
        }
    }
    return bitmap;
}

void write_bitmap(const std::filesystem::path& file, std::int16_t format, FIBITMAP* bitmap) {
    if (!FreeImage_Save(library_format(format), bitmap, file.c_str(), 0)) {
        throw std::runtime_error("cannot write test image " + file.string());
    }
}

Bitmap decoded_bitmap(const std::string& content) {
    std::string copy = content;  // the library's memory stream takes a writable buffer
    // The stream reads from the copy's buffer and does not own it, so the copy is declared first
    // and outlives it.
    const MemoryStream memory(
        FreeImage_OpenMemory(reinterpret_cast<BYTE*>(copy.data()), static_cast<DWORD>(copy.size())));
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(memory.get(), 0);
    if (format == FIF_UNKNOWN) return nullptr;
    return Bitmap(FreeImage_LoadFromMemory(format, memory.get(), 0));
}

std::optional<ImageInfo> decoded_info(const std::string& content) {
    const Bitmap bitmap = decoded_bitmap(content);
    if (!bitmap) return std::nullopt;
    // The decoded bitmap does not tell which format it came from, so the bytes are opened again to
    // ask for the file type.
    std::string copy = content;
    const MemoryStream memory(
        FreeImage_OpenMemory(reinterpret_cast<BYTE*>(copy.data()), static_cast<DWORD>(copy.size())));
    return ImageInfo{
        static_cast<int>(FreeImage_GetWidth(bitmap.get())), static_cast<int>(FreeImage_GetHeight(bitmap.get())),
        static_cast<int>(FreeImage_GetFileTypeFromMemory(memory.get(), 0)), FreeImage_GetBPP(bitmap.get())};
}

}  // namespace scalora::testing
