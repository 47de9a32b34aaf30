// Which picture of an icon file to read. An icon holds the same picture at
// several sizes and depths; the directory's own numbers are often 0 or
// wrong, so each entry's size and depth are taken from the entry's header.
#pragma once

#include <FreeImage.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace scalora {

struct IconEntry {
    int index = 0;  // in the directory, from 0
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    unsigned bits = 0;         // a pixel's, all channels together
    std::uint64_t offset = 0;  // of the entry's picture in the file
    bool png = false;
};

// The largest entry of `file`, the whole content of an icon
// file, and among entries of the same size the deepest; the first of equals.
// Nothing when the directory or an entry's header does not lie inside the
// file.
std::optional<IconEntry> best_icon_entry(std::string_view file);

// Sets the alpha of `bitmap`, the 32-bit bitmap decoded from `entry` (a
// bitmap entry, not a PNG), from the entry's AND mask when no pixel has any
// alpha: such icons keep their transparency in the mask alone. False when
// nothing was changed.
bool apply_and_mask(FIBITMAP* bitmap, std::string_view file, const IconEntry& entry);

}  // namespace scalora
