// Writing AVIF through libheif's AV1 encoder (aom). The file is a function
// of the bitmap and the output options alone, so it can be made again at
// another quality.
#pragma once

#include "engine/records/image_job.h"
#include "engine/formats/own_encoding.h"

#include <FreeImage.h>

namespace scalora {

// The quality AVIF is written at when the options name none, as libvips'
// heifsave, and the AV1 encoder's speed (0 slowest to 9 fastest): 6 keeps
// a folder run within a few times the same run to JPEG.
inline constexpr int default_avif_quality = 60;
inline constexpr int avif_encoder_speed = 8;

// `bitmap` (24 or 32 bits, or RGB16/RGBA16) as an AVIF at the options'
// quality: 8 bits 4:2:0, or 10 bits 4:2:2 for 16-bit channels; alpha kept; the
// bitmap's ICC profile written as a `prof` colour box beside the `nclx`
// one, else sRGB said in `nclx`; the Exif and XMP it carries
// (bitmap_metadata.h) written as the image's metadata items.
OwnEncoding encode_avif(FIBITMAP* bitmap, const OutputOptions& options);

}  // namespace scalora
