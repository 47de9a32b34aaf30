// Fitting a picture into a box of both sides: the window a crop keeps, the
// sides a padded picture takes, where the detail lies, and the sides of the
// output as planned.
#include "engine/photo/photo_options.h"
#include "engine/pixels/attention.h"
#include "engine/pixels/bitmap.h"
#include "engine/pixels/box_fit.h"

#include <gtest/gtest.h>

namespace scalora {
namespace {

struct WindowCase {
    const char* what;
    ImageSize picture;
    ImageSize box;
    PixelRect window;  // centred
    ImageSize inside;  // the padded picture's sides, enlarged
    friend void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.what; }
};

class BoxWindows : public ::testing::TestWithParam<WindowCase> {};

TEST_P(BoxWindows, KeepTheProportions) {
    const WindowCase& c = GetParam();
    EXPECT_EQ(centred_window(c.picture, cover_window(c.picture, c.box)), c.window);
    EXPECT_EQ(fitted_inside(c.picture, c.box, true), c.inside);
}

INSTANTIATE_TEST_SUITE_P(
    BoxFit, BoxWindows,
    ::testing::Values(
        WindowCase{"landscape into a square", {1500, 1000}, {1080, 1080}, {250, 0, 1000, 1000}, {1080, 720}},
        WindowCase{"portrait into a square", {1000, 1500}, {1080, 1080}, {0, 250, 1000, 1000}, {720, 1080}},
        WindowCase{"wider than the box", {1920, 1080}, {1000, 500}, {0, 60, 1920, 960}, {889, 500}},
        WindowCase{"the same proportions", {3000, 2000}, {300, 200}, {0, 0, 3000, 2000}, {300, 200}},
        WindowCase{"an odd margin leaves the odd pixel on the right", {101, 50}, {50, 50}, {25, 0, 50, 50}, {50, 25}},
        WindowCase{"a small picture enlarged, 66.7 goes to 67", {100, 100}, {300, 200}, {0, 16, 100, 67}, {200, 200}},
        WindowCase{"a thin strip keeps a side of 1 pixel", {1000, 1}, {100, 100}, {499, 0, 1, 1}, {100, 1}}));

TEST(BoxFit, APaddedPictureThatIsNotEnlargedKeepsItsSides) {
    EXPECT_EQ(fitted_inside({300, 200}, {1080, 1080}, false), (ImageSize{300, 200}));
    EXPECT_EQ(fitted_inside({3000, 200}, {1080, 1080}, false), (ImageSize{1080, 72}));
}

// The output of a box is the box, whatever its fit; a padded picture that
// is not enlarged still fills the box, a cropped or stretched one that fits
// keeps its own sides.
TEST(BoxFit, TheOutputSidesOfABox) {
    const SizingRules box{1080, 1080, 0, 0};
    for (const FitChoice fit : {FitChoice::stretch, FitChoice::crop, FitChoice::pad}) {
        OutputOptions options;
        options.fit = fit;
        EXPECT_EQ(output_size_for({1500, 1000}, box, options).size, (ImageSize{1080, 1080}));
        EXPECT_EQ(output_size_for({300, 200}, box, options).size, (ImageSize{1080, 1080}));
        options.enlarge = false;
        const ImageSize kept = fit == FitChoice::pad ? ImageSize{1080, 1080} : ImageSize{300, 200};
        EXPECT_EQ(output_size_for({300, 200}, box, options).size, kept);
    }
}

// A flat grey picture with a patch of black and white squares.
Bitmap picture_with_patch(ImageSize size, PixelRect patch) {
    Bitmap bitmap(FreeImage_Allocate(size.width, size.height, 24));
    for (int y = 0; y < size.height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), size.height - 1 - y);  // counted from the top
        for (int x = 0; x < size.width; ++x) {
            const bool inside =
                x >= patch.left && x < patch.left + patch.width && y >= patch.top && y < patch.top + patch.height;
            const BYTE value = !inside ? 128 : ((x / 6 + y / 6) % 2 == 0 ? 0 : 255);
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = value;
        }
    }
    return bitmap;
}

bool holds(PixelRect window, PixelRect patch) {
    return patch.left >= window.left && patch.top >= window.top &&
           patch.left + patch.width <= window.left + window.width &&
           patch.top + patch.height <= window.top + window.height;
}

TEST(Attention, TheWindowHoldsTheDetailedPart) {
    struct Case {
        ImageSize picture;
        PixelRect patch;
        ImageSize window;
    };
    for (const Case& c : {
             Case{{900, 600}, {760, 250, 100, 100}, {600, 600}},  // right
             Case{{900, 600}, {30, 100, 100, 100}, {600, 600}},   // left
             Case{{600, 900}, {250, 20, 80, 80}, {600, 400}},     // top
             Case{{600, 900}, {100, 790, 80, 80}, {600, 400}},    // bottom
             Case{{4000, 500}, {3500, 200, 60, 60}, {500, 500}},  // far right of a long strip
         }) {
        const Bitmap picture = picture_with_patch(c.picture, c.patch);
        const PixelRect window = attention_window(picture.get(), c.window);
        EXPECT_EQ(window.width, c.window.width);
        EXPECT_EQ(window.height, c.window.height);
        EXPECT_TRUE(holds(window, c.patch))
            << c.patch.left << "," << c.patch.top << " not in " << window.left << "," << window.top;
        EXPECT_TRUE(holds({0, 0, c.picture.width, c.picture.height}, window));
    }
}

TEST(Attention, AFlatPictureIsCroppedInTheCentre) {
    const Bitmap flat = picture_with_patch({900, 600}, {0, 0, 0, 0});
    EXPECT_EQ(attention_window(flat.get(), {600, 600}), (PixelRect{150, 0, 600, 600}));
}

}  // namespace
}  // namespace scalora
