// The per-size choices about how a picture is written: its JPEG quality,
// whether a picture smaller than the size is enlarged, how much of its
// metadata goes with it, the filter and sharpening of its downscale, the
// most kilobytes its file may take, and how a picture fills a box of both
// sides. Each is one key of a size section; a missing key, an
// empty value and a value the program does not know all mean the default,
// which is how every size behaved before the keys existed.
#pragma once

#include <array>
#include <cstdint>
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

// How a picture fills a size of both a width and a height: stretched to it,
// scaled to cover it and cropped, or scaled to fit inside it and padded.
enum class FitChoice { stretch, crop, pad };
// Which part of a cropped picture is kept: the middle, or the most detailed.
enum class GravityChoice { centre, attention };
// What fills the margins of a padded picture: a colour, or nothing where the
// output format holds alpha (and white where it does not).
struct BackgroundChoice {
    std::uint32_t rgb = 0xffffff;  // 0xRRGGBB
    bool transparent = false;
    bool operator==(const BackgroundChoice&) const = default;
};

struct OutputChoices {
    int quality = 0;      // JPEG quality 1..100; 0 keeps the quality of the run's save flags
    bool enlarge = true;  // false: a picture that fits inside the size keeps its own size
    MetadataMode metadata = MetadataMode::keep;
    FilterChoice filter = FilterChoice::bilinear;
    SharpenChoice sharpen = SharpenChoice::no;
    bool progressive = false;  // a progressive JPEG
    SubsamplingChoice subsampling = SubsamplingChoice::encoder_default;
    bool keep_date = false;  // the output gets its input's modification time
    int max_kb = 0;          // the file takes at most this many kilobytes of 1000 bytes; 0: no budget
    FitChoice fit = FitChoice::stretch;
    GravityChoice gravity = GravityChoice::centre;
    BackgroundChoice background{};
    bool operator==(const OutputChoices&) const = default;
};

// The keys, in the order the size editor writes them (after the fifteen
// keys of the size).
inline constexpr std::array<std::string_view, 3> output_choice_keys = {"Quality", "Enlarge", "Metadata"};
// Keys written only where a size sets them (or its section has them
// already), so that a size without them is stored as it always was.
inline constexpr std::array<std::string_view, 9> further_choice_keys = {
    "Filter", "Sharpen", "Progressive", "Subsampling", "KeepDate", "MaxKB", "Fit", "Gravity", "Background"};

// Readings of the stored values, without regard to letter case and blanks
// around them. Anything else gives the default.
int quality_of_text(std::string_view text);                    // "1" to "100"; else 0
bool enlarge_of_text(std::string_view text);                   // "No" gives false; else true
MetadataMode metadata_of_text(std::string_view text);          // "Keep", "No location", "None"; else keep
FilterChoice filter_of_text(std::string_view text);            // "Bilinear", "Lanczos"; else bilinear
SharpenChoice sharpen_of_text(std::string_view text);          // "No", "Light", "Strong"; else no
bool yes_of_text(std::string_view text);                       // "Yes" gives true; else false
SubsamplingChoice subsampling_of_text(std::string_view text);  // "444", "422", "420"; else the encoder's
FitChoice fit_of_text(std::string_view text);                  // "Stretch", "Crop", "Pad"; else stretch
GravityChoice gravity_of_text(std::string_view text);          // "Centre" or "Center", "Attention"; else centre
BackgroundChoice background_of_text(std::string_view text);    // "#rrggbb", "transparent"; else white
int max_kb_of_text(std::string_view text);                     // a whole number from 1 to largest_max_kb; else 0

// The largest budget read, in kilobytes: a hundred gigabytes is no budget a
// picture meets, and its bytes still fit in 64 bits.
inline constexpr int largest_max_kb = 99'999'999;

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

// The words of a box's fit, gravity and background, as stored ("Crop",
// "Attention", "#ff0000", "transparent").
std::string_view fit_word(FitChoice fit);
std::string_view gravity_word(GravityChoice gravity);
std::string background_word(BackgroundChoice background);
inline constexpr std::array<FitChoice, 3> fit_choices = {FitChoice::stretch, FitChoice::crop, FitChoice::pad};
inline constexpr std::array<GravityChoice, 2> gravity_choices = {GravityChoice::centre, GravityChoice::attention};

// Whether the stored text of a further choice's key (Filter, Sharpen,
// Progressive, Subsampling, KeepDate, MaxKB, Fit, Gravity, Background) is
// one its reading knows (an empty one is), so that the size editor can
// refuse the rest rather than quietly take the default.
bool is_known_choice_text(std::string_view key, std::string_view text);

// The stored values, in key order; a choice left at its default is written
// as an empty value, so the file reads as before for such a size.
std::array<std::string, 3> output_choice_values(const OutputChoices& choices);
std::array<std::string, 9> further_choice_values(const OutputChoices& choices);

// "Quality 80, not enlarged, no location, Lanczos, sharpened lightly": the choices that differ from the
// default, for the summary of a size; empty when none does.
std::string output_choices_caption(const OutputChoices& choices);

}  // namespace scalora
