/*
 * Checks how pictures are resized, by comparing results with known sizes, with the image library's
 * own output and with colours that must survive. Helpers draw synthetic bitmaps (noise, a
 * half-transparent square, sine stripes), the engine functions resize or sharpen them, and the
 * tests read the scan lines back byte by byte. The parameterised suites take their cases from
 * tables, so a new case is a new row rather than a new test. Bitmaps are held by owning handles,
 * and the raw pointers taken from them are valid while those handles live.
 */
#include "engine/pixels/rescaling.h"

#include "engine/pixels/bilinear_shrink.h"
#include "engine/pixels/premultiplied_rescale.h"
#include "engine/pixels/sharpening.h"
#include "engine_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace scalora {
namespace {

struct StepCase {
    const char* what;
    ImageSize image;
    ImageSize target;
    bool multi_step;
    // Sizes between the image and the target, in the order they are made. The target itself is not
    // among them, and an empty list means going straight to it.
    std::vector<ImageSize> steps;
    // GoogleTest finds this through argument-dependent lookup and prints the description of a
    // failing case instead of the bytes of the struct.
    friend void PrintTo(const StepCase& c, std::ostream* out) { *out << c.what; }
};

class StepDown : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepDown, Sizes) {
    const StepCase& c = GetParam();
    // Order counts as well as content. Each step is three fifths of the one before: 1000x800 gives
    // 600x480, then 360x288, and the next, 216x173, would fall below 300x240 and is left out.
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

// The last intermediate size is not the result: 1000x800 stops stepping at 360x288 and must still
// end at 300x240.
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
        // Stops here on a missing bitmap, since the size checks below read from it.
        ASSERT_TRUE(result);
        EXPECT_EQ(FreeImage_GetWidth(result.get()), static_cast<unsigned>(c.target.width));
        EXPECT_EQ(FreeImage_GetHeight(result.get()), static_cast<unsigned>(c.target.height));
    }
}

TEST(RescaleToTarget, ABitmapAlreadyAtTheTargetIsKeptAsItIs) {
    Bitmap source = testing::gradient_bitmap(64, 40, 24);
    // The address is taken before the move, as the source handle gives up its bitmap there. It is
    // compared below and never read through.
    const FIBITMAP* const original = source.get();
    const Bitmap result = rescale_to_target(std::move(source), {64, 40}, true);
    // The same address proves that the bitmap was handed on, not copied or resampled, even with
    // steps asked for.
    EXPECT_EQ(result.get(), original);
}

// A side of 0 can come from plain proportion: a 100x1 strip brought to 40 wide would be 0.4 rows
// high. The answer is an empty handle, so callers have to test the result before using it.
TEST(RescaleToTarget, GivesNoBitmapForNoSourceOrAnEmptySide) {
    EXPECT_FALSE(rescale_to_target(nullptr, {10, 10}, false));
    EXPECT_FALSE(rescale_to_target(testing::gradient_bitmap(100, 1, 24), {40, 0}, false));
    EXPECT_FALSE(rescale_to_target(testing::gradient_bitmap(100, 10, 24), {0, 10}, true));
}

// A bitmap whose samples change sharply from pixel to pixel, so that every
// weight of a filter shows in its result.
Bitmap busy_bitmap(int width, int height, int depth) {
    Bitmap bitmap(FreeImage_Allocate(width, height, depth));
    // A fixed start gives the same picture on every run, so a failure can be repeated. The
    // unsigned arithmetic wraps by definition.
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), y);
        // Counts samples, not pixels, and leaves the padding at the end of a scan line alone.
        for (int i = 0; i < width * depth / 8; ++i) {
            state = state * 1664525u + 1013904223u;
            // Every seventh sample is noise from the top byte of the state, the rest a ramp that
            // wraps at 256. As 7 shares no factor with 3 or 4, the noise falls on each channel in
            // turn, alpha included.
            line[i] = static_cast<BYTE>(i % 7 == 0 ? state >> 24 : (i * 5 + y * 3) & 0xFF);
        }
    }
    return bitmap;
}

