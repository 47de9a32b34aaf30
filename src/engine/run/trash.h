// The desktop Trash, laid out as freedesktop.org desktops share it: a file
// about to be replaced is hard-linked into the Trash of its own file system
// first, with its .trashinfo, so the file manager can restore it. A link
// costs no copy, and the replacement's rename stays atomic.
#pragma once

#include <optional>
#include <string>

namespace scalora {

// A file linked into a Trash: where its two entries are, so that they can be
// taken back when the replacement does not happen after all.
struct TrashedOriginal {
    std::string file;  // in files/
    std::string info;  // in info/
};

// The entries of a file linked into a Trash, or why no Trash could take it.
struct TrashAttempt {
    std::optional<TrashedOriginal> trashed;
    std::string failure;  // which Trash, and the system's cause
};

// Links `file` into the Trash of its file system: $XDG_DATA_HOME/Trash
// (~/.local/share/Trash) on the home file system; on any other, at its top
// folder, .Trash/$uid when .Trash is a real folder with the sticky bit and
// $uid in it a real folder of the user's, else .Trash-$uid, which must be a
// real folder of the user's (made when missing). No link is ever followed to
// a Trash there: another user could have planted it.
TrashAttempt link_into_trash(const std::string& file);

// Takes the entries back out of the Trash.
void take_back(const TrashedOriginal& trashed);

}  // namespace scalora
