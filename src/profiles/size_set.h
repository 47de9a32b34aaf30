// A size may name the sizes that go with it, With=-l -t in its section, so
// that one menu entry or one option writes each picture in all of them.
#pragma once

#include "profiles/settings.h"

#include <functional>
#include <string>
#include <vector>

namespace scalora {

// The options a With= value names: separated by blanks or commas.
std::vector<std::string> with_options(const std::string& value);

// The sections of the sizes a run of `section` writes: the size itself
// first, then each size its With= names, followed by the sizes that one's
// own With= names, depth first, each size once. A name that is no size's
// option, or that leads back to a size on the way to it, is left out and
// told to `warn` in one line.
std::vector<std::string> size_set(const SettingsSnapshot& stored, const std::string& section,
                                  const std::function<void(const std::string&)>& warn = nullptr);

}  // namespace scalora
