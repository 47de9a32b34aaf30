/*
 * Follows the chain of page directories in a classic TIFF and hands every entry to a visitor.
 * walk_tiff_pages checks the header, then walk_directory reads one directory at a time and returns
 * the offset of the next. An offset of zero, an unreadable directory, a repeated offset or the
 * page limit ends the chain. The walk and the visitor share one TiffReader and so one stream
 * position, which is why the walk seeks to a computed place before each entry.
 */
#include "engine/formats/tiff_directories.h"

#include <array>
#include <set>

namespace scalora {

namespace {

// Bounds a long chain of distinct offsets, which the check for repeated ones does not stop.
constexpr std::size_t most_pages = 65536;

}  // namespace

std::optional<std::uint16_t> TiffReader::read_16() {
    std::array<unsigned char, 2> bytes{};
    if (!file_.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) return std::nullopt;
    return big_endian_ ? static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1])
                       : static_cast<std::uint16_t>((bytes[1] << 8) | bytes[0]);
}

std::optional<std::uint32_t> TiffReader::read_32() {
    const std::optional<std::uint16_t> first = read_16();
    const std::optional<std::uint16_t> second = read_16();
    if (!first || !second) return std::nullopt;
    // Little-endian bytes 2A 00 00 00 give first = 42 and second = 0, so 42; big-endian order puts
    // the first half on top.
    return big_endian_ ? (std::uint32_t{*first} << 16) | *second : (std::uint32_t{*second} << 16) | *first;
}

std::optional<std::string> TiffReader::read_bytes(std::uint64_t offset, std::uint32_t count) {
    // The file's length is checked first, so that a count no file holds
    // allocates nothing.
    file_.clear();
    if (!file_.seekg(0, std::ios::end)) return std::nullopt;
    const auto length = static_cast<std::uint64_t>(file_.tellg());
    // The count is compared with what is left after the offset, so no sum can wrap: offset 90 and
    // count 20 in 100 bytes fail because 20 > 10.
    if (offset > length || count > length - offset || !seek(offset)) return std::nullopt;
    std::string bytes(count, '\0');
    if (!file_.read(bytes.data(), static_cast<std::streamsize>(count))) return std::nullopt;
    return bytes;
}

bool TiffReader::seek(std::uint64_t offset) {
    // A read past the end leaves the stream failed, and seekg does nothing on a failed stream.
    file_.clear();
    return static_cast<bool>(file_.seekg(static_cast<std::streamoff>(offset)));
}

std::uint64_t TiffReader::position() { return static_cast<std::uint64_t>(file_.tellg()); }

namespace {

// The directory at `offset`, each entry visited; the offset of the next
// directory, or nothing when the directory cannot be read.
std::optional<std::uint32_t> walk_directory(TiffReader& reader, std::uint32_t offset, std::size_t page,
                                            const TiffEntryVisitor& visit) {
    if (!reader.seek(offset)) return std::nullopt;
    const std::optional<std::uint16_t> entries = reader.read_16();
    if (!entries) return std::nullopt;
    const std::uint64_t first_entry = reader.position();
    for (std::uint64_t i = 0; i < *entries; ++i) {
        // An entry takes 12 bytes: tag 2, type 2, count 4, value field 4. With the directory at 8,
        // the entries start at 10, 22, 34.
        if (!reader.seek(first_entry + 12 * i)) return std::nullopt;
        const std::optional<std::uint16_t> tag = reader.read_16();
        const std::optional<std::uint16_t> type = reader.read_16();
        const std::optional<std::uint32_t> count = reader.read_32();
        if (!tag || !type || !count) return std::nullopt;
        // After tag, type and count the reader stands 8 bytes into the entry, at its value field.
        visit(reader, page, TiffEntry{*tag, *type, *count, reader.position()});
    }
    // The next directory's offset follows the last entry; the visitor may have left the reader
    // anywhere.
    if (!reader.seek(first_entry + 12 * std::uint64_t{*entries})) return std::nullopt;
    return reader.read_32();
}

}  // namespace

std::size_t walk_tiff_pages(std::istream& file, const TiffEntryVisitor& visit) {
    std::array<char, 2> order{};
    if (!file.read(order.data(), order.size())) return 0;
    if (order != std::array<char, 2>{'I', 'I'} && order != std::array<char, 2>{'M', 'M'}) return 0;
    TiffReader reader(file, order[0] == 'M');
    const std::optional<std::uint16_t> magic = reader.read_16();
    if (!magic || *magic != 42) return 0;
    std::optional<std::uint32_t> offset = reader.read_32();
    std::set<std::uint32_t> seen;  // a chain that loops back ends there
    std::size_t pages = 0;
    while (offset && *offset != 0 && pages < most_pages && seen.insert(*offset).second) {
        offset = walk_directory(reader, *offset, pages, visit);
        // The visitor may already have seen entries of this directory, yet it is not counted, so
        // callers must trim what they gathered to the returned number.
        if (!offset) break;
        ++pages;
    }
    return pages;
}

}  // namespace scalora
