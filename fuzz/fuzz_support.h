// What every fuzz target shares: a failed check ends the process loudly, so
// that libFuzzer (or the replay of saved inputs) reports the input; and a
// private folder for the files a target reads and writes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace scalora::fuzzing {

inline void check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// A folder of this process's own, removed when the process ends normally.
const std::filesystem::path& scratch_folder();

// The input cut at each '\n' into pieces; empty pieces are kept.
std::vector<std::string> split_lines(std::string_view text);

// The little-endian 32-bit number at `at` of a file's bytes; the caller
// makes sure four bytes are there.
inline std::uint32_t le32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace scalora::fuzzing
