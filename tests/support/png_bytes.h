// PNG files put together byte by byte, for the chunks the image library's
// own writer never writes: a transparent colour in a grey or RGB picture,
// grey pictures of 1, 2 or 4 bits, a gamma chunk on any kind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace scalora::testing {

struct PngPicture {
    int width = 0;
    int height = 0;
    int bit_depth = 8;
    int colour_type = 0;                  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    std::vector<std::uint8_t> samples{};  // each row packed as stored, without its filter byte
    std::string palette{};                // PLTE: red, green, blue per entry
    std::string transparency{};           // tRNS as stored
    std::optional<double> gamma{};        // gAMA: the file's gamma, e.g. 1 / 2.2
};

// The picture as a PNG file (uncompressed deflate blocks, no filtering).
std::string png_file(const PngPicture& picture);

}  // namespace scalora::testing
