#include "profiles/size_set.h"

#include <algorithm>

namespace scalora {

namespace {

// Adds `section` and the sizes its With= names to `set`; `path` holds the
// sizes on the way to it, where a name leads back in a cycle.
void add_with_sizes(const SettingsSnapshot& stored, const std::string& section, std::vector<std::string>& path,
                    std::vector<std::string>& set, const std::function<void(const std::string&)>& warn) {
    if (std::find(set.begin(), set.end(), section) == set.end()) set.push_back(section);
    path.push_back(section);
    const std::string name = stored.GetProfileString(section, "Name");
    for (const std::string& option : with_options(stored.GetProfileString(section, "With"))) {
        const std::string named = stored.FindOption(option, "");
        if (named.empty()) {
            if (warn) warn("With=" + option + " of " + name + " names no size - ignored");
            continue;
        }
        if (std::find(path.begin(), path.end(), named) != path.end()) {
            if (warn) warn("With=" + option + " of " + name + " leads back to a size of its set - ignored");
            continue;
        }
        // Met already through another size: it is in the set once.
        if (std::find(set.begin(), set.end(), named) != set.end()) continue;
        add_with_sizes(stored, named, path, set, warn);
    }
    path.pop_back();
}

}  // namespace

std::vector<std::string> with_options(const std::string& value) {
    std::vector<std::string> options;
    std::string option;
    for (const char c : value + " ") {
        if (c == ' ' || c == '\t' || c == ',') {
            if (!option.empty()) options.push_back(option);
            option.clear();
        } else {
            option += c;
        }
    }
    return options;
}

std::vector<std::string> size_set(const SettingsSnapshot& stored, const std::string& section,
                                  const std::function<void(const std::string&)>& warn) {
    std::vector<std::string> set;
    std::vector<std::string> path;
    add_with_sizes(stored, section, path, set, warn);
    return set;
}

}  // namespace scalora