// The integer shrink gives the library's bilinear rescale to within one in
// every sample, at factors from nearly one to far below a half; with alpha,
// the library's rescale of the premultiplied picture. Where little alpha is
// left, a colour is that of few weighted samples and may differ by a few.
TEST(ShrinkBilinear, MatchesTheLibrarysBilinearRescale) {
    struct Case {
        ImageSize image;
        ImageSize target;
        int depth;
    };
    // The two directions are scaled apart from each other: 97x211 to 13x200 shrinks about 7.5
    // times across but hardly at all down, and 640x480 to 33x1 gathers all 480 rows into one.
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
        const Bitmap library =
            c.depth == 32 ? rescale_premultiplied(source.get(), c.target)
                          : Bitmap(FreeImage_Rescale(source.get(), c.target.width, c.target.height, FILTER_BILINEAR));
        const Bitmap own = shrink_bilinear(source.get(), c.target);
        ASSERT_TRUE(library && own);
        ASSERT_EQ(FreeImage_GetWidth(own.get()), static_cast<unsigned>(c.target.width));
        ASSERT_EQ(FreeImage_GetHeight(own.get()), static_cast<unsigned>(c.target.height));
        ASSERT_EQ(FreeImage_GetBPP(own.get()), static_cast<unsigned>(c.depth));
        // Gathered over the whole picture, so that a failing case reports one figure instead of
        // thousands of samples.
        int largest_difference = 0;
        for (int y = 0; y < c.target.height; ++y) {
            const BYTE* a = FreeImage_GetScanLine(library.get(), y);
            const BYTE* b = FreeImage_GetScanLine(own.get(), y);
            for (int i = 0; i < c.target.width * c.depth / 8; ++i) {
                // Finds the alpha of the pixel that sample i belongs to: i - i % 4 is the pixel's
                // first byte, so samples 12 to 15 all look at the alpha of the fourth pixel. The
                // library's picture decides what is faint, and a faint pixel is passed over with
                // all four samples.
                const bool faint = c.depth == 32 && a[i - i % 4 + FI_RGBA_ALPHA] < 32;
                if (!faint) largest_difference = std::max(largest_difference, std::abs(a[i] - b[i]));
            }
        }
        EXPECT_LE(largest_difference, 1) << c.image.width << "x" << c.image.height << " to " << c.target.width << "x"
                                         << c.target.height;
    }
}

// An opaque 32-bit picture shrinks exactly as one without alpha.
TEST(ShrinkBilinear, AnOpaqueAlphaChannelChangesNothing) {
    const Bitmap colour = busy_bitmap(211, 97, 24);
    // The conversion gives every pixel an alpha of 255, so both pictures hold the same colours.
    const Bitmap with_alpha(FreeImage_ConvertTo32Bits(colour.get()));
    const Bitmap from_colour = shrink_bilinear(colour.get(), {70, 40});
    const Bitmap from_alpha = shrink_bilinear(with_alpha.get(), {70, 40});
    ASSERT_TRUE(from_colour && from_alpha);
    for (int y = 0; y < 40; ++y) {
        const BYTE* a = FreeImage_GetScanLine(from_colour.get(), y);
        const BYTE* b = FreeImage_GetScanLine(from_alpha.get(), y);
        for (int x = 0; x < 70; ++x) {
            // Pixels are 3 bytes apart in one picture and 4 in the other, with the colours in the
            // same order. Equality is exact here, without the tolerance of one used against the
            // library.
            for (int c = 0; c < 3; ++c) ASSERT_EQ(a[x * 3 + c], b[x * 4 + c]) << x << "," << y;
            ASSERT_EQ(b[x * 4 + FI_RGBA_ALPHA], 255);
        }
    }
}

