#include "engine/formats/webp_format.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <string_view>

namespace scalora {

int webp_save_flags(std::optional<int> quality) {
    // The plugin takes the quality from the low bits of the flags; 0 there
    // would mean its own default of 75, not ours.
    return std::clamp(quality.value_or(default_webp_quality), 1, 100);
}

bool webp_is_lossless(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::array<char, 12> header{};
    if (!file.read(header.data(), header.size())) return false;
    if (std::string_view(header.data(), 4) != "RIFF" || std::string_view(header.data() + 8, 4) != "WEBP") return false;
    // The chunks in turn: a simple file holds one image chunk; an extended
    // one puts others (VP8X, ICCP, ALPH, ANIM …) before it.
    for (int chunks = 0; chunks < 64; ++chunks) {
        std::array<unsigned char, 8> head{};
        if (!file.read(reinterpret_cast<char*>(head.data()), head.size())) return false;
        const std::string_view name(reinterpret_cast<const char*>(head.data()), 4);
        if (name == "VP8L") return true;
        if (name == "VP8 " || name == "ANIM" || name == "ANMF") return false;
        const std::uint32_t size = head[4] | (head[5] << 8) | (head[6] << 16) | (std::uint32_t{head[7]} << 24);
        file.seekg(static_cast<std::streamoff>(size) + (size & 1), std::ios::cur);  // chunks are padded to even sizes
    }
    return false;
}

}  // namespace scalora
