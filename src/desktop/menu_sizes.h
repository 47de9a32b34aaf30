// The person's sizes as the file managers' menus offer them: each named size
// of [Size01] to [Size10] that has a command-line option.
#pragma once

#include "profiles/settings.h"

#include <string>
#include <vector>

namespace scalora {

struct MenuSize {
    int slot = 0;        // 1 for [Size01]
    std::string name;    // as shown; control characters made blanks
    std::string option;  // what scalora2 is given
};

// In the order of the slots. A size whose option holds a control character
// cannot be typed, nor written safely into a menu file, and is left out.
std::vector<MenuSize> menu_sizes(const SettingsSnapshot& settings);

}  // namespace scalora
