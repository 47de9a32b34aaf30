/*
 * Takes single pages out of FreeImage's multi-page bitmaps, and moves 32-bit numbers in and out of
 * a bitmap's animation metadata. A page is locked, checked and cloned within one call, so the
 * caller's bitmap does not depend on the lock. Tags are written with the same type and count that
 * the reading side insists on.
 */
#include "engine/formats/library_pages.h"

#include "engine/formats/frame_source.h"
#include "engine/formats/image_library.h"

#include <memory>

namespace scalora {

namespace {

struct TagDelete {
    void operator()(FITAG* tag) const { FreeImage_DeleteTag(tag); }
};
using Tag = std::unique_ptr<FITAG, TagDelete>;

// FreeImage checks a value against the tag's type, count and length and copies that many bytes, so
// those are set first. The bitmap gets its own clone of the tag; ours is deleted on return.
bool set_animation_value(FIBITMAP* bitmap, const char* key, std::int32_t value) {
    const Tag tag(FreeImage_CreateTag());
    return tag && FreeImage_SetTagKey(tag.get(), key) && FreeImage_SetTagType(tag.get(), FIDT_LONG) &&
           FreeImage_SetTagCount(tag.get(), 1) && FreeImage_SetTagLength(tag.get(), sizeof value) &&
           FreeImage_SetTagValue(tag.get(), &value) && FreeImage_SetMetadata(FIMD_ANIMATION, bitmap, key, tag.get());
}

}  // namespace

ImageSize bitmap_sides(FIBITMAP* bitmap) {
    return {static_cast<std::int32_t>(FreeImage_GetWidth(bitmap)),
            static_cast<std::int32_t>(FreeImage_GetHeight(bitmap))};
}

Bitmap read_page_copy(FIMULTIBITMAP* pages, int index, ImageSize expected) {
    // Set up before the page is locked, so that complaints made while locking are heard.
    const LibraryMessageWatch messages;
    const LockedPage page(pages, index);
    if (page.get() == nullptr || !FreeImage_HasPixels(page.get()) || messages.heard_any() ||
        bitmap_sides(page.get()) != expected) {
        return nullptr;
    }
    return Bitmap(FreeImage_Clone(page.get()));
}

std::optional<std::int32_t> animation_value(FIBITMAP* bitmap, const char* key) {
    FITAG* tag = nullptr;
    if (!FreeImage_GetMetadata(FIMD_ANIMATION, bitmap, key, &tag) || tag == nullptr) return std::nullopt;
    // The cast below holds only for exactly one 32-bit signed number.
    if (FreeImage_GetTagType(tag) != FIDT_LONG || FreeImage_GetTagCount(tag) != 1) return std::nullopt;
    return *static_cast<const std::int32_t*>(FreeImage_GetTagValue(tag));
}

bool set_frame_timing(FIBITMAP* frame, std::optional<std::int32_t> frame_time, std::optional<std::int32_t> plays) {
    return (!frame_time || set_animation_value(frame, "FrameTime", *frame_time)) &&
           (!plays || set_animation_value(frame, "Loop", *plays));
}

}  // namespace scalora
