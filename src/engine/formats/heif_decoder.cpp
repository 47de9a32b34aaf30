#include "engine/formats/heif_decoder.h"

#include "engine/formats/format_home.h"
#include "engine/formats/heif_handles.h"
#include "engine/formats/heif_transforms.h"
#include "engine/formats/image_library.h"
#include "engine/photo/bitmap_metadata.h"
#include "engine/pixels/target_size.h"
#include "profiles/resize_profile.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace scalora {

namespace {

struct OptionsFree {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};
using Context = HeifContext;
using ImageHandle = HeifImageHandle;
using Image = HeifImage;
using DecodingOptions = std::unique_ptr<heif_decoding_options, OptionsFree>;

LoadedImage too_large() { return {LoadStatus::too_large, nullptr, {}, {}}; }

// A file libheif refused, in its words.
LoadedImage unreadable(const heif_error& error, const char* otherwise = "the HEIF decoder refused it") {
    const std::string words = one_line(error.message != nullptr ? error.message : "");
    return unreadable_because(words.empty() ? otherwise : words);
}

// libheif refuses sides beyond its own limit while it reads the container,
// as a damaged file. Set above the program's limit, it leaves sides up to
// 65535 to the program's own check, which calls them too large, as for
// every other format.
constexpr int library_side_limit = 65536;

// Coders pad a picture to whole blocks, and libheif measures the padded
// picture against its limit: HEVC's largest block is 64 pixels a side,
// AV1's 128.
constexpr int largest_coding_block = 128;

Context new_context() {
    Context context(heif_context_alloc());
    if (context) heif_context_set_maximum_image_size_limit(context.get(), library_side_limit);
    return context;
}

// The Exif block of the image, with its orientation set upright: the
// decoder has already turned the pixels as the file says (HEIF keeps that
// in its own transforms; the Exif tag is only a copy for other readers).
void carry_exif(const heif_image_handle* handle, FIBITMAP* bitmap) {
    heif_item_id id = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) < 1) return;
    std::vector<std::uint8_t> block(heif_image_handle_get_metadata_size(handle, id));
    if (block.empty() || heif_image_handle_get_metadata(handle, id, block.data()).code != heif_error_Ok) return;
    std::optional<std::string> tiff = exif_of_heif_block(block);
    if (tiff && set_orientation_upright(*tiff)) attach_exif(bitmap, *tiff);
}

// The XMP packet, kept where a JPEG's is kept, so that the output's metadata
// is built from it in the same way.
void carry_xmp(const heif_image_handle* handle, FIBITMAP* bitmap) {
    const int count = heif_image_handle_get_number_of_metadata_blocks(handle, "mime");
    if (count < 1) return;
    std::vector<heif_item_id> ids(static_cast<std::size_t>(count));
    heif_image_handle_get_list_of_metadata_block_IDs(handle, "mime", ids.data(), count);
    for (const heif_item_id id : ids) {
        const char* content_type = heif_image_handle_get_metadata_content_type(handle, id);
        if (content_type == nullptr || std::string_view(content_type) != "application/rdf+xml") continue;
        std::vector<std::uint8_t> packet(heif_image_handle_get_metadata_size(handle, id));
        if (packet.empty() || heif_image_handle_get_metadata(handle, id, packet.data()).code != heif_error_Ok) return;
        attach_xmp(bitmap, std::string(packet.begin(), packet.end()));
        return;
    }
}

// The decoded pixels of each channel (red, green, blue and alpha when there
// is one), in planes or interleaved. libheif decodes a grid into planes,
// and taking them as they are spares it a pass over the full-sized picture,
// and the memory, to interleave them; it turns deeper pixels into 8 bits
// only as it interleaves them.
struct Planes {
    int width = 0;
    int height = 0;
    int channels = 0;
    int step = 1;  // from one pixel of a channel to the next
    const std::uint8_t* rows[4] = {};
    int strides[4] = {};

    const std::uint8_t* row(int channel, int y) const {
        return rows[channel] + static_cast<std::ptrdiff_t>(y) * strides[channel];
    }
};

constexpr heif_channel plane_channels[4] = {heif_channel_R, heif_channel_G, heif_channel_B, heif_channel_Alpha};

bool decodes_to_planes(const heif_image_handle* handle) {
    return heif_image_handle_get_luma_bits_per_pixel(handle) == 8;
}

