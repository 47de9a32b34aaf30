// The usage listing printed by "scalora2 ?", and the help of "--help": the
// same listing, then what it leaves unsaid.
#pragma once

#include "profiles/settings.h"

#include <string>

namespace scalora {

// The listing built from the sizes in the settings file: every slot that has
// a command-line option, in slot order, then the other argument forms.
std::string usage_text(const Settings& settings);

// The listing, then the switches, "--", the order of a height-by-width size,
// the version request and the exit statuses.
std::string help_text(const Settings& settings);

}  // namespace scalora
