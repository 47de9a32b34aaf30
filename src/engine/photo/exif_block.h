// The orientation in a raw Exif block, the bytes of a JPEG's APP1 segment:
// the optional "Exif\0\0" header, then a TIFF structure. It is read here,
// by hand, from the segment that the JPEG header reader already holds,
// because the orientation must be known before the reduced decode is
// chosen, for every JPEG, whatever its metadata mode: on a camera's 12
// megapixel photograph this takes under a microsecond, where Exiv2 takes
// some 30 on the same bytes and most of a millisecond opening the file
// (bench/orientation_speed). Every other use of Exif goes through Exiv2.
// Every offset is checked against the block.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace scalora {

// The Orientation of the block's first directory, or nothing when it has
// none or the block cannot be walked.
std::optional<std::uint16_t> exif_block_orientation(const std::string& block);

}  // namespace scalora
