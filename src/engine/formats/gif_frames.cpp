#include "engine/formats/gif_frames.h"

#include "engine/formats/gif_blocks.h"
#include "engine/formats/memory_streambuf.h"

#include <algorithm>
#include <array>
#include <istream>
#include <string_view>

namespace scalora {

namespace {

constexpr int application_extension = 0xFF;

unsigned little_endian_16(const unsigned char* bytes) { return bytes[0] | (bytes[1] << 8); }

// An application extension, its label read. The looping extension's count
// says how often the animation repeats after its first play; 0 for ever.
bool read_application_extension(GifBlocks& blocks, GifFrames& frames) {
    std::istream& file = blocks.stream();
    const int length = file.get();
    if (length == EOF) return false;
    if (length == 11) {
        std::array<unsigned char, 11> name{};
        if (!file.read(reinterpret_cast<char*>(name.data()), name.size())) return false;
        const std::string_view identifier(reinterpret_cast<const char*>(name.data()), name.size());
        if (identifier == "NETSCAPE2.0" || identifier == "ANIMEXTS1.0") {
            const int data_length = file.get();
            if (data_length == EOF) return false;
            // Returning here matters: skip_sub_blocks() would run on into the block after this
            // one.
            if (data_length == 0) return true;  // no data: that was the terminator
            // A sub-block's length is one byte, so 255 bytes hold the longest.
            std::array<unsigned char, 255> data{};
            if (!file.read(reinterpret_cast<char*>(data.data()), data_length)) return false;
            if (data_length >= 3 && data[0] == 1) {  // sub-block 1: the repeat count
                const auto repeats = static_cast<std::int32_t>(little_endian_16(&data[1]));
                // Four repeats make 5 plays, and the largest count, 65535, makes 65536, which no
                // longer fits 16 bits. A later looping extension overwrites an earlier one.
                frames.plays = repeats == 0 ? 0 : repeats + 1;
            }
        }
    } else {
        file.seekg(length, std::ios::cur);
    }
    return blocks.skip_sub_blocks();
}

}  // namespace

std::optional<GifFrames> read_gif_frames(std::string_view content) {
    MemoryStreambuf buffer(content);
    std::istream file(&buffer);
    GifBlocks blocks(file);
    if (!blocks.valid()) return std::nullopt;
    GifFrames frames;
    frames.screen = blocks.screen();
    for (;;) {
        switch (blocks.next()) {
            case GifBlocks::Next::end: return frames;
            case GifBlocks::Next::broken: return std::nullopt;
            case GifBlocks::Next::image: {
                // As libvips (libnsgif) shows a GIF, and as its first frame
                // alone is read: a screen smaller than the first frame is
                // widened to it.
                const GifImage& image = blocks.image();
                if (frames.count == 0) {
                    frames.canvas = {std::max(frames.screen.width, static_cast<std::int32_t>(image.width)),
                                     std::max(frames.screen.height, static_cast<std::int32_t>(image.height))};
                }
                if (!blocks.skip_sub_blocks()) return std::nullopt;
                ++frames.count;
                break;
            }
            case GifBlocks::Next::extension: {
                const bool read = blocks.label() == application_extension ? read_application_extension(blocks, frames)
                                                                          : blocks.skip_sub_blocks();
                if (!read) return std::nullopt;
                break;
            }
        }
    }
}

}  // namespace scalora
