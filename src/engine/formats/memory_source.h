// A file's bytes in memory as the image library reads them. The library's
// own memory stream copies one item at a time, and its JPEG reader asks for
// its input in items of one byte: 4096 copies of a byte for every 4 KB. On a
// large photograph decoded at a quarter or an eighth of its size, that took
// a fifth of the worker's time; here each read is one copy.
#pragma once

#include "engine/formats/image_library.h"
#include "engine/pixels/bitmap.h"

#include <cstddef>
#include <string_view>

namespace scalora {

class MemorySource {
public:
    // `bytes` must outlive the source.
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}

    // The picture decoded by the library as `format` with `flags`, read from
    // the first byte; null when the library cannot.
    Bitmap load(FREE_IMAGE_FORMAT format, int flags);

    // As the library's read, seek and tell: whole items of `size` bytes, as
    // many as there are up to `count`; a position before the start is
    // refused, one past the end reads nothing.
    std::size_t read(void* buffer, std::size_t size, std::size_t count);
    bool seek(long offset, int origin);
    long tell() const { return static_cast<long>(position_); }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

}  // namespace scalora
