/*
 * Expands settings sections into one list of sizes and loads it into the shared state, the first
 * as the current size, the rest as its companions.
 */
#include "engine/run/core.h"

#include "profiles/size_set.h"

#include <algorithm>

namespace scalora {

namespace {

// ", with Large Web and Thumbnails": the sizes that go with a size, for its summary.
std::string with_caption(const std::vector<SizeProfile>& further) {
    std::string caption;
    for (std::size_t i = 0; i < further.size(); ++i) {
        // Names A, B and C give ", with A, B and C"; A alone gives ", with A".
        caption += i == 0 ? ", with " : i + 1 == further.size() ? " and " : ", ";
        caption += further[i].Name;
    }
    return caption;
}

}  // namespace

void Core::get_size(std::string_view section, const std::function<void(const std::string&)>& warn) {
    get_sizes({std::string(section)}, warn);
}

void Core::get_sizes(const std::vector<std::string>& sections, const std::function<void(const std::string&)>& warn) {
    const SettingsSnapshot stored = settings.snapshot();
    std::vector<std::string> set;
    for (const std::string& section : sections) {
        for (std::string& member : size_set(stored, section, warn)) {
            // The first mention keeps its place, and so decides which size becomes new_size.
            if (std::find(set.begin(), set.end(), member) == set.end()) set.push_back(std::move(member));
        }
    }
    // Cleared before the empty check: an empty set leaves no further sizes, but new_size and
    // captions stay as they were.
    further_sizes.clear();
    if (set.empty()) return;
    load_profile(settings, set.front(), new_size);
    for (std::size_t i = 1; i < set.size(); ++i) load_profile(settings, set[i], further_sizes.emplace_back());
    captions = summary_captions(new_size);
    captions.named += with_caption(further_sizes);
}

}  // namespace scalora
