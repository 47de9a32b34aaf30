// The size profile: how new dimensions are found, which format is written,
// and where and under which name the resized file goes.
#pragma once

#include "profiles/image_formats.h"
#include "profiles/output_choices.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace scalora {

struct SizeProfile {
    std::string Name;             // menu caption; empty marks a free slot
    std::int16_t Width = 0;       // fixed output width, set when > 0
    std::int16_t Height = 0;      // fixed output height, set when > 0
    std::int16_t MaxSize = 0;     // largest side, set when > 0
    std::int16_t percentage = 0;  // scale in percent, set when > 0
    bool MultiStep = false;       // shrink in several steps first
    std::string extension;        // "jpg", "gif", "ico", "png", "tiff", "bmp", "webp" or "Same Format"
    std::string Location;         // a chosen output folder
    std::string SubFolder;        // an output sub-folder below the input's folder
    std::string Prefix;           // put before the output's base name
    std::string suffix;           // put after the output's base name
    bool ReplaceOrig = false;     // the profile writes over its inputs (recorded only)
    bool RemoveOrig = false;      // recorded only
    std::string CmdLineOption;    // such as "-t"
    std::string Description;      // one line for the panel and the usage listing
    OutputChoices choices;        // keys "Quality", "Enlarge" and "Metadata"
    std::string With;             // the options of the sizes that go with it in a run, as written ("-l -t")
};

// A prefix or suffix is part of a file name: a "/" would put the output in
// another folder, perhaps on its own input ("../").
bool stays_in_folder_as_name_part(std::string_view text);
// A sub-folder is one folder below the input's: no "/", and not "." or "..".
bool stays_in_folder_as_sub_folder(std::string_view text);
// Both rules for the profile's Prefix, suffix and SubFolder. (Location is a
// whole folder path by design.)
bool outputs_stay_in_their_folder(const SizeProfile& profile);

}  // namespace scalora
