/*
 * Turns numbers into big-endian bytes and back, and on that builds boxes as strings and walks the
 * boxes of a file. Nested boxes are made by passing one result as the payload of the next. Starts
 * found by boxes_in count from the beginning of the whole string, so be and put_be take them
 * unchanged.
 */
#include "support/iso_boxes.h"

#include <stdexcept>

namespace scalora::testing {

std::uint32_t be(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | static_cast<unsigned char>(b.at(at + i));
    return value;
}

void put_be(std::string& b, std::size_t at, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i, value >>= 8) b.at(at + i) = static_cast<char>(value & 0xFF);
}

std::string be_bytes(std::uint32_t value, int bytes) {
    std::string text(static_cast<std::size_t>(bytes), '\0');
    put_be(text, 0, value, bytes);
    return text;
}

std::vector<Box> boxes_in(const std::string& b, std::size_t from, std::size_t to) {
    std::vector<Box> boxes;
    while (from + 8 <= to) {
        const std::size_t size = be(b, from, 4);
        // The size counts the 8-byte header, so 0 to 7 would leave the walk stuck or inside this
        // header.
        if (size < 8 || from + size > to) throw std::runtime_error("a box that is not whole");
        boxes.push_back({from, size, b.substr(from + 4, 4)});
        from += size;
    }
    return boxes;
}

// The reference points into `boxes`, so the vector must outlive it.
const Box& find_box(const std::vector<Box>& boxes, const std::string& type) {
    for (const Box& box : boxes) {
        if (box.type == type) return box;
    }
    throw std::runtime_error("no " + type + " box");
}

std::string box(const std::string& type, const std::string& payload) {
    return be_bytes(static_cast<std::uint32_t>(8 + payload.size()), 4) + type + payload;
}

std::string full_box(const std::string& type, int version, std::uint32_t flags, const std::string& payload) {
    return box(type, be_bytes(static_cast<std::uint32_t>(version), 1) + be_bytes(flags, 3) + payload);
}

}  // namespace scalora::testing
