// The leading-number reading of a text, the rounding with ties to even and
// the Str form, on any text.
#include "fuzz_support.h"
#include "profiles/number_text.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <charconv>
#include <optional>

namespace {

using namespace scalora;
using fuzzing::check;

bool same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// The reading done a second way: blanks and tabs skipped, then std::from_chars,
// which reads plain decimal numbers but no leading plus, and which also knows
// "inf" and "nan" (that the program does not). Nothing when the number is
// out of the range of a double, where the two ways report differently.
std::optional<double> expected_value(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    std::string_view digits = text;
    if (!plus && !digits.empty() && digits.front() == '-') digits.remove_prefix(1);
    if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.')) {
        return 0.0;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::invalid_argument) return 0.0;
    if (error == std::errc::result_out_of_range) return std::nullopt;
    return value;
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

    if (const std::optional<double> expected = expected_value(text)) {
        check(same(value, *expected), "the reading matches a plain decimal reading");
    } else {
        check(std::isinf(value) || std::fabs(value) < 1e-300, "a reading out of range overflows or underflows");
    }
    check(same(value, leading_number_value(std::string(text) + "z")), "reading stops at the first other character");
    check(leading_int16(text) == to_int16(value), "leading_int16 rounds the reading");

    const double rounded = round_half_even(value);
    if (std::isfinite(value)) {
        check(rounded == std::floor(rounded), "rounding gives an integer");
        check(std::fabs(rounded - value) <= 0.5, "rounding goes to the nearest integer");
        if (std::fabs(rounded - value) == 0.5)
            check(std::fmod(rounded, 2.0) == 0.0, "a half goes to the even neighbour");
        check(to_int16(value) == expected_integer<std::int16_t>(rounded), "to_int16 holds the 16-bit range");
    } else {
        // Only an overflowing exponent gets here ("1e999"): the nearest end.
        check(to_int16(value) == (value > 0 ? 32767 : -32768), "an infinite reading goes to the nearest end");
    }

    const std::int16_t small = to_int16(value);
    const std::string str = str_form(small);
    check((small < 0) == (str.front() == '-') && (small >= 0) == (str.front() == ' '),
          "Str form has a blank or a sign");
    check(leading_int16(str) == small, "Str form reads back");
    return 0;
}