// A yellow square on transparent black, in each form a decoder gives
// transparency in: every pixel that can be seen after a rescale is yellow,
// whichever way it was resized; only its alpha fades at the edges.
struct AlphaCase {
    const char* what;
    FREE_IMAGE_TYPE type;
    int depth;  // of a standard bitmap
    ImageSize image;
    ImageSize target;
    bool multi_step;
    // Cases that name no filter get the bilinear one. The case doesn't own the filter, which must
    // outlive the tests.
    const ResamplingFilter* filter = &bilinear_filter();
    friend void PrintTo(const AlphaCase& c, std::ostream* out) { *out << c.what; }
};

Bitmap yellow_square_on_transparent_black(const AlphaCase& c) {
    // The middle half of each side, with bounds rounded down: at 101x77 the square covers columns
    // 25 to 74 and rows 19 to 56, which leaves a transparent border all round.
    const auto inside = [&](int x, int y) {
        return x >= c.image.width / 4 && x < c.image.width * 3 / 4 && y >= c.image.height / 4 &&
               y < c.image.height * 3 / 4;
    };
    // The depth counts for FIT_BITMAP; the other types fix their own size of pixel, which is why
    // their cases can give 0.
    Bitmap bitmap(FreeImage_AllocateT(c.type, c.image.width, c.image.height, c.depth));
    for (int y = 0; y < c.image.height; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), y);
        for (int x = 0; x < c.image.width; ++x) {
            const bool in = inside(x, y);
            // The type is tested before the depth, because the depth means nothing for the 16-bit
            // and floating-point forms.
            if (c.type == FIT_RGBA16) {
                const WORD full = in ? 65535 : 0;
                reinterpret_cast<FIRGBA16*>(line)[x] = {full, full, 0, full};
            } else if (c.type == FIT_RGBAF) {
                const float full = in ? 1.0f : 0.0f;
                reinterpret_cast<FIRGBAF*>(line)[x] = {full, full, 0, full};
            } else if (c.depth == 8) {
                // Here the sample is a palette index; the colours and the alpha behind it are set
                // after the loop.
                line[x] = in ? 1 : 0;
            } else {
                BYTE* pixel = line + x * 4;
                pixel[FI_RGBA_RED] = pixel[FI_RGBA_GREEN] = pixel[FI_RGBA_ALPHA] = in ? 255 : 0;
                pixel[FI_RGBA_BLUE] = 0;
            }
        }
    }
    if (c.depth == 8) {
        RGBQUAD* palette = FreeImage_GetPalette(bitmap.get());
        palette[0] = {0, 0, 0, 0};
        palette[1] = {0, 255, 255, 0};  // blue, green, red
        // One alpha for each palette index: entry 0 is transparent and entry 1 opaque. The fourth
        // byte of the palette entries plays no part in this.
        BYTE table[2] = {0, 255};
        FreeImage_SetTransparencyTable(bitmap.get(), table, 2);
    }
    return bitmap;
}

// Red, green, blue and alpha of a pixel of any RGBA bitmap, in 8 bits.
std::array<int, 4> rgba_8_bits(FIBITMAP* bitmap, int x, int y) {
    const BYTE* line = FreeImage_GetScanLine(bitmap, y);
    switch (FreeImage_GetImageType(bitmap)) {
        case FIT_RGBA16: {
            // 65535 / 257 is 255, so the full range maps onto 8 bits. The division rounds down:
            // 65534 already gives 254.
            const FIRGBA16& p = reinterpret_cast<const FIRGBA16*>(line)[x];
            return {p.red / 257, p.green / 257, p.blue / 257, p.alpha / 257};
        }
        case FIT_RGBAF: {
            const FIRGBAF& p = reinterpret_cast<const FIRGBAF*>(line)[x];
            // Clamped first, as a filter with negative weights can carry floating-point samples a
            // little below 0 or above 1.
            const auto eight = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            return {eight(p.red), eight(p.green), eight(p.blue), eight(p.alpha)};
        }
        default: {
            // EXPECT, because the ASSERT macros return without a value and can't be used in a
            // function that returns one. It also means a paletted source has to come back as 32
            // bits.
            EXPECT_EQ(FreeImage_GetBPP(bitmap), 32u);
            const BYTE* p = line + x * 4;
            return {p[FI_RGBA_RED], p[FI_RGBA_GREEN], p[FI_RGBA_BLUE], p[FI_RGBA_ALPHA]};
        }
    }
}

