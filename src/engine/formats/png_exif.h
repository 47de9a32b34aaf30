// The Exif of a PNG, read from its bytes: from its eXIf chunk, which PNG has
// had since 1.5 and which libpng reaches only after the pixels when it
// follows them, or else from the "Raw profile type exif" text that
// ImageMagick (and exiftool, reading) kept it in before: a JPEG's APP1 bytes
// in hex, in a tEXt, zTXt or iTXt chunk. The image library reads neither,
// so a PNG's orientation is taken from here, for the planned sides as for
// the decoded bitmap; its tags themselves are read with Exiv2, as for a JPEG.
#pragma once

#include "engine/pixels/bitmap.h"

#include <optional>
#include <string>
#include <string_view>

namespace scalora {

struct PngExif {
    std::optional<std::string> tiff;  // the TIFF structure, without an "Exif\0\0" header
    // Whether nothing later in the file could change what was found: an
    // eXIf chunk was found, or every chunk up to IEND was seen.
    bool settled = false;
};

// The Exif of the PNG whose bytes (or first bytes) are `file`. A chunk that
// is damaged, cut short, not of Exif or that inflates beyond a megabyte is
// passed over.
PngExif read_png_exif(std::string_view file);

// The orientation the Exif of `prefix`, the first bytes of a PNG, gives: 1
// to 8, 1 when the file has none; nothing when it may lie beyond the prefix.
std::optional<int> png_declared_orientation(std::string_view prefix);

// Gives `bitmap`, decoded from the PNG `file`, the orientation of its Exif,
// where the library's JPEG decoder would leave a JPEG's.
void carry_png_orientation(FIBITMAP* bitmap, std::string_view file);

}  // namespace scalora
