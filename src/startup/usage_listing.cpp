/*
 * Builds the short and the long help listing as strings and prints neither. The short one is made
 * from the size options in the settings, so it follows the user's own sizes. The long one starts
 * with the short one and adds fixed tables of switches and size keys, then the exit statuses. Both
 * end without a line end, which the caller adds.
 */
#include "startup/usage_listing.h"

#include "engine/run/core.h"
#include "profiles/settings.h"
#include "profiles/file_io.h"

#include <string_view>

namespace scalora {

std::string usage_text(const Settings& settings) {
    const std::string nl = line_end;
    std::string text = "Scalora - Image resizer" + nl + nl;
    text += "You currently have the following options set to resize images: " + nl;
    // Taken once before the loop, so that all slots are read from the same snapshot.
    const SettingsSnapshot stored = settings.snapshot();
    // Slots count from 1, and the last one is included.
    for (int slot = 1; slot <= size_slot_count; ++slot) {
        const std::string section = slot_section(slot);
        const std::string option = stored.GetProfileString(section, "Cmdline Option");
        // A slot without an option has nothing to type on the command line, so it gets no line.
        if (option.empty()) continue;
        // The line end leads each entry instead of closing it, so the text after the loop starts
        // with its own.
        text += nl + "\t" + option + "\t" + stored.GetProfileString(section, "Description");
    }
    text += nl + nl + "You can also specify the size.. eg; 200x400" + nl + nl;
    text += "Follow the size option with a folder or image file name..." + nl + "\tscalora2  -t  abc.jpg";
    text += nl + "\tscalora2  -w  my_folder";
    text += nl + "\tscalora2  400x600  photo.jpg";
    text += nl + nl + "Run the Scalora tool to set your own custom size options.";
    return text;
}

std::string help_text(const Settings& settings) {
    const std::string nl = line_end;
    struct Switch {
        std::string_view spellings, what;
    };
    // These rows are only text: a switch added to or renamed in the command line's parsing has to
    // be changed here by hand.
    constexpr Switch switches[] = {
        {"/SILENT -SILENT", "hush the messages about the pictures"},
        {"/FORCE -FORCE", "replace outputs that are there already"},
        {"/RECURSE -RECURSE --recursive", "resize the folders below a folder too"},
        {"/DRYRUN -DRYRUN --dry-run", "print the plan, write nothing"},
        {"--", "end the switches: the rest are targets"},
    };
    std::string text = usage_text(settings) + nl + nl;
    text += "Switches, before the size or right after it, in any number and order:" + nl;
    for (const Switch& one : switches) {
        std::string line = "\t" + std::string(one.spellings);
        // Pads with blanks so the explanations line up. The tab counts as one character, so the
        // longest spellings take 30 of the 32. A resize also cuts: spellings of more than 31
        // characters would lose their end.
        line.resize(32, ' ');
        text += line + std::string(one.what) + nl;
    }
    text += nl + "A size such as 400x600 is the height first: 400 pixels high, 600 wide." + nl;
    text += nl + "Several size options, one after another, write each picture in every size," + nl;
    text += "reading it once:" + nl + "\tscalora2  -s  -l  -t  my_folder" + nl;
    text += "A size whose settings hold With=-l -t writes those sizes too, whenever it is used." + nl;
    // The keys of a size section that change how its files are written; the
    // window's size editor offers each of them.
    struct Key {
        std::string_view name, values;
    };
    constexpr Key keys[] = {
        {"Quality", "1..100, the JPEG quality; empty for the default"},
        {"Enlarge", "No keeps a smaller picture at its own size"},
        {"Metadata", "Keep, No location or None"},
        {"Filter", "Bilinear or Lanczos (sharper downscale)"},
        {"Sharpen", "No, Light or Strong, after a downscale"},
        {"Progressive", "Yes writes progressive JPEGs"},
        {"Subsampling", "444, 422 or 420: the JPEG's colour detail"},
        {"KeepDate", "Yes gives each file its input's date"},
        {"MaxKB", "the most kilobytes a file may take"},
        {"Fit", "Stretch, Crop or Pad: how a fixed size is filled"},
        {"Gravity", "Centre or Attention (the most detailed part): what a crop keeps"},
        {"Background", "#rrggbb or transparent, around a padded picture"},
        {"With", "the options of other sizes made in the same run, such as -l -t"},
    };
    text += nl + "The keys of a size in the settings file, besides its sides, format and folder:" + nl;
    for (const Key& key : keys) {
        std::string line = "\t" + std::string(key.name) + "=";
        // The same padding, to 16: tab, name and "=" take 13 for "Subsampling", leaving three
        // blanks. A name of 14 characters would touch its explanation, and a longer one would lose
        // its "=".
        line.resize(16, ' ');
        text += line + std::string(key.values) + nl;
    }
    text += nl + "\tscalora2 --version\tprints the version" + nl;
    // Repeats in words the values of exit_status in command_line.h, so the two must change
    // together.
    text += nl + "Exit status: 0 when every picture was handled (an output that was kept" + nl;
    text += "counts), 1 when any could not be resized, 2 for a bad command line.";
    return text;
}

}  // namespace scalora
