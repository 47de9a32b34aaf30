/*
 * Makes small pictures on disk through FreeImage and reads back what a picture file holds. The
 * writer takes the format from the file name, fills a 24-bit bitmap and converts it where the
 * format calls for that; the reader takes the format from the file's content and loads the
 * picture. Both keep their bitmaps in the same owning pointer, so these are released on a throw or
 * an early return too.
 */
#include "support/test_images.h"

#include <FreeImage.h>

#include <memory>
#include <stdexcept>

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
    for (int y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), y);
        for (int x = 0; x < width; ++x) {
            // The last column reaches 255: with a width of 5, x = 4 gives 255 * 4 / 4. The lower
            // bound of 1 on the divisor keeps a picture one pixel wide from dividing by zero.
            row[x * 3 + FI_RGBA_RED] = static_cast<BYTE>(255 * x / std::max(1, width - 1));
            row[x * 3 + FI_RGBA_GREEN] = static_cast<BYTE>(255 * y / std::max(1, height - 1));
            row[x * 3 + FI_RGBA_BLUE] = 128;
        }
    }
    Bitmap to_save;
    // GIF stores palette pictures, so the 24-bit gradient is reduced to a palette first.
    if (format == FIF_GIF) {
        to_save.reset(FreeImage_ColorQuantize(bitmap.get(), FIQ_WUQUANT));
    } else if (format == FIF_ICO) {
        to_save.reset(FreeImage_ConvertTo32Bits(bitmap.get()));
    }
    // When no conversion was made, to_save is empty and the 24-bit bitmap itself is written.
    FIBITMAP* saved = to_save ? to_save.get() : bitmap.get();
    if (!FreeImage_Save(format, saved, file.c_str(), save_flags))
        throw std::runtime_error("cannot write " + file.string());
}

std::optional<ImageInfo> read_image_info(const std::filesystem::path& file) {
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(file.c_str(), 0);
    if (format == FIF_UNKNOWN) return std::nullopt;
    Bitmap bitmap(FreeImage_Load(format, file.c_str(), 0));
    if (!bitmap) return std::nullopt;
    return ImageInfo{static_cast<int>(FreeImage_GetWidth(bitmap.get())),
                     static_cast<int>(FreeImage_GetHeight(bitmap.get())), static_cast<int>(format),
                     FreeImage_GetBPP(bitmap.get())};
}

}  // namespace scalora::testing
