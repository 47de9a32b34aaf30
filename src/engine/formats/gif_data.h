// Whether a GIF image's LZW data holds all of its pixels. The image library
// decodes a GIF whose data ends early by making up the rest, so the codes are
// followed here (counting pixels, storing none) before it is asked to.
#pragma once

#include <cstdint>
#include <istream>

namespace scalora {

// `data` stands at the first data sub-block of an image (just after its LZW
// code size, `code_size`, from 1 to 11). True when the codes yield at least
// `pixels` pixels before the end code, the end of the sub-blocks or of the
// stream; false when they stop short or hold a code that cannot occur.
bool gif_data_covers(std::istream& data, int code_size, std::uint64_t pixels);

}  // namespace scalora
