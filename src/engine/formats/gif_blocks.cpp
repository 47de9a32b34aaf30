/*
 * Steps through a GIF by moving the stream it is given, without decoding pixels. The constructor
 * leaves the stream at the first block; each next() then consumes one introducer and, for an
 * image, everything up to its first data sub-block. The caller has to consume the sub-blocks that
 * follow, by reading them or with skip_sub_blocks(), before it calls next() again, or data bytes
 * would be taken for introducers.
 */
#include "engine/formats/gif_blocks.h"

#include <array>
#include <string_view>

namespace scalora {

namespace {

constexpr int image_descriptor = 0x2C;
constexpr int extension_introducer = 0x21;
constexpr int trailer = 0x3B;

unsigned little_endian_16(const unsigned char* bytes) { return bytes[0] | (bytes[1] << 8); }

template <std::size_t size>
bool read_bytes(std::istream& file, std::array<unsigned char, size>& bytes) {
    return static_cast<bool>(file.read(reinterpret_cast<char*>(bytes.data()), size));
}

// Skips the colour table that a packed field announces.
void skip_colour_table(std::istream& file, unsigned packed) {
    // The low three bits, n, announce 2^(n+1) entries of three bytes each: n = 7 skips 3 << 8 =
    // 768 bytes.
    if (packed & 0x80) file.seekg(3L << ((packed & 0x07) + 1), std::ios::cur);
}

}  // namespace

GifBlocks::GifBlocks(std::istream& file) : file_(file) {
    std::array<unsigned char, 13> header{};
    // Both early returns leave valid_ false and the screen unset.
    if (!read_bytes(file_, header)) return;
    const std::string_view signature(reinterpret_cast<const char*>(header.data()), 6);
    if (signature != "GIF87a" && signature != "GIF89a") return;
    screen_ = {static_cast<std::int32_t>(little_endian_16(&header[6])),
               static_cast<std::int32_t>(little_endian_16(&header[8]))};
    skip_colour_table(file_, header[10]);
    valid_ = true;
}

GifBlocks::Next GifBlocks::next() {
    const int introducer = file_.get();
    if (introducer == trailer || introducer == EOF) return Next::end;
    if (introducer == image_descriptor) {
        std::array<unsigned char, 9> descriptor{};  // left, top, width, height, packed
        if (!read_bytes(file_, descriptor)) return Next::broken;
        image_ = {little_endian_16(&descriptor[0]), little_endian_16(&descriptor[2]), little_endian_16(&descriptor[4]),
                  little_endian_16(&descriptor[6]), 0};
        skip_colour_table(file_, descriptor[8]);
        // Above 11 bits the library writes past its buffers.
        image_.code_size = file_.get();
        if (image_.code_size < 1 || image_.code_size > 11) return Next::broken;
        return Next::image;
    }
    if (introducer == extension_introducer) {
        label_ = file_.get();
        return label_ == EOF ? Next::broken : Next::extension;
    }
    return Next::broken;
}

bool GifBlocks::skip_sub_blocks() {
    for (int length = file_.get(); length != 0; length = file_.get()) {
        if (length == EOF) return false;
        // A file stream can be moved past its end without an error, so a block cut short shows
        // only at the next get(), which then gives EOF.
        file_.seekg(length, std::ios::cur);
    }
    return true;
}

}  // namespace scalora
