// Walking a TIFF's chain of page directories without the image library, for
// what it reads wrongly or not at all. Classic TIFF only; a BigTIFF is not
// followed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>

namespace scalora {

// Reads numbers in the byte order the file's header names.
class TiffReader {
public:
    TiffReader(std::istream& file, bool big_endian) : file_(file), big_endian_(big_endian) {}

    std::optional<std::uint16_t> read_16();
    std::optional<std::uint32_t> read_32();
    // `count` bytes from `offset`; nothing when the file ends before them.
    std::optional<std::string> read_bytes(std::uint64_t offset, std::uint32_t count);
    bool seek(std::uint64_t offset);
    std::uint64_t position();

private:
    std::istream& file_;
    bool big_endian_;
};

struct TiffEntry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::uint64_t value_field = 0;  // where its value, or the offset of it, is
};

// Calls `visit` for every entry of every page's directory, page by page; the
// visitor may move the reader. The number of pages whose directory was read
// whole: a file that cannot be followed to its end gives those up to there.
using TiffEntryVisitor = std::function<void(TiffReader&, std::size_t page, const TiffEntry&)>;
std::size_t walk_tiff_pages(std::istream& file, const TiffEntryVisitor& visit);

}  // namespace scalora