class AlphaWeighted : public ::testing::TestWithParam<AlphaCase> {};

// Plain averaging of an opaque yellow pixel and a transparent black one gives red 128 at alpha
// 128, a dark fringe. Weighted by alpha, the black counts for nothing and red stays 255 while
// alpha still falls to 128. The limits of 254 and 1 leave room for rounding.
TEST_P(AlphaWeighted, TransparentPixelsLendNoColour) {
    const AlphaCase& c = GetParam();
    const Bitmap result = rescale_to_target(yellow_square_on_transparent_black(c), c.target, c.multi_step, *c.filter);
    ASSERT_TRUE(result);
    ASSERT_EQ(FreeImage_GetWidth(result.get()), static_cast<unsigned>(c.target.width));
    int partly_seen = 0;
    for (int y = 0; y < c.target.height; ++y) {
        for (int x = 0; x < c.target.width; ++x) {
            const std::array<int, 4> pixel = rgba_8_bits(result.get(), x, y);
            // The colour of a fully transparent pixel can't be seen, so it may be anything.
            if (pixel[3] == 0) continue;
            if (pixel[3] < 255) ++partly_seen;
            EXPECT_GE(pixel[0], 254) << x << "," << y << " alpha " << pixel[3];
            EXPECT_GE(pixel[1], 254) << x << "," << y << " alpha " << pixel[3];
            EXPECT_LE(pixel[2], 1) << x << "," << y << " alpha " << pixel[3];
        }
    }
    // Without this, a result that was wholly transparent, or had hard edges, would pass the loop
    // unnoticed.
    EXPECT_GT(partly_seen, 0) << "the edges should fade";
}

// Tests are named by position, so a case inserted in the middle renames those after it. The
// stepped cases start at 1001x801 because smaller pictures take no steps: 101x77 would fall below
// 200 at once, even with steps asked for.
INSTANTIATE_TEST_SUITE_P(
    Rescaling, AlphaWeighted,
    ::testing::Values(AlphaCase{"shrunk in integers", FIT_BITMAP, 32, {101, 77}, {40, 31}, false},
                      AlphaCase{"shrunk in steps", FIT_BITMAP, 32, {1001, 801}, {150, 120}, true},
                      AlphaCase{"enlarged by the library", FIT_BITMAP, 32, {21, 17}, {50, 41}, false},
                      AlphaCase{"a palette with a transparent entry", FIT_BITMAP, 8, {101, 77}, {40, 31}, false},
                      AlphaCase{"16 bits a sample", FIT_RGBA16, 0, {101, 77}, {40, 31}, true},
                      AlphaCase{"floating point", FIT_RGBAF, 0, {101, 77}, {40, 31}, false},
                      AlphaCase{"Lanczos", FIT_BITMAP, 32, {101, 77}, {40, 31}, false, &lanczos_filter()},
                      AlphaCase{"Lanczos in steps", FIT_BITMAP, 32, {1001, 801}, {150, 120}, true, &lanczos_filter()},
                      AlphaCase{"Lanczos at 16 bits", FIT_RGBA16, 0, {101, 77}, {40, 31}, false, &lanczos_filter()}),
    [](const ::testing::TestParamInfo<AlphaCase>& info) { return std::to_string(info.index); });

