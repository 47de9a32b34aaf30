/*
 * Turns the stored rectangles of a GIF's pages into full pictures by drawing them in turn onto one
 * kept 32-bit canvas. Each call of next() locks a page, undoes what `pending_` holds from the page
 * before, notes what this one will need undone, draws it and hands out a copy of the canvas with
 * its frame time. A picture depends on those before it, so pages cannot be reordered. `pages_` is
 * borrowed and must stay open while frames are played.
 */
#include "engine/formats/gif_player.h"

#include "engine/formats/image_library.h"

#include <algorithm>
#include <memory>

namespace scalora {

namespace {

constexpr int restore_background = 2;
constexpr int restore_previous = 3;

// A page taken from the file, given back when done with.
struct PageUnlock {
    FIMULTIBITMAP* pages;
    void operator()(FIBITMAP* page) const { FreeImage_UnlockPage(pages, page, FALSE); }
};
using LockedPage = std::unique_ptr<FIBITMAP, PageUnlock>;

// Type and count are checked before the cast, as T is read straight from the tag's memory. On
// false `value` is untouched, so the caller's default stands.
template <typename T>
bool animation_tag(FIBITMAP* frame, const char* key, FREE_IMAGE_MDTYPE type, T& value) {
    FITAG* tag = nullptr;
    if (!FreeImage_GetMetadata(FIMD_ANIMATION, frame, key, &tag) || tag == nullptr) return false;
    if (FreeImage_GetTagType(tag) != type || FreeImage_GetTagCount(tag) != 1) return false;
    value = *static_cast<const T*>(FreeImage_GetTagValue(tag));
    return true;
}

bool set_frame_time(FIBITMAP* bitmap, std::int32_t milliseconds) {
    FITAG* tag = FreeImage_CreateTag();
    if (tag == nullptr) return false;
    const bool set = FreeImage_SetTagKey(tag, "FrameTime") && FreeImage_SetTagType(tag, FIDT_LONG) &&
                     FreeImage_SetTagCount(tag, 1) && FreeImage_SetTagLength(tag, sizeof milliseconds) &&
                     FreeImage_SetTagValue(tag, &milliseconds) &&
                     FreeImage_SetMetadata(FIMD_ANIMATION, bitmap, "FrameTime", tag);
    // FreeImage_SetMetadata stores a copy of the tag, so this one is deleted whether or not it was
    // set.
    FreeImage_DeleteTag(tag);
    return set;
}

// The palette index a frame leaves out, as its transparency table marks it.
int transparent_index(FIBITMAP* frame) {
    // -1 matches no pixel byte, so such a frame is drawn whole.
    if (!FreeImage_IsTransparent(frame)) return -1;
    const BYTE* table = FreeImage_GetTransparencyTable(frame);
    const int count = FreeImage_GetTransparencyCount(frame);
    for (int index = 0; index < count; ++index) {
        if (table[index] == 0) return index;
    }
    return -1;
}

}  // namespace

GifPlayer::GifPlayer(FIMULTIBITMAP* pages, ImageSize screen) : pages_(pages), screen_(screen) {}

RGBQUAD* GifPlayer::canvas_pixel(int x, int y) const {
    // Scan lines count from the bottom.
    return reinterpret_cast<RGBQUAD*>(FreeImage_GetScanLine(canvas_.get(), screen_.height - 1 - y)) + x;
}

bool GifPlayer::start(FIBITMAP* first_frame) {
    canvas_.reset(FreeImage_Allocate(screen_.width, screen_.height, 32));
    if (!canvas_) return false;
    // The background is the global table's colour the file names, or black;
    // it is transparent wherever it shows.
    RGBQUAD named{};
    if (FreeImage_GetBackgroundColor(first_frame, &named)) {
        background_ = RGBQUAD{named.rgbBlue, named.rgbGreen, named.rgbRed, 0};
    }
    for (int y = 0; y < screen_.height; ++y) {
        RGBQUAD* line = canvas_pixel(0, y);
        for (int x = 0; x < screen_.width; ++x) line[x] = background_;
    }
    return true;
}

// `pending_` starts as an empty rectangle, so nothing is undone before the first frame. The
// rectangle was cut to the canvas when recorded, so no bounds are checked here.
void GifPlayer::dispose() {
    const Disposal& last = pending_;
    for (int y = 0; y < last.height; ++y) {
        RGBQUAD* line = canvas_pixel(last.left, last.top + y);
        for (int x = 0; x < last.width; ++x) {
            if (last.method == restore_background) {
                line[x] = background_;
            } else if (last.method == restore_previous) {
                // `before` holds rows from the top, `width` pixels each: in a rectangle 4 wide, x
                // 1 of row 2 is entry 9.
                line[x] = last.before[static_cast<std::size_t>(y) * static_cast<std::size_t>(last.width) +
                                      static_cast<std::size_t>(x)];
            }
        }
    }
    pending_ = Disposal{};
}

Bitmap GifPlayer::next() {
    // Made before the page is locked, so that it hears what the library says while decoding it.
    const LibraryMessageWatch messages;
    const LockedPage frame(FreeImage_LockPage(pages_, index_), PageUnlock{pages_});
    ++index_;
    if (!frame || !FreeImage_HasPixels(frame.get()) || messages.heard_any() ||
        FreeImage_GetImageType(frame.get()) != FIT_BITMAP || FreeImage_GetBPP(frame.get()) != 8) {
        return nullptr;
    }
    std::uint16_t left = 0;
    std::uint16_t top = 0;
    BYTE method = 0;
    std::int32_t frame_time = 0;
    animation_tag(frame.get(), "FrameLeft", FIDT_SHORT, left);
    animation_tag(frame.get(), "FrameTop", FIDT_SHORT, top);
    animation_tag(frame.get(), "DisposalMethod", FIDT_BYTE, method);
    animation_tag(frame.get(), "FrameTime", FIDT_LONG, frame_time);
    const int frame_height = static_cast<int>(FreeImage_GetHeight(frame.get()));
    // Only the part within the canvas is drawn, and later disposed of.
    const int width = std::clamp(screen_.width - left, 0, static_cast<int>(FreeImage_GetWidth(frame.get())));
    // A frame 30 high at top 90 of a canvas 100 high keeps 10 rows; at top 120 the difference of
    // -20 becomes 0.
    int height = std::clamp(screen_.height - top, 0, frame_height);
    if (width == 0) height = 0;  // wholly outside: nothing drawn
    if (!canvas_ && !start(frame.get())) return nullptr;

    dispose();  // what the frame before asked for, before this one is drawn
    Disposal after;
    if (method == restore_background || method == restore_previous) after = {method, left, top, width, height, {}};
    // Copied after dispose() and before drawing: earlier, it would keep what the last frame wanted
    // removed; later, this frame's own pixels.
    if (method == restore_previous) {
        after.before.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y) {
            const RGBQUAD* line = canvas_pixel(left, top + y);
            after.before.insert(after.before.end(), line, line + width);
        }
    }
    const RGBQUAD* palette = FreeImage_GetPalette(frame.get());
    const int left_out = transparent_index(frame.get());
    for (int y = 0; y < height; ++y) {
        const BYTE* in = FreeImage_GetScanLine(frame.get(), frame_height - 1 - y);
        RGBQUAD* out = canvas_pixel(left, top + y);
        for (int x = 0; x < width; ++x) {
            if (in[x] == left_out) continue;
            out[x] = palette[in[x]];
            out[x].rgbReserved = 255;
        }
    }
    pending_ = std::move(after);

    // A copy, so that the caller's changes never reach the canvas the next frame builds on.
    Bitmap shown(FreeImage_Clone(canvas_.get()));
    if (!shown || !set_frame_time(shown.get(), frame_time)) return nullptr;
    return shown;
}

}  // namespace scalora
