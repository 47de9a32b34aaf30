// What a written picture says about itself, beyond its pixels: the metadata
// the library carried over from the input, trimmed to the size's metadata
// mode, with the orientation upright since the pixels have been turned.
#pragma once

#include "engine/photo/photo_options.h"

#include <FreeImage.h>

#include <string>

namespace scalora {

// Applies `mode` to the metadata of `bitmap`, the bitmap about to be saved:
// keep: all of it, its orientations (Exif, raw Exif and XMP) set to 1;
// no_location: the same without the GPS directory, and without GeoTIFF tags
//   and an XMP packet that names a GPS position;
// none: no metadata at all.
void apply_metadata_mode(FIBITMAP* bitmap, MetadataMode mode);

// An XMP packet with its tiff:Orientation, in either of its two spellings,
// set to 1.
std::string xmp_with_upright_orientation(std::string packet);

// Whether an XMP packet names a GPS position.
bool xmp_names_location(const std::string& packet);

}  // namespace scalora
