// The keys of a size about its file budget and how a fixed size is filled:
// the most kilobytes a file may take, stretching, cropping or padding to the
// sides, where a crop keeps its part, the colour around a padded picture,
// and the other sizes made in the same run. Like the other output choices,
// a missing key, an empty value and a value the program does not know all
// mean the default.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace scalora {

enum class FitChoice { stretch, crop, pad };
enum class GravityChoice { centre, attention };

struct SizeExtras {
    int max_kb = 0;  // the most kilobytes an output may take; 0: no budget
    FitChoice fit = FitChoice::stretch;
    GravityChoice gravity = GravityChoice::centre;  // which part a crop keeps
    std::string background;                         // "#rrggbb" or "transparent"; "": the format's own
    std::vector<std::string> with;                  // names of the other sizes of the same run
    bool operator==(const SizeExtras&) const = default;
};

// The keys, in the order they are written, only where a size sets them.
inline constexpr std::array<std::string_view, 5> size_extra_keys = {"MaxKB", "Fit", "Gravity", "Background", "With"};

// The largest budget a size may give, in kilobytes (a terabyte).
inline constexpr int most_kb = 1'000'000'000;

// Readings of the stored values, without regard to letter case and blanks
// around them; anything else gives the default.
int max_kb_of_text(std::string_view text);                     // a whole number 1..most_kb; else 0
FitChoice fit_of_text(std::string_view text);                  // "Stretch", "Crop", "Pad"
GravityChoice gravity_of_text(std::string_view text);          // "Centre", "Attention"
std::string background_of_text(std::string_view text);         // "#rrggbb" (lower case) or "transparent"; else ""
std::vector<std::string> with_of_text(std::string_view text);  // names parted by commas, blanks around them gone

// Whether a stored text is one the reading above knows (an empty one is).
bool is_known_extra_text(std::string_view key, std::string_view text);

std::string_view fit_word(FitChoice fit);
std::string_view gravity_word(GravityChoice gravity);
inline constexpr std::array<FitChoice, 3> fit_choices = {FitChoice::stretch, FitChoice::crop, FitChoice::pad};
inline constexpr std::array<GravityChoice, 2> gravity_choices = {GravityChoice::centre, GravityChoice::attention};

// All five read from their stored texts, in key order.
SizeExtras size_extras_of_texts(const std::array<std::string, 5>& texts);

// The stored values, in key order; a default is an empty value.
std::array<std::string, 5> size_extra_values(const SizeExtras& extras);

// "at most 200 KB, cropped to fill, with Thumbnails": what differs from the
// default, for the summary of a size; empty when nothing does.
std::string size_extras_caption(const SizeExtras& extras);

}  // namespace scalora
