// The per-size choices about how a picture is written: its JPEG quality,
// whether a picture smaller than the size is enlarged, how much of its
// metadata goes with it, and the filter and sharpening of its downscale. Each is one key of a size section; a missing key, an
// empty value and a value the program does not know all mean the default,
// which is how every size behaved before the keys existed.
#pragma once

#include "profiles/size_extras.h"

#include <array>
#include <string>
#include <string_view>

namespace scalora {

enum class MetadataMode {
    keep,         // everything the input carries; the orientation becomes 1
    no_location,  // everything but the places a position is kept
    none,         // no Exif, XMP, IPTC or comments; colours converted to sRGB
};

// The resampling filter of a downscale, and the sharpening after it.
enum class FilterChoice { bilinear, lanczos };
enum class SharpenChoice { no, light, strong };
// A JPEG's chroma subsampling: the encoder's own (4:2:0), or as named.
enum class SubsamplingChoice { encoder_default, s444, s422, s420 };

struct OutputChoices {
    int quality = 0;      // JPEG quality 1..100; 0 keeps the quality of the run's save flags
    bool enlarge = true;  // false: a picture that fits inside the size keeps its own size
    MetadataMode metadata = MetadataMode::keep;
    FilterChoice filter = FilterChoice::bilinear;
    SharpenChoice sharpen = SharpenChoice::no;
    bool progressive = false;  // a progressive JPEG
    SubsamplingChoice subsampling = SubsamplingChoice::encoder_default;
    bool keep_date = false;  // the output gets its input's modification time
    SizeExtras extras{};     // budget, fit, gravity, background and the sizes made with it
    bool operator==(const OutputChoices&) const = default;
};

// The keys, in the order the size editor writes them (after the fifteen
// keys of the size).
inline constexpr std::array<std::string_view, 3> output_choice_keys = {"Quality", "Enlarge", "Metadata"};
// Keys written only where a size sets them (or its section has them
// already), so that a size without them is stored as it always was.
inline constexpr std::array<std::string_view, 5> further_choice_keys = {"Filter", "Sharpen", "Progressive",
                                                                        "Subsampling", "KeepDate"};

// Readings of the stored values, without regard to letter case and blanks
// around them. Anything else gives the default.
int quality_of_text(std::string_view text);                    // "1" to "100"; else 0
bool enlarge_of_text(std::string_view text);                   // "No" gives false; else true
MetadataMode metadata_of_text(std::string_view text);          // "Keep", "No location", "None"; else keep
FilterChoice filter_of_text(std::string_view text);            // "Bilinear", "Lanczos"; else bilinear
SharpenChoice sharpen_of_text(std::string_view text);          // "No", "Light", "Strong"; else no
bool yes_of_text(std::string_view text);                       // "Yes" gives true; else false
SubsamplingChoice subsampling_of_text(std::string_view text);  // "444", "422", "420"; else the encoder's

// The quality a text typed into a box names: 0 for an empty box (the
// default), 1..100 for a whole number in range, and -1 for anything else.
int typed_quality(std::string_view text);

// The words of the metadata choice, as stored and as the editor lists them.
std::string_view metadata_word(MetadataMode mode);
inline constexpr std::array<MetadataMode, 3> metadata_modes = {MetadataMode::keep, MetadataMode::no_location,
                                                               MetadataMode::none};

// The words of the filter and sharpening choices, as stored.
std::string_view filter_word(FilterChoice filter);
std::string_view sharpen_word(SharpenChoice sharpen);

// The stored values, in key order; a choice left at its default is written
// as an empty value, so the file reads as before for such a size.
std::array<std::string, 3> output_choice_values(const OutputChoices& choices);
std::array<std::string, 5> further_choice_values(const OutputChoices& choices);

// "Quality 80, not enlarged, no location, Lanczos, sharpened lightly": the choices that differ from the
// default, for the summary of a size; empty when none does.
std::string output_choices_caption(const OutputChoices& choices);

}  // namespace scalora
