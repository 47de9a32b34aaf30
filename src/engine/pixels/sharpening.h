// Sharpening after a downscale: an unsharp mask on luminance, so that edges
// gain contrast without colour fringes.
#pragma once

#include "engine/pixels/bitmap.h"

#include <string_view>

namespace scalora {

enum class Sharpening {
    none,    // the picture as the filter left it (the default)
    light,   // a little crisper, for photographs shown small
    strong,  // clearly crisper, for thumbnails
};

// The sharpening a size names ("No", "Light", "Strong", any letter case);
// none for an empty or unknown name.
Sharpening sharpening_named(std::string_view name);

// An unsharp mask on luminance, in place: each pixel's three colours move by
// the same amount, a share of how far its luminance stands from the
// luminance around it (blurred by a small Gaussian), so hue is kept; alpha
// is left alone. Works on 24- and 32-bit bitmaps and on 16-bit RGB and RGBA;
// other bitmaps are left as they are. False when memory ran out (the bitmap
// is then untouched).
bool sharpen(FIBITMAP* bitmap, Sharpening sharpening);

}  // namespace scalora
