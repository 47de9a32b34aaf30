#include "engine/formats/declared_work.h"

#include <cstdint>

namespace scalora {

namespace {

std::uint64_t big_endian_32(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// The samples of each pixel of a PNG's colour type; 0 for a type PNG has not.
std::uint64_t samples_of_colour_type(unsigned char type) {
    switch (type) {
        case 0: return 1;  // grey
        case 2: return 3;  // RGB
        case 3: return 1;  // palette
        case 4: return 2;  // grey and alpha
        case 6: return 4;  // RGBA
        default: return 0;
    }
}

}  // namespace

std::optional<ImageSize> png_declared_beyond(std::string_view content) {
    // The signature, then IHDR: length, type, width, height, depth, colour type.
    if (content.size() < 8 + 8 + 13 || content.substr(12, 4) != "IHDR") return std::nullopt;
    const std::uint64_t width = big_endian_32(content, 16);
    const std::uint64_t height = big_endian_32(content, 20);
    const auto depth = static_cast<std::uint64_t>(static_cast<unsigned char>(content[24]));
    const std::uint64_t samples = samples_of_colour_type(static_cast<unsigned char>(content[25]));
    if (width == 0 || height == 0 || samples == 0 || width > 0x7fffffff || height > 0x7fffffff) return std::nullopt;
    // Each row is a filter byte and its packed samples.
    const std::uint64_t row_bytes = 1 + (width * samples * depth + 7) / 8;
    const std::uint64_t inflated = row_bytes * height;
    if (inflated / deflate_largest_ratio <= content.size()) return std::nullopt;
    return ImageSize{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
}

}  // namespace scalora
