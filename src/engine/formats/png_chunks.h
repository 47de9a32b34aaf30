// The chunks of a PNG, walked over its bytes in memory: each chunk's type and
// data, in the file's order, as far as the bytes go. libpng reaches the
// chunks after the pixels only once it has decoded every row; this walk
// reads a few headers instead. It never reads past the bytes it is given
// and passes over a chunk whose CRC disagrees, as libpng does with one that
// is not critical.
#pragma once

#include <optional>
#include <string_view>

namespace scalora {

struct PngChunk {
    std::string_view type;  // four letters, "IHDR", "eXIf", ...
    std::string_view data;  // within the walked bytes
};

class PngChunkWalk {
public:
    // Nothing is walked unless `file` starts with the PNG signature.
    explicit PngChunkWalk(std::string_view file);

    // The next chunk whose CRC agrees; nothing after IEND, and nothing once
    // the bytes end or a chunk claims more of them than there are.
    std::optional<PngChunk> next();

    // Whether the walk has reached IEND: every chunk of the file was seen.
    bool reached_end() const { return reached_end_; }

private:
    std::string_view file_;
    std::size_t at_ = 0;
    bool reached_end_ = false;
};

}  // namespace scalora
