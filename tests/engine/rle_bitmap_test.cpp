// The program's own reader of RLE8 and RLE4 BMP files: valid files give the
// pixels they hold, files whose runs stop short of the picture are refused.
#include "engine/formats/rle_bitmap.h"

#include "engine/formats/image_loading.h"
#include "profiles/resize_profile.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <vector>

namespace scalora {
namespace {

using testing::read_file;
using testing::TempFolder;

struct Colour {
    unsigned char blue, green, red;
};

// A BMP file with an RLE stream of our own: `bits` 8 (RLE8) or 4 (RLE4).
std::string rle_bmp(std::int32_t width, std::int32_t height, unsigned bits, const std::vector<Colour>& palette,
                    const std::string& runs) {
    std::string file(54, '\0');
    const auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    const std::uint32_t pixels_start = 54 + 4 * static_cast<std::uint32_t>(palette.size());
    file[0] = 'B';
    file[1] = 'M';
    put(2, pixels_start + static_cast<std::uint32_t>(runs.size()), 4);
    put(10, pixels_start, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, bits, 2);
    put(30, bits == 8 ? 1 : 2, 4);  // compression
    put(34, static_cast<std::uint32_t>(runs.size()), 4);
    put(46, static_cast<std::uint32_t>(palette.size()), 4);
    for (const Colour& c : palette)
        file += std::string{static_cast<char>(c.blue), static_cast<char>(c.green), static_cast<char>(c.red), '\0'};
    return file + runs;
}

std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (const int v : values) text += static_cast<char>(v);
    return text;
}

std::vector<Colour> sixteen_colours() {
    std::vector<Colour> palette;
    for (int i = 0; i < 16; ++i) palette.push_back({static_cast<unsigned char>(i * 16), 7, 9});
    return palette;
}

// The palette index of each pixel, bottom row first.
std::vector<std::vector<int>> indexes_of(FIBITMAP* bitmap) {
    std::vector<std::vector<int>> rows;
    const unsigned bits = FreeImage_GetBPP(bitmap);
    for (unsigned y = 0; y < FreeImage_GetHeight(bitmap); ++y) {
        const BYTE* line = FreeImage_GetScanLine(bitmap, static_cast<int>(y));
        std::vector<int> row;
        for (unsigned x = 0; x < FreeImage_GetWidth(bitmap); ++x) {
            row.push_back(bits == 8 ? line[x] : (x % 2 == 0 ? line[x / 2] >> 4 : line[x / 2] & 0x0F));
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(RleBmp, EveryCommandOfAnRle4StreamIsFollowed) {
    const std::string runs = bytes({
        6, 0x12, 0,    0,              // row 0: a run of alternating 1 and 2, end of line
        0, 5,    0x34, 0x56, 0x70, 0,  // row 1: five pixels as they are, padded to an even byte count
        1, 0x80, 0,    0,              //        one more pixel, end of line
        2, 0x9A, 0,    2,    2,    1,  // row 2: two pixels, then a jump 2 right and 1 up
        2, 0xBC, 0,    1,              // row 3: two pixels from x = 4, end of the picture
    });
    const RleImage image = read_rle_bmp(rle_bmp(6, 4, 4, sixteen_colours(), runs));
    ASSERT_EQ(image.status, RleStatus::ok);
    EXPECT_EQ(FreeImage_GetBPP(image.bitmap.get()), 4u);
    const std::vector<std::vector<int>> expected = {
        {1, 2, 1, 2, 1, 2}, {3, 4, 5, 6, 7, 8}, {9, 10, 0, 0, 0, 0}, {0, 0, 0, 0, 11, 12}};
    EXPECT_EQ(indexes_of(image.bitmap.get()), expected);
    const RGBQUAD* palette = FreeImage_GetPalette(image.bitmap.get());
    EXPECT_EQ(palette[5].rgbBlue, 80);
    EXPECT_EQ(palette[5].rgbGreen, 7);
    EXPECT_EQ(palette[5].rgbRed, 9);
}

TEST(RleBmp, AnRle8StreamAndItsLimits) {
    const std::vector<Colour> palette(200, Colour{1, 2, 3});
    // A run, a run longer than the row (cut at the edge), pixels as they
    // are with an odd count, and rows ended without an end-of-picture mark.
    const std::string runs = bytes({3, 150, 0, 0, 9, 7, 0, 0, 0, 3, 4, 5, 6, 0, 0, 0});
    const RleImage image = read_rle_bmp(rle_bmp(3, 3, 8, palette, runs));
    ASSERT_EQ(image.status, RleStatus::ok);
    const std::vector<std::vector<int>> expected = {{150, 150, 150}, {7, 7, 7}, {4, 5, 6}};
    EXPECT_EQ(indexes_of(image.bitmap.get()), expected);
}

TEST(RleBmp, StreamsThatStopShortOrDoNotHoldTogetherAreRefused) {
    const std::vector<Colour> palette(4, Colour{1, 2, 3});
    const std::string two_rows = bytes({4, 1, 0, 0, 4, 2, 0, 1});
    struct Case {
        const char* what;
        std::string file;
        RleStatus expected;
    };
    const Case cases[] = {
        {"two whole rows", rle_bmp(4, 2, 8, palette, two_rows), RleStatus::ok},
        {"no runs at all", rle_bmp(4, 2, 8, palette, ""), RleStatus::damaged},
        {"the end of the picture at once", rle_bmp(4, 2, 8, palette, bytes({0, 1})), RleStatus::damaged},
        {"the first row only", rle_bmp(4, 2, 8, palette, bytes({4, 1, 0, 0})), RleStatus::damaged},
        {"a jump cut short", rle_bmp(4, 2, 8, palette, bytes({0, 2, 1})), RleStatus::damaged},
        {"pixels as they are, cut short", rle_bmp(4, 2, 8, palette, bytes({0, 4, 1, 2})), RleStatus::damaged},
        {"an RLE4 count of pixels cut short", rle_bmp(4, 2, 4, palette, bytes({0, 4, 0x12})), RleStatus::damaged},
        {"RLE8 with 4 bits per pixel", rle_bmp(4, 2, 8, palette, two_rows).replace(28, 1, 1, '\4'), RleStatus::damaged},
        {"a height below 0", rle_bmp(4, -2, 8, palette, two_rows), RleStatus::damaged},
        {"a width of 0", rle_bmp(0, 2, 8, palette, two_rows), RleStatus::damaged},
        {"more colours than 8 bits have", rle_bmp(4, 2, 8, std::vector<Colour>(257), two_rows), RleStatus::damaged},
        {"pixels said to start inside the palette", rle_bmp(4, 2, 8, palette, two_rows).replace(10, 1, 1, '\70'),
         RleStatus::damaged},
        {"pixels said to start past the file", rle_bmp(4, 2, 8, palette, two_rows).replace(11, 1, 1, '\1'),
         RleStatus::damaged},
        {"a side above 32767", rle_bmp(40000, 2, 8, palette, two_rows), RleStatus::too_large},
        {"too many pixels", rle_bmp(20000, 20000, 8, palette, two_rows), RleStatus::too_large},
        {"a header cut short", rle_bmp(4, 2, 8, palette, two_rows).substr(0, 40), RleStatus::damaged},
        {"an uncompressed BMP", rle_bmp(4, 2, 8, palette, two_rows).replace(30, 1, 1, '\0'), RleStatus::not_rle},
    };
    for (const Case& c : cases) {
        const RleImage image = read_rle_bmp(c.file);
        EXPECT_EQ(image.status, c.expected) << c.what;
        EXPECT_EQ(image.bitmap != nullptr, c.expected == RleStatus::ok) << c.what;
    }
}

// ImageMagick writes 8-bit BMPs with RLE8 runs; the image library refuses them.
TEST(RleBmp, AnRle8FileFromImageMagickGivesTheSourcesPixels) {
    TempFolder folder;
    const testing::ProgramRun made = testing::run_program(
        "/usr/bin/convert", {"-size", "37x23", "gradient:red-blue", "-colors", "60", "-type", "Palette", "source.png"},
        folder.path());
    ASSERT_EQ(made.exit_status, 0) << made.errors;
    ASSERT_EQ(
        testing::run_program("/usr/bin/convert", {"source.png", "-compress", "RLE", "BMP3:runs.bmp"}, folder.path())
            .exit_status,
        0);
    const std::string file = read_file(folder / "runs.bmp");
    ASSERT_EQ(file[30], 1) << "not written as RLE8";

    const LoadedImage loaded = load_image((folder / "runs.bmp").string(), format_code::bmp);
    ASSERT_EQ(loaded.status, LoadStatus::ok);
    const Bitmap decoded(FreeImage_ConvertTo24Bits(loaded.bitmap.get()));
    const Bitmap source_file(FreeImage_Load(FIF_PNG, (folder / "source.png").c_str(), 0));
    const Bitmap source(FreeImage_ConvertTo24Bits(source_file.get()));
    ASSERT_EQ(FreeImage_GetWidth(decoded.get()), 37u);
    ASSERT_EQ(FreeImage_GetHeight(decoded.get()), 23u);
    for (int y = 0; y < 23; ++y) {
        const BYTE* got = FreeImage_GetScanLine(decoded.get(), y);
        const BYTE* want = FreeImage_GetScanLine(source.get(), y);
        for (int i = 0; i < 37 * 3; ++i) ASSERT_EQ(got[i], want[i]) << "row " << y << " byte " << i;
    }

    // Cut short, the same file is refused rather than completed with made-up pixels.
    testing::write_file(folder / "cut.bmp", file.substr(0, file.size() * 2 / 3));
    EXPECT_EQ(load_image((folder / "cut.bmp").string(), format_code::bmp).status, LoadStatus::unreadable);
}

}  // namespace
}  // namespace scalora
