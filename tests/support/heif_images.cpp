/*
 * Encodes four-coloured test pictures with libheif, decodes files back to RGBA, builds and reads
 * small Exif blocks, and adds properties to finished files at the level of their boxes. The
 * encoder works from the picture as seen: it computes for each stored pixel where a viewer shows
 * it, so the quarters come out in place once the orientation is applied. The property editor makes
 * no use of libheif; it enlarges ipco and ipma, rewrites the sizes of the boxes around them, and
 * moves the media offsets by the growth.
 */
#include "support/heif_images.h"

#include "support/heif_handles.h"
#include "support/iso_boxes.h"

#include <libheif/heif.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace scalora::testing {

namespace {

struct HandleRelease {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct OptionsFree {
    void operator()(heif_encoding_options* options) const { heif_encoding_options_free(options); }
};

struct Point {
    int x;
    int y;
};

// Where a stored pixel appears in the picture as seen, for each Exif
// orientation; `stored_width` and `stored_height` are the stored sides.
Point seen_position(int orientation, int x, int y, int stored_width, int stored_height) {
    // From 5 on the axes change places, so x as seen runs over the stored height. With 30 by 40
    // stored pixels, orientation 6 puts the stored (0, 0) at (39, 0), the top right corner. Other
    // values, 1 among them, leave the pixel in place.
    switch (orientation) {
        case 2: return {stored_width - 1 - x, y};
        case 3: return {stored_width - 1 - x, stored_height - 1 - y};
        case 4: return {x, stored_height - 1 - y};
        case 5: return {y, x};
        case 6: return {stored_height - 1 - y, x};
        case 7: return {stored_height - 1 - y, stored_width - 1 - x};
        case 8: return {y, stored_width - 1 - x};
        default: return {x, y};
    }
}

// Quarters count 0 and 1 along the top, 2 and 3 along the bottom. Odd sides give the middle line
// to the right or lower quarter: with width 5, x = 2 is on the right.
int quarter_of(const HeifPicture& picture, Point seen) {
    return (seen.y < picture.height / 2 ? 0 : 2) + (seen.x < picture.width / 2 ? 0 : 1);
}

void put_le16(std::string& bytes, unsigned value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}
void put_le32(std::string& bytes, unsigned value) {
    put_le16(bytes, value & 0xFFFF);
    put_le16(bytes, value >> 16);
}

}  // namespace

std::string encode_heif_picture(const HeifPicture& picture) {
    // The sides in picture are those seen. Orientations 5 to 8 swap the axes, so a 40 by 30
    // picture with orientation 6 is stored 30 by 40.
    const bool turned = picture.orientation >= 5;
    const int stored_width = turned ? picture.height : picture.width;
    const int stored_height = turned ? picture.width : picture.height;
    const bool deep = picture.bit_depth > 8;
    const heif_chroma chroma =
        deep ? (picture.alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
             : (picture.alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    heif_image* raw_image = nullptr;
    check(heif_image_create(stored_width, stored_height, heif_colorspace_RGB, chroma, &raw_image), "image");
    const std::unique_ptr<heif_image, ImageRelease> image(raw_image);
    check(heif_image_add_plane(image.get(), heif_channel_interleaved, stored_width, stored_height, picture.bit_depth),
          "plane");
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    const int channels = picture.alpha ? 4 : 3;
    const int top = (1 << picture.bit_depth) - 1;
    // A fixed start makes the noise the same in each run.
    std::uint32_t noise = 12345;
    for (int y = 0; y < stored_height; ++y) {
        for (int x = 0; x < stored_width; ++x) {
            const Point seen = seen_position(picture.orientation, x, y, stored_width, stored_height);
            Rgb colour = quarter_colours[quarter_of(picture, seen)];
            if (picture.noisy) {
                noise = noise * 1103515245u + 12345u;
                // Each colour is XORed with 7 separate bits of the noise, 0 to 127, so its top bit
                // stays as it was and a value of 0 to 255 stays in that range.
                colour = {colour.red ^ static_cast<int>(noise >> 25),
                          colour.green ^ static_cast<int>((noise >> 18) & 127),
                          colour.blue ^ static_cast<int>((noise >> 11) & 127)};
            }
            // Scales 0 to 255 up to the bit depth: at 10 bits 128 becomes 128 * 1023 / 255 = 513.
            // The fourth value is alpha, 0 in the left half as seen and full in the right; without
            // alpha the loop stops before it.
            const int values[4] = {colour.red * top / 255, colour.green * top / 255, colour.blue * top / 255,
                                   seen.x < picture.width / 2 ? 0 : top};
            for (int c = 0; c < channels; ++c) {
                if (deep) {
                    std::uint8_t* sample = plane + y * stride + (x * channels + c) * 2;
                    sample[0] = static_cast<std::uint8_t>(values[c] & 0xFF);
                    sample[1] = static_cast<std::uint8_t>(values[c] >> 8);
                } else {
                    plane[y * stride + x * channels + c] = static_cast<std::uint8_t>(values[c]);
                }
            }
        }
    }
    if (!picture.icc_profile.empty()) {
        check(heif_image_set_raw_color_profile(image.get(), "prof", picture.icc_profile.data(),
                                               picture.icc_profile.size()),
              "colour profile");
    }

    const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    heif_encoder* raw_encoder = nullptr;
    check(heif_context_get_encoder_for_format(
              context.get(), picture.coding == HeifCoding::hevc ? heif_compression_HEVC : heif_compression_AV1,
              &raw_encoder),
          "encoder");
    const std::unique_ptr<heif_encoder, EncoderRelease> encoder(raw_encoder);
    check(heif_encoder_set_lossy_quality(encoder.get(), 90), "quality");
    if (picture.coding == HeifCoding::av1 && picture.bit_depth == 10) {
        // The aom encoder of Debian 12 stops on an assertion for 10 bits at
        // 4:2:0 or 4:4:4 through libheif; 4:2:2 works.
        check(heif_encoder_set_parameter(encoder.get(), "chroma", "422"), "chroma");
    }
    const std::unique_ptr<heif_encoding_options, OptionsFree> options(heif_encoding_options_alloc());
    // libheif records the orientation beside the pixels and does not turn them, which is why they
    // were stored turned above. The enum's values are the Exif numbers, so the cast is enough.
    options->image_orientation = static_cast<heif_orientation>(picture.orientation);
    heif_image_handle* raw_handle = nullptr;
    check(heif_context_encode_image(context.get(), image.get(), encoder.get(), options.get(), &raw_handle), "encode");
    const std::unique_ptr<heif_image_handle, HandleRelease> handle(raw_handle);
    if (picture.thumbnail_box > 0) {
        // The black thumbnail is the picture with every sample 0 (alpha kept).
        heif_image* thumbnail_source = image.get();
        // Declared outside the inner block so that the black image lives until the thumbnail is
        // encoded; thumbnail_source only borrows.
        std::unique_ptr<heif_image, ImageRelease> black;
        if (picture.black_thumbnail) {
            heif_image* raw_black = nullptr;
            check(heif_image_create(stored_width, stored_height, heif_colorspace_RGB, chroma, &raw_black), "black");
            black.reset(raw_black);
            check(heif_image_add_plane(black.get(), heif_channel_interleaved, stored_width, stored_height,
                                       picture.bit_depth),
                  "black plane");
            int black_stride = 0;
            std::uint8_t* black_plane = heif_image_get_plane(black.get(), heif_channel_interleaved, &black_stride);
            const int sample_bytes = deep ? 2 : 1;
            for (int y = 0; y < stored_height; ++y) {
                for (int x = 0; x < stored_width * channels; ++x) {
                    const bool alpha_sample = picture.alpha && x % channels == channels - 1;
                    for (int b = 0; b < sample_bytes; ++b) {
                        // The same index reads plane and writes black_plane, which needs equal
                        // strides; both images have the same sides, chroma and bit depth.
                        const std::size_t at = static_cast<std::size_t>(y * black_stride + x * sample_bytes + b);
                        black_plane[at] = alpha_sample ? plane[at] : 0;
                    }
                }
            }
            if (!picture.icc_profile.empty()) {
                check(heif_image_set_raw_color_profile(black.get(), "prof", picture.icc_profile.data(),
                                                       picture.icc_profile.size()),
                      "thumbnail colour profile");
            }
            thumbnail_source = black.get();
        }
        heif_image_handle* raw_thumbnail = nullptr;
        check(heif_context_encode_thumbnail(context.get(), thumbnail_source, handle.get(), encoder.get(), options.get(),
                                            picture.thumbnail_box, &raw_thumbnail),
              "thumbnail");
        heif_image_handle_release(raw_thumbnail);
    }
    if (!picture.exif.empty()) {
        check(heif_context_add_exif_metadata(context.get(), handle.get(), picture.exif.data(),
                                             static_cast<int>(picture.exif.size())),
              "Exif");
    }
    std::string content;
    heif_writer writer{1, write_to_string};
    check(heif_context_write(context.get(), &writer, &content), "write");
    return content;
}

void write_heif_picture(const std::filesystem::path& file, const HeifPicture& picture) {
    // Encoded before the file is opened, so a failure in libheif leaves an existing file as it
    // was.
    const std::string content = encode_heif_picture(picture);
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!stream) throw std::runtime_error("cannot write " + file.string());
}

RgbaPixels decode_as_libheif_does(const std::string& content) {
    const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    // The context reads straight from content, which has to outlive it; it does, as the context
    // ends with this function.
    check(heif_context_read_from_memory_without_copy(context.get(), content.data(), content.size(), nullptr), "read");
    heif_image_handle* raw_handle = nullptr;
    check(heif_context_get_primary_image_handle(context.get(), &raw_handle), "primary");
    const std::unique_ptr<heif_image_handle, HandleRelease> handle(raw_handle);
    heif_image* raw_image = nullptr;
    // Without options libheif applies rotation, mirroring and crop, so the sides taken below are
    // those of the picture as seen.
    check(heif_decode_image(handle.get(), &raw_image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr),
          "decode");
    const std::unique_ptr<heif_image, ImageRelease> image(raw_image);
    RgbaPixels pixels{heif_image_get_width(image.get(), heif_channel_interleaved),
                      heif_image_get_height(image.get(), heif_channel_interleaved),
                      {}};
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    for (int y = 0; y < pixels.height; ++y) {
        pixels.rgba.insert(pixels.rgba.end(), plane + y * stride, plane + y * stride + pixels.width * 4);
    }
    return pixels;
}

std::string exif_with_orientation(const std::string& make, int orientation) {
    // Little-endian header, then one directory of two entries, then the text.
    std::string tiff("II*\0", 4);
    put_le32(tiff, 8);
    put_le16(tiff, 2);
    // Header, entry count, two entries of 12 bytes and the offset of the next directory: the text
    // starts at byte 38.
    const unsigned text_offset = 8 + 2 + 2 * 12 + 4;
    put_le16(tiff, 0x010F);  // Make, ASCII
    put_le16(tiff, 2);
    put_le32(tiff, static_cast<unsigned>(make.size() + 1));
    put_le32(tiff, text_offset);
    put_le16(tiff, 0x0112);  // Orientation, one SHORT
    put_le16(tiff, 3);
    put_le32(tiff, 1);
    // A SHORT fills the first two bytes of the 4-byte value field; the zeros after it pad the
    // entry to 12 bytes.
    put_le16(tiff, static_cast<unsigned>(orientation));
    put_le16(tiff, 0);
    put_le32(tiff, 0);  // no next directory
    tiff += make;
    tiff += '\0';
    return tiff;
}

int orientation_of_exif(const std::string& tiff) {
    // at() throws std::out_of_range when the block is cut short, so a bad offset ends in an
    // exception.
    const auto byte = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(tiff.at(at))); };
    const bool big = tiff.at(0) == 'M';
    const auto read = [&](std::size_t at, int count) {
        unsigned value = 0;
        // Takes the most significant byte first in either order: the little-endian bytes 12 01 are
        // read from the back and give 0x0112.
        for (int i = 0; i < count; ++i) value = (value << 8) | byte(at + (big ? i : count - 1 - i));
        return value;
    };
    const std::size_t directory = read(4, 4);
    const unsigned entries = read(directory, 2);
    for (unsigned i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + 12 * i;
        if (read(entry, 2) == 0x0112) return static_cast<int>(read(entry + 8, 2));
    }
    // 0 stands for no orientation entry in the first directory.
    return 0;
}

}  // namespace scalora::testing

