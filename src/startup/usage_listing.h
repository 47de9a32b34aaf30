// The usage listing printed by "scalora2 --help" (or "?").
#pragma once

#include "profiles/settings.h"

#include <string>

namespace scalora {

// The listing built from the sizes in the settings file: every slot that has
// a command-line option, in slot order, then the other argument forms.
std::string usage_text(const Settings& settings);

}  // namespace scalora
