/*
 * Reads the slots in order from the settings and keeps those with both a name and an option.
 */
#include "desktop/menu_sizes.h"

#include <algorithm>

namespace scalora {

namespace {

// Without the cast, a signed char would make UTF-8 bytes such as 0xC3 negative and count them as
// control characters.
bool is_control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

}  // namespace

std::vector<MenuSize> menu_sizes(const SettingsSnapshot& settings) {
    std::vector<MenuSize> sizes;
    for (int slot = 1; slot <= size_slot_count; ++slot) {
        const std::string section = slot_section(slot);
        MenuSize size{slot, settings.GetProfileString(section, "Name"),
                      settings.GetProfileString(section, "Cmdline Option")};
        if (size.name.empty() || size.option.empty()) continue;
        // An altered option would be a different one, so the size is dropped; a name is only shown
        // and can be mended.
        if (std::any_of(size.option.begin(), size.option.end(), is_control)) continue;
        std::replace_if(size.name.begin(), size.name.end(), is_control, ' ');
        sizes.push_back(std::move(size));
    }
    return sizes;
}

}  // namespace scalora
