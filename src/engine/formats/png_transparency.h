// The transparent grey of a PNG of 1, 2 or 4 bits per sample. The library
// widens such a picture to 8 bits but marks the stored sample, not the
// widened one, as transparent, so the wrong grey (or none) disappears.
#pragma once

#include "engine/pixels/bitmap.h"

#include <string>
#include <string_view>

namespace scalora {

// Marks, in `bitmap` decoded from the PNG at `path`, the grey that the
// file's transparency chunk names, widened as the pixels were. Leaves every
// other picture as it is.
void mend_narrow_grey_transparency(FIBITMAP* bitmap, std::string_view content);

}  // namespace scalora
