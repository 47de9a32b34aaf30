#include "engine/formats/gif_frames.h"

#include <array>
#include <fstream>
#include <string_view>

namespace scalora {

namespace {

constexpr int image_descriptor = 0x2C;
constexpr int extension = 0x21;
constexpr int trailer = 0x3B;
constexpr int application_extension = 0xFF;

unsigned little_endian_16(const unsigned char* bytes) { return bytes[0] | (bytes[1] << 8); }

template <std::size_t size>
bool read_bytes(std::ifstream& file, std::array<unsigned char, size>& bytes) {
    return static_cast<bool>(file.read(reinterpret_cast<char*>(bytes.data()), size));
}

// Skips the data sub-blocks that follow a block's head, up to the empty one.
bool skip_sub_blocks(std::ifstream& file) {
    for (int length = file.get(); length != 0; length = file.get()) {
        if (length == EOF) return false;
        file.seekg(length, std::ios::cur);
    }
    return true;
}

// An application extension, its label read. The looping extension's count
// says how often the animation repeats after its first play; 0 for ever.
bool read_application_extension(std::ifstream& file, GifFrames& frames) {
    const int length = file.get();
    if (length == EOF) return false;
    if (length == 11) {
        std::array<unsigned char, 11> name{};
        if (!read_bytes(file, name)) return false;
        const std::string_view identifier(reinterpret_cast<const char*>(name.data()), name.size());
        if (identifier == "NETSCAPE2.0" || identifier == "ANIMEXTS1.0") {
            const int data_length = file.get();
            if (data_length == EOF) return false;
            if (data_length == 0) return true;  // no data: that was the terminator
            std::array<unsigned char, 255> data{};
            if (!file.read(reinterpret_cast<char*>(data.data()), data_length)) return false;
            if (data_length >= 3 && data[0] == 1) {  // sub-block 1: the repeat count
                const auto repeats = static_cast<std::int32_t>(little_endian_16(&data[1]));
                frames.plays = repeats == 0 ? 0 : repeats + 1;
            }
        }
    } else {
        file.seekg(length, std::ios::cur);
    }
    return skip_sub_blocks(file);
}

}  // namespace

std::optional<GifFrames> read_gif_frames(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::array<unsigned char, 13> header{};
    if (!read_bytes(file, header)) return std::nullopt;
    const std::string_view signature(reinterpret_cast<const char*>(header.data()), 6);
    if (signature != "GIF87a" && signature != "GIF89a") return std::nullopt;
    GifFrames frames;
    frames.screen = {static_cast<std::int32_t>(little_endian_16(&header[6])),
                     static_cast<std::int32_t>(little_endian_16(&header[8]))};
    const unsigned char packed = header[10];
    if (packed & 0x80) file.seekg(3L << ((packed & 0x07) + 1), std::ios::cur);

    for (;;) {
        const int introducer = file.get();
        if (introducer == trailer || introducer == EOF) return frames;  // the decoder stops there too
        if (introducer == image_descriptor) {
            std::array<unsigned char, 9> descriptor{};  // left, top, width, height, packed
            if (!read_bytes(file, descriptor)) return std::nullopt;
            const unsigned right = little_endian_16(&descriptor[0]) + little_endian_16(&descriptor[4]);
            const unsigned bottom = little_endian_16(&descriptor[2]) + little_endian_16(&descriptor[6]);
            if (right > static_cast<unsigned>(frames.screen.width) ||
                bottom > static_cast<unsigned>(frames.screen.height)) {
                frames.frames_fit_screen = false;
            }
            if (descriptor[8] & 0x80) file.seekg(3L << ((descriptor[8] & 0x07) + 1), std::ios::cur);
            // Above 11 bits the library writes past its buffers.
            const int code_size = file.get();
            if (code_size < 1 || code_size > 11) return std::nullopt;
            if (!skip_sub_blocks(file)) return std::nullopt;
            ++frames.count;
        } else if (introducer == extension) {
            const int label = file.get();
            if (label == EOF) return std::nullopt;
            const bool read =
                label == application_extension ? read_application_extension(file, frames) : skip_sub_blocks(file);
            if (!read) return std::nullopt;
        } else {
            return std::nullopt;  // junk where a block should start
        }
    }
}

}  // namespace scalora