std::optional<Planes> planes_of(const heif_image* image, bool alpha) {
    Planes planes;
    planes.channels = alpha ? 4 : 3;
    if (heif_image_get_chroma_format(image) != heif_chroma_444) {
        planes.width = heif_image_get_width(image, heif_channel_interleaved);
        planes.height = heif_image_get_height(image, heif_channel_interleaved);
        int stride = 0;
        const std::uint8_t* pixels = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
        if (!pixels || planes.width <= 0 || planes.height <= 0 || stride < planes.width * planes.channels) {
            return std::nullopt;
        }
        planes.step = planes.channels;
        for (int c = 0; c < planes.channels; ++c) {
            planes.rows[c] = pixels + c;
            planes.strides[c] = stride;
        }
        return planes;
    }
    planes.width = heif_image_get_width(image, heif_channel_R);
    planes.height = heif_image_get_height(image, heif_channel_R);
    if (planes.width <= 0 || planes.height <= 0) return std::nullopt;
    for (int c = 0; c < planes.channels; ++c) {
        if (heif_image_get_width(image, plane_channels[c]) != planes.width ||
            heif_image_get_height(image, plane_channels[c]) != planes.height) {
            return std::nullopt;
        }
        planes.rows[c] = heif_image_get_plane_readonly(image, plane_channels[c], &planes.strides[c]);
        if (planes.rows[c] == nullptr || planes.strides[c] < planes.width) return std::nullopt;
    }
    return planes;
}

// The decoded pixels as a FreeImage bitmap, whose rows run from the bottom
// up and whose channels lie in the library's order, each pixel taken from
// where `placement` puts it.
Bitmap to_bitmap(const heif_image* image, bool alpha, const PixelPlacement& placement) {
    const std::optional<Planes> planes = planes_of(image, alpha);
    if (!planes) return nullptr;
    const int channels = planes->channels;
    const ImageSize seen = placement.seen;
    if (seen.width <= 0 || seen.height <= 0) return nullptr;
    // The placement is linear, so its corners bound every pixel it takes.
    for (const int x : {0, seen.width - 1}) {
        for (const int y : {0, seen.height - 1}) {
            const int from_x = placement.origin[0] + x * placement.column_step[0] + y * placement.row_step[0];
            const int from_y = placement.origin[1] + x * placement.column_step[1] + y * placement.row_step[1];
            if (from_x < 0 || from_x >= planes->width || from_y < 0 || from_y >= planes->height) return nullptr;
        }
    }
    Bitmap bitmap(FreeImage_Allocate(seen.width, seen.height, 8 * channels, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                                     FI_RGBA_BLUE_MASK));
    if (!bitmap) return nullptr;
    constexpr int library_order[4] = {FI_RGBA_RED, FI_RGBA_GREEN, FI_RGBA_BLUE, FI_RGBA_ALPHA};
    const int step = planes->step;
    for (int y = 0; y < seen.height; ++y) {
        BYTE* to = FreeImage_GetScanLine(bitmap.get(), seen.height - 1 - y);
        const int start_x = placement.origin[0] + y * placement.row_step[0];
        const int start_y = placement.origin[1] + y * placement.row_step[1];
        for (int c = 0; c < channels; ++c) {
            BYTE* into = to + library_order[c];
            if (placement.column_step[1] == 0) {
                // Along one row of the decoded picture, as every picture but a turned one is read.
                const std::uint8_t* from = planes->row(c, start_y) + static_cast<std::ptrdiff_t>(start_x) * step;
                const std::ptrdiff_t along = static_cast<std::ptrdiff_t>(placement.column_step[0]) * step;
                for (int x = 0; x < seen.width; ++x) into[x * channels] = from[x * along];
                continue;
            }
            for (int x = 0; x < seen.width; ++x) {
                const int from_x = start_x + x * placement.column_step[0];
                const int from_y = start_y + x * placement.column_step[1];
                into[x * channels] = planes->row(c, from_y)[static_cast<std::ptrdiff_t>(from_x) * step];
            }
        }
    }
    if (alpha) FreeImage_SetTransparent(bitmap.get(), TRUE);
    return bitmap;
}

