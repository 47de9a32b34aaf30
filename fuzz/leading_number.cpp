// The leading-number reading of a text, the rounding with ties to even and
// the Str form, on any text.
#include "fuzz_support.h"
#include "profiles/number_text.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <regex>

namespace {

using namespace scalora;
using fuzzing::check;

bool same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// The reading written a second way: blanks and tabs, then a plain decimal
// number, given to strtod.
double expected_value(const std::string& text) {
    static const std::regex number(R"(^[ \t]*([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?))");
    std::smatch match;
    if (!std::regex_search(text, match, number)) return 0.0;
    return std::strtod(match[1].str().c_str(), nullptr);
}

template <typename Int>
Int expected_integer(double rounded) {
    if (rounded <= std::numeric_limits<Int>::min()) return std::numeric_limits<Int>::min();
    if (rounded >= std::numeric_limits<Int>::max()) return std::numeric_limits<Int>::max();
    return static_cast<Int>(rounded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzzing::as_text(data, size);
    const double value = leading_number_value(text);

    // The library's regular expressions recurse once per character.
    if (size <= 256) check(same(value, expected_value(std::string(text))), "the reading matches a plain decimal reading");
    check(same(value, leading_number_value(std::string(text) + "z")), "reading stops at the first other character");
    check(leading_int16(text) == to_int16(value), "leading_int16 rounds the reading");

    const double rounded = round_half_even(value);
    if (std::isfinite(value)) {
        check(rounded == std::floor(rounded), "rounding gives an integer");
        check(std::fabs(rounded - value) <= 0.5, "rounding goes to the nearest integer");
        if (std::fabs(rounded - value) == 0.5) check(std::fmod(rounded, 2.0) == 0.0, "a half goes to the even neighbour");
        check(to_int16(value) == expected_integer<std::int16_t>(rounded), "to_int16 holds the 16-bit range");
        check(to_int32(value) == expected_integer<std::int32_t>(rounded), "to_int32 holds the 32-bit range");
    } else {
        // Only an overflowing exponent gets here ("1e999"): the nearest end.
        check(to_int16(value) == (value > 0 ? 32767 : -32768), "an infinite reading goes to the nearest end");
    }

    const std::int16_t small = to_int16(value);
    const std::string str = str_form(small);
    check((small < 0) == (str.front() == '-') && (small >= 0) == (str.front() == ' '), "Str form has a blank or a sign");
    check(leading_int16(str) == small, "Str form reads back");
    return 0;
}
