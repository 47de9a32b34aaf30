/*
 * Picks a width and height out of the fixed fields of seven image formats, given no more than a
 * file's opening bytes. encoded_sides asks the format's home for a reader and calls it through a
 * pointer; the public functions at the end have the right signature for that, and each wraps the
 * bytes in a ByteReader for its private parser. Parsers test the signature and the presence of
 * bytes before reading fields, then hand their raw numbers to sides, where the range is checked.
 * Nothing is decoded and no state is kept between calls.
 */
#include "engine/formats/encoded_header.h"

#include "engine/formats/byte_reader.h"
#include "engine/formats/format_home.h"

namespace scalora {

namespace {

using Bytes = ByteReader;

// Both limits keep the casts to signed 32 bits exact: 0x7fffffff passes and 0x80000000 gives
// nothing. Zero is refused too, so a parser may leave a side it never found at 0.
std::optional<ImageSize> sides(std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff) return std::nullopt;
    return ImageSize{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
}

// Walks the segments after the two-byte start marker until the first frame header. A segment at 2
// with length 16 puts the next at 20, since the length counts its own two bytes but not the
// marker.
std::optional<ImageSize> jpeg_sides(const Bytes& in) {
    if (!in.starts_with("\xFF\xD8\xFF")) return std::nullopt;
    std::size_t at = 2;
    while (in.has(at, 4)) {
        if (in.byte(at) != 0xFF) return std::nullopt;
        const std::uint32_t marker = in.byte(at + 1);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const std::uint32_t length = in.be16(at + 2);
        // C4, C8 and CC lie in the frame range but are no frame headers: Huffman tables, a
        // reserved code and arithmetic conditioning.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (!in.has(at + 4, 5)) return std::nullopt;
            // Height comes before width in the frame header, after one byte of sample precision.
            return sides(in.be16(at + 7), in.be16(at + 5));
        }
        if (length < 2) return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<ImageSize> png_sides(const Bytes& in) {
    if (!in.starts_with("\x89PNG\r\n\x1a\n") || !in.has(12, 12)) return std::nullopt;
    if (in.be32(12) != 0x49484452) return std::nullopt;  // "IHDR"
    return sides(in.be32(16), in.be32(20));
}

std::optional<ImageSize> gif_sides(const Bytes& in) {
    if ((!in.starts_with("GIF87a") && !in.starts_with("GIF89a")) || !in.has(6, 4)) return std::nullopt;
    return sides(in.le16(6), in.le16(8));
}

std::optional<ImageSize> bmp_sides(const Bytes& in) {
    if (!in.starts_with("BM") || !in.has(14, 4)) return std::nullopt;
    const std::uint32_t header = in.le32(14);
    if (header == 12) {
        if (!in.has(18, 4)) return std::nullopt;
        return sides(in.le16(18), in.le16(20));
    }
    if (!in.has(18, 8)) return std::nullopt;
    const auto height = static_cast<std::int32_t>(in.le32(22));  // negative: stored top down
    // Negating in 64 bits gives the lowest 32-bit height a value, 2147483648, which sides then
    // refuses as too large.
    return sides(in.le32(18), static_cast<std::uint32_t>(height < 0 ? -static_cast<std::int64_t>(height) : height));
}

std::optional<ImageSize> tiff_sides(const Bytes& in) {
    const bool little = in.starts_with(std::string_view("II*\0", 4));
    if (!little && !in.starts_with(std::string_view("MM\0*", 4))) return std::nullopt;
    const auto u16 = [&](std::size_t at) { return little ? in.le16(at) : in.be16(at); };
    const auto u32 = [&](std::size_t at) { return little ? in.le32(at) : in.be32(at); };
    if (!in.has(4, 4)) return std::nullopt;
    const std::size_t ifd = u32(4);
    if (!in.has(ifd, 2)) return std::nullopt;
    const std::uint32_t entries = u16(ifd);
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::size_t entry = ifd + 2 + 12 * static_cast<std::size_t>(i);
        if (!in.has(entry, 12)) return std::nullopt;
        const std::uint32_t tag = u16(entry);
        const std::uint32_t type = u16(entry + 2);
        // A SHORT sits in the first two bytes of the four-byte value field, so reading all four in
        // a big-endian file would turn 100 into 6553600.
        const std::uint32_t value = type == 3 ? u16(entry + 8) : u32(entry + 8);  // SHORT or LONG
        if (tag == 256) width = value;
        if (tag == 257) height = value;
    }
    return sides(width, height);
}

std::optional<ImageSize> ico_sides(const Bytes& in) {
    if (!in.starts_with(std::string_view("\0\0\1\0", 4)) || !in.has(4, 2) || in.le16(4) == 0 || !in.has(6, 16)) {
        return std::nullopt;
    }
    const std::uint32_t width = in.byte(6);
    const std::uint32_t height = in.byte(7);
    return sides(width == 0 ? 256 : width, height == 0 ? 256 : height);
}

std::optional<ImageSize> webp_sides(const Bytes& in) {
    if (!in.starts_with("RIFF") || !in.has(8, 4) || in.be32(8) != 0x57454250 || !in.has(12, 4)) {  // "WEBP"
        return std::nullopt;
    }
    const std::uint32_t chunk = in.be32(12);
    if (chunk == 0x56503858) {  // "VP8X": the canvas, each side less one, in 24 bits
        if (!in.has(24, 6)) return std::nullopt;
        const auto le24 = [&](std::size_t at) { return in.le16(at) | in.byte(at + 2) << 16; };
        return sides(le24(24) + 1, le24(27) + 1);
    }
    if (chunk == 0x56503820) {  // "VP8 ": lossy, 14-bit sides after the start code
        if (!in.has(20, 10) || in.byte(23) != 0x9d || in.byte(24) != 0x01 || in.byte(25) != 0x2a) return std::nullopt;
        // The top two bits of each 16-bit field hold a scaling hint and are no part of the side.
        return sides(in.le16(26) & 0x3FFF, in.le16(28) & 0x3FFF);
    }
    if (chunk == 0x5650384C) {  // "VP8L": lossless, 14-bit sides less one after the signature byte
        if (!in.has(20, 5) || in.byte(20) != 0x2f) return std::nullopt;
        const std::uint32_t bits = in.le32(21);
        // Width less one fills the low 14 bits and height less one the next 14: 802915 is 49 *
        // 16384 + 99, so 100 by 50.
        return sides((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<ImageSize> jpeg_encoded_sides(std::string_view bytes) { return jpeg_sides(Bytes(bytes)); }
std::optional<ImageSize> png_encoded_sides(std::string_view bytes) { return png_sides(Bytes(bytes)); }
std::optional<ImageSize> gif_encoded_sides(std::string_view bytes) { return gif_sides(Bytes(bytes)); }
std::optional<ImageSize> bmp_encoded_sides(std::string_view bytes) { return bmp_sides(Bytes(bytes)); }
std::optional<ImageSize> tiff_encoded_sides(std::string_view bytes) { return tiff_sides(Bytes(bytes)); }
std::optional<ImageSize> ico_encoded_sides(std::string_view bytes) { return ico_sides(Bytes(bytes)); }
std::optional<ImageSize> webp_encoded_sides(std::string_view bytes) { return webp_sides(Bytes(bytes)); }

std::optional<ImageSize> encoded_sides(std::string_view bytes, std::int16_t format) {
    const FormatHome* home = format_home(format);
    if (home == nullptr || home->encoded_sides == nullptr) return std::nullopt;
    return home->encoded_sides(bytes);
}

}  // namespace scalora