namespace scalora::testing {

namespace {

// Moves every offset into the file of the item locations by `delta`.
void move_locations(std::string& b, const Box& iloc, std::uint32_t delta) {
    // b holds the new meta box alone, so iloc.start counts from its beginning, while the stored
    // offsets count from the start of the file.
    std::size_t at = iloc.start + 8;
    const int version = static_cast<unsigned char>(b[at]);
    at += 4;
    const int offset_size = static_cast<unsigned char>(b[at]) >> 4;
    const int length_size = static_cast<unsigned char>(b[at]) & 15;
    const int base_offset_size = static_cast<unsigned char>(b[at + 1]) >> 4;
    const int index_size = version >= 1 ? static_cast<unsigned char>(b[at + 1]) & 15 : 0;
    at += 2;
    const int count_size = version < 2 ? 2 : 4;
    const std::uint32_t items = be(b, at, count_size);
    at += count_size;
    for (std::uint32_t i = 0; i < items; ++i) {
        at += count_size;  // item ID
        int method = 0;
        if (version >= 1) {
            method = static_cast<int>(be(b, at, 2) & 15);
            at += 2;
        }
        at += 2;  // data reference index
        const std::size_t base_at = at;
        at += base_offset_size;
        const std::uint32_t extents = be(b, at, 2);
        at += 2;
        // Extents count from the base offset, so where there is one it alone moves; moving both
        // would shift the data twice. Items with another method do not count from the start of the
        // file and stay as they are.
        if (method == 0 && base_offset_size > 0)
            put_be(b, base_at, be(b, base_at, base_offset_size) + delta, base_offset_size);
        for (std::uint32_t e = 0; e < extents; ++e) {
            at += index_size;
            if (method == 0 && base_offset_size == 0) put_be(b, at, be(b, at, offset_size) + delta, offset_size);
            at += offset_size + length_size;
        }
    }
}

HeifProperty property(const std::string& type, const std::string& payload) { return {type, payload}; }

// The items whose auxiliary references ("auxl") point to `master`.
std::vector<std::uint32_t> auxiliary_items_of(const std::string& b, const Box& iref, std::uint32_t master) {
    const int id_size = b[iref.start + 8] == 0 ? 2 : 4;
    std::vector<std::uint32_t> items;
    for (const Box& reference : boxes_in(b, iref.start + 12, iref.start + iref.size)) {
        if (reference.type != "auxl") continue;
        const std::uint32_t from = be(b, reference.start + 8, id_size);
        const std::uint32_t count = be(b, reference.start + 8 + id_size, 2);
        for (std::uint32_t i = 0; i < count; ++i) {
            // After the 8-byte header come the referring item, a 2-byte count and the targets:
            // with 2-byte IDs the first target is at byte 12.
            if (be(b, reference.start + 10 + id_size * (1 + i), id_size) == master) items.push_back(from);
        }
    }
    return items;
}

}  // namespace

// Only the low two bits count, so 5 quarters are stored as 1 and -1 as 3.
HeifProperty heif_rotation(int quarters) { return property("irot", std::string(1, static_cast<char>(quarters & 3))); }

HeifProperty heif_mirroring(int axis) { return property("imir", std::string(1, static_cast<char>(axis & 1))); }

HeifProperty heif_crop(int width, int height, int x_offset_halves, int y_offset_halves) {
    // Four fractions, each a numerator and a denominator: the sides over 1 and the offsets over 2,
    // so an offset of 3 means 1.5 pixels.
    return property("clap", be_bytes(static_cast<std::uint32_t>(width), 4) + be_bytes(1, 4) +
                                be_bytes(static_cast<std::uint32_t>(height), 4) + be_bytes(1, 4) +
                                be_bytes(static_cast<std::uint32_t>(x_offset_halves), 4) + be_bytes(2, 4) +
                                be_bytes(static_cast<std::uint32_t>(y_offset_halves), 4) + be_bytes(2, 4));
}

std::string with_primary_properties(const std::string& content, const std::vector<HeifProperty>& properties,
                                    PropertyPlace place, PropertyOwners owners) {
    const std::vector<Box> top = boxes_in(content, 0, content.size());
    const Box& meta = find_box(top, "meta");
    // Growing meta moves only what lies behind it; a single delta for the offsets is right only
    // when the media data does.
    if (find_box(top, "mdat").start < meta.start) throw std::runtime_error("media data before the meta box");
    const std::vector<Box> in_meta = boxes_in(content, meta.start + 12, meta.start + meta.size);
    const Box& pitm = find_box(in_meta, "pitm");
    const std::uint32_t primary = be(content, pitm.start + 12, content[pitm.start + 8] == 0 ? 2 : 4);
    const Box& iprp = find_box(in_meta, "iprp");
    const std::vector<Box> in_iprp = boxes_in(content, iprp.start + 8, iprp.start + iprp.size);
    const Box& ipco = find_box(in_iprp, "ipco");
    const Box& ipma = find_box(in_iprp, "ipma");
    // Property indices count from 1 in the order of ipco. With 3 properties there, two new ones
    // become 4 and 5.
    const std::size_t existing = boxes_in(content, ipco.start + 8, ipco.start + ipco.size).size();
    std::vector<std::uint32_t> owner_items{primary};
    if (owners == PropertyOwners::primary_and_alpha) {
        const std::vector<std::uint32_t> alpha = auxiliary_items_of(content, find_box(in_meta, "iref"), primary);
        if (alpha.empty()) throw std::runtime_error("the primary item has no alpha plane");
        owner_items.insert(owner_items.end(), alpha.begin(), alpha.end());
    }

    std::string added_properties;
    for (const HeifProperty& p : properties) {
        added_properties += be_bytes(static_cast<std::uint32_t>(8 + p.payload.size()), 4) + p.type + p.payload;
    }
    // The primary item's associations, each marked essential.
    std::string new_ipma = content.substr(ipma.start, ipma.size);
    // Counted from the box's start: version at byte 8, flags up to byte 11, entry count at 12,
    // entries from 16. The lowest flag bit selects 2-byte indices.
    const int ipma_version = static_cast<unsigned char>(new_ipma[8]);
    const bool wide_index = (new_ipma[11] & 1) != 0;
    const int id_size = ipma_version < 1 ? 2 : 4;
    std::size_t at = 16;
    const std::uint32_t entries = be(new_ipma, 12, 4);
    std::size_t found = 0;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::uint32_t item = be(new_ipma, at, id_size);
        const std::size_t count_at = at + id_size;
        const unsigned count = static_cast<unsigned char>(new_ipma[count_at]);
        std::size_t end = count_at + 1 + count * (wide_index ? 2 : 1);
        if (std::find(owner_items.begin(), owner_items.end(), item) != owner_items.end()) {
            std::string associations;
            for (std::size_t k = 0; k < properties.size(); ++k) {
                const std::uint32_t index = static_cast<std::uint32_t>(existing + 1 + k);
                // The essential mark is the top bit, which leaves 7 bits for the index, or 15 in
                // the wide form.
                associations += wide_index ? be_bytes(0x8000 | index, 2) : be_bytes(0x80 | index, 1);
            }
            // Readers apply transforms in the order listed here, so the place decides whether the
            // new ones act before or after those the item has. The insertion lies behind the count
            // byte, so count_at remains valid.
            new_ipma.insert(place == PropertyPlace::before_existing ? count_at + 1 : end, associations);
            new_ipma[count_at] = static_cast<char>(count + properties.size());
            // Steps over the inserted bytes too, or the next entry would be read from the wrong
            // place.
            end += associations.size();
            ++found;
        }
        at = end;
    }
    // An owner without an entry in ipma leaves found short; no entry is created for it.
    if (found != owner_items.size()) throw std::runtime_error("an image to be given the properties has none");
    // Sizes are rewritten from the inside out: ipma and ipco first, then iprp, then meta.
    put_be(new_ipma, 0, new_ipma.size(), 4);

