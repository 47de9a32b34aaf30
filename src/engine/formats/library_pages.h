// The image library's multi-page bitmaps, as the formats with pages read them.
#pragma once

#include "engine/pixels/bitmap.h"
#include "engine/records/image_size.h"

#include <cstdint>
#include <optional>

namespace scalora {

// A page taken from a multi-page bitmap, given back when done with.
class LockedPage {
public:
    LockedPage(FIMULTIBITMAP* pages, int index) : pages_(pages), page_(FreeImage_LockPage(pages, index)) {}
    LockedPage(const LockedPage&) = delete;
    LockedPage& operator=(const LockedPage&) = delete;
    ~LockedPage() {
        if (page_ != nullptr) FreeImage_UnlockPage(pages_, page_, FALSE);
    }
    FIBITMAP* get() const { return page_; }

private:
    FIMULTIBITMAP* pages_;
    FIBITMAP* page_;
};

ImageSize bitmap_sides(FIBITMAP* bitmap);

// A copy of one page, or null when it cannot be read, the library
// complained while decoding it, or it is not the size its header promised.
Bitmap read_page_copy(FIMULTIBITMAP* pages, int index, ImageSize expected);

// A single number the library keeps in a bitmap's animation metadata.
std::optional<std::int32_t> animation_value(FIBITMAP* bitmap, const char* key);

}  // namespace scalora
