/*
 * Lets FreeImage decode straight from bytes in memory through its handle callbacks. load passes
 * the source itself as the handle, and the callbacks cast it back and forward to read, seek and
 * tell, which share one position.
 */
#include "engine/formats/memory_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace scalora {

namespace {

unsigned DLL_CALLCONV read_proc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    return static_cast<unsigned>(static_cast<MemorySource*>(handle)->read(buffer, size, count));
}

unsigned DLL_CALLCONV write_proc(void*, unsigned, unsigned, fi_handle) { return 0; }

int DLL_CALLCONV seek_proc(fi_handle handle, long offset, int origin) {
    // FreeImage expects fseek's convention: zero for success.
    return static_cast<MemorySource*>(handle)->seek(offset, origin) ? 0 : -1;
}

long DLL_CALLCONV tell_proc(fi_handle handle) { return static_cast<MemorySource*>(handle)->tell(); }

FreeImageIO source_io{read_proc, write_proc, seek_proc, tell_proc};

}  // namespace

Bitmap MemorySource::load(FREE_IMAGE_FORMAT format, int flags) {
    // Rewinding lets one source be loaded more than once.
    position_ = 0;
    return Bitmap(FreeImage_LoadFromHandle(format, &source_io, this, flags));
}

std::size_t MemorySource::read(void* buffer, std::size_t size, std::size_t count) {
    // Also keeps the division and the subtraction below valid: seek may have left the position
    // past the end.
    if (size == 0 || position_ >= bytes_.size()) return 0;
    // With 10 bytes, position 4 and three items of 4 asked for, 6 / 4 gives one item; the position
    // then becomes 10, not 8.
    const std::size_t items = std::min(count, (bytes_.size() - position_) / size);
    std::memcpy(buffer, bytes_.data() + position_, items * size);
    // A short read ends at the end, as the library's own stream does.
    position_ = items < count ? bytes_.size() : position_ + items * size;
    return items;
}

bool MemorySource::seek(long offset, int origin) {
    long from = 0;
    switch (origin) {
        case SEEK_SET: break;
        case SEEK_CUR: from = static_cast<long>(position_); break;
        case SEEK_END: from = static_cast<long>(bytes_.size()); break;
        default: return false;
    }
    if (offset < -from) return false;
    position_ = static_cast<std::size_t>(from + offset);
    return true;
}

}  // namespace scalora
