// Loading a settings section into a size profile, and the three lines that
// sum a profile up for the resize panel.
#pragma once

#include "profiles/resize_profile.h"
#include "profiles/settings.h"

#include <string>
#include <string_view>

namespace scalora {

// Overwrites the stored fields of `profile` with the keys of `section`. The
// format word is kept as written; a word that names no format ("Same Format")
// keeps each image's own format when resizing.
void load_profile(const Settings& settings, std::string_view section, SizeProfile& profile);

struct SummaryCaptions {
    std::string named;     // "SMALL WEB:  Small images for the web"
    std::string sized;     // how the size is found
    std::string location;  // where the resized image goes
    std::string options;   // the output choices that differ from the default; empty when none does
};

SummaryCaptions summary_captions(const SizeProfile& profile);

}  // namespace scalora