// The decoded RGB pixels averaged over squares of `factor` by `factor`
// (cut short at the right and bottom edges), straight into a bitmap that
// much smaller: the full-sized copy is never made.
Bitmap to_reduced_bitmap(const heif_image* image, int factor) {
    const std::optional<Planes> planes = planes_of(image, false);
    if (!planes) return nullptr;
    const int width = planes->width;
    const int height = planes->height;
    const int reduced_width = (width + factor - 1) / factor;
    const int reduced_height = (height + factor - 1) / factor;
    Bitmap bitmap(
        FreeImage_Allocate(reduced_width, reduced_height, 24, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
    if (!bitmap) return nullptr;
    constexpr int library_order[3] = {FI_RGBA_RED, FI_RGBA_GREEN, FI_RGBA_BLUE};
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(width));
    for (int row = 0; row < reduced_height; ++row) {
        const int top = row * factor;
        const int rows = std::min(factor, height - top);
        BYTE* to = FreeImage_GetScanLine(bitmap.get(), reduced_height - 1 - row);
        for (int c = 0; c < 3; ++c) {
            // Each column summed down the square's rows first, then across.
            std::fill(sums.begin(), sums.end(), 0u);
            for (int y = top; y < top + rows; ++y) {
                const std::uint8_t* from = planes->row(c, y);
                if (planes->step == 1) {
                    for (int x = 0; x < width; ++x) sums[static_cast<std::size_t>(x)] += from[x];
                } else {
                    for (int x = 0; x < width; ++x) sums[static_cast<std::size_t>(x)] += from[x * planes->step];
                }
            }
            for (int column = 0; column < reduced_width; ++column) {
                const int left = column * factor;
                const int columns = std::min(factor, width - left);
                std::uint32_t sum = 0;
                for (int x = left; x < left + columns; ++x) sum += sums[static_cast<std::size_t>(x)];
                const auto count = static_cast<std::uint32_t>(rows * columns);
                to[column * 3 + library_order[c]] = static_cast<BYTE>((sum + count / 2) / count);
            }
        }
    }
    return bitmap;
}

// The most a picture of `size` is averaged down while it is copied out of
// the decoder: as the JPEG decoder's reductions, the result keeps at least
// twice the target on both sides, so the rescale after it still filters,
// and three times for a shrink in steps, whose softening needs the room.
int reduction_factor(ImageSize size, ImageSize target, bool multi_step) {
    const int room = multi_step ? 3 : 2;
    constexpr int largest_factor = 64;  // keeps the sums of a square within 32 bits
    int factor = 1;
    while (factor < largest_factor) {
        const int next = factor + 1;
        if ((size.width + next - 1) / next < room * target.width ||
            (size.height + next - 1) / next < room * target.height) {
            break;
        }
        factor = next;
    }
    return factor;
}

// An image of the file, the primary one or a thumbnail, with what the
// program reads of it from the boxes itself.
struct HeifItem {
    const heif_image_handle* handle = nullptr;
    std::optional<HeifItemTransforms> transforms;  // nothing when its boxes could not be read
    // It has alpha on a plane that carries none of its transforms: libheif
    // 1.15 turns only the colours then, and cannot join planes of other
    // sides ("Unsupported color conversion").
    bool alpha_left_unturned = false;
};

ImageSize stated_sides(const heif_image_handle* handle) {
    return {heif_image_handle_get_width(handle), heif_image_handle_get_height(handle)};
}

// The items of the image's alpha planes: its auxiliary images but those
// that are not alpha.
std::vector<heif_item_id> alpha_items(const heif_image_handle* handle) {
    const auto items = [&](int filter) {
        std::vector<heif_item_id> ids(
            static_cast<std::size_t>(std::max(0, heif_image_handle_get_number_of_auxiliary_images(handle, filter))));
        ids.resize(
            static_cast<std::size_t>(std::max(0, heif_image_handle_get_list_of_auxiliary_image_IDs(
                                                     handle, filter, ids.data(), static_cast<int>(ids.size())))));
        return ids;
    };
    const std::vector<heif_item_id> others = items(LIBHEIF_AUX_IMAGE_FILTER_OMIT_ALPHA);
    std::vector<heif_item_id> alpha;
    for (const heif_item_id id : items(0)) {
        if (std::find(others.begin(), others.end(), id) == others.end()) alpha.push_back(id);
    }
    return alpha;
}

HeifItem item_of(const heif_image_handle* handle, heif_item_id id, std::span<const std::uint8_t> file) {
    HeifItem item{handle, heif_item_transforms(file, id), false};
    if (heif_image_handle_has_alpha_channel(handle) == 0 || !item.transforms || item.transforms->transforms.empty())
        return item;
    item.alpha_left_unturned = true;
    for (const heif_item_id alpha : alpha_items(handle)) {
        const std::optional<HeifItemTransforms> own = heif_item_transforms(file, alpha);
        if (!own || !own->transforms.empty()) item.alpha_left_unturned = false;
    }
    return item;
}

// Whether pixels decoded at other sides than the handle states are still
// the picture. libheif 1.15 leaves out of the sides it states the
// transforms listed before the item's size (ispe), yet applies them when it
// decodes. Its own encoder lists a turn so, with the turned sides for the
// size; other writers give the stored sides there, which the transforms
// make into the decoded ones.
bool sides_explained(const HeifItem& item, ImageSize decoded) {
    if (decoded == stated_sides(item.handle)) return true;
    if (!item.transforms || !item.transforms->before_size) return false;
    const ImageSize stored{heif_image_handle_get_ispe_width(item.handle),
                           heif_image_handle_get_ispe_height(item.handle)};
    const std::optional<PixelPlacement> placed = place_pixels(stored, item.transforms->transforms);
    return placed && placed->seen == decoded;
}

// The handle's pixels, 8 bits a channel, decoded with its turns, mirrorings
// and crop or without them, the sides they decode at as the full size.
// Unreadable when libheif finds anything amiss, too large when it runs out
// of memory. A grid's tiles may be decoded on threads of libheif's own,
// whose errno the worker never sees, so libheif's word is taken for it.
LoadedImage decode_pixels(const heif_image_handle* handle, bool transformed, Image& image) {
    const DecodingOptions options(heif_decoding_options_alloc());
    if (!options) return too_large();
    // Deeper images come as 8 bits, and damage is an error rather than a
    // warning on a patched image.
    options->ignore_transformations = transformed ? 0 : 1;
    options->convert_hdr_to_8bit = 1;
    options->strict_decoding = 1;
    const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
    heif_image* raw_image = nullptr;
    heif_error decoded{};
    try {
        const heif_chroma chroma = decodes_to_planes(handle) ? heif_chroma_444
                                   : alpha                   ? heif_chroma_interleaved_RGBA
                                                             : heif_chroma_interleaved_RGB;
        decoded = heif_decode_image(handle, &raw_image, heif_colorspace_RGB, chroma, options.get());
    } catch (const std::system_error&) {
        return too_large();  // a thread for a tile could not start: no memory was left for its stack
    }
    image.reset(raw_image);
    if (decoded.code == heif_error_Memory_allocation_error) return too_large();
    if (decoded.code != heif_error_Ok || !image) return unreadable(decoded, "the HEIF decoder could not decode it");
    heif_error warning{};
    if (heif_image_get_decoding_warnings(raw_image, 0, &warning, 1) > 0) {
        return unreadable(warning, "the HEIF decoder found it damaged");
    }
    const std::optional<Planes> planes = planes_of(raw_image, alpha);
    if (!planes) return unreadable_because("its pixels could not be taken from the decoder");
    const bool planar = heif_image_get_chroma_format(raw_image) == heif_chroma_444;
    for (int c = 0; c < (planar ? planes->channels : 1); ++c) {
        if (heif_image_get_bits_per_pixel_range(raw_image, planar ? plane_channels[c] : heif_channel_interleaved) !=
            8) {
            return unreadable_because("its pixels did not come as 8 bits");
        }
    }
    const ImageSize sides{planes->width, planes->height};
    return {LoadStatus::ok, nullptr, sides, {}};
}

// The item's pixels with its transforms, and where they lie: libheif
// applies them itself, but to a picture whose alpha plane was left unturned
// they are applied here, in their order, to colours and alpha alike, as
// the picture was meant.
LoadedImage decode_transformed(const HeifItem& item, Image& image, PixelPlacement& placement) {
    LoadedImage decoded = decode_pixels(item.handle, !item.alpha_left_unturned, image);
    if (decoded.status != LoadStatus::ok) return decoded;
    placement = {decoded.full_size};
    if (!item.alpha_left_unturned) return decoded;
    const std::optional<PixelPlacement> placed = place_pixels(decoded.full_size, item.transforms->transforms);
    if (!placed) return unreadable_because("its crop leaves nothing of the picture");
    placement = *placed;
    decoded.full_size = placement.seen;
    return decoded;
}

// How an item's pixels become the bitmap: averaged down for the target
// (worked out from the sides decoded when `rules` are given, else `target`),
// and whether a difference from its stated sides may be explained by its
// transforms (for the primary picture; a thumbnail that differs is left
// out).
struct HandleReading {
    const SizingRules* rules = nullptr;
    std::optional<ImageSize> target;
    bool multi_step = false;
    bool primary = true;
};

// The item's pixels, with its turns, mirrorings and crop, as a bitmap of
// the sides they decode at, given as the full size.
LoadedImage decode_handle(const HeifItem& item, const HandleReading& reading) {
    Image image;
    PixelPlacement placement;
    LoadedImage decoded = decode_transformed(item, image, placement);
    if (decoded.status != LoadStatus::ok) return decoded;
    // The decoded sides decide, as for every other format, once they are
    // known to be the picture's.
    const ImageSize size = placement.seen;
    if (reading.primary ? !sides_explained(item, size) : size != stated_sides(item.handle)) {
        return unreadable_because("its decoded sides differ from those it states");
    }
    if (exceeds_largest_side(static_cast<unsigned>(size.width), static_cast<unsigned>(size.height))) {
        return too_large();
    }
    std::optional<ImageSize> target = reading.target;
    if (reading.rules != nullptr) {
        const TargetSize computed = compute_target_size(size, *reading.rules);
        target = computed.status == SizeStatus::ok ? std::optional<ImageSize>(computed.size) : std::nullopt;
    }
    // Pixels with alpha are copied whole: averaging them needs weighting.
    const bool alpha = heif_image_handle_has_alpha_channel(item.handle) != 0;
    const int factor = target && !alpha ? reduction_factor(size, *target, reading.multi_step) : 1;
    Bitmap bitmap = factor > 1 ? to_reduced_bitmap(image.get(), factor) : to_bitmap(image.get(), alpha, placement);
    if (!bitmap) return unreadable_because("its pixels could not be taken from the decoder");
    return {LoadStatus::ok, std::move(bitmap), size, {}};
}

std::string raw_colour_profile(const heif_image_handle* handle) {
    std::string profile(heif_image_handle_get_raw_color_profile_size(handle), '\0');
    if (profile.empty() || heif_image_handle_get_raw_color_profile(handle, profile.data()).code != heif_error_Ok) {
        return {};
    }
    return profile;
}

void carry_icc_profile(const heif_image_handle* handle, FIBITMAP* bitmap) {
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC) return;
    const std::string profile = raw_colour_profile(handle);
    if (!profile.empty()) {
        attach_icc_profile(bitmap, {reinterpret_cast<const std::uint8_t*>(profile.data()), profile.size()});
    }
}

