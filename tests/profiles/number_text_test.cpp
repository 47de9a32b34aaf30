/*
 * Checks the helpers that read, round and format numbers against tables of inputs and expected
 * results. One table runs every text through both the floating-point and the 16-bit reader, so
 * both must stop at the same place in a text; the other tests cover rounding, the 16-bit limits
 * and the text form.
 */
#include "profiles/number_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace scalora {
namespace {

struct LeadingCase {
    const char* text;
    double value;
    // The value rounded half to even and then held to 16 bits: 12.5 gives 12, 13.5 gives 14, 99999
    // gives 32767.
    std::int16_t as_int16;
};

TEST(LeadingNumber, ReadsTheNumberATextBeginsWith) {
    const LeadingCase cases[] = {
        {"12abc", 12, 12},
        {"12.5", 12.5, 12},
        {"13.5", 13.5, 14},
        {"abc", 0, 0},
        {" 7", 7, 7},
        {"-3", -3, -3},
        {"1e2", 100, 100},
        {"+4", 4, 4},
        {"", 0, 0},
        {"\t 2.5x", 2.5, 2},
        {"-2.5", -2.5, -2},
        {".5", 0.5, 0},
        {"1.5.5", 1.5, 2},
        {"1e", 1, 1},
        {"2E+1z", 20, 20},
        {"- 3", 0, 0},
        {"99999", 99999, 32767},
        {"-99999", -99999, -32768},
        {"1e999", HUGE_VAL, 32767},
        {"0x1F", 0, 0},
        {"inf", 0, 0},
    };
    for (const LeadingCase& c : cases) {
        EXPECT_DOUBLE_EQ(leading_number_value(c.text), c.value) << '"' << c.text << '"';
        EXPECT_EQ(leading_int16(c.text), c.as_int16) << '"' << c.text << '"';
    }
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    const std::pair<double, double> cases[] = {
        {2.5, 2}, {3.5, 4}, {337.5, 338}, {166.5, 166}, {-2.5, -2}, {-3.5, -4}, {0.49999, 0}, {10.500001, 11},
    };
    for (const auto& [value, rounded] : cases) EXPECT_EQ(round_half_even(value), rounded) << value;
}

TEST(IntegerConversion, HoldsValuesToTheRange) {
    EXPECT_EQ(to_int16(32767.4), 32767);
    // Rounding gives 32768, one more than 16 bits hold.
    EXPECT_EQ(to_int16(32767.6), 32767);
    EXPECT_EQ(to_int16(-40000), -32768);
    EXPECT_EQ(to_int16(std::nan("")), 0);
}

TEST(StrForm, PutsABlankOrASignBeforeTheDigits) {
    EXPECT_EQ(str_form(50), " 50");
    EXPECT_EQ(str_form(0), " 0");
    EXPECT_EQ(str_form(-3), "-3");
}

}  // namespace
}  // namespace scalora
