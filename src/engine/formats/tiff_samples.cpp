/*
 * Decodes the current page one chunk (strip or tile) at a time and spreads the samples into a
 * single array, a pixel's samples side by side whether the file stores them together or in planes.
 * read_tiff_samples checks the facts, sizes the array, then loops over planes, chunks, rows and
 * columns, with sample_at unpacking each value. The facts must come from the directory that is
 * current in the file, because libtiff reads chunks from that one.
 */
#include "engine/formats/tiff_samples.h"

#include <algorithm>
#include <cstring>

namespace scalora {

namespace {

// One sample of `bits` at bit `position` of a decoded chunk: whole bytes and
// 16-bit words as libtiff leaves them (in the machine's order), narrower and
// odd widths as a stream of bits, the first in the highest.
std::uint16_t sample_at(const unsigned char* chunk, std::uint64_t position, int bits) {
    if (bits == 8) return chunk[position / 8];
    if (bits == 16) {
        std::uint16_t value = 0;
        std::memcpy(&value, chunk + position / 8, sizeof value);
        return value;
    }
    std::uint32_t value = 0;
    for (int bit = 0; bit < bits; ++bit, ++position) {
        // With 12 bits and bytes AB CD EF, position 0 gives 0xABC; position 12 starts at byte 1
        // with a shift of 3, the low half of CD, and gives 0xDEF.
        value = (value << 1) | ((chunk[position / 8] >> (7 - position % 8)) & 1U);
    }
    return static_cast<std::uint16_t>(value);
}

}  // namespace

std::optional<TiffSamples> read_tiff_samples(LibtiffFile& file, const TiffPageFacts& facts, std::string& cause) {
    TIFF* tiff = file.get();
    // Sixteen bits is the most a stored value holds. Signed samples keep their bit pattern without
    // sign extension: a 12-bit -1 stays 0xFFF.
    if (facts.bits < 1 || facts.bits > 16 || facts.samples < 1 ||
        (facts.sample_format != SAMPLEFORMAT_UINT && facts.sample_format != SAMPLEFORMAT_INT)) {
        cause = "its samples are of a kind the program does not read";
        return std::nullopt;
    }
    TiffSamples samples;
    samples.width = facts.width;
    samples.height = facts.height;
    samples.channels = facts.samples;
    samples.bits = facts.bits;
    // Widening the first factor makes the whole product size_t; 50000 by 50000 pixels of 3 samples
    // would not fit 32 bits.
    samples.values.assign(std::size_t{facts.width} * facts.height * facts.samples, 0);

    // A single sample is laid out alike in both arrangements, so it takes the simpler path. Three
    // separate samples give 3 planes with 1 sample per chunk pixel.
    const bool separate = facts.planar == PLANARCONFIG_SEPARATE && facts.samples > 1;
    const int planes = separate ? facts.samples : 1;
    const int per_chunk = separate ? 1 : facts.samples;
    std::uint32_t chunk_width = facts.width;
    std::uint32_t chunk_height = facts.height;
    if (facts.tiled) {
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &chunk_width);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &chunk_height);
    } else {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &chunk_height);
        // Without the tag libtiff's default is the largest 32-bit number, meaning one strip for
        // the page. Cut to the page height, it cannot wrap `top` in the loop below.
        chunk_height = std::min(chunk_height, facts.height);
    }
    const tmsize_t chunk_size = facts.tiled ? TIFFTileSize(tiff) : TIFFStripSize(tiff);
    const tmsize_t row_size = facts.tiled ? TIFFTileRowSize(tiff) : TIFFScanlineSize(tiff);
    // A chunk side of zero would keep the loops below from ever advancing.
    if (chunk_width == 0 || chunk_height == 0 || chunk_size <= 0 || row_size <= 0) {
        cause = file.error().empty() ? "its strips or tiles are damaged" : file.error();
        return std::nullopt;
    }
    std::vector<unsigned char> chunk(static_cast<std::size_t>(chunk_size));
    for (int plane = 0; plane < planes; ++plane) {
        for (std::uint32_t top = 0; top < facts.height; top += chunk_height) {
            // A strip is as wide as the page, so this runs once per strip.
            for (std::uint32_t left = 0; left < facts.width; left += chunk_width) {
                const auto sample_plane = static_cast<std::uint16_t>(plane);
                const tmsize_t got = facts.tiled
                                         ? TIFFReadEncodedTile(tiff, TIFFComputeTile(tiff, left, top, 0, sample_plane),
                                                               chunk.data(), chunk_size)
                                         : TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, top, sample_plane),
                                                                chunk.data(), chunk_size);
                if (got < 0) {
                    cause = file.error().empty() ? "libtiff could not decode it" : file.error();
                    return std::nullopt;
                }
                // Tiles at the right and bottom edges are stored full size with padding, and only
                // the part on the page is copied: on a page 100 wide with tiles of 64, the second
                // tile gives 36 columns.
                const std::uint32_t rows = std::min(chunk_height, facts.height - top);
                const std::uint32_t columns = std::min(chunk_width, facts.width - left);
                for (std::uint32_t row = 0; row < rows; ++row) {
                    // Rows start on whole bytes, and positions count bits. A strip row of 5
                    // one-bit pixels takes one byte, so row 1 starts at bit 8, not 5.
                    const std::uint64_t row_start = std::uint64_t{row} * static_cast<std::uint64_t>(row_size) * 8;
                    // A short last strip ends what was decoded; the rest stays 0.
                    if ((std::uint64_t{row} + 1) * static_cast<std::uint64_t>(row_size) >
                        static_cast<std::uint64_t>(got))
                        break;
                    for (std::uint32_t column = 0; column < columns; ++column) {
                        const std::size_t pixel = std::size_t{top + row} * facts.width + left + column;
                        for (int sample = 0; sample < per_chunk; ++sample) {
                            // For 3 interleaved samples of 12 bits, column 2 and sample 1 lie (2 *
                            // 3 + 1) * 12 = 84 bits into the row.
                            const std::uint64_t position =
                                row_start + (std::uint64_t{column} * per_chunk + sample) * facts.bits;
                            // A chunk of a separate plane holds one channel, so the plane's number
                            // says which.
                            const int channel = separate ? plane : sample;
                            samples.values[pixel * facts.samples + channel] =
                                sample_at(chunk.data(), position, facts.bits);
                        }
                    }
                }
            }
        }
    }
    return samples;
}

}  // namespace scalora
