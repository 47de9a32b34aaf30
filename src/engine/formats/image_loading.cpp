#include "engine/formats/image_loading.h"

#include "engine/formats/bmp_reader.h"
#include "engine/formats/declared_work.h"
#include "engine/formats/file_structure.h"
#include "engine/formats/format_home.h"
#include "engine/formats/gif_canvas.h"
#include "engine/formats/heif_decoder.h"
#include "engine/formats/icon_entries.h"
#include "engine/formats/image_header.h"
#include "engine/formats/image_library.h"
#include "engine/formats/png_exif.h"
#include "engine/formats/png_profile.h"
#include "engine/formats/jpeg_decoder.h"
#include "engine/formats/jxl_decoder.h"
#include "engine/formats/memory_source.h"
#include "engine/formats/png_transparency.h"
#include "engine/formats/rle_bitmap.h"
#include "engine/formats/tiff_alpha.h"
#include "engine/formats/tiff_source.h"
#include "engine/formats/webp_animation.h"
#include "engine/photo/bitmap_metadata.h"
#include "engine/photo/colour_profile.h"
#include "engine/photo/orientation.h"
#include "engine/pixels/premultiplied_rescale.h"
#include "profiles/file_io.h"
#include "profiles/resize_profile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>

namespace scalora {

namespace {

// A file is decoded only as the format it is asked for (a job asks for the
// format its content shows): content of any other kind is refused here.
bool signature_agrees(FIMEMORY* memory, std::int16_t format) {
    return FreeImage_GetFileTypeFromMemory(memory, 0) == library_format(format);
}

// The library's memory handle on the file's bytes, which it only reads.
MemoryStream memory_of(std::string_view content) {
    return MemoryStream(FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(content.data())),
                                             static_cast<DWORD>(content.size())));
}

// Only regular files are read: a FIFO or a device would keep the reader
// waiting for data that may never come, or never end. Why not, or nothing
// for a regular file.
ImageSize bitmap_size(FIBITMAP* bitmap) {
    return {static_cast<std::int32_t>(FreeImage_GetWidth(bitmap)),
            static_cast<std::int32_t>(FreeImage_GetHeight(bitmap))};
}

// FreeImage's JPEG loader takes a wanted size in the high 16 bits of its
// flags and picks the largest divisor whose quotient of the longer side by
// that size it reaches. Asking for the longer side divided by `scale` makes
// that quotient at least `scale` and less than twice it.
int jpeg_scale_flags(ImageSize image, int scale) {
    const std::int32_t wanted_size = std::max(image.width, image.height) / scale;
    return wanted_size << 16;
}

// The divisor to decode with; 1 when the image is not a JPEG or its target
// cannot be computed (then the full decode reports whatever is wrong). The
// target is that of the picture as seen, which is turned after decoding; the
// divisor fits both sides, so it is the same for the stored sides.
int decode_scale_for(const DeclaredHeader& declared, std::int16_t format, const SizingRules* rules,
                     std::span<const SizingRules> further_rules) {
    if (!rules || format != format_code::jpeg) return 1;
    const ImageSize seen = oriented_size(declared.size, declared.orientation);
    const TargetSize target = largest_target_size(seen, *rules, further_rules);
    if (target.status != SizeStatus::ok) return 1;
    return jpeg_decode_scale(seen, target.size);
}

// Decodes at 1/`scale` of the declared sides (only JPEGs decode reduced).
// Colour and grey JPEGs go to the program's own JPEG decoder; a JPEG in
// CMYK with a CMYK profile is decoded again as CMYK, since the library's
// own turn into RGB ignores the profile.
Bitmap decode(std::string_view content, std::int16_t format, const DeclaredHeader& declared, int scale) {
    int flags = scale > 1 ? jpeg_scale_flags(declared.size, scale) : 0;
    if (format == format_code::jpeg) {
        JpegDecoded own = decode_jpeg(content, scale, declared.orientation);
        if (own.taken) return std::move(own.bitmap);
        const std::optional<int> scans = jpeg_scan_count(content);
        if (scans && *scans > largest_jpeg_scan_count) {
            tell_library_watch(FIF_JPEG, "it has more than " + std::to_string(largest_jpeg_scan_count) + " scans");
            return nullptr;
        }
    }
    // A PNG's samples are taken as stored, whatever its gamma chunk says: the
    // library would apply the chunk to grey and RGB pictures but never to a
    // palette, so two copies of one picture would come out apart.
    if (format == format_code::png) flags |= PNG_IGNOREGAMMA;
    if (format == format_code::tiff) return TiffSource(content).load(flags);
    MemorySource source(content);
    Bitmap bitmap = source.load(library_format(format), flags);
    if (bitmap && format == format_code::jpeg && needs_cmyk_decoding(bitmap.get())) {
        bitmap = source.load(library_format(format), flags | JPEG_CMYK);
    }
    return bitmap;
}

