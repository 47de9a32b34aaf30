// Writing a size into its settings section: the keys in their order and the
// words their values are written in. load_profile reads them back.
#pragma once

#include "profiles/ini_file.h"
#include "profiles/output_choices.h"
#include "profiles/settings.h"

#include <array>
#include <string>
#include <string_view>

namespace scalora {

// The keys of a size, in the order in which they are written and the sizes
// list empties them: the fifteen of its size, format, folder and name, then
// its three output choices.
inline constexpr std::array<std::string_view, 18> profile_keys = {
    "Name",     "Height",    "Width",  "MaxSize", "Percentage",     "ImageType",   "Suffix",  "Prefix",  "Subfolder",
    "Location", "MultiStep", "Remove", "Replace", "Cmdline Option", "Description", "Quality", "Enlarge", "Metadata"};
static_assert(profile_keys[15] == output_choice_keys[0] && profile_keys[16] == output_choice_keys[1] &&
              profile_keys[17] == output_choice_keys[2]);

// A size as it is stored: the sides and the percentage as their texts, so
// a value is written as it was given.
struct StoredProfile {
    std::string name;
    std::string height;
    std::string width;
    std::string max_size;
    std::string percentage;
    std::string image_type;
    std::string suffix;
    std::string prefix;
    std::string subfolder;
    std::string location;
    bool multi_step = false;
    bool replace = false;  // the size's outputs take the originals' place, as agreed to
    std::string cmdline_option;
    std::string description;
    OutputChoices choices;
    std::string with;  // the options of the sizes made with it ("-l -t"); "": none
};

// The keys and their values, in writing order. "Remove" is always "No"; an
// output choice left at its default has an empty value.
IniValues profile_key_values(const StoredProfile& profile);

// Writes the size into `section` in one replacement of the file, with the
// further choices (Filter, Sharpen) where the size sets them or the section
// had them; false when the file cannot be written, which then stays as it was.
bool write_profile(const Settings& settings, std::string_view section, const StoredProfile& profile);

}  // namespace scalora