TEST(ShrinkBilinear, KeepsTheMetadataAsTheLibraryDoes) {
    const Bitmap source = busy_bitmap(200, 100, 24);
    // The two resolutions differ, so that exchanging them would show.
    FreeImage_SetDotsPerMeterX(source.get(), 11811);
    FreeImage_SetDotsPerMeterY(source.get(), 5906);
    FITAG* tag = FreeImage_CreateTag();
    const char artist[] = "someone";
    FreeImage_SetTagKey(tag, "Artist");
    FreeImage_SetTagType(tag, FIDT_ASCII);
    // For ASCII the count equals the length in bytes, here 8 with the closing zero. Type, count
    // and length have to be set before the value, as the library checks them against each other
    // and copies that many bytes.
    FreeImage_SetTagCount(tag, sizeof artist);
    FreeImage_SetTagLength(tag, sizeof artist);
    FreeImage_SetTagValue(tag, artist);
    FreeImage_SetMetadata(FIMD_EXIF_MAIN, source.get(), "Artist", tag);
    // The bitmap keeps its own copy of the tag, so this one is still ours to delete.
    FreeImage_DeleteTag(tag);

    const Bitmap own = shrink_bilinear(source.get(), {50, 25});
    ASSERT_TRUE(own);
    EXPECT_EQ(FreeImage_GetDotsPerMeterX(own.get()), 11811u);
    EXPECT_EQ(FreeImage_GetDotsPerMeterY(own.get()), 5906u);
    // Will point at the tag inside the shrunken bitmap, which owns it; it is not deleted here.
    FITAG* copied = nullptr;
    ASSERT_TRUE(FreeImage_GetMetadata(FIMD_EXIF_MAIN, own.get(), "Artist", &copied));
    EXPECT_STREQ(static_cast<const char*>(FreeImage_GetTagValue(copied)), artist);
}

// An empty result tells the caller that this path doesn't apply. One enlarged side is enough for
// that: 100x100 to 101x50 is refused although its height halves.
TEST(ShrinkBilinear, LeavesOtherBitmapsAndEnlargingToTheLibrary) {
    EXPECT_FALSE(shrink_bilinear(testing::gradient_bitmap(100, 100, 8).get(), {50, 50}));
    EXPECT_FALSE(shrink_bilinear(busy_bitmap(100, 100, 24).get(), {101, 50}));
    EXPECT_FALSE(shrink_bilinear(busy_bitmap(100, 100, 24).get(), {50, 0}));
    EXPECT_FALSE(shrink_bilinear(nullptr, {50, 50}));
}

// Case is ignored but the whole name must match, so "lanczos3" falls back to bilinear. Unknown
// sharpening names likewise fall back to none instead of failing.
TEST(ResamplingFilter, ChosenByNameBilinearByDefault) {
    for (const char* name : {"Bilinear", "bilinear", "", "cubic", "lanczos3"}) {
        EXPECT_EQ(filter_named(name).name, "bilinear") << name;
    }
    for (const char* name : {"Lanczos", "LANCZOS"}) EXPECT_EQ(filter_named(name).name, "lanczos") << name;
    EXPECT_EQ(sharpening_named("Light"), Sharpening::light);
    EXPECT_EQ(sharpening_named("STRONG"), Sharpening::strong);
    for (const char* name : {"No", "", "medium"}) EXPECT_EQ(sharpening_named(name), Sharpening::none) << name;
}

// A grey picture of vertical stripes, a sine of `period` pixels across.
Bitmap stripes(int width, int height, double period) {
    Bitmap bitmap(FreeImage_Allocate(width, height, 24));
    for (int y = 0; y < height; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), y);
        for (int x = 0; x < width; ++x) {
            // Sampled at pixel centres. The values stay between 28 and 228, so the cast to a byte
            // can't overflow, and the full swing is about 200.
            const auto grey = static_cast<BYTE>(std::lround(128 + 100 * std::sin(2 * M_PI * (x + 0.5) / period)));
            for (int c = 0; c < 3; ++c) line[x * 3 + c] = grey;
        }
    }
    return bitmap;
}

// How far the middle row's greys swing, from the lowest to the highest.
int swing(FIBITMAP* bitmap) {
    const BYTE* line = FreeImage_GetScanLine(bitmap, static_cast<int>(FreeImage_GetHeight(bitmap) / 2));
    int low = 255, high = 0;
    // Leaves out two columns at each side, where a filter runs over the picture's edge. Written as
    // x + 2 < width because width - 2 would wrap round for a width below 2.
    for (unsigned x = 2; x + 2 < FreeImage_GetWidth(bitmap); ++x) {
        low = std::min<int>(low, line[x * 3]);
        high = std::max<int>(high, line[x * 3]);
    }
    return high - low;
}