// After a harmless warning the JPEG decoder says nothing more, so a file cut
// short behind it is caught by following its markers to the end.
bool hides_damage(const LibraryMessageWatch& messages, std::string_view content) {
    return messages.heard_harmless() && !jpeg_reaches_end(content);
}

// A decoding that gave no trusted bitmap, with the library's words for why.
LoadedImage undecoded(const LibraryMessageWatch& messages, bool cut_short) {
    if (cut_short && !messages.heard_any()) return unreadable_because("the file ends before its picture does");
    const std::string said = messages.said();
    return unreadable_because(said.empty() ? "the image library could not decode it" : said);
}

// The image library decodes a PNG's pixels but drops its colour profile,
// which libpng reads from the file's bytes, and its Exif orientation.
void attach_png_profile_and_orientation(FIBITMAP* bitmap, std::string_view content) {
    if (embedded_profile(bitmap).empty()) {
        const std::string profile = png_colour_profile(content);
        attach_icc_profile(bitmap, {reinterpret_cast<const std::uint8_t*>(profile.data()), profile.size()});
    }
    carry_png_orientation(bitmap, content);
}

// What the program's own readers say of a file they refuse.
constexpr const char* damaged_structure = "its structure is damaged or cut short";

LoadedImage loaded_bitmap(Bitmap bitmap) {
    const ImageSize size = bitmap_size(bitmap.get());
    return {LoadStatus::ok, std::move(bitmap), size, {}};
}

// A BMP with RLE pixels or a Windows header is decoded by the program's own
// readers; nothing when the file is some other BMP (the old OS/2 kind).
std::optional<LoadedImage> load_own_bmp(std::string_view content) {
    if (content.size() < 34) return std::nullopt;
    const std::string start(content.substr(0, 34));
    const bool rle = is_rle_bmp(start);
    if (!rle && !is_own_bmp(start)) return std::nullopt;
    if (rle) {
        RleImage image = read_rle_bmp(content);
        if (image.status == RleStatus::ok) return loaded_bitmap(std::move(image.bitmap));
        if (image.status == RleStatus::too_large) return LoadedImage{LoadStatus::too_large, nullptr, {}, {}};
        return unreadable_because(damaged_structure);
    }
    BmpImage image = read_bmp(content);
    if (image.status == BmpStatus::ok) return loaded_bitmap(std::move(image.bitmap));
    if (image.status == BmpStatus::too_large) return LoadedImage{LoadStatus::too_large, nullptr, {}, {}};
    return unreadable_because(damaged_structure);
}

// An animated WebP's first frame as a viewer shows it, on the whole canvas;
// the library would give the frame's own rectangle. Nothing when the file
// is no animation.
std::optional<LoadedImage> load_animated_webp(std::string_view content) {
    const std::optional<WebpAnimationInfo> info = read_webp_animation_info(content);
    if (!info || !info->animated) return std::nullopt;
    // The canvas is allocated by the decoder itself, so it is measured first.
    if (exceeds_largest_side(static_cast<unsigned>(info->canvas.width), static_cast<unsigned>(info->canvas.height))) {
        return LoadedImage{LoadStatus::too_large, nullptr, {}, {}};
    }
    WebpFrameReader reader(content);
    WebpFrameReader::Frame first = reader.next();
    if (!first.bitmap) return unreadable_because("the WebP decoder could not decode its first frame");
    return LoadedImage{LoadStatus::ok, std::move(first.bitmap), info->canvas, {}};
}

