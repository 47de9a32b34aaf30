// A reader of its own for uncompressed BMP files with any of the Windows
// headers (the plain 40-byte one and its later forms, V2 to V5, which the
// image library refuses). It honours the channel masks of 16- and 32-bit
// files, takes a 32-bit file whose fourth byte is 0 everywhere as opaque,
// and hands on an embedded colour profile. It works on the file's bytes in
// memory and checks every offset against them before it reads.
#pragma once

#include "engine/pixels/bitmap.h"

#include <string_view>

namespace scalora {

enum class BmpStatus {
    not_own,  // not a BMP this reader takes: RLE, the old OS/2 header, or not a BMP at all
    ok,
    damaged,      // the header, the palette, the masks or the pixels do not hold together
    unsupported,  // a valid BMP of a kind not read here (JPEG or PNG inside, 64 bits a pixel)
    too_large,    // a side above largest_side, or too many pixels
};

struct BmpImage {
    BmpStatus status = BmpStatus::not_own;
    // Set exactly when status is ok: 1, 4 or 8 bits with the file's palette,
    // 24 bits, or 32 bits with straight alpha when the file has alpha.
    Bitmap bitmap;
};

// Whether the first bytes of a file (at least 34) say it is a BMP with a
// Windows header and pixels that are not run-length encoded.
bool is_own_bmp(std::string_view start);

// Decodes `file`, the whole content of a BMP file.
BmpImage read_bmp(std::string_view file);

}  // namespace scalora
