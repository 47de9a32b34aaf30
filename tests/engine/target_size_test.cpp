/*
 * Checks compute_target_size against worked numbers: which rule decides the target, how fractions
 * are rounded, and which status explains a refusal. The rows of the two value lists become
 * separate tests. Rows of the first list must come back ok with the exact width and height; rows
 * of the second have only their status compared. The rows share no state, so one can be added or
 * dropped without touching the others.
 */
#include "engine/pixels/target_size.h"

#include <gtest/gtest.h>

namespace scalora {
namespace {

struct SizeCase {
    const char* what;
    ImageSize image;
    // Zero or less means the rule is not set, so {-5, 200, 0, 0} is decided by the height alone.
    SizingRules rules;  // Width, Height, MaxSize, percentage
    ImageSize expected;
    // GoogleTest finds this by argument-dependent lookup and names the row by its text; without it
    // a failure would print the struct's raw bytes.
    friend void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.what; }
};

class WorkedSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(WorkedSizes, GiveTheTargetSize) {
    const SizeCase& c = GetParam();
    const TargetSize target = compute_target_size(c.image, c.rules);
    // Stops the row here on a refusal, so that no size is compared that was not worked out.
    ASSERT_EQ(target.status, SizeStatus::ok) << c.what;
    EXPECT_EQ(target.size.width, c.expected.width) << c.what;
    EXPECT_EQ(target.size.height, c.expected.height) << c.what;
}

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The order of the arithmetic
// shows in the result: in doubles 7/100*150 comes out just above 10.5 and gives 11, where
// 7*150/100 is exactly 10.5 and would give 10. Rewriting the formula in another order breaks these
// rows.
INSTANTIATE_TEST_SUITE_P(
    SizeRules, WorkedSizes,
    ::testing::Values(
        SizeCase{"landscape to a longest side, 337.5 goes to the even 338", {800, 600}, {0, 0, 450, 0}, {450, 338}},
        SizeCase{"portrait to a longest side", {600, 800}, {0, 0, 450, 0}, {338, 450}},
        SizeCase{"a square takes the width branch", {500, 500}, {0, 0, 450, 0}, {450, 450}},
        SizeCase{"width only keeps the aspect ratio", {1000, 750}, {400, 0, 0, 0}, {400, 300}},
        SizeCase{"height only keeps the aspect ratio", {1000, 750}, {0, 300, 0, 0}, {400, 300}},
        SizeCase{"width and height ignore the aspect ratio", {123, 456}, {400, 100, 0, 0}, {400, 100}},
        SizeCase{"percentage, 166.5 goes to the even 166", {333, 250}, {0, 0, 0, 50}, {166, 125}},
        SizeCase{"division before multiplication: 7/100*150 is above 10.5", {7, 7}, {0, 0, 0, 150}, {11, 11}},
        SizeCase{"443/100*450 is below 1993.5", {100, 443}, {450, 0, 0, 0}, {450, 1993}},
        SizeCase{"a half goes to the even neighbour", {5, 7}, {0, 0, 0, 50}, {2, 4}},
        SizeCase{"a negative width counts as not set", {400, 300}, {-5, 200, 0, 0}, {267, 200}},
        SizeCase{"width wins over the other rules", {800, 600}, {400, 0, 100, 10}, {400, 300}},
        SizeCase{"a longest side wins over a percentage", {800, 600}, {0, 0, 450, 50}, {450, 338}},
        SizeCase{"enlarging is allowed", {100, 50}, {400, 0, 0, 0}, {400, 200}},
        SizeCase{"a side that rounds to 0 is 1 pixel: width", {1000, 1}, {400, 0, 0, 0}, {400, 1}},
        SizeCase{"a side that rounds to 0 is 1 pixel: longest side", {1000, 1}, {0, 0, 450, 0}, {450, 1}},
        SizeCase{"a side that rounds to 0 is 1 pixel: height", {1, 1000}, {0, 450, 0, 0}, {1, 450}},
        SizeCase{"a side that rounds to 0 is 1 pixel: percentage", {1, 3}, {0, 0, 0, 10}, {1, 1}},
        SizeCase{"the thumbnail of the worked example", {1600, 1200}, {0, 0, 100, 0}, {100, 75}},
        SizeCase{"the largest side is allowed", {32767, 100}, {0, 0, 0, 100}, {32767, 100}}));

struct RefusedCase {
    const char* what;
    ImageSize image;
    SizingRules rules;
    SizeStatus expected;
    friend void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.what; }
};

class RefusedSizes : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedSizes, SayWhy) {
    const RefusedCase& c = GetParam();
    EXPECT_EQ(compute_target_size(c.image, c.rules).status, c.expected) << c.what;
}

// The image's own sides are tested as well as the target's: 32768 at 50 percent would be only
// 16384, yet it is refused. In the last row the image fits, but 20000 at 200 percent gives 40000.
INSTANTIATE_TEST_SUITE_P(
    SizeRules, RefusedSizes,
    ::testing::Values(
        RefusedCase{"no width", {0, 480}, {400, 0, 0, 0}, SizeStatus::not_an_image},
        RefusedCase{"the zero test comes before the rules", {640, 0}, {0, 0, 0, 0}, SizeStatus::not_an_image},
        RefusedCase{"no rule set", {640, 480}, {0, 0, 0, 0}, SizeStatus::bad_parameters},
        RefusedCase{"only negative rules", {640, 480}, {-1, -2, -3, -4}, SizeStatus::bad_parameters},
        RefusedCase{"an image side above 32767", {32768, 10}, {0, 0, 0, 50}, SizeStatus::too_large},
        RefusedCase{"a target side above 32767", {100, 443}, {30000, 0, 0, 0}, SizeStatus::too_large},
        RefusedCase{"a percentage that grows past 32767", {20000, 20}, {0, 0, 0, 200}, SizeStatus::too_large}));

}  // namespace
}  // namespace scalora
