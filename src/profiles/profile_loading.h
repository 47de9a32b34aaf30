// Loading a settings section into a size profile, and the three lines that
// sum a profile up for the resize panel.
#pragma once

#include "profiles/resize_profile.h"
#include "profiles/settings.h"

#include <string>
#include <string_view>

namespace scalora {

// Overwrites the stored fields of `profile` with the keys of `section`. A
// format word that names none of the six formats leaves ImageType as it was
// ("Same Format" gets its code per image when resizing).
void load_profile(const Settings& settings, std::string_view section, SizeProfile& profile);

struct SummaryCaptions {
    std::string named;     // "SMALL WEB:  Small images for the web"
    std::string sized;     // how the size is found
    std::string location;  // where the resized image goes
};

SummaryCaptions summary_captions(const SizeProfile& profile);

}  // namespace scalora
