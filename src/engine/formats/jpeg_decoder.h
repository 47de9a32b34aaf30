// Colour and grey JPEGs decoded by libjpeg itself, straight from the file's
// bytes in memory. The image library's own JPEG reader asks for its input
// 4 KB at a time, parses every Exif tag and decodes the Exif thumbnail, and
// swaps red and blue in a pass of its own; for a reduced decode that is a
// sixth of the time. The bitmap is the one the library would give: the
// same decoder settings and samples, the colour profile, the comment, the
// resolution and the Exif orientation on it as the library puts them.
#pragma once

#include "engine/pixels/bitmap.h"

#include <string_view>

namespace scalora {

struct JpegDecoded {
    // False for a kind left to the image library: CMYK and YCCK, and any
    // colour space other than grey, YCbCr and RGB.
    bool taken = false;
    // Null when the file could not be decoded; the decoder's words for why
    // went to the library's message watch of this thread, as the library's
    // own would.
    Bitmap bitmap;
};

// Decodes at 1/`scale` (1, 2, 4 or 8) of its sides; `orientation` is the
// one its header declares.
JpegDecoded decode_jpeg(std::string_view content, int scale, int orientation);

}  // namespace scalora
