// Writing JPEG XL through libjxl. The file is a function of the bitmap and
// the output options alone, so it can be made again at another quality.
#pragma once

#include "engine/formats/own_encoding.h"
#include "engine/records/image_job.h"

#include <FreeImage.h>

namespace scalora {

// The quality JPEG XL is written at when the options name none, as libvips'
// jxlsave; at 100 it is written lossless.
inline constexpr int default_jxl_quality = 75;

// The Butteraugli distance libjxl aims at for a quality of 1 to 99, as
// libvips' jxlsave and cjxl make it of a JPEG-like quality.
double jxl_distance(int quality);

// `bitmap` (24 or 32 bits, or RGB16/RGBA16) as a JPEG XL at the options'
// quality, lossless at 100; alpha kept; the bitmap's ICC profile kept, else
// sRGB; the Exif and XMP it carries (bitmap_metadata.h) in boxes of their own.
OwnEncoding encode_jxl(FIBITMAP* bitmap, const OutputOptions& options);

}  // namespace scalora
