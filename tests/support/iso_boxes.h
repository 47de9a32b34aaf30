// Reading and writing the boxes of an ISO base media file (HEIF, AVIF), so
// that tests can make files libheif does not write and change the ones it
// does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace scalora::testing {

// The big-endian number of `bytes` bytes at `at`.
std::uint32_t be(const std::string& b, std::size_t at, int bytes);
void put_be(std::string& b, std::size_t at, std::uint64_t value, int bytes);
std::string be_bytes(std::uint32_t value, int bytes);

struct Box {
    std::size_t start = 0;  // of its header
    std::size_t size = 0;
    std::string type;
};

// The boxes lying one after the other in [from, to).
std::vector<Box> boxes_in(const std::string& b, std::size_t from, std::size_t to);

const Box& find_box(const std::vector<Box>& boxes, const std::string& type);

// A box of `type` around `payload`, and a full box with its version and flags.
std::string box(const std::string& type, const std::string& payload);
std::string full_box(const std::string& type, int version, std::uint32_t flags, const std::string& payload);

}  // namespace scalora::testing
