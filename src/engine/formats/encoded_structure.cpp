/*
 * Follows the lengths and offsets inside an encoded image held in memory and accepts it only if
 * the walk holds together. encoded_is_whole gets the check from the format's home and calls it; a
 * format without one is refused. JPEG and GIF are walked as streams with shared marker and block
 * readers, the others by position through ByteReader. Except for TIFF, the walk or a stored file
 * size must also agree with where the bytes end. iso_box_types stands apart: it lists boxes and
 * judges no particular format.
 */
#include "engine/formats/encoded_structure.h"

#include "engine/formats/byte_reader.h"
#include "engine/formats/file_structure.h"
#include "engine/formats/gif_blocks.h"
#include "engine/formats/memory_streambuf.h"
#include "engine/formats/format_home.h"

#include <algorithm>
#include <istream>
#include <vector>

namespace scalora {

namespace {

bool jpeg_is_whole(std::string_view bytes) {
    MemoryStreambuf stream(bytes);
    // jpeg_reaches_end returns at the end marker without reading on, so an immediate end of stream
    // shows that nothing trails it. The string_view overload would hide that position.
    return jpeg_reaches_end(stream) && stream.sgetc() == std::streambuf::traits_type::eof();
}

bool is_chunk_type(const ByteReader& in, std::size_t at) {
    for (std::size_t i = at; i < at + 4; ++i) {
        const std::uint32_t c = in.byte(i);
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    return true;
}

bool png_is_whole(std::string_view bytes) {
    const ByteReader in(bytes);
    if (!in.starts_with("\x89PNG\r\n\x1a\n")) return false;
    constexpr std::uint32_t ihdr = 0x49484452, iend = 0x49454E44;
    std::uint64_t at = 8;
    // The 12 bytes are a chunk's length, type and CRC around its data, so an IHDR of 13 bytes at 8
    // puts the next chunk at 33. The CRC must be present, but its value is not compared.
    while (in.has(at, 12)) {
        const std::uint64_t length = in.be32(at);
        const std::uint32_t type = in.be32(at + 4);
        if (length > 0x7FFFFFFF || !is_chunk_type(in, at + 4) || !in.has(at + 8, length + 4)) return false;
        if (at == 8 && type != ihdr) return false;
        at += 12 + length;
        if (type == iend) return at == in.size();
    }
    return false;
}

bool gif_is_whole(std::string_view bytes) {
    MemoryStreambuf buffer(bytes);
    std::istream stream(&buffer);
    GifBlocks blocks(stream);
    if (!blocks.valid()) return false;
    for (;;) {
        const std::streamoff at = stream.tellg();  // where the next block starts
        switch (blocks.next()) {
            case GifBlocks::Next::image:
            case GifBlocks::Next::extension:
                if (!blocks.skip_sub_blocks()) return false;
                break;
            case GifBlocks::Next::end:
                // The position taken before next must be that of the trailer byte, and that byte
                // the last one. Comparing it with the size first keeps bytes[at] in range.
                return at >= 0 && static_cast<std::size_t>(at) + 1 == bytes.size() && bytes[at] == '\x3B';
            case GifBlocks::Next::broken: return false;
        }
    }
}

bool webp_is_whole(std::string_view bytes) {
    const ByteReader in(bytes);
    if (!in.starts_with("RIFF") || !in.has(8, 4) || in.be32(8) != 0x57454250) return false;  // "WEBP"
    if (std::uint64_t{in.le32(4)} + 8 != in.size()) return false;
    std::uint64_t at = 12;
    while (at < in.size()) {
        if (!in.has(at, 8)) return false;
        const std::uint64_t size = in.le32(at + 4);
        if (!in.has(at + 8, size)) return false;
        // A lossy bitstream's first partition lies inside its chunk.
        if (in.be32(at) == 0x56503820 && (size < 10 || (in.le32(at + 8) & 0xFFFFFF) >> 5 > size - 10)) return false;
        // Chunks are padded to even length: data of 7 bytes takes 8 + 7 + 1 = 16. If the last pad
        // byte is absent, at passes the end and the final comparison fails.
        at += 8 + size + (size & 1);
    }
    return at == in.size() && at > 12;
}

bool bmp_is_whole(std::string_view bytes) {
    const ByteReader in(bytes);
    if (!in.starts_with("BM") || !in.has(0, 26) || in.le32(2) != in.size()) return false;
    const std::uint64_t data = in.le32(10);
    const std::uint32_t info_size = in.le32(14);
    if (info_size < 40) return data <= in.size();
    if (!in.has(0, 54)) return false;
    const std::uint32_t compression = in.le32(30);
    constexpr std::uint32_t uncompressed = 0, bit_fields = 3;
    if (compression != uncompressed && compression != bit_fields) return data + in.le32(34) <= in.size();
    const std::uint64_t width = in.le32(18);
    const auto height = static_cast<std::int32_t>(in.le32(22));
    const std::uint64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
    // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words, 12
    // bytes.
    const std::uint64_t row_bytes = (width * in.le16(28) + 31) / 32 * 4;
    return data + row_bytes * rows <= in.size();
}

bool ico_is_whole(std::string_view bytes) {
    const ByteReader in(bytes);
    if (!in.starts_with(std::string_view("\0\0\1\0", 4)) || !in.has(4, 2)) return false;
    const std::uint64_t count = in.le16(4);
    const std::uint64_t directory_end = 6 + 16 * count;
    if (count == 0 || !in.has(0, directory_end)) return false;
    // Images may be listed in any order, so the furthest end is tracked and must meet the end of
    // the bytes. Two entries make a directory of 38 bytes, and no image may start before that.
    std::uint64_t end = directory_end;
    for (std::size_t entry = 6; entry < directory_end; entry += 16) {
        const std::uint64_t size = in.le32(entry + 8);
        const std::uint64_t offset = in.le32(entry + 12);
        if (offset < directory_end || !in.has(offset, size)) return false;
        const std::string_view image = bytes.substr(offset, size);
        // An image stored as PNG is followed chunk by chunk; any other is only checked for its
        // extent.
        if (ByteReader(image).starts_with("\x89PNG") && !png_is_whole(image)) return false;
        end = std::max(end, offset + size);
    }
    return end == in.size();
}

// The bytes one value of a TIFF field type takes; 0 for a type this check
// does not know.
std::uint64_t tiff_type_size(std::uint32_t type) {
    switch (type) {
        case 1:
        case 2:
        case 6:
        case 7: return 1;
        case 3:
        case 8: return 2;
        case 4:
        case 9:
        case 11:
        case 13: return 4;
        case 5:
        case 10:
        case 12: return 8;
        default: return 0;
    }
}

// Unlike the other checks, this one does not compare an end with the size, so bytes no directory
// points at go unnoticed.
bool tiff_is_whole(std::string_view bytes) {
    const ByteReader in(bytes);
    const bool little = in.starts_with(std::string_view("II*\0", 4));
    if ((!little && !in.starts_with(std::string_view("MM\0*", 4))) || !in.has(4, 4)) return false;
    const auto u16 = [&](std::uint64_t at) { return little ? in.le16(at) : in.be16(at); };
    const auto u32 = [&](std::uint64_t at) { return little ? in.le32(at) : in.be32(at); };
    constexpr int most_pages = 65536;  // also ends a chain that loops
    std::uint64_t directory = u32(4);
    for (int page = 0; page < most_pages; ++page) {
        // The first eight bytes are the file header, so no directory can begin there. An offset of
        // 0 ends the chain, but only after at least one page.
        if (directory < 8 || !in.has(directory, 2)) return false;
        const std::uint64_t entries = u16(directory);
        if (entries == 0 || !in.has(directory + 2, 12 * entries + 4)) return false;
        // The values of the fields that say where each strip or tile lies and how long it is.
        std::vector<std::uint64_t> offsets, lengths;
        for (std::uint64_t i = 0; i < entries; ++i) {
            const std::uint64_t entry = directory + 2 + 12 * i;
            const std::uint32_t tag = u16(entry);
            const std::uint32_t type = u16(entry + 2);
            const std::uint64_t count = u32(entry + 4);
            const std::uint64_t value_size = tiff_type_size(type) * count;
            // Up to four bytes of values lie in the entry itself, more at an offset: two SHORTs
            // are inline, three take 6 bytes elsewhere. An unknown type has size 0, so its values
            // go unchecked.
            const std::uint64_t values = value_size <= 4 ? entry + 8 : u32(entry + 8);
            if (!in.has(values, value_size)) return false;
            const bool places = tag == 273 || tag == 324;      // StripOffsets, TileOffsets
            const bool lengths_of = tag == 279 || tag == 325;  // StripByteCounts, TileByteCounts
            if (!places && !lengths_of) continue;
            if (type != 3 && type != 4) return false;
            std::vector<std::uint64_t>& list = places ? offsets : lengths;
            // count needs no limit of its own here: the values were just found to lie inside the
            // file.
            for (std::uint64_t k = 0; k < count; ++k)
                list.push_back(type == 3 ? u16(values + 2 * k) : u32(values + 4 * k));
        }
        if (offsets.empty() || offsets.size() != lengths.size()) return false;
        for (std::size_t k = 0; k < offsets.size(); ++k) {
            if (!in.has(offsets[k], lengths[k])) return false;
        }
        directory = u32(directory + 2 + 12 * entries);
        if (directory == 0) return true;
    }
    return false;
}

}  // namespace

bool jpeg_encoded_is_whole(std::string_view bytes) { return jpeg_is_whole(bytes); }
bool png_encoded_is_whole(std::string_view bytes) { return png_is_whole(bytes); }
bool gif_encoded_is_whole(std::string_view bytes) { return gif_is_whole(bytes); }
bool bmp_encoded_is_whole(std::string_view bytes) { return bmp_is_whole(bytes); }
bool tiff_encoded_is_whole(std::string_view bytes) { return tiff_is_whole(bytes); }
bool ico_encoded_is_whole(std::string_view bytes) { return ico_is_whole(bytes); }
bool webp_encoded_is_whole(std::string_view bytes) { return webp_is_whole(bytes); }

bool encoded_is_whole(std::string_view bytes, std::int16_t format) {
    const FormatHome* home = format_home(format);
    return home != nullptr && home->encoded_is_whole != nullptr && home->encoded_is_whole(bytes);
}

// Empty input gives an empty list, not nothing. The views point into the caller's bytes and last
// only as long as those do.
std::optional<std::vector<std::string_view>> iso_box_types(std::string_view bytes) {
    std::vector<std::string_view> types;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ByteReader box(bytes.substr(at));
        if (!box.has(0, 8)) return std::nullopt;
        std::uint64_t size = box.be32(0);
        if (size == 1) {  // a 64-bit size follows the type
            if (!box.has(8, 8)) return std::nullopt;
            size = std::uint64_t{box.be32(8)} << 32 | box.be32(12);
        }
        // A size of 0 (to the end of the file) is never written by the
        // encoders, and would take anything after it for the box.
        if (size < 8 || size > box.size()) return std::nullopt;
        types.push_back(bytes.substr(at + 4, 4));
        // size counts the box's own header and was held between 8 and what is left, so at advances
        // each time and never passes the end.
        at += static_cast<std::size_t>(size);
    }
    return types;
}

}  // namespace scalora
