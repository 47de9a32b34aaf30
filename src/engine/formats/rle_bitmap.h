// A reader of its own for BMP files whose pixels are run-length encoded
// (RLE8 and RLE4). The image library refuses valid ones, such as those
// ImageMagick writes, and makes up pixels for ones that end early; this
// reader takes the first and refuses the second. It works on the file's
// bytes in memory and checks every offset and run against them.
#pragma once

#include "engine/pixels/bitmap.h"

#include <string_view>

namespace scalora {

enum class RleStatus {
    not_rle,  // not a BMP with RLE8 or RLE4 pixels: for the image library
    ok,
    damaged,    // the header, the palette or the runs do not hold together
    too_large,  // a side above largest_side, or too many pixels
};

struct RleImage {
    RleStatus status = RleStatus::not_rle;
    Bitmap bitmap;  // set exactly when status is ok: 8 bits for RLE8, 4 bits for RLE4, with the file's palette
};

// Whether the first bytes of a file (at least 34) say it is a BMP with RLE8
// or RLE4 pixels, so that only those files are read whole.
bool is_rle_bmp(std::string_view start);

// Decodes `file`, the whole content of a BMP file. The runs must reach the
// last row: a stream that ends (or says it ends) before that is damaged, as
// is a run that asks for bytes beyond the file.
RleImage read_rle_bmp(std::string_view file);

}  // namespace scalora