// An icon is read from its largest, deepest entry, whose AND mask becomes
// the alpha of an entry without alpha of its own.
LoadedImage load_icon(std::string_view content) {
    const std::optional<IconEntry> entry = best_icon_entry(content);
    if (!entry) return unreadable_because("its directory of pictures is damaged");
    if (exceeds_largest_side(entry->width, entry->height)) return {LoadStatus::too_large, nullptr, {}, {}};
    const LibraryMessageWatch messages;
    const MemoryStream memory = memory_of(content);
    if (!memory) return undecoded(messages, false);
    const MultiBitmap pages(FreeImage_LoadMultiBitmapFromMemory(FIF_ICO, memory.get(), ICO_MAKEALPHA));
    if (!pages || entry->index >= FreeImage_GetPageCount(pages.get())) return undecoded(messages, false);
    FIBITMAP* page = FreeImage_LockPage(pages.get(), entry->index);
    if (!page) return undecoded(messages, false);
    Bitmap bitmap(FreeImage_Clone(page));
    FreeImage_UnlockPage(pages.get(), page, FALSE);
    if (!bitmap || !FreeImage_HasPixels(bitmap.get()) || messages.heard_any()) return undecoded(messages, false);
    if (exceeds_largest_side(FreeImage_GetWidth(bitmap.get()), FreeImage_GetHeight(bitmap.get()))) {
        return {LoadStatus::too_large, nullptr, {}, {}};
    }
    apply_and_mask(bitmap.get(), content, *entry);
    return loaded_bitmap(std::move(bitmap));
}

// What a file declares beyond the work its bytes can carry, as a cause; nothing
// when it is within bounds.
std::optional<std::string> declares_beyond_its_bytes(std::string_view content, std::int16_t format) {
    if (format == format_code::png) {
        if (const std::optional<ImageSize> declared = png_declared_beyond(content)) {
            return "its header declares " + std::to_string(declared->width) + " x " + std::to_string(declared->height) +
                   " pixels, more than its " + std::to_string(content.size()) + " bytes can hold";
        }
    }
    if (format == format_code::tiff && TiffSource(content).page_count() > largest_page_count) {
        return "it holds more than " + std::to_string(largest_page_count) + " pages";
    }
    return std::nullopt;
}

