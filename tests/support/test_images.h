// Small images made by the tests themselves, in any of the six formats.
#pragma once

#include <filesystem>
#include <optional>

namespace scalora::testing {

// A colour gradient of the given size, written in the format that the file
// name's ending calls for (.jpg .jpeg .png .bmp .gif .tiff .ico), with the
// image library's save flags of that format.
void write_gradient(const std::filesystem::path& file, int width, int height, int save_flags = 0);

// A picture as detailed as a photograph: the gradient with a fixed
// pseudo-random grain over it, so that its files are large and shrink with
// their quality and their sides (in 32 bits with a grainy alpha too).
void write_grainy(const std::filesystem::path& file, int width, int height, bool alpha = false);

// A PNG of the given size whose XMP packet is larger than a JPEG segment
// holds (64 KB), so that its metadata cannot go with it into a JPEG.
void write_png_with_oversized_xmp(const std::filesystem::path& file, int width, int height);

struct ImageInfo {
    int width = 0;
    int height = 0;
    int format = -1;  // FreeImage's format code, read from the file's content
    unsigned bits_per_pixel = 0;
};

// What the file holds, or nothing when FreeImage cannot read it.
std::optional<ImageInfo> read_image_info(const std::filesystem::path& file);

}  // namespace scalora::testing
