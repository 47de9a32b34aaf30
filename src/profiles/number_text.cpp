#include "profiles/number_text.h"

#include <cctype>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace scalora {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Length of the number that starts at `text`, as strtod would read it, but
// limited to the plain decimal forms: no hexadecimal, no "inf" or "nan".
std::size_t number_length(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && is_digit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        std::size_t exponent_digits = 0;
        while (j < text.size() && is_digit(text[j])) {
            ++j;
            ++exponent_digits;
        }
        if (exponent_digits > 0) i = j;
    }
    return i;
}

template <typename Int>
Int to_integer_in_range(double value) {
    if (std::isnan(value)) return 0;
    const double rounded = round_half_even(value);
    if (rounded <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    if (rounded >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    return static_cast<Int>(rounded);
}

}  // namespace

double leading_number_value(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
    text.remove_prefix(start);
    const std::size_t length = number_length(text);
    if (length == 0) return 0.0;
    const std::string number(text.substr(0, length));
    return std::strtod(number.c_str(), nullptr);
}

double round_half_even(double value) {
    // nearbyint follows the rounding mode; make sure it is the default one.
    const int saved = std::fegetround();
    if (saved != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    if (saved != FE_TONEAREST) std::fesetround(saved);
    return rounded;
}

std::int16_t to_int16(double value) { return to_integer_in_range<std::int16_t>(value); }

std::int16_t leading_int16(std::string_view text) { return to_int16(leading_number_value(text)); }

std::string str_form(long long value) {
    std::string text = std::to_string(value);
    // The blank stands where a minus sign would. (Inserted rather than
    // " " + text, which gcc 12 takes for an overlapping copy.)
    if (value >= 0) text.insert(text.begin(), ' ');
    return text;
}

}  // namespace scalora
