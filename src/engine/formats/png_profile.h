// The ICC colour profile of a PNG (its iCCP chunk), which the image library
// decodes past without handing it on. libpng reads it, from the file's bytes,
// so that a PNG's colours are managed as a JPEG's are.
#pragma once

#include <string>
#include <string_view>

namespace scalora {

// The profile's bytes, as libpng gives them once it has checked the chunk;
// empty when the file has none, or one that libpng refuses.
std::string png_colour_profile(std::string_view file);

}  // namespace scalora
