/*
 * Picks one picture out of an icon file held in memory and repairs its transparency after
 * decoding. The directory supplies just the offset and length of each picture; sides and depth are
 * read from the picture's own header, and the entries are then compared by them. The chosen entry,
 * with the bitmap decoded from it and the same file bytes, then goes to the mask step, which
 * relies on the bounds checked during selection.
 */
#include "engine/formats/icon_entries.h"

#include <cstdint>

namespace scalora {

namespace {

// No bounds check here: callers test the length first. The casts keep a byte of 0x80 or more from
// being sign-extended where char is signed.
std::uint32_t le16(std::string_view b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}
std::uint32_t le32(std::string_view b, std::size_t at) { return le16(b, at) | (le16(b, at + 2) << 16); }
std::uint32_t be32(std::string_view b, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(b[at + i]);
    return value;
}

// Size and depth from the header of the entry's picture: a PNG's IHDR, or
// the bitmap header, whose height counts the AND mask's rows too.
std::optional<IconEntry> entry_at(std::string_view file, std::uint64_t offset, std::uint64_t size) {
    // Comparing the offset first keeps the subtraction from wrapping below zero.
    if (offset > file.size() || size > file.size() - offset) return std::nullopt;
    const std::string_view image = file.substr(offset, size);
    if (image.starts_with("\x89PNG\r\n\x1a\n")) {
        // 33 bytes are the 8-byte signature plus the whole IHDR chunk: length, type, 13 bytes of
        // data and CRC.
        if (image.size() < 33) return std::nullopt;
        const unsigned depth = static_cast<unsigned char>(image[24]);
        const unsigned colour_type = static_cast<unsigned char>(image[25]);
        // Grey and palette images have one channel; 8-bit RGBA (type 6) gives 8 * 4 = 32 bits.
        const unsigned channels = colour_type == 2 ? 3 : colour_type == 4 ? 2 : colour_type == 6 ? 4 : 1;
        return IconEntry{0, be32(image, 16), be32(image, 20), depth * channels, offset, true};
    }
    if (image.size() < 40) return std::nullopt;
    const auto width = static_cast<std::int32_t>(le32(image, 4));
    const auto height = static_cast<std::int32_t>(le32(image, 8));
    if (width <= 0 || height <= 0) return std::nullopt;
    // A 32-pixel-high icon stores 64, so the height is halved.
    return IconEntry{
        0, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height / 2), le16(image, 14), offset, false};
}

}  // namespace

std::optional<IconEntry> best_icon_entry(std::string_view file) {
    if (file.size() < 6 || le16(file, 0) != 0) return std::nullopt;
    const std::uint32_t count = le16(file, 4);
    if (count == 0 || file.size() < 6 + 16ull * count) return std::nullopt;
    std::optional<IconEntry> best;
    const auto pixels = [](const IconEntry& e) { return std::uint64_t{e.width} * e.height; };
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = 6 + 16 * std::size_t{i};
        std::optional<IconEntry> entry = entry_at(file, le32(file, at + 12), le32(file, at + 8));
        if (!entry) return std::nullopt;
        entry->index = static_cast<int>(i);
        // Strict comparisons leave the earlier of two equal entries in place.
        if (!best || pixels(*entry) > pixels(*best) || (pixels(*entry) == pixels(*best) && entry->bits > best->bits)) {
            best = entry;
        }
    }
    return best;
}

bool apply_and_mask(FIBITMAP* bitmap, std::string_view file, const IconEntry& entry) {
    if (entry.png || entry.bits != 32 || FreeImage_GetBPP(bitmap) != 32) return false;
    const unsigned width = FreeImage_GetWidth(bitmap);
    const unsigned height = FreeImage_GetHeight(bitmap);
    if (width != entry.width || height != entry.height) return false;
    for (unsigned y = 0; y < height; ++y) {
        const BYTE* row = FreeImage_GetScanLine(bitmap, static_cast<int>(y));
        for (unsigned x = 0; x < width; ++x) {
            if (row[4 * x + FI_RGBA_ALPHA] != 0) return false;
        }
    }
    // The mask follows the header and the colour rows, bottom row first,
    // one bit a pixel, each row padded to 4 bytes; a set bit is transparent.
    const std::uint64_t colour_bytes = std::uint64_t{width} * 4 * height;
    // A width of 48 gives 79 / 32 * 4 = 8 bytes, though its bits fill only 6.
    const std::uint64_t mask_stride = (std::uint64_t{width} + 31) / 32 * 4;
    // The header's first field is its own length, so longer headers are stepped over too.
    const std::uint64_t mask_start = entry.offset + le32(file, entry.offset) + colour_bytes;
    if (mask_start > file.size() || mask_stride * height > file.size() - mask_start) return false;
    for (unsigned y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap, static_cast<int>(y));
        const auto* mask = reinterpret_cast<const unsigned char*>(file.data()) + mask_start + mask_stride * y;
        for (unsigned x = 0; x < width; ++x) {
            // The leftmost pixel is the highest bit: x = 10 tests 0x20 of byte 1.
            row[4 * x + FI_RGBA_ALPHA] = (mask[x / 8] & (0x80 >> (x % 8))) != 0 ? 0 : 255;
        }
    }
    FreeImage_SetTransparent(bitmap, TRUE);
    return true;
}

}  // namespace scalora