// A thumbnail stands for the picture only when it is the same picture made
// smaller: its proportions within a pixel, the same alpha, and no colour
// profile other than the picture's.
bool is_true_thumbnail(const heif_image_handle* thumbnail, const heif_image_handle* primary, ImageSize full) {
    const std::int64_t width = heif_image_handle_get_width(thumbnail);
    const std::int64_t height = heif_image_handle_get_height(thumbnail);
    if (width <= 0 || height <= 0) return false;
    // |width/height - full.width/full.height| below one pixel of either side.
    const std::int64_t skew = width * full.height - height * full.width;
    if (std::abs(skew) >= std::max<std::int64_t>(full.width, full.height)) return false;
    if (heif_image_handle_has_alpha_channel(thumbnail) != heif_image_handle_has_alpha_channel(primary)) return false;
    const std::string own_profile = raw_colour_profile(thumbnail);
    return own_profile.empty() || own_profile == raw_colour_profile(primary);
}

// A stored thumbnail and what is read of it.
struct Thumbnail {
    ImageHandle handle;
    HeifItem item;
};

// The smallest stored thumbnail that holds the target without enlarging,
// or nothing. Exif previews are never used: they are often stale.
std::optional<Thumbnail> thumbnail_for(const HeifItem& picture, ImageSize full, ImageSize target,
                                       std::span<const std::uint8_t> file) {
    const heif_image_handle* primary = picture.handle;
    // A picture whose transforms are listed before its size has stated sides
    // that may not be its own: a thumbnail then stands in only when it is
    // stored with the same transforms, so that the two are read alike.
    const bool alike_only = !picture.transforms || picture.transforms->before_size;
    const int count = heif_image_handle_get_number_of_thumbnails(primary);
    if (count < 1) return std::nullopt;
    std::vector<heif_item_id> ids(static_cast<std::size_t>(count));
    heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count);
    std::optional<Thumbnail> best;
    for (const heif_item_id id : ids) {
        heif_image_handle* raw = nullptr;
        if (heif_image_handle_get_thumbnail(primary, id, &raw).code != heif_error_Ok) continue;
        ImageHandle handle(raw);
        if (!is_true_thumbnail(handle.get(), primary, full)) continue;
        const int width = heif_image_handle_get_width(handle.get());
        if (width < target.width || heif_image_handle_get_height(handle.get()) < target.height) continue;
        if (best && width >= heif_image_handle_get_width(best->handle.get())) continue;
        const HeifItem item = item_of(handle.get(), id, file);
        if (alike_only && (!item.transforms || !picture.transforms ||
                           item.transforms->transforms != picture.transforms->transforms)) {
            continue;
        }
        best = Thumbnail{std::move(handle), item};
    }
    return best;
}

