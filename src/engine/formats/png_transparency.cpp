/*
 * Makes one grey level of a decoded picture transparent when the PNG bytes it came from ask for
 * it. The bitmap is tested first, and only an 8-bit grey ramp leads to a walk through the chunks,
 * from the header to the transparency chunk. The sample found there is scaled to 8 bits and
 * becomes the single zero in an otherwise opaque table. Whenever a test fails, the bitmap keeps
 * the transparency it had.
 */
#include "engine/formats/png_transparency.h"

#include "engine/formats/memory_streambuf.h"

#include <array>
#include <cstdint>
#include <istream>
#include <optional>

namespace scalora {

namespace {

std::uint32_t big_endian_32(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           bytes[3];
}

struct NarrowGrey {
    int bit_depth = 0;
    unsigned transparent_sample = 0;
};

// The bit depth and transparent sample of a grey PNG below 8 bits that has
// a transparency chunk; nothing for any other file. Only the chunks before
// the pixel data are read.
std::optional<NarrowGrey> narrow_grey_with_transparency(std::string_view content) {
    MemoryStreambuf buffer(content);
    std::istream file(&buffer);
    std::array<unsigned char, 8> signature{};
    if (!file.read(reinterpret_cast<char*>(signature.data()), signature.size())) return std::nullopt;
    if (signature != std::array<unsigned char, 8>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}) return std::nullopt;
    NarrowGrey grey;
    // A file with neither a transparency chunk nor pixel data among its first 64 chunks is given
    // up.
    for (int chunks = 0; chunks < 64; ++chunks) {
        std::array<unsigned char, 8> head{};
        if (!file.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
        const std::uint32_t length = big_endian_32(head.data());
        const std::string type(reinterpret_cast<const char*>(head.data()) + 4, 4);
        if (type == "IHDR" && length == 13) {
            std::array<unsigned char, 13> header{};
            if (!file.read(reinterpret_cast<char*>(header.data()), header.size())) return std::nullopt;
            if (header[9] != 0 || header[8] >= 8) return std::nullopt;  // only grey below 8 bits
            grey.bit_depth = header[8];
            file.seekg(4, std::ios::cur);  // the CRC
        } else if (type == "tRNS" && length == 2 && grey.bit_depth > 0) {
            std::array<unsigned char, 2> sample{};
            if (!file.read(reinterpret_cast<char*>(sample.data()), sample.size())) return std::nullopt;
            grey.transparent_sample = (sample[0] << 8) | sample[1];
            // A sample that the bit depth cannot hold is refused, which also keeps the later table
            // index in range: at 4 bits, 16 would give 16 * 255 / 15 = 272, past the 256 entries.
            if (grey.transparent_sample >= (1u << grey.bit_depth)) return std::nullopt;
            return grey;
        } else if (type == "IDAT" || type == "IEND" || grey.bit_depth == 0) {
            return std::nullopt;  // the chunk comes before the pixels, after the header
        } else {
            // The length counts only the chunk's data, so 4 more bytes skip its CRC.
            file.seekg(static_cast<std::streamoff>(length) + 4, std::ios::cur);
        }
    }
    return std::nullopt;
}

// Entry i must be the grey i throughout, because the transparency table is indexed by pixel value
// and the caller looks up a grey level in it.
bool is_grey_ramp(FIBITMAP* bitmap) {
    if (FreeImage_GetImageType(bitmap) != FIT_BITMAP || FreeImage_GetBPP(bitmap) != 8) return false;
    const RGBQUAD* palette = FreeImage_GetPalette(bitmap);
    for (int i = 0; i < 256; ++i) {
        if (palette[i].rgbRed != i || palette[i].rgbGreen != i || palette[i].rgbBlue != i) return false;
    }
    return true;
}

}  // namespace

void mend_narrow_grey_transparency(FIBITMAP* bitmap, std::string_view content) {
    if (bitmap == nullptr || !is_grey_ramp(bitmap)) return;
    const std::optional<NarrowGrey> grey = narrow_grey_with_transparency(content);
    if (!grey) return;
    const unsigned widest = (1u << grey->bit_depth) - 1;
    std::array<BYTE, 256> table{};
    table.fill(255);
    // Sample 5 of a 4-bit picture is the grey 5 * 255 / 15 = 85; sample 2 of a 2-bit one is 2 *
    // 255 / 3 = 170.
    table[grey->transparent_sample * 255 / widest] = 0;
    FreeImage_SetTransparencyTable(bitmap, table.data(), static_cast<int>(table.size()));
}

}  // namespace scalora
