// Exif and colour profiles put on a bitmap the way FreeImage's JPEG decoder
// leaves them, so that decoders outside the library hand on the same
// metadata as a JPEG does: the raw Exif block under FIMD_EXIF_RAW (which the
// JPEG encoder writes back as it is) and the ICC profile as the bitmap's own.
#pragma once

#include <FreeImage.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace scalora {

// The TIFF structure of an Exif block as HEIF stores it: a 4-byte big-endian
// offset to the TIFF header, then the data. Nothing when the block is too
// short or its offset points outside it.
std::optional<std::string> exif_of_heif_block(std::span<const std::uint8_t> block);

// Sets the Orientation tag of the first directory to 1 (upright), where the
// tag exists: for pixels that were already turned as the tag said. False
// when the TIFF structure cannot be walked (then nothing is changed).
bool set_orientation_upright(std::string& tiff);

// Puts the Exif data (a TIFF structure) on the bitmap as FreeImage keeps a
// JPEG's raw Exif block: "Exif\0\0" and then the TIFF structure.
bool attach_exif(FIBITMAP* bitmap, const std::string& tiff);

// Puts an XMP packet on the bitmap where the library keeps a JPEG's.
bool attach_xmp(FIBITMAP* bitmap, const std::string& packet);

// What attach_exif and attach_xmp put on the bitmap, for an encoder that
// writes them into its own boxes: the TIFF structure of the Exif (without
// "Exif\0\0"), and the XMP packet; "" for none.
std::string attached_exif(FIBITMAP* bitmap);
std::string attached_xmp(FIBITMAP* bitmap);

// Gives the bitmap the ICC profile.
bool attach_icc_profile(FIBITMAP* bitmap, std::span<const std::uint8_t> profile);

}  // namespace scalora
