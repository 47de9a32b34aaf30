/*
 * Lists the stored sizes that can join a run and marks how each gets in: ticked, or brought by
 * another size's set. The marking needs a second pass, because a set may name any slot and the
 * list must be complete first. run_sections() then takes only the ticked ones, so a size that is
 * merely brought in is not listed there.
 */
#include "ui/panel/further_choices.h"

#include "profiles/size_set.h"

#include <algorithm>

namespace scalora {

std::vector<FurtherChoice> further_choices(const SettingsSnapshot& stored, const std::string& section,
                                           const std::set<std::string>& ticked) {
    std::vector<FurtherChoice> choices;
    for (int slot = 1; slot <= size_slot_count; ++slot) {
        FurtherChoice choice;
        choice.section = slot_section(slot);
        choice.name = stored.GetProfileString(choice.section, "Name");
        if (choice.name.empty() || choice.section == section) continue;
        choice.ticked = ticked.count(choice.name) > 0;
        choices.push_back(std::move(choice));
    }
    // The chosen size's own set first: what it brings cannot be ticked off
    // here, nor can what a ticked size brings.
    std::vector<std::string> bringers{section};
    for (const FurtherChoice& choice : choices) {
        if (choice.ticked) bringers.push_back(choice.section);
    }
    for (const std::string& bringer : bringers) {
        const std::vector<std::string> set = size_set(stored, bringer);
        for (FurtherChoice& choice : choices) {
            // The first bringer keeps the mark, so the chosen size goes before the ticked ones.
            if (!choice.brought_by.empty() || choice.section == bringer) continue;
            // The search starts at the second element, so a set must hold at least one.
            if (std::find(set.begin() + 1, set.end(), choice.section) == set.end()) continue;
            const std::string name = stored.GetProfileString(bringer, "Name");
            // An empty brought_by means "not brought", so a bringer without a name still needs
            // some text here.
            choice.brought_by = name.empty() ? "this size" : name;
        }
    }
    return choices;
}

std::vector<std::string> run_sections(const std::string& section, const std::vector<FurtherChoice>& choices) {
    std::vector<std::string> sections{section};
    for (const FurtherChoice& choice : choices) {
        if (choice.ticked) sections.push_back(choice.section);
    }
    return sections;
}

}  // namespace scalora