// Stripes four output pixels apart: bilinear blurs them, Lanczos keeps
// most of their contrast, and sharpening adds to it.
TEST(ResamplingFilter, LanczosKeepsFineDetailThatBilinearBlurs) {
    // From 400 to 100 pixels is a factor of 4, which brings the 16-pixel period down to 4.
    const ImageSize target{100, 20};
    const Bitmap soft = rescale_to_target(stripes(400, 80, 16), target, false, bilinear_filter());
    const Bitmap crisp = rescale_to_target(stripes(400, 80, 16), target, false, lanczos_filter());
    ASSERT_TRUE(soft && crisp);
    EXPECT_GT(swing(crisp.get()), swing(soft.get()) + 20) << swing(crisp.get()) << " against " << swing(soft.get());
    EXPECT_GT(swing(crisp.get()), 130);  // of 200 in the picture

    // Sharpening changes the bitmap it is given, so each strength gets its own copy and the
    // unsharpened one remains to compare with.
    const Bitmap light(FreeImage_Clone(crisp.get()));
    const Bitmap strong(FreeImage_Clone(crisp.get()));
    ASSERT_TRUE(sharpen(light.get(), Sharpening::light) && sharpen(strong.get(), Sharpening::strong));
    EXPECT_GT(swing(light.get()), swing(crisp.get()));
    EXPECT_GT(swing(strong.get()), swing(light.get()));
}

// Sharpening lifts all three colours alike, so a flat colour stays as it is
// and an edge between two colours keeps each side's hue; alpha is not touched.
TEST(Sharpening, MovesLuminanceOnlyAtEdges) {
    for (const FREE_IMAGE_TYPE type : {FIT_BITMAP, FIT_RGBA16}) {
        Bitmap bitmap(FreeImage_AllocateT(type, 20, 4, type == FIT_BITMAP ? 32 : 64));
        for (int y = 0; y < 4; ++y) {
            BYTE* line = FreeImage_GetScanLine(bitmap.get(), y);
            for (int x = 0; x < 20; ++x) {
                // The edge lies between columns 9 and 10. Red and green both rise by 100 across it
                // while blue stays at 40.
                const bool dark = x < 10;
                if (type == FIT_BITMAP) {
                    BYTE* p = line + x * 4;
                    p[FI_RGBA_RED] = dark ? 100 : 200;
                    p[FI_RGBA_GREEN] = dark ? 60 : 160;
                    p[FI_RGBA_BLUE] = 40;
                    p[FI_RGBA_ALPHA] = 90;
                } else {
                    // The same colours as above times 257: 100 becomes 25700 and alpha 90 becomes
                    // 23130, so one set of expectations serves both types after the conversion to
                    // 8 bits.
                    reinterpret_cast<FIRGBA16*>(line)[x] = {WORD(dark ? 25700 : 51400), WORD(dark ? 15420 : 41120),
                                                            10280, 23130};
                }
            }
        }
        ASSERT_TRUE(sharpen(bitmap.get(), Sharpening::strong));
        const std::array<int, 4> far_dark = rgba_8_bits(bitmap.get(), 0, 1);
        const std::array<int, 4> near_dark = rgba_8_bits(bitmap.get(), 9, 1);
        const std::array<int, 4> near_light = rgba_8_bits(bitmap.get(), 10, 1);
        EXPECT_EQ(far_dark, (std::array<int, 4>{100, 60, 40, 90})) << type;  // flat: unchanged
        // The edge is overshot on both sides: the dark one gets darker and the light one lighter.
        EXPECT_LT(near_dark[0], 100) << type;
        EXPECT_GT(near_light[0], 200) << type;
        // Red and green start 40 apart, 100 against 60. If red drops to 90, green has to be near
        // 50; the tolerance of 1 covers rounding.
        EXPECT_NEAR(near_dark[0] - near_dark[1], 40, 1) << type;  // the same lift for each colour
        EXPECT_EQ(near_dark[3], 90) << type;
    }
}

}  // namespace
}  // namespace scalora
