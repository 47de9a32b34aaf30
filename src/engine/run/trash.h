// The desktop Trash, laid out as freedesktop.org desktops share it: an original
// about to be replaced is hard-linked into the Trash of its own file system
// first, with its .trashinfo, so the file manager can restore it. A link
// costs no copy, and the replacement's rename stays atomic.
#pragma once

#include <optional>
#include <string>

namespace scalora {

// An original linked into a Trash: where its two entries are, so that they
// can be taken back when the replacement does not happen after all.
struct TrashedOriginal {
    std::string file;  // in files/
    std::string info;  // in info/
};

// Links `file` into the Trash of its file system: $XDG_DATA_HOME/Trash
// (~/.local/share/Trash) on the home file system, $topdir/.Trash-$uid on
// any other; nothing when no Trash can take it.
std::optional<TrashedOriginal> link_into_trash(const std::string& file);

// Takes the entries back out of the Trash.
void take_back(const TrashedOriginal& trashed);

}  // namespace scalora
