// Numbers of either byte order read at fixed places of bytes held in memory,
// never past their end: for the checks of an encoded file's header and
// structure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace scalora {

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
    bool has(std::uint64_t offset, std::uint64_t count) const {
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }
    bool starts_with(std::string_view prefix) const { return bytes_.substr(0, prefix.size()) == prefix; }
    std::uint32_t byte(std::size_t at) const { return static_cast<unsigned char>(bytes_[at]); }
    std::uint32_t le16(std::size_t at) const { return byte(at) | byte(at + 1) << 8; }
    std::uint32_t be16(std::size_t at) const { return byte(at) << 8 | byte(at + 1); }
    std::uint32_t le32(std::size_t at) const { return le16(at) | le16(at + 2) << 16; }
    std::uint32_t be32(std::size_t at) const { return be16(at) << 16 | be16(at + 2); }
    std::size_t size() const { return bytes_.size(); }
    std::string_view bytes() const { return bytes_; }

private:
    std::string_view bytes_;
};

}  // namespace scalora
