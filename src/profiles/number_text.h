// Number readings and writings shared by every part of the program: the
// leading-number value of a text (how settings and number boxes are read),
// rounding to the nearest integer with ties to even, and the Str form used in
// captions (" 50" for 50, "-3" for -3).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace scalora {

// The number a text begins with: leading blanks skipped, then an optional
// sign, digits with at most one decimal point and an optional exponent.
// Reading stops at the first other character; no number gives 0.
double leading_number_value(std::string_view text);

// Nearest integer, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
double round_half_even(double value);

// Rounded as above and held to the 16-bit range (99999 -> 32767), since the
// stored sizes are 16-bit; a value that is not a number gives 0.
std::int16_t to_int16(double value);

// The leading-number value of a text as a 16-bit integer.
std::int16_t leading_int16(std::string_view text);

// One blank before zero and positive numbers, a minus sign before negative ones.
std::string str_form(long long value);

}  // namespace scalora
