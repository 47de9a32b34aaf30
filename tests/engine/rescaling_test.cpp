#include "engine/pixels/rescaling.h"

#include "engine/pixels/bilinear_shrink.h"
#include "engine_images.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace scalora {
namespace {

struct StepCase {
    const char* what;
    ImageSize image;
    ImageSize target;
    bool multi_step;
    std::vector<ImageSize> steps;
    friend void PrintTo(const StepCase& c, std::ostream* out) { *out << c.what; }
};

class StepDown : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepDown, Sizes) {
    const StepCase& c = GetParam();
    EXPECT_EQ(step_down_sizes(c.image, c.target, c.multi_step), c.steps) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Rescaling, StepDown,
    ::testing::Values(
        StepCase{"stops when a side falls below the target", {1000, 800}, {300, 240}, true, {{600, 480}, {360, 288}}},
        StepCase{
            "stops when a side falls below 200", {1600, 1200}, {100, 75}, true, {{960, 720}, {576, 432}, {346, 259}}},
        StepCase{"only when asked", {1600, 1200}, {100, 75}, false, {}},
        StepCase{"a target side of 400 is not below 400", {1600, 1200}, {400, 300}, true, {}},
        StepCase{"nor is a portrait one", {1200, 1600}, {300, 400}, true, {}},
        StepCase{"a target larger than the image", {300, 300}, {350, 350}, true, {}},
        StepCase{"a narrow image never reaches 200", {2000, 300}, {100, 15}, true, {}},
        StepCase{"each step rounds to the nearest pixel",
                 {1005, 1005},
                 {100, 100},
                 true,
                 {{603, 603}, {362, 362}, {217, 217}}}));

TEST(RescaleToTarget, EndsAtExactlyTheTarget) {
    struct Case {
        ImageSize image;
        ImageSize target;
        bool multi_step;
    };
    const Case cases[] = {
        {{1000, 800}, {300, 240}, true},  // through two steps
        {{1000, 800}, {300, 240}, false},
        {{40, 30}, {120, 90}, true},  // enlarged
        {{300, 1}, {600, 2}, false},  // a one-pixel strip
    };
    for (const Case& c : cases) {
        const Bitmap result =
            rescale_to_target(testing::gradient_bitmap(c.image.width, c.image.height, 24), c.target, c.multi_step);
        ASSERT_TRUE(result);
        EXPECT_EQ(FreeImage_GetWidth(result.get()), static_cast<unsigned>(c.target.width));
        EXPECT_EQ(FreeImage_GetHeight(result.get()), static_cast<unsigned>(c.target.height));
    }
}

TEST(RescaleToTarget, ABitmapAlreadyAtTheTargetIsKeptAsItIs) {
    Bitmap source = testing::gradient_bitmap(64, 40, 24);
    const FIBITMAP* const original = source.get();
    const Bitmap result = rescale_to_target(std::move(source), {64, 40}, true);
    EXPECT_EQ(result.get(), original);
}

TEST(RescaleToTarget, GivesNoBitmapForNoSourceOrAnEmptySide) {
    EXPECT_FALSE(rescale_to_target(nullptr, {10, 10}, false));
    EXPECT_FALSE(rescale_to_target(testing::gradient_bitmap(100, 1, 24), {40, 0}, false));
    EXPECT_FALSE(rescale_to_target(testing::gradient_bitmap(100, 10, 24), {0, 10}, true));
}

// A bitmap whose samples change sharply from pixel to pixel, so that every
// weight of a filter shows in its result.
Bitmap busy_bitmap(int width, int height, int depth) {
    Bitmap bitmap(FreeImage_Allocate(width, height, depth));
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), y);
        for (int i = 0; i < width * depth / 8; ++i) {
            state = state * 1664525u + 1013904223u;
            line[i] = static_cast<BYTE>(i % 7 == 0 ? state >> 24 : (i * 5 + y * 3) & 0xFF);
        }
    }
    return bitmap;
}

