// The TIFF pages that the image library decodes wrongly or refuses, decoded
// through libtiff instead: signed samples (taken as a viewer shows them, the
// middle of their range grey), CMYK and CIELab (converted to sRGB through
// Little CMS, with the page's own CMYK profile when it has one), samples of
// 2, 12 or any other width up to 16 bits, planes stored apart, extra samples
// that are no alpha, and every page with an orientation: the library's RGBA
// path flips some of those by itself, so they are read as stored and turned
// by the program like any other picture.
#pragma once

#include "engine/formats/tiff_library.h"
#include "engine/pixels/bitmap.h"

#include <string>

namespace scalora {

// Whether a page of these facts is decoded here rather than by the image
// library.
bool libtiff_decodes(const TiffPageFacts& facts);

// The current page of `file`, pixels as stored (not turned by their
// orientation, associated alpha left associated); `profile` is its own ICC
// profile, used for CMYK. Without pixels when `header_only`, of the kind it
// would have. Null, with the cause, when it cannot be decoded.
Bitmap decode_with_libtiff(LibtiffFile& file, const TiffPageFacts& facts, const std::string& profile, bool header_only,
                           std::string& cause);

}  // namespace scalora
