// Reading and editing a raw Exif block, the bytes of a JPEG's APP1 segment that the
// image library keeps and writes back unchanged into a saved JPEG: the
// optional "Exif\0\0" header, then a TIFF structure. Changes to the library's
// parsed tags do not reach a saved JPEG, so what must change in it is changed
// here. Every offset is checked against the block; a block that cannot be
// walked is left as it is and the edit reports failure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace scalora {

// The Orientation of the block's first directory, or nothing when it has
// none or the block cannot be walked.
std::optional<std::uint16_t> exif_block_orientation(std::string block);

// Sets the Orientation of the block's first directory to `value`. When it
// changes, the thumbnail directory that follows is unlinked too: its small
// picture shows the stored pixels, which are not the pixels written any more.
// True when the block has no Orientation or it was set.
bool set_exif_block_orientation(std::string& block, std::uint16_t value);

// Removes the GPS directory: its pointer leaves the first directory, and the
// bytes of the directory and of its values are zeroed, so no position is
// left in the block. True when the block had none or it was removed.
bool remove_exif_block_gps(std::string& block);

}  // namespace scalora
