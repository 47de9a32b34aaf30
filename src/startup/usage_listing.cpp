/*
 * Builds the help listing as one string: fixed opening lines, a tab-indented row for each size
 * slot that has a command-line option, then fixed examples of the other argument forms.
 */
#include "startup/usage_listing.h"

#include "engine/run/core.h"
#include "profiles/settings.h"
#include "profiles/file_io.h"

namespace scalora {

std::string usage_text(const Settings& settings) {
    const std::string nl = line_end;
    std::string text = "Scalora - Image resizer" + nl + nl;
    text += "You currently have the following options set to resize images: " + nl;
    // All slots are read from this one snapshot, so the rows belong to the same state of the
    // settings.
    const SettingsSnapshot stored = settings.snapshot();
    for (int slot = 1; slot <= size_slot_count; ++slot) {
        const std::string section = slot_section(slot);
        const std::string option = stored.GetProfileString(section, "Cmdline Option");
        // Without an option there is nothing to type for the slot, so even a filled-in description
        // does not list it.
        if (option.empty()) continue;
        text += nl + "\t" + option + "\t" + stored.GetProfileString(section, "Description");
    }
    text += nl + nl + "You can also specify the size.. eg; 200x400" + nl + nl;
    text += "Follow the size option with a folder or image file name..." + nl + "\tscalora2  -t  abc.jpg";
    text += nl + "\tscalora2  -w  my_folder";
    text += nl + "\tscalora2  400x600  photo.jpg";
    text += nl + nl + "Run the Scalora tool to set your own custom size options.";
    return text;
}

}  // namespace scalora
