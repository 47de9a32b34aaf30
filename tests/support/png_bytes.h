// PNG files put together byte by byte, for the chunks the image library's
// own writer never writes: a transparent colour in a grey or RGB picture,
// grey pictures of 1, 2 or 4 bits, a gamma chunk on any kind; and the chunks
// of a PNG another program wrote, taken apart and put together again.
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

// One chunk as stored: its length, type, data and the CRC of type and data.
std::string png_chunk(const std::string& type, const std::string& data);

// A zlib stream of stored blocks holding `data`.
std::string zlib_stored(const std::string& data);

struct PngChunk {
    std::string type;
    std::string data;
};

// The chunks of a whole PNG file, in their order; as far as they go whole.
std::vector<PngChunk> png_chunks(const std::string& file);

// A PNG file of these chunks, each with its length and CRC worked out.
std::string png_of_chunks(const std::vector<PngChunk>& chunks);

// A profile as ImageMagick wrote it into a PNG's "Raw profile type NAME"
// text before PNG had chunks for Exif: its name, the length it declares and
// its bytes in hex, 36 to a line.
std::string raw_profile_text(const std::string& name, const std::string& bytes, std::size_t declared_length);

}  // namespace scalora::testing
