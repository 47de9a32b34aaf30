// The program's own readers of image data, on any bytes: the RLE BMP reader
// and the check that a GIF image's LZW data covers its pixels. Input: a first
// byte that picks the reader. For the BMP reader the rest is the file; for
// the GIF check the next byte is the LZW code size, the next two the
// image's width and height (one byte each, so that the pixel count stays
// within reach of short inputs), and the rest the data sub-blocks.
#include "engine/formats/gif_data.h"
#include "engine/formats/rle_bitmap.h"
#include "engine/pixels/target_size.h"
#include "fuzz_support.h"

#include <sstream>

namespace {

using namespace scalora;
using fuzzing::check;
using fuzzing::le32;

void read_bmp(std::string_view file) {
    const RleImage image = read_rle_bmp(file);
    check(is_rle_bmp(file) || image.status == RleStatus::not_rle, "only RLE BMPs are taken");
    check((image.status == RleStatus::ok) == (image.bitmap != nullptr), "a bitmap comes exactly with success");
    if (image.status != RleStatus::ok) return;
    const unsigned width = FreeImage_GetWidth(image.bitmap.get());
    const unsigned height = FreeImage_GetHeight(image.bitmap.get());
    check(width == le32(file, 18) && height == le32(file, 22), "the bitmap has the declared sides");
    check(width <= static_cast<unsigned>(largest_side) && height <= static_cast<unsigned>(largest_side),
          "the sides are within the program's range");
    const unsigned bits = FreeImage_GetBPP(image.bitmap.get());
    check(bits == 4 || bits == 8, "the bitmap keeps its palette depth");
}

void check_gif_data(std::string_view input) {
    if (input.size() < 3) return;
    const int code_size = static_cast<unsigned char>(input[0]);
    const std::uint64_t pixels =
        std::uint64_t{static_cast<unsigned char>(input[1])} * static_cast<unsigned char>(input[2]);
    std::istringstream data{std::string(input.substr(3))};
    const bool covers = gif_data_covers(data, code_size, pixels);
    if (code_size < 1 || code_size > 11) check(!covers, "a code size outside 1 to 11 is refused");
    if (pixels == 0 && code_size >= 1 && code_size <= 11) check(covers, "no pixels are always covered");
    // Each code yields at most 4096 pixels and takes at least 2 bits, so
    // the data bounds what it can cover.
    if (covers) check(pixels <= (input.size() - 3) * 8 / 2 * 4096 + 4096, "the data can hold the pixels");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string_view rest = fuzzing::as_text(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        read_bmp(rest);
    } else {
        check_gif_data(rest);
    }
    return 0;
}
