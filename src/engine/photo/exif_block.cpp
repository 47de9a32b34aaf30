#include "engine/photo/exif_block.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace scalora {

namespace {

constexpr std::string_view exif_header{"Exif\0\0", 6};
constexpr std::uint16_t orientation_tag = 0x0112;
constexpr std::uint16_t gps_pointer_tag = 0x8825;
constexpr std::uint16_t type_short = 3;
constexpr std::size_t entry_size = 12;

// The TIFF structure inside a block, read and written in its byte order.
class TiffView {
public:
    explicit TiffView(std::string& block) : block_(block) {
        if (std::string_view(block_).substr(0, exif_header.size()) == exif_header) base_ = exif_header.size();
    }

    // Whether the header is a TIFF header; must hold before anything else is read.
    bool open() {
        if (!fits(0, 8)) return false;
        const char order = at(0);
        if (at(1) != order || (order != 'I' && order != 'M')) return false;
        little_ = order == 'I';
        return read16(2) == std::optional<std::uint16_t>(42);
    }

    std::optional<std::uint32_t> first_directory() const { return read32(4); }

    bool fits(std::uint64_t offset, std::uint64_t size) const { return base_ + offset + size <= block_.size(); }

    std::optional<std::uint16_t> read16(std::uint64_t offset) const {
        if (!fits(offset, 2)) return std::nullopt;
        const auto b0 = byte(offset), b1 = byte(offset + 1);
        return static_cast<std::uint16_t>(little_ ? b0 | b1 << 8 : b1 | b0 << 8);
    }

    std::optional<std::uint32_t> read32(std::uint64_t offset) const {
        const auto low = read16(offset + (little_ ? 0 : 2)), high = read16(offset + (little_ ? 2 : 0));
        if (!low || !high) return std::nullopt;
        return static_cast<std::uint32_t>(*low) | static_cast<std::uint32_t>(*high) << 16;
    }

    void write16(std::uint64_t offset, std::uint16_t value) {
        set(offset + (little_ ? 0 : 1), static_cast<char>(value & 0xFF));
        set(offset + (little_ ? 1 : 0), static_cast<char>(value >> 8));
    }

    void write32(std::uint64_t offset, std::uint32_t value) {
        write16(offset + (little_ ? 0 : 2), static_cast<std::uint16_t>(value & 0xFFFF));
        write16(offset + (little_ ? 2 : 0), static_cast<std::uint16_t>(value >> 16));
    }

    void zero(std::uint64_t offset, std::uint64_t size) { std::fill_n(block_.begin() + base_ + offset, size, '\0'); }

    void move(std::uint64_t to, std::uint64_t from, std::uint64_t size) {
        std::memmove(block_.data() + base_ + to, block_.data() + base_ + from, size);
    }

private:
    char at(std::uint64_t offset) const { return block_[base_ + offset]; }
    unsigned byte(std::uint64_t offset) const { return static_cast<unsigned char>(at(offset)); }
    void set(std::uint64_t offset, char value) { block_[base_ + offset] = value; }

    std::string& block_;
    std::size_t base_ = 0;
    bool little_ = true;
};

struct Entry {
    std::uint64_t offset;  // of the entry itself
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
};

// The entries of the directory at `offset`, or nothing when it runs out of the block.
std::optional<std::vector<Entry>> read_directory(const TiffView& tiff, std::uint64_t offset) {
    const auto count = tiff.read16(offset);
    if (!count || !tiff.fits(offset, 2 + std::uint64_t{*count} * entry_size + 4)) return std::nullopt;
    std::vector<Entry> entries;
    for (std::uint16_t i = 0; i < *count; ++i) {
        const std::uint64_t at = offset + 2 + std::uint64_t{i} * entry_size;
        entries.push_back({at, *tiff.read16(at), *tiff.read16(at + 2), *tiff.read32(at + 4)});
    }
    return entries;
}

// Bytes of one value of each TIFF type; 0 for types the block should not have.
std::uint64_t type_size(std::uint16_t type) {
    switch (type) {
        case 1:
        case 2:
        case 6:
        case 7: return 1;  // bytes, text, undefined
        case 3:
        case 8: return 2;  // shorts
        case 4:
        case 9:
        case 11:
        case 13: return 4;  // longs, floats, directories
        case 5:
        case 10:
        case 12: return 8;  // rationals, doubles
        default: return 0;
    }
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

std::optional<std::uint16_t> exif_block_orientation(std::string block) {
    TiffView tiff(block);
    const auto first = first_directory(tiff);
    if (!first) return std::nullopt;
    for (const Entry& entry : first->entries) {
        if (entry.tag == orientation_tag && entry.type == type_short && entry.count == 1) {
            return tiff.read16(entry.offset + 8);
        }
    }
    return std::nullopt;
}

bool set_exif_block_orientation(std::string& block, std::uint16_t value) {
    TiffView tiff(block);
    const auto first = first_directory(tiff);
    if (!first) return false;
    const auto& entries = first->entries;
    for (const Entry& entry : entries) {
        if (entry.tag != orientation_tag) continue;
        if (entry.type != type_short || entry.count != 1) return false;
        if (*tiff.read16(entry.offset + 8) == value) return true;
        tiff.write16(entry.offset + 8, value);
        tiff.write32(first->offset + 2 + entries.size() * entry_size, 0);  // no next directory
    }
    return true;
}

bool remove_exif_block_gps(std::string& block) {
    TiffView tiff(block);
    const auto first = first_directory(tiff);
    if (!first) return false;
    const std::vector<Entry>& entries = first->entries;
    const auto pointer =
        std::find_if(entries.begin(), entries.end(), [](const Entry& entry) { return entry.tag == gps_pointer_tag; });
    if (pointer == entries.end()) return true;

    // Everything of the GPS directory is checked before anything is changed.
    const auto gps_offset = tiff.read32(pointer->offset + 8);
    if (!gps_offset) return false;
    const auto gps_entries = read_directory(tiff, *gps_offset);
    if (!gps_entries) return false;
    for (const Entry& entry : *gps_entries) {
        const std::uint64_t size = type_size(entry.type) * entry.count;
        if (size <= 4) continue;  // held in the entry itself
        const auto value_offset = tiff.read32(entry.offset + 8);
        if (!value_offset || !tiff.fits(*value_offset, size)) return false;
    }
    for (const Entry& entry : *gps_entries) {
        const std::uint64_t size = type_size(entry.type) * entry.count;
        if (size > 4) tiff.zero(*tiff.read32(entry.offset + 8), size);
    }
    tiff.zero(*gps_offset, 2 + gps_entries->size() * entry_size + 4);

    // The pointer's entry leaves the first directory: the entries after it
    // and the next-directory offset move up one place.
    const std::uint64_t directory_end = first->offset + 2 + entries.size() * entry_size + 4;
    const std::uint64_t after = pointer->offset + entry_size;
    tiff.move(pointer->offset, after, directory_end - after);
    tiff.zero(directory_end - entry_size, entry_size);
    tiff.write16(first->offset, static_cast<std::uint16_t>(entries.size() - 1));
    return true;
}

}  // namespace scalora