// The integer shrink gives the library's bilinear rescale to within one in
// every sample, at factors from nearly one to far below a half.
TEST(ShrinkBilinear, MatchesTheLibrarysBilinearRescale) {
    struct Case {
        ImageSize image;
        ImageSize target;
        int depth;
    };
    const Case cases[] = {
        {{960, 600}, {450, 281}, 24},  // a JPEG decoded at 1/4, to longest side 450
        {{480, 300}, {100, 63}, 24},   // at 1/8, to a thumbnail
        {{455, 300}, {450, 297}, 24},  // barely smaller
        {{301, 17}, {300, 17}, 32},    // one side kept, with alpha
        {{640, 480}, {33, 1}, 32},     // to a single row
        {{97, 211}, {13, 200}, 24},
    };
    for (const Case& c : cases) {
        const Bitmap source = busy_bitmap(c.image.width, c.image.height, c.depth);
        const Bitmap library(FreeImage_Rescale(source.get(), c.target.width, c.target.height, FILTER_BILINEAR));
        const Bitmap own = shrink_bilinear(source.get(), c.target);
        ASSERT_TRUE(library && own);
        ASSERT_EQ(FreeImage_GetWidth(own.get()), static_cast<unsigned>(c.target.width));
        ASSERT_EQ(FreeImage_GetHeight(own.get()), static_cast<unsigned>(c.target.height));
        ASSERT_EQ(FreeImage_GetBPP(own.get()), static_cast<unsigned>(c.depth));
        int largest_difference = 0;
        for (int y = 0; y < c.target.height; ++y) {
            const BYTE* a = FreeImage_GetScanLine(library.get(), y);
            const BYTE* b = FreeImage_GetScanLine(own.get(), y);
            for (int i = 0; i < c.target.width * c.depth / 8; ++i) {
                largest_difference = std::max(largest_difference, std::abs(a[i] - b[i]));
            }
        }
        EXPECT_LE(largest_difference, 1) << c.image.width << "x" << c.image.height << " to " << c.target.width << "x"
                                         << c.target.height;
    }
}

TEST(ShrinkBilinear, KeepsTheMetadataAsTheLibraryDoes) {
    const Bitmap source = busy_bitmap(200, 100, 24);
    FreeImage_SetDotsPerMeterX(source.get(), 11811);
    FreeImage_SetDotsPerMeterY(source.get(), 5906);
    FITAG* tag = FreeImage_CreateTag();
    const char artist[] = "someone";
    FreeImage_SetTagKey(tag, "Artist");
    FreeImage_SetTagType(tag, FIDT_ASCII);
    FreeImage_SetTagCount(tag, sizeof artist);
    FreeImage_SetTagLength(tag, sizeof artist);
    FreeImage_SetTagValue(tag, artist);
    FreeImage_SetMetadata(FIMD_EXIF_MAIN, source.get(), "Artist", tag);
    FreeImage_DeleteTag(tag);

    const Bitmap own = shrink_bilinear(source.get(), {50, 25});
    ASSERT_TRUE(own);
    EXPECT_EQ(FreeImage_GetDotsPerMeterX(own.get()), 11811u);
    EXPECT_EQ(FreeImage_GetDotsPerMeterY(own.get()), 5906u);
    FITAG* copied = nullptr;
    ASSERT_TRUE(FreeImage_GetMetadata(FIMD_EXIF_MAIN, own.get(), "Artist", &copied));
    EXPECT_STREQ(static_cast<const char*>(FreeImage_GetTagValue(copied)), artist);
}

TEST(ShrinkBilinear, LeavesOtherBitmapsAndEnlargingToTheLibrary) {
    EXPECT_FALSE(shrink_bilinear(testing::gradient_bitmap(100, 100, 8).get(), {50, 50}));
    EXPECT_FALSE(shrink_bilinear(busy_bitmap(100, 100, 24).get(), {101, 50}));
    EXPECT_FALSE(shrink_bilinear(busy_bitmap(100, 100, 24).get(), {50, 0}));
    EXPECT_FALSE(shrink_bilinear(nullptr, {50, 50}));
}

}  // namespace
}  // namespace scalora