LoadedImage load(std::string_view content, std::int16_t format, const SizingRules* rules, DecodeHints hints) {
    quiet_image_library();
    const FormatHome* home = format_home(format);
    if (home != nullptr && home->decoder == Decoder::libheif) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.data());
        return decode_heif_image({bytes, content.size()}, format,
                                 {rules, hints.multi_step, hints.threads, hints.further_rules});
    }
    if (home != nullptr && home->decoder == Decoder::libjxl) {
        return decode_jxl_image({reinterpret_cast<const std::uint8_t*>(content.data()), content.size()});
    }
    const MemoryStream memory = memory_of(content);
    if (!memory) return unreadable_because("the image library could not read it from memory");
    if (!signature_agrees(memory.get(), format))
        return unreadable_because("its content is not a picture the program reads");
    if (format == format_code::webp) {
        if (std::optional<LoadedImage> animated = load_animated_webp(content)) return std::move(*animated);
    }
    // The own readers check the sides themselves, before they allocate.
    if (format == format_code::bmp) {
        if (std::optional<LoadedImage> own = load_own_bmp(content)) return std::move(*own);
    }
    int scale = 1;
    DeclaredHeader declared;
    if (can_read_declared_size(format)) {
        const std::optional<DeclaredHeader> header = read_declared_header(content, format);
        if (!header) return unreadable_because("its header is damaged");
        if (exceeds_largest_side(header->size.width, header->size.height))
            return {LoadStatus::too_large, nullptr, {}, {}};
        declared = *header;
    }
    if (std::optional<std::string> beyond = declares_beyond_its_bytes(content, format))
        return unreadable_because(std::move(*beyond));
    if (!structure_is_sound(content, format)) return unreadable_because(damaged_structure);
    if (format == format_code::ico) return load_icon(content);
    if (can_read_declared_size(format)) scale = decode_scale_for(declared, format, rules, hints.further_rules);
    if (scale > 1) {
        const LibraryMessageWatch messages;
        Bitmap reduced = decode(content, format, declared, scale);
        if (reduced && FreeImage_HasPixels(reduced.get()) && !messages.heard_any() &&
            !hides_damage(messages, content) && bitmap_size(reduced.get()) == jpeg_decoded_size(declared.size, scale)) {
            return {LoadStatus::ok, std::move(reduced), declared.size, {}};
        }
        // A complaint or not what was asked for: the full decode below
        // decides, as it would have without the reduction.
    }
    const LibraryMessageWatch messages;
    Bitmap bitmap = decode(content, format, declared, 1);
    // A bitmap the library complained about while decoding is not trusted.
    if (!bitmap || !FreeImage_HasPixels(bitmap.get()) || messages.heard_any()) return undecoded(messages, false);
    if (hides_damage(messages, content)) return undecoded(messages, true);
    if (format == format_code::png) {
        mend_narrow_grey_transparency(bitmap.get(), content);
        attach_png_profile_and_orientation(bitmap.get(), content);
    }
    if (format == format_code::tiff) {
        const std::vector<bool> associated = tiff_pages_with_associated_alpha(content);
        if (!associated.empty() && associated.front()) straighten_alpha(bitmap.get());
    }
    // A GIF's first frame may cover only part of its screen; the picture is
    // the whole screen.
    if (format == format_code::gif) {
        bitmap = first_frame_on_canvas(std::move(bitmap));
        if (!bitmap) return {LoadStatus::too_large, nullptr, {}, {}};
    }
    // A header may not tell the whole truth; the decoded sides decide.
    if (exceeds_largest_side(FreeImage_GetWidth(bitmap.get()), FreeImage_GetHeight(bitmap.get()))) {
        return {LoadStatus::too_large, nullptr, {}, {}};
    }
    const ImageSize full_size = bitmap_size(bitmap.get());
    return {LoadStatus::ok, std::move(bitmap), full_size, {}};
}

// The file at `path`, read whole, for a job run where it is named.
LoadedImage load_file(const std::string& path, std::int16_t format, const SizingRules* rules, DecodeHints hints) {
    std::string cause;
    const std::optional<std::string> content = picture_file_content(path, cause);
    if (!content) return unreadable_because(std::move(cause));
    return load(*content, format, rules, hints);
}

}  // namespace

std::optional<std::string> picture_file_content(const std::string& path, std::string& cause) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        cause = std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        cause = "it is not a regular file";
        return std::nullopt;
    }
    std::optional<std::string> content = read_text_file(path);
    if (!content) cause = "it could not be read whole";
    return content;
}

bool exceeds_largest_side(unsigned width, unsigned height) {
    return width > static_cast<unsigned>(largest_side) || height > static_cast<unsigned>(largest_side) ||
           std::uint64_t{width} * height > largest_pixel_count;
}

LoadedImage load_image(const std::string& path, std::int16_t format) { return load_file(path, format, nullptr, {}); }

LoadedImage load_image_for_resize(const std::string& path, std::int16_t format, const SizingRules& rules,
                                  DecodeHints hints) {
    return load_file(path, format, &rules, hints);
}

LoadedImage load_image_from(std::string_view content, std::int16_t format, const SizingRules* rules,
                            DecodeHints hints) {
    return load(content, format, rules, hints);
}

int jpeg_decode_scale(ImageSize image, ImageSize target) {
    for (const int scale : std::array{8, 4, 2}) {
        const ImageSize decoded = jpeg_decoded_size(image, scale);
        // At 1/8 the decoder keeps only each block's average, so the rescale
        // that follows needs room to smooth over the blocks: half as large
        // again as the target. 1/4 and 1/2 filter properly as they reduce.
        const int least_ratio_times_2 = scale == 8 ? 3 : 2;
        if (2 * decoded.width >= least_ratio_times_2 * target.width &&
            2 * decoded.height >= least_ratio_times_2 * target.height) {
            return scale;
        }
    }
    return 1;
}

ImageSize jpeg_decoded_size(ImageSize image, int scale) {
    return {(image.width + scale - 1) / scale, (image.height + scale - 1) / scale};
}

}  // namespace scalora