LoadedImage decode_primary_image(heif_context* context, std::span<const std::uint8_t> file, HeifReading reading) {
    heif_item_id id = 0;
    heif_image_handle* raw_handle = nullptr;
    heif_error primary = heif_context_get_primary_image_ID(context, &id);
    if (primary.code == heif_error_Ok) primary = heif_context_get_image_handle(context, id, &raw_handle);
    if (primary.code != heif_error_Ok) return unreadable(primary);
    const ImageHandle handle(raw_handle);
    const HeifItem item = item_of(handle.get(), id, file);

    // The sides as the container states them, after its turns, mirrorings and
    // crop (libheif applies them to the sides it states, unless they are
    // listed before the sides), before any pixel is decoded.
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    if (width <= 0 || height <= 0) return unreadable_because("its picture has no size");
    if (exceeds_largest_side(static_cast<unsigned>(width), static_cast<unsigned>(height))) {
        return too_large();
    }
    const ImageSize size{width, height};

    // Nothing decoded for this picture may be larger than its container says
    // it is before its crop, and its coded pixels no larger than that
    // padded to whole coding blocks: a grid whose own description claims a
    // larger picture is refused by libheif before it allocates it.
    const int stored_side = std::max({width, height, heif_image_handle_get_ispe_width(handle.get()),
                                      heif_image_handle_get_ispe_height(handle.get())});
    const int coded_side = (stored_side + largest_coding_block - 1) / largest_coding_block * largest_coding_block;
    heif_context_set_maximum_image_size_limit(context, std::min(coded_side, library_side_limit - 1) + 1);
    // A grid's tiles are decoded side by side only on cores no other job uses.
    constexpr int most_threads = 64;
    heif_context_set_max_decoding_threads(context, std::clamp(reading.threads, 0, most_threads));
    std::optional<ImageSize> target;
    if (reading.rules != nullptr) {
        const TargetSize computed = largest_target_size(size, *reading.rules, reading.further_rules);
        if (computed.status == SizeStatus::ok) target = computed.size;
    }
    LoadedImage decoded;
    if (target) {
        // A thumbnail that turns out damaged leaves the picture to decide.
        if (const std::optional<Thumbnail> thumbnail = thumbnail_for(item, size, *target, file)) {
            decoded = decode_handle(thumbnail->item, {nullptr, target, reading.multi_step, false});
            decoded.full_size = size;
        }
    }
    if (decoded.status != LoadStatus::ok)
        decoded = decode_handle(item, {reading.rules, std::nullopt, reading.multi_step, true});
    if (decoded.status != LoadStatus::ok) return decoded;
    carry_exif(handle.get(), decoded.bitmap.get());
    carry_xmp(handle.get(), decoded.bitmap.get());
    carry_icc_profile(handle.get(), decoded.bitmap.get());
    return decoded;
}

}  // namespace

bool is_heif_format(std::int16_t format) {
    const FormatHome* home = format_home(format);
    return home != nullptr && home->decoder == Decoder::libheif;
}

LoadedImage decode_heif_image(std::span<const std::uint8_t> content, std::int16_t format, HeifReading reading) {
    if (!is_heif_format(format)) return unreadable_because("it is no HEIF file");
    const Context context = new_context();
    if (!context) return unreadable_because("the HEIF decoder could not start");
    const heif_error read =
        heif_context_read_from_memory_without_copy(context.get(), content.data(), content.size(), nullptr);
    if (read.code != heif_error_Ok) return unreadable(read);
    return decode_primary_image(context.get(), content, reading);
}

}  // namespace scalora