    // New properties go to the end, so the indices already in use stay valid.
    std::string new_ipco = content.substr(ipco.start, ipco.size) + added_properties;
    put_be(new_ipco, 0, new_ipco.size(), 4);
    std::string new_iprp = content.substr(iprp.start, 8);
    for (const Box& box : in_iprp) {
        new_iprp += box.type == "ipco" ? new_ipco : box.type == "ipma" ? new_ipma : content.substr(box.start, box.size);
    }
    put_be(new_iprp, 0, new_iprp.size(), 4);
    std::string new_meta = content.substr(meta.start, 12);
    // The position is noted while building, since an enlarged iprp in front of iloc pushes it
    // back.
    std::size_t iloc_at = 0;
    for (const Box& box : in_meta) {
        if (box.type == "iloc") iloc_at = new_meta.size();
        new_meta += box.type == "iprp" ? new_iprp : content.substr(box.start, box.size);
    }
    put_be(new_meta, 0, new_meta.size(), 4);
    // The bytes meta has grown by, which is how far the media data moves.
    const auto delta = static_cast<std::uint32_t>(new_meta.size() - meta.size);
    move_locations(new_meta, {iloc_at, find_box(in_meta, "iloc").size, "iloc"}, delta);
    return content.substr(0, meta.start) + new_meta + content.substr(meta.start + meta.size);
}

}  // namespace scalora::testing
