// The sizes a run may make beside the chosen one: each stored size, ticked
// by the person, brought in by a size's With=, or left out.
#pragma once

#include "profiles/settings.h"

#include <set>
#include <string>
#include <vector>

namespace scalora {

struct FurtherChoice {
    std::string name;        // as the settings file names the size
    std::string section;     // its slot
    bool ticked = false;     // ticked by the person
    std::string brought_by;  // the size whose With= brings it into the run, or empty
};

// The named sizes other than `section`, in slot order. `ticked` holds the
// names of the sizes the person ticked; a size that the With= of `section`
// or of a ticked size brings in is marked so.
std::vector<FurtherChoice> further_choices(const SettingsSnapshot& stored, const std::string& section,
                                           const std::set<std::string>& ticked);

// The sections a run loads: `section` first, then each ticked one.
std::vector<std::string> run_sections(const std::string& section, const std::vector<FurtherChoice>& choices);

}  // namespace scalora
