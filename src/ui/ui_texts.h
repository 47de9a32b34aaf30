// Texts that the windowed program shows in its own boxes and hints, kept
// together so that they are read and changed in one place.
#pragma once

#include "profiles/file_io.h"

#include <string>

namespace scalora::texts {

// The question Restore asks before it replaces every size.
inline constexpr const char* restore_question = "Replace all sizes with the default sizes?";

// A settings write that failed: nothing was saved, and where it should have gone.
inline std::string settings_not_saved(const std::string& settings_file) {
    return std::string("The settings could not be saved.") + line_end + line_end +
           "The settings file cannot be written:" + line_end + "   " + settings_file;
}

// The desktop could not open an address (a web page or an e-mail address).
inline std::string address_not_opened(const std::string& address) {
    return std::string("No program on this desktop could open the address:") + line_end + line_end + "   " +
           address;
}

// A help page that is not where the program expects it.
inline std::string help_page_missing(const std::string& page) {
    return std::string("The help page could not be found:") + line_end + line_end + "   " + page;
}

// The hint of the resize panel while it waits for a choice.
inline constexpr const char* drop_hint = "or drop images or a folder here";

// Dropped things of which nothing can be resized.
inline constexpr const char* nothing_to_drop = "Nothing dropped here can be resized: drop image files or one folder.";

}  // namespace scalora::texts
