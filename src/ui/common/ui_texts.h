// Texts that the windowed program shows in its own boxes and hints, kept
// together so that they are read and changed in one place.
#pragma once

#include "profiles/file_io.h"

#include <string>
#include <string_view>
#include <vector>

namespace scalora::texts {

// The question Restore asks before it replaces every size; it names all
// that the default settings file resets besides.
inline const std::string restore_question =
    std::string("Replace all sizes with the default sizes?") + line_end + line_end +
    "This also resets the one-off size of Resize, the sample picture and the folder the file dialogs open in.";

// A settings write that failed: nothing was saved, and where it should have gone.
inline std::string settings_not_saved(const std::string& settings_file) {
    return std::string("The settings could not be saved.") + line_end + line_end +
           "The settings file cannot be written:" + line_end + "   " + settings_file;
}

// The desktop could not open an address (a web page or an e-mail address).
inline std::string address_not_opened(const std::string& address) {
    return std::string("No program on this desktop could open the address:") + line_end + line_end + "   " + address;
}

// The desktop could not open a folder (Open folder after a run).
inline std::string folder_not_opened(const std::string& folder) {
    return std::string("No file manager on this desktop could open the folder:") + line_end + line_end + "   " + folder;
}

// A help page that is not where the program expects it.
inline std::string help_page_missing(const std::string& page) {
    return std::string("The help page could not be found:") + line_end + line_end + "   " + page;
}

// The size editor's quality box holds something other than a quality.
inline constexpr const char* bad_quality =
    "The JPEG quality must be a whole number from 1 to 100. Leave the box empty for the default quality.";

// A size box of the editor that does not hold a size that can be used.
inline std::string size_out_of_range(std::string_view field, int lowest, int highest) {
    return "The " + std::string(field) + " must be a whole number from " + std::to_string(lowest) + " to " +
           std::to_string(highest) + ".";
}

// The specific folder option chosen without a folder.
inline constexpr const char* no_specific_folder =
    "Give the folder for the resized images: type it, or choose it with Browse.";

// A format word that is not one the program writes.
inline std::string bad_format(const std::vector<std::string>& words) {
    std::string text = "Choose the image format from the list:";
    for (std::size_t i = 0; i < words.size(); ++i) text += (i == 0 ? " " : ", ") + words[i];
    return text + ".";
}

// Why Add of the Custom Sizes dialog is greyed.
inline constexpr const char* all_slots_in_use = "All ten sizes are in use: delete one to add another.";

// The hint of the resize panel while it waits for a choice.
inline constexpr const char* drop_hint = "or drop images or a folder here";

// What the program was started with, until a size is picked: the first
// file or folder and how many more.
inline std::string opened_hint(const std::string& first, int count) {
    std::string hint = "Chosen: " + first;
    if (count > 1) hint += " and " + std::to_string(count - 1) + " more";
    return hint + ". Pick a size from the menu bar.";
}

// Dropped things of which nothing can be resized.
inline constexpr const char* nothing_to_drop = "Nothing dropped here can be resized: drop image files or folders.";

// Files and folders chosen together: "Resize 2 images and 2 folders: /a/trip, /a/work".
inline std::string mixed_target(std::size_t files, const std::vector<std::string>& folders, bool with_subfolders) {
    std::string caption = "Resize ";
    if (files > 0) caption += std::to_string(files) + (files == 1 ? " image and " : " images and ");
    caption += std::to_string(folders.size()) + (folders.size() == 1 ? " folder" : " folders");
    if (with_subfolders) caption += " with their subfolders";
    for (std::size_t i = 0; i < folders.size(); ++i) caption += (i == 0 ? ": " : ", ") + folders[i];
    return caption;
}

// The status line of the panel after a run: what became of the images, and
// where the written ones went ("12 images written, 0 kept, 1 failed - in
// /home/x/pics/web_small"), or into how many folders when several. Outputs
// skipped because another size writes their file are counted as the plan
// line counts them, when there are any ("2 skipped").
inline std::string run_status(int written, int kept, int failed, int skipped, bool stopped,
                              std::string_view output_folder, int folders = 1) {
    std::string status = std::to_string(written) + (written == 1 ? " image" : " images") + " written, " +
                         std::to_string(kept) + " kept, " + std::to_string(failed) + " failed";
    if (skipped > 0) status += ", " + std::to_string(skipped) + " skipped";
    if (stopped) status += ", stopped";
    if (folders > 1) {
        status += " - in " + std::to_string(folders) + " folders";
    } else if (!output_folder.empty()) {
        status += std::string(" - in ") + std::string(output_folder);
    }
    return status;
}

// The line under the chosen target before Ok: what the run would do with
// the outputs ("Planned: 3 to write, 1 to replace, 2 to keep"), with those
// the window will ask about and those it will skip when there are any.
inline std::string plan_status(int written, int replaced, int kept, int asked, int skipped) {
    std::string status = "Planned: " + std::to_string(written) + " to write, " + std::to_string(replaced) +
                         " to replace, " + std::to_string(kept) + " to keep";
    if (asked > 0) status += ", " + std::to_string(asked) + " to ask about";
    if (skipped > 0) status += ", " + std::to_string(skipped) + " to skip";
    return status;
}

// The heading of the list of a run's failures: the images that could not be
// resized, the outputs skipped for a clash and those written without their
// metadata, each counted when there are any.
inline std::string failures_heading(int failed, int skipped, int without_metadata = 0) {
    std::vector<std::string> parts;
    if (failed > 0)
        parts.push_back(std::to_string(failed) + (failed == 1 ? " image" : " images") + " could not be resized");
    if (skipped > 0)
        parts.push_back(std::to_string(skipped) + (skipped == 1 ? " output was" : " outputs were") + " skipped");
    if (without_metadata > 0) {
        parts.push_back(std::to_string(without_metadata) + (without_metadata == 1
                                                                ? " output was written without its metadata"
                                                                : " outputs were written without their metadata"));
    }
    std::string heading;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) heading += i + 1 == parts.size() ? " and " : ", ";
        heading += parts[i];
    }
    return heading + ":";
}

}  // namespace scalora::texts
