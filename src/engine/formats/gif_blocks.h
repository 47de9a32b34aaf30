// Walking the blocks of a GIF file without decoding any picture: the header
// and logical screen, then image descriptors and extensions up to the
// trailer. The header reader and the frame count both walk with it.
#pragma once

#include "engine/records/image_size.h"

#include <cstdint>
#include <istream>

namespace scalora {

struct GifImage {
    unsigned left = 0, top = 0, width = 0, height = 0;
    int code_size = 0;  // the LZW code size, 1 to 11; its data sub-blocks follow
};

class GifBlocks {
public:
    // Reads the header and the logical screen, and skips the global colour
    // table; `valid` says whether the file starts as a GIF does.
    explicit GifBlocks(std::istream& file);
    bool valid() const { return valid_; }
    ImageSize screen() const { return screen_; }

    enum class Next {
        image,      // an image descriptor: `image()` tells it; its data is next
        extension,  // an extension: `label()` tells it; its sub-blocks are next
        end,        // the trailer, or the end of the file, where the decoder stops too
        broken,     // junk where a block should start, a cut descriptor, or a code size the decoder cannot take
    };
    Next next();
    const GifImage& image() const { return image_; }
    int label() const { return label_; }

    // Skips data sub-blocks up to the empty one that ends them; false when
    // the file ends first.
    bool skip_sub_blocks();

    std::istream& stream() { return file_; }

private:
    std::istream& file_;
    bool valid_ = false;
    ImageSize screen_;
    GifImage image_;
    int label_ = 0;
};

}  // namespace scalora
