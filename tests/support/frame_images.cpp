/*
 * Builds GIF and TIFF files of several pages with FreeImage and reads them back. Writing paints
 * each requested frame into a bitmap, attaches the GIF animation tags and appends it to a
 * multi-page file that is written out when it closes. Reading goes two ways: the stored pages with
 * their own sizes and tags, or one pixel of a page as a viewer would show it, converted to 32
 * bits. Bitmaps, files and new tags are owned by unique_ptr, while a locked page belongs to its
 * open file and is unlocked by hand.
 */
#include "support/frame_images.h"

#include "engine/formats/image_library.h"

#include <FreeImage.h>

#include <memory>
#include <stdexcept>

namespace scalora::testing {

namespace {

struct Unload {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, Unload>;

// The result of closing is dropped here, which suits reading; write_frames closes its file itself
// because it needs that result.
struct Close {
    void operator()(FIMULTIBITMAP* pages) const { FreeImage_CloseMultiBitmap(pages, 0); }
};
using MultiBitmap = std::unique_ptr<FIMULTIBITMAP, Close>;

// FreeImage_SetMetadata stores a copy of the tag, so the one created here still has to be deleted.
struct DeleteTag {
    void operator()(FITAG* tag) const { FreeImage_DeleteTag(tag); }
};

// `Value` must be exactly as wide as `type` says: one byte for FIDT_BYTE, two for FIDT_SHORT, four
// for FIDT_LONG. The type, count and length go in before the value, since the library checks them
// against each other when the value is set.
template <typename Value>
void set_animation(FIBITMAP* bitmap, const char* key, FREE_IMAGE_MDTYPE type, Value value) {
    const std::unique_ptr<FITAG, DeleteTag> tag(FreeImage_CreateTag());
    if (!tag || !FreeImage_SetTagKey(tag.get(), key) || !FreeImage_SetTagType(tag.get(), type) ||
        !FreeImage_SetTagCount(tag.get(), 1) || !FreeImage_SetTagLength(tag.get(), sizeof value) ||
        !FreeImage_SetTagValue(tag.get(), &value) || !FreeImage_SetMetadata(FIMD_ANIMATION, bitmap, key, tag.get())) {
        throw std::runtime_error("cannot set the animation tag " + std::string(key));
    }
}

// Works only for keys stored as FIDT_LONG, as the value is read as four bytes. The tag found
// belongs to the bitmap: it is not deleted here, and it must be read before the page is unlocked.
std::optional<std::int32_t> animation_long(FIBITMAP* bitmap, const char* key) {
    FITAG* tag = nullptr;
    if (!FreeImage_GetMetadata(FIMD_ANIMATION, bitmap, key, &tag) || tag == nullptr) return std::nullopt;
    return *static_cast<const std::int32_t*>(FreeImage_GetTagValue(tag));
}

// A GIF frame gets 8 bits with a palette, a TIFF page 24 bits without one. The transparent half
// exists only in the palette form.
Bitmap solid_frame(const FrameLook& look, bool palette) {
    Bitmap bitmap(FreeImage_Allocate(look.width, look.height, palette ? 8 : 24));
    if (!bitmap) throw std::runtime_error("cannot allocate a frame");
    if (palette) {
        RGBQUAD* colours = FreeImage_GetPalette(bitmap.get());
        colours[0] = {look.colour.blue, look.colour.green, look.colour.red, 0};
        if (look.right_half_transparent) {
            colours[1] = {0, 0, 0, 0};
            // One opacity for each palette index: index 0 is opaque, index 1 fully transparent.
            BYTE table[2] = {255, 0};
            FreeImage_SetTransparencyTable(bitmap.get(), table, 2);
            for (int y = 0; y < look.height; ++y) {
                BYTE* line = FreeImage_GetScanLine(bitmap.get(), y);
                // An odd width gives the extra column to the transparent side: of 5 columns, 2 to
                // 4 are set.
                for (int x = look.width / 2; x < look.width; ++x) line[x] = 1;
            }
        }
        return bitmap;  // every other pixel is index 0
    }
    RGBQUAD colour{look.colour.blue, look.colour.green, look.colour.red, 0};
    FreeImage_FillBackground(bitmap.get(), &colour, 0);
    return bitmap;
}

// Looks at the file's content, not its name. `format` is set even when null is returned, and
// shown_picture relies on that to load a picture of another format.
MultiBitmap open_for_reading(const std::filesystem::path& file, int flags, FREE_IMAGE_FORMAT& format) {
    scalora::quiet_image_library();
    format = FreeImage_GetFileType(file.c_str(), 0);
    if (format != FIF_GIF && format != FIF_TIFF) return nullptr;
    return MultiBitmap(FreeImage_OpenMultiBitmap(format, file.c_str(), FALSE, TRUE, FALSE, flags));
}

}  // namespace

void write_frames(const std::filesystem::path& file, const std::vector<FrameLook>& frames, int screen_width,
                  int screen_height, int plays) {
    scalora::quiet_image_library();  // the TIFF writer's notes on standard error
    const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(file.c_str());
    if (format != FIF_GIF && format != FIF_TIFF) throw std::runtime_error("no multi-page format for " + file.string());
    // With the old file gone, a failure further down cannot leave earlier frames to be taken for
    // the new ones.
    std::filesystem::remove(file);
    MultiBitmap pages(FreeImage_OpenMultiBitmap(format, file.c_str(), TRUE, FALSE, TRUE, 0));
    if (!pages) throw std::runtime_error("cannot create " + file.string());
    for (std::size_t index = 0; index < frames.size(); ++index) {
        const FrameLook& look = frames[index];
        Bitmap frame = solid_frame(look, format == FIF_GIF);
        if (format == FIF_GIF) {
            set_animation(frame.get(), "FrameTime", FIDT_LONG, std::int32_t{look.delay_ms});
            set_animation(frame.get(), "FrameLeft", FIDT_SHORT, static_cast<std::uint16_t>(look.left));
            set_animation(frame.get(), "FrameTop", FIDT_SHORT, static_cast<std::uint16_t>(look.top));
            set_animation(frame.get(), "DisposalMethod", FIDT_BYTE, std::uint8_t{1});  // leave it in place
            // The canvas size and the number of plays belong to the whole file, so only the first
            // frame carries them; gif_plays looks for them there.
            if (index == 0) {
                set_animation(frame.get(), "LogicalWidth", FIDT_SHORT, static_cast<std::uint16_t>(screen_width));
                set_animation(frame.get(), "LogicalHeight", FIDT_SHORT, static_cast<std::uint16_t>(screen_height));
                set_animation(frame.get(), "Loop", FIDT_LONG, std::int32_t{plays});
            }
        }
        // Appending reports no failure of its own, so the page count is compared with the number
        // of frames afterwards.
        FreeImage_AppendPage(pages.get(), frame.get());
    }
    const int count = FreeImage_GetPageCount(pages.get());
    // Closing does the writing, so its result tells whether the file was made. release() keeps the
    // deleter from closing the file a second time.
    if (!FreeImage_CloseMultiBitmap(pages.release(), 0) || count != static_cast<int>(frames.size())) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

std::vector<FrameInfo> read_frames(const std::filesystem::path& file) {
    FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
    // Without the playback flag a GIF frame keeps its stored size, which may be smaller than the
    // canvas.
    const MultiBitmap pages = open_for_reading(file, 0, format);
    std::vector<FrameInfo> frames;
    if (!pages) return frames;
    for (int index = 0; index < FreeImage_GetPageCount(pages.get()); ++index) {
        FIBITMAP* page = FreeImage_LockPage(pages.get(), index);
        // One unreadable page empties the whole result, so a caller never gets a shortened list.
        if (page == nullptr) return {};
        frames.push_back({static_cast<int>(FreeImage_GetWidth(page)), static_cast<int>(FreeImage_GetHeight(page)),
                          format == FIF_GIF ? animation_long(page, "FrameTime") : std::nullopt});
        FreeImage_UnlockPage(pages.get(), page, FALSE);
    }
    return frames;
}

std::optional<int> gif_plays(const std::filesystem::path& file) {
    const Bitmap first(FreeImage_Load(FIF_GIF, file.c_str(), 0));
    if (!first) return std::nullopt;
    return animation_long(first.get(), "Loop");
}

namespace {

// Frame `index` as a viewer shows it, in 32 bits; null when it cannot be read.
Bitmap shown_picture(const std::filesystem::path& file, int index) {
    FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
    Bitmap shown;
    // With GIF_PLAYBACK the library draws the frames up to `index` over each other on the canvas,
    // so parts that a small frame leaves uncovered show the earlier ones.
    if (const MultiBitmap pages = open_for_reading(file, GIF_PLAYBACK, format)) {
        FIBITMAP* page = FreeImage_LockPage(pages.get(), index);
        if (page == nullptr) return nullptr;
        // The conversion makes a copy of its own, which stays valid after the page is unlocked and
        // the file closed.
        shown.reset(FreeImage_ConvertTo32Bits(page));
        FreeImage_UnlockPage(pages.get(), page, FALSE);
    } else if (format != FIF_UNKNOWN && index == 0) {
        const Bitmap picture(FreeImage_Load(format, file.c_str(), 0));
        if (picture) shown.reset(FreeImage_ConvertTo32Bits(picture.get()));
    }
    return shown;
}

std::optional<RGBQUAD> shown_pixel(const std::filesystem::path& file, int index, int x, int y) {
    const Bitmap shown = shown_picture(file, index);
    RGBQUAD value{};
    if (!shown) return std::nullopt;
    const int height = static_cast<int>(FreeImage_GetHeight(shown.get()));
    // FreeImage counts rows from the bottom: in a picture 10 high, y = 0 reads row 9. A position
    // outside the picture gives nullopt.
    if (!FreeImage_GetPixelColor(shown.get(), x, height - 1 - y, &value)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<Colour> shown_colour(const std::filesystem::path& file, int index, int x, int y) {
    const std::optional<RGBQUAD> value = shown_pixel(file, index, x, y);
    if (!value) return std::nullopt;
    return Colour{value->rgbRed, value->rgbGreen, value->rgbBlue};
}

std::optional<int> shown_alpha(const std::filesystem::path& file, int index, int x, int y) {
    const std::optional<RGBQUAD> value = shown_pixel(file, index, x, y);
    if (!value) return std::nullopt;
    // In a 32-bit picture this byte is the alpha; the conversion fills it with 255 for pictures
    // that have no transparency.
    return value->rgbReserved;
}

}  // namespace scalora::testing
