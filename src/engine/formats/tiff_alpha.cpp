/*
 * Walks the chain of directories in a TIFF and notes, page by page, whether the alpha is stored
 * premultiplied, without reading pixel data. The stream function checks the byte order mark and
 * the magic number, then passes one offset after another to read_directory, which gives back the
 * page's flag and the offset of the next directory. Both read through one TiffReader, so they
 * share the stream's position and must read fields in file order. A failed read ends the walk, and
 * the pages gathered before it are still returned.
 */
#include "engine/formats/tiff_alpha.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <set>

namespace scalora {

namespace {

constexpr std::uint16_t extra_samples_tag = 338;
constexpr std::uint16_t associated_alpha = 1;
constexpr std::uint16_t short_type = 3;
constexpr std::size_t most_pages = 65536;

class TiffReader {
public:
    TiffReader(std::istream& file, bool big_endian) : file_(file), big_endian_(big_endian) {}

    std::optional<std::uint16_t> read_16() {
        std::array<unsigned char, 2> bytes{};
        if (!file_.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) return std::nullopt;
        return big_endian_ ? static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1])
                           : static_cast<std::uint16_t>((bytes[1] << 8) | bytes[0]);
    }

    // The halves are read in file order and only then placed: in an "II" file the bytes 08 00 00
    // 00 give 8 and then 0, so the result is 8.
    std::optional<std::uint32_t> read_32() {
        const std::optional<std::uint16_t> first = read_16();
        const std::optional<std::uint16_t> second = read_16();
        if (!first || !second) return std::nullopt;
        return big_endian_ ? (std::uint32_t{*first} << 16) | *second : (std::uint32_t{*second} << 16) | *first;
    }

    bool seek(std::uint64_t offset) {
        // An earlier read past the end leaves the stream failed, and seekg does nothing on a
        // failed stream, so the state is cleared first.
        file_.clear();
        return static_cast<bool>(file_.seekg(static_cast<std::streamoff>(offset)));
    }

    std::uint64_t position() { return static_cast<std::uint64_t>(file_.tellg()); }

private:
    std::istream& file_;
    bool big_endian_;
};

// A `next` of 0 marks the last directory; `associated` stays false when no matching entry is
// found.
struct Directory {
    bool associated = false;
    std::uint32_t next = 0;
};

// The directory at `offset`: whether its first extra sample is associated
// alpha, and where the next directory starts.
std::optional<Directory> read_directory(TiffReader& reader, std::uint32_t offset) {
    if (!reader.seek(offset)) return std::nullopt;
    const std::optional<std::uint16_t> entries = reader.read_16();
    if (!entries) return std::nullopt;
    Directory directory;
    for (int i = 0; i < *entries; ++i) {
        const std::optional<std::uint16_t> tag = reader.read_16();
        const std::optional<std::uint16_t> type = reader.read_16();
        const std::optional<std::uint32_t> count = reader.read_32();
        // An entry is 12 bytes, and its last four start here. The position is taken before the
        // reads are checked, but used only once they have passed.
        const std::uint64_t value_field = reader.position();
        if (!tag || !type || !count) return std::nullopt;
        if (*tag == extra_samples_tag && *type == short_type && *count >= 1) {
            // Up to two values are held in the entry; more are elsewhere.
            if (*count > 2) {
                const std::optional<std::uint32_t> values = reader.read_32();
                if (!values || !reader.seek(*values)) return std::nullopt;
            }
            const std::optional<std::uint16_t> first = reader.read_16();
            if (!first) return std::nullopt;
            directory.associated = *first == associated_alpha;
        }
        // The branch above may have read two bytes or jumped elsewhere, so the next entry is found
        // from the saved position: for an entry at 10, value_field is 18 and the next starts at
        // 22.
        if (!reader.seek(value_field + 4)) return std::nullopt;
    }
    const std::optional<std::uint32_t> next = reader.read_32();
    if (!next) return std::nullopt;
    directory.next = *next;
    return directory;
}

}  // namespace

std::vector<bool> tiff_pages_with_associated_alpha(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return tiff_pages_with_associated_alpha(file);
}

std::vector<bool> tiff_pages_with_associated_alpha(std::istream& file) {
    std::vector<bool> pages;
    std::array<char, 2> order{};
    if (!file.read(order.data(), order.size())) return pages;
    if (order != std::array<char, 2>{'I', 'I'} && order != std::array<char, 2>{'M', 'M'}) return pages;
    TiffReader reader(file, order[0] == 'M');
    const std::optional<std::uint16_t> magic = reader.read_16();
    if (!magic || *magic != 42) return pages;  // a BigTIFF is not followed
    std::optional<std::uint32_t> offset = reader.read_32();
    std::set<std::uint32_t> seen;  // a chain that loops back ends there
    // Offsets 8, 200, 8 give two pages, because the second insert of 8 fails.
    while (offset && *offset != 0 && pages.size() < most_pages && seen.insert(*offset).second) {
        const std::optional<Directory> directory = read_directory(reader, *offset);
        if (!directory) break;
        pages.push_back(directory->associated);
        offset = directory->next;
    }
    return pages;
}

}  // namespace scalora
