// The Exif orientation: how the stored pixels are to be turned to show the
// picture as it was taken. Cameras and phones store a portrait photograph on
// its side and say so in this tag; the program turns the pixels themselves,
// so every size is worked out, and every output written, as the picture is
// seen.
#pragma once

#include "engine/pixels/bitmap.h"
#include "engine/pixels/target_size.h"

#include <cstdint>
#include <string>

namespace scalora {

// The orientation a bitmap's Exif gives, 1 to 8; 1 when it has none or an
// invalid one.
int exif_orientation(FIBITMAP* bitmap);

// Whether the orientation turns the picture a quarter (5 to 8), so that its
// seen width is its stored height.
bool swaps_sides(int orientation);

// The seen size of a picture stored at `stored` under `orientation`.
ImageSize oriented_size(ImageSize stored, int orientation);

// The bitmap turned and mirrored as `orientation` asks, its metadata kept,
// and its Exif orientation set to 1 when it had one. Null when the library
// cannot turn it.
Bitmap apply_orientation(Bitmap bitmap, int orientation);

// Sets the Exif orientation the bitmap carries to 1, where it has one.
void reset_exif_orientation(FIBITMAP* bitmap);

// Gives the bitmap an Exif orientation, as the library's JPEG decoder
// leaves a JPEG's, for a decoder that reads none; false when the library
// refuses the tag.
bool set_exif_orientation(FIBITMAP* bitmap, int orientation);

}  // namespace scalora
