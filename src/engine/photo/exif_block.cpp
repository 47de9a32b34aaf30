/*
 * Walks a raw Exif block to its first directory and picks out the orientation. first_directory
 * opens the TiffView, follows the offset in the header and has read_directory list the entries,
 * which exif_block_orientation then searches. TiffView.open must succeed before other reads, since
 * it settles the byte order they use. A read that would pass the end of the block gives nothing,
 * and that empty result travels up to the caller.
 */
#include "engine/photo/exif_block.h"

#include <optional>
#include <string_view>
#include <vector>

namespace scalora {

namespace {

constexpr std::string_view exif_header{"Exif\0\0", 6};
constexpr std::uint16_t orientation_tag = 0x0112;
constexpr std::uint16_t type_short = 3;
constexpr std::size_t entry_size = 12;

// The TIFF structure inside a block, read in its byte order.
class TiffView {
public:
    explicit TiffView(const std::string& block) : block_(block) {
        // Offsets in the structure count from the TIFF header, so base_ skips the six bytes before
        // it; a block that starts with the TIFF header keeps base_ at 0.
        if (std::string_view(block_).substr(0, exif_header.size()) == exif_header) base_ = exif_header.size();
    }

    // Whether the header is a TIFF header; must hold before anything else is read.
    bool open() {
        // at() has no check of its own, so the eight header bytes are confirmed first.
        if (!fits(0, 8)) return false;
        const char order = at(0);
        if (at(1) != order || (order != 'I' && order != 'M')) return false;
        little_ = order == 'I';
        // little_ must be set by now: the 42 is read in the order just found, and in the wrong
        // order would come out as 10752.
        return read16(2) == std::optional<std::uint16_t>(42);
    }

    std::optional<std::uint32_t> first_directory() const { return read32(4); }

    // The sum is made in 64 bits, so a 32-bit offset taken from the block cannot wrap round and
    // seem to fit.
    bool fits(std::uint64_t offset, std::uint64_t size) const { return base_ + offset + size <= block_.size(); }

    std::optional<std::uint16_t> read16(std::uint64_t offset) const {
        if (!fits(offset, 2)) return std::nullopt;
        const auto b0 = byte(offset), b1 = byte(offset + 1);
        return static_cast<std::uint16_t>(little_ ? b0 | b1 << 8 : b1 | b0 << 8);
    }

    std::optional<std::uint32_t> read32(std::uint64_t offset) const {
        // The low half comes first in little-endian and second in big-endian: for big-endian 00 00
        // 00 08, low is read at offset + 2 and gives 8.
        const auto low = read16(offset + (little_ ? 0 : 2)), high = read16(offset + (little_ ? 2 : 0));
        if (!low || !high) return std::nullopt;
        return static_cast<std::uint32_t>(*low) | static_cast<std::uint32_t>(*high) << 16;
    }

private:
    char at(std::uint64_t offset) const { return block_[base_ + offset]; }
    unsigned byte(std::uint64_t offset) const { return static_cast<unsigned char>(at(offset)); }

    const std::string& block_;
    std::size_t base_ = 0;
    bool little_ = true;
};

// The value field is not copied; it starts 8 bytes after `offset`, which counts from the TIFF
// header.
struct Entry {
    std::uint64_t offset;  // of the entry itself
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
};

// The entries of the directory at `offset`, or nothing when it runs out of the block.
std::optional<std::vector<Entry>> read_directory(const TiffView& tiff, std::uint64_t offset) {
    const auto count = tiff.read16(offset);
    // Room is needed for the 2-byte count, 12 bytes an entry and the 4-byte offset of the next
    // directory, so three entries take 2 + 36 + 4 = 42 bytes. This check is what lets the loop
    // dereference its reads untested.
    if (!count || !tiff.fits(offset, 2 + std::uint64_t{*count} * entry_size + 4)) return std::nullopt;
    std::vector<Entry> entries;
    for (std::uint16_t i = 0; i < *count; ++i) {
        const std::uint64_t at = offset + 2 + std::uint64_t{i} * entry_size;
        entries.push_back({at, *tiff.read16(at), *tiff.read16(at + 2), *tiff.read32(at + 4)});
    }
    return entries;
}

struct Directory {
    std::uint32_t offset;
    std::vector<Entry> entries;
};

// The block's first directory, or nothing when the block cannot be walked to it.
std::optional<Directory> first_directory(TiffView& tiff) {
    if (!tiff.open()) return std::nullopt;
    const auto offset = tiff.first_directory();
    if (!offset) return std::nullopt;
    auto entries = read_directory(tiff, *offset);
    if (!entries) return std::nullopt;
    return Directory{*offset, std::move(*entries)};
}

}  // namespace

std::optional<std::uint16_t> exif_block_orientation(const std::string& block) {
    TiffView tiff(block);
    const auto first = first_directory(tiff);
    if (!first) return std::nullopt;
    for (const Entry& entry : first->entries) {
        // An orientation entry of another type or count is passed over, and the search goes on.
        if (entry.tag == orientation_tag && entry.type == type_short && entry.count == 1) {
            // A single SHORT sits in the first two bytes of the value field in both byte orders.
            // The number is returned as stored, with no check of its range.
            return tiff.read16(entry.offset + 8);
        }
    }
    return std::nullopt;
}

}  // namespace scalora
