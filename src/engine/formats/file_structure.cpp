/*
 * Tests image bytes for damage without decoding them. structure_is_sound switches on the format
 * and checks only BMP and icon files, copying the few header bytes it needs and comparing declared
 * extents with the file size. The JPEG functions instead step through JpegMarkers over a stream:
 * next gives a segment, skip passes it, and after a scan header skip_scan_data passes the coded
 * data, in that order. One looks for the end marker, the other counts scans.
 */
#include "engine/formats/file_structure.h"

#include "engine/formats/jpeg_markers.h"
#include "engine/formats/memory_streambuf.h"
#include "profiles/resize_profile.h"

#include <iterator>
#include <optional>
#include <vector>

namespace scalora {

namespace {

using Bytes = std::vector<unsigned char>;

std::optional<Bytes> read_prefix(std::string_view content, std::size_t size, std::uint64_t& file_size) {
    file_size = content.size();
    if (content.size() < size) return std::nullopt;
    return Bytes(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(size));
}

// Neither reader checks its range; the callers make sure of the bytes first. The top byte is made
// unsigned before the shift by 24, which in a signed int would reach the sign bit.
std::uint32_t le16(const Bytes& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
std::uint32_t le32(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// An uncompressed BMP must hold every row its header declares.
bool bmp_is_sound(std::string_view content) {
    std::uint64_t file_size = 0;
    // Fewer than 54 bytes, the file header and a 40-byte info header, fail even when the info
    // header is the older, shorter kind.
    const auto b = read_prefix(content, 54, file_size);
    if (!b || b->size() < 54) return false;
    const std::uint32_t info_size = le32(*b, 14);
    if (info_size < 40) return true;  // the old OS/2 header: left to the library
    const std::uint32_t compression = le32(*b, 30);
    constexpr std::uint32_t uncompressed = 0, bit_fields = 3;
    if (compression != uncompressed && compression != bit_fields) return true;
    const std::uint64_t width = le32(*b, 18);
    const auto height = static_cast<std::int32_t>(le32(*b, 22));
    const std::uint64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
    const std::uint64_t bits = le16(*b, 28);
    const std::uint64_t row_bytes = (width * bits + 31) / 32 * 4;
    // 101 pixels of 24 bits take 303 bytes, padded to 304; ten such rows after an offset of 54
    // need 3094 bytes.
    return le32(*b, 10) + row_bytes * rows <= file_size;
}

bool is_icon_depth(std::uint32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Every image an icon file lists must lie inside the file, and one stored as
// a bitmap must have a depth that bitmaps have: the library frees memory
// twice on any other.
bool ico_is_sound(std::string_view content) {
    const std::uint64_t file_size = content.size();
    const auto read_at = [&](std::uint64_t offset, std::size_t size) -> std::optional<Bytes> {
        // Comparing with what is left after offset avoids a sum that could wrap.
        if (offset > file_size || size > file_size - offset) return std::nullopt;
        const auto start = content.begin() + static_cast<std::ptrdiff_t>(offset);
        return Bytes(start, start + static_cast<std::ptrdiff_t>(size));
    };
    const auto header = read_at(0, 6);
    if (!header) return false;
    const std::uint32_t count = le16(*header, 4);
    const auto entries = read_at(6, 16 * std::size_t{count});
    if (!entries) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = 16 * std::size_t{i};
        const std::uint64_t size = le32(*entries, entry + 8);
        const std::uint64_t offset = le32(*entries, entry + 12);
        if (offset + size > file_size) return false;
        const auto image = read_at(offset, 16);
        if (!image) return false;
        const bool png = (*image)[0] == 0x89 && (*image)[1] == 'P' && (*image)[2] == 'N' && (*image)[3] == 'G';
        // Bytes 14 and 15 of a bitmap's info header hold its bits per pixel; a PNG has no such
        // field there, so it is exempt.
        if (!png && !is_icon_depth(le16(*image, 14))) return false;
    }
    return true;
}

}  // namespace

bool jpeg_reaches_end(std::string_view content) {
    MemoryStreambuf bytes(content);
    return jpeg_reaches_end(bytes);
}

bool jpeg_reaches_end(std::streambuf& bytes) {
    JpegMarkers markers(bytes);
    if (!markers.starts_well()) return false;
    for (;;) {
        const std::optional<JpegSegment> segment = markers.next();
        if (!segment) return false;
        if (segment->marker == 0xD9) return true;
        // A scan header is skipped as a segment first, then its coded data, which states no length
        // and has to be passed separately.
        if (!markers.skip(*segment)) return false;
        if (segment->marker == 0xDA && !markers.skip_scan_data()) return false;
    }
}

std::optional<int> jpeg_scan_count(std::string_view content, int most) {
    MemoryStreambuf bytes(content);
    JpegMarkers markers(bytes);
    if (!markers.starts_well()) return std::nullopt;
    int scans = 0;
    // Stops at most + 1, enough to tell that the limit is passed: with 500 the answer never
    // exceeds 501.
    while (scans <= most) {
        const std::optional<JpegSegment> segment = markers.next();
        if (!segment) return std::nullopt;
        if (segment->marker == 0xD9) break;
        if (!markers.skip(*segment)) return std::nullopt;
        if (segment->marker == 0xDA) {
            ++scans;
            if (!markers.skip_scan_data()) break;  // cut short: the decoder says so
        }
    }
    return scans;
}

bool structure_is_sound(std::string_view content, std::int16_t format) {
    switch (format) {
        case format_code::bmp: return bmp_is_sound(content);
        case format_code::ico: return ico_is_sound(content);
        default: return true;
    }
}

}  // namespace scalora
