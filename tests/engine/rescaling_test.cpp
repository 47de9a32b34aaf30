#include "engine/rescaling.h"

#include "engine_images.h"

#include <gtest/gtest.h>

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

TEST(RescaleToTarget, GivesNoBitmapForNoSourceOrAnEmptySide) {
    EXPECT_FALSE(rescale_to_target(nullptr, {10, 10}, false));
    EXPECT_FALSE(rescale_to_target(testing::gradient_bitmap(100, 1, 24), {40, 0}, false));
    EXPECT_FALSE(rescale_to_target(testing::gradient_bitmap(100, 10, 24), {0, 10}, true));
}

}  // namespace
}  // namespace scalora
