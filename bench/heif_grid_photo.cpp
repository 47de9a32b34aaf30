// Makes a photograph as a phone stores it, for timing: the picture cut to
// 4:3 at its centre, scaled to 4032 x 3024, and coded as a grid of 512 x 512
// HEVC tiles.
//
// Usage: heif_grid_photo INPUT OUTPUT.heic [QUALITY]
#include "support/heif_grid.h"

#include <FreeImage.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace {

struct Unload {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, Unload>;

constexpr int phone_width = 4032;
constexpr int phone_height = 3024;
constexpr int phone_tile = 512;

Bitmap phone_sized(const char* path) {
    Bitmap loaded(FreeImage_Load(FreeImage_GetFileType(path, 0), path, 0));
    if (!loaded) throw std::runtime_error(std::string("cannot read ") + path);
    Bitmap rgb(FreeImage_ConvertTo24Bits(loaded.get()));
    const int width = static_cast<int>(FreeImage_GetWidth(rgb.get()));
    const int height = static_cast<int>(FreeImage_GetHeight(rgb.get()));
    // The widest 4:3 part at the centre.
    const int cut_width = std::min(width, height * 4 / 3);
    const int cut_height = cut_width * 3 / 4;
    const int left = (width - cut_width) / 2;
    const int top = (height - cut_height) / 2;
    Bitmap cut(FreeImage_Copy(rgb.get(), left, top, left + cut_width, top + cut_height));
    Bitmap scaled(FreeImage_Rescale(cut.get(), phone_width, phone_height, FILTER_CATMULLROM));
    if (!scaled) throw std::runtime_error("cannot scale the picture");
    return scaled;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: heif_grid_photo INPUT OUTPUT.heic [QUALITY]\n");
        return 2;
    }
    const int quality = argc == 4 ? std::atoi(argv[3]) : 60;
    try {
        const Bitmap picture = phone_sized(argv[1]);
        // FreeImage keeps its rows from the bottom up, its channels in its own order.
        const scalora::testing::GridPixels pixels = [&picture](int x, int y, std::uint8_t* rgb) {
            const BYTE* pixel = FreeImage_GetScanLine(picture.get(), phone_height - 1 - y) + 3 * x;
            rgb[0] = pixel[FI_RGBA_RED];
            rgb[1] = pixel[FI_RGBA_GREEN];
            rgb[2] = pixel[FI_RGBA_BLUE];
        };
        const std::string file =
            scalora::testing::encode_heif_grid(phone_width, phone_height, phone_tile, pixels, quality, "fast");
        std::ofstream(argv[2], std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "heif_grid_photo: %s\n", error.what());
        return 1;
    }
    return 0;
}
