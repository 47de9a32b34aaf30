// A phone photograph as phones store it, a grid of tiles decoded side by
// side, resized by the console program and its real worker.
#include "support/heif_grid.h"
#include "copied_program.h"
#include "support/run_program.h"
#include "support/test_images.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace scalora {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;
using testing::write_file;

struct Unload {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Picture = std::unique_ptr<FIBITMAP, Unload>;

Picture load_as_24_bits(const fs::path& file) {
    const Picture loaded(FreeImage_Load(FreeImage_GetFileType(file.c_str()), file.c_str()));
    return Picture(loaded ? FreeImage_ConvertTo24Bits(loaded.get()) : nullptr);
}

// The channel `c` (FreeImage's order) of the pixel at x, y counted from the top.
int sample(FIBITMAP* bitmap, int x, int y, int c) {
    return FreeImage_GetScanLine(bitmap, static_cast<int>(FreeImage_GetHeight(bitmap)) - 1 - y)[x * 3 + c];
}

// The largest difference of any channel between the half-sized `output` and
// `reference` averaged over squares of two by two, at every fourth pixel.
int largest_difference_from_half_of(FIBITMAP* output, FIBITMAP* reference) {
    int largest = 0;
    for (int y = 0; y < static_cast<int>(FreeImage_GetHeight(output)); y += 4) {
        for (int x = 0; x < static_cast<int>(FreeImage_GetWidth(output)); x += 4) {
            for (int c = 0; c < 3; ++c) {
                const int sum = sample(reference, 2 * x, 2 * y, c) + sample(reference, 2 * x + 1, 2 * y, c) +
                                sample(reference, 2 * x, 2 * y + 1, c) + sample(reference, 2 * x + 1, 2 * y + 1, c);
                largest = std::max(largest, std::abs(sample(output, x, y, c) - (sum + 2) / 4));
            }
        }
    }
    return largest;
}

class TiledPhonePhoto : public testing::CopiedProgram {};

// A 12-megapixel photograph in 48 tiles of 512, on as many decoding threads
// as the machine has cores: each run gives the whole picture at half its
// sides, as libheif's own program decodes it.
TEST_F(TiledPhonePhoto, IsResizedWholeInEveryRun) {
    write_file(pics / "IMG_0001.HEIC", testing::encode_heif_grid(3024, 4032, 512));
    const ProgramRun decoded =
        testing::run_program("/usr/bin/heif-convert", {"IMG_0001.HEIC", (root / "reference.png").string()}, pics);
    ASSERT_EQ(decoded.exit_status, 0) << decoded.errors;
    const Picture reference = load_as_24_bits(root / "reference.png");
    ASSERT_TRUE(reference);
    ASSERT_EQ(FreeImage_GetWidth(reference.get()), 3024u);
    ASSERT_EQ(FreeImage_GetHeight(reference.get()), 4032u);

    for (int attempt = 1; attempt <= 5; ++attempt) {
        SCOPED_TRACE(attempt);
        fs::remove_all(pics / "half_size");
        const ProgramRun result = run({"-h", "IMG_0001.HEIC"});
        ASSERT_EQ(result.exit_status, 0) << result.errors;
        ASSERT_EQ(result.errors, "");
        const Picture output = load_as_24_bits(pics / "half_size" / "IMG_0001.jpg");
        ASSERT_TRUE(output);
        ASSERT_EQ(FreeImage_GetWidth(output.get()), 1512u);
        ASSERT_EQ(FreeImage_GetHeight(output.get()), 2016u);
        // A smooth gradient: the rescaling filter and the JPEG move it a
        // little; a tile out of place or left blank moves it by tens.
        EXPECT_LE(largest_difference_from_half_of(output.get(), reference.get()), 8);
    }
}

}  // namespace
}  // namespace scalora
