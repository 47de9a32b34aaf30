/*
 * Reads, applies and rewrites the orientation tag in a FreeImage bitmap's main Exif metadata.
 * Reading and resetting share one lookup, which accepts only a 16-bit tag, so a tag of another
 * type counts as absent. apply_orientation first widens depths that cannot be turned, then turns
 * or mirrors, and last sets the tag to 1, so that a later reader does not turn the pixels again.
 */
#include "engine/photo/orientation.h"

#include "engine/photo/exif_block.h"
#include "profiles/resize_profile.h"

#include <memory>

namespace scalora {

namespace {

constexpr const char* orientation_key = "Orientation";
constexpr WORD orientation_id = 0x0112;

struct TagDelete {
    void operator()(FITAG* tag) const { FreeImage_DeleteTag(tag); }
};
using Tag = std::unique_ptr<FITAG, TagDelete>;

FITAG* orientation_tag(FIBITMAP* bitmap) {
    FITAG* tag = nullptr;
    // The tag found still belongs to the bitmap, so callers read or edit it in place and must not
    // delete it; Tag is only for tags made with FreeImage_CreateTag.
    if (!FreeImage_GetMetadata(FIMD_EXIF_MAIN, bitmap, orientation_key, &tag) || tag == nullptr) return nullptr;
    if (FreeImage_GetTagType(tag) != FIDT_SHORT || FreeImage_GetTagCount(tag) < 1) return nullptr;
    return tag;
}

// The library turns 1-, 8-, 24- and 32-bit bitmaps and those of 16 bits per
// channel; other depths are widened first, keeping their colours.
Bitmap turnable(Bitmap bitmap) {
    if (FreeImage_GetImageType(bitmap.get()) != FIT_BITMAP) return bitmap;
    switch (FreeImage_GetBPP(bitmap.get())) {
        case 4: return Bitmap(FreeImage_ConvertTo8Bits(bitmap.get()));
        case 16: return Bitmap(FreeImage_ConvertTo24Bits(bitmap.get()));
        default: return bitmap;
    }
}

// A quarter turn clockwise, as seen; the library's positive angles turn
// counter-clockwise.
Bitmap turned(const Bitmap& bitmap, double clockwise_degrees) {
    return Bitmap(FreeImage_Rotate(bitmap.get(), -clockwise_degrees, nullptr));
}

Bitmap flipped(Bitmap bitmap, BOOL (*flip)(FIBITMAP*)) {
    if (!bitmap || !flip(bitmap.get())) return nullptr;
    return bitmap;
}

}  // namespace

int exif_orientation(FIBITMAP* bitmap) {
    FITAG* tag = orientation_tag(bitmap);
    if (tag == nullptr) return 1;
    const int value = *static_cast<const WORD*>(FreeImage_GetTagValue(tag));
    return value >= 1 && value <= 8 ? value : 1;
}

bool swaps_sides(int orientation) { return orientation >= 5 && orientation <= 8; }

ImageSize oriented_size(ImageSize stored, int orientation) {
    return swaps_sides(orientation) ? ImageSize{stored.height, stored.width} : stored;
}

Bitmap apply_orientation(Bitmap bitmap, int orientation) {
    if (!bitmap || orientation <= 1 || orientation > 8) return bitmap;
    bitmap = turnable(std::move(bitmap));
    if (!bitmap) return nullptr;
    Bitmap result;
    switch (orientation) {
        case 2: result = flipped(std::move(bitmap), FreeImage_FlipHorizontal); break;
        case 3: result = turned(bitmap, 180); break;
        case 4: result = flipped(std::move(bitmap), FreeImage_FlipVertical); break;
        // For a stored pixel (x, y) in a picture H high, the clockwise turn gives (H-1-y, x) and
        // the mirroring then gives (y, x): rows and columns change places. Case 7 mirrors top to
        // bottom instead, which reflects about the other diagonal.
        case 5: result = flipped(turned(bitmap, 90), FreeImage_FlipHorizontal); break;
        case 6: result = turned(bitmap, 90); break;
        case 7: result = flipped(turned(bitmap, 90), FreeImage_FlipVertical); break;
        case 8: result = turned(bitmap, -90); break;
    }
    if (result) reset_exif_orientation(result.get());
    return result;
}

void reset_exif_orientation(FIBITMAP* bitmap) {
    FITAG* tag = orientation_tag(bitmap);
    if (tag == nullptr) return;
    const WORD upright = 1;
    FreeImage_SetTagValue(tag, &upright);
}

bool set_exif_orientation(FIBITMAP* bitmap, int orientation) {
    const Tag tag(FreeImage_CreateTag());
    if (!tag) return false;
    const auto value = static_cast<WORD>(orientation);
    // The value goes in after type, count and length, since FreeImage_SetTagValue checks them
    // against one another and copies that many bytes. FreeImage_SetMetadata stores a copy, so the
    // tag made here is still freed on return.
    return FreeImage_SetTagKey(tag.get(), orientation_key) && FreeImage_SetTagID(tag.get(), orientation_id) &&
           FreeImage_SetTagType(tag.get(), FIDT_SHORT) && FreeImage_SetTagCount(tag.get(), 1) &&
           FreeImage_SetTagLength(tag.get(), sizeof value) && FreeImage_SetTagValue(tag.get(), &value) &&
           FreeImage_SetMetadata(FIMD_EXIF_MAIN, bitmap, orientation_key, tag.get());
}

}  // namespace scalora
