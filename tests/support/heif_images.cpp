#include "support/heif_images.h"

#include <libheif/heif.h>

#include <fstream>
#include <memory>
#include <stdexcept>

namespace scalora::testing {

namespace {

struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct ImageRelease {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct EncoderRelease {
    void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
};
struct HandleRelease {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct OptionsFree {
    void operator()(heif_encoding_options* options) const { heif_encoding_options_free(options); }
};

void check(heif_error error, const char* what) {
    if (error.code != heif_error_Ok) throw std::runtime_error(std::string(what) + ": " + error.message);
}

struct Point {
    int x;
    int y;
};

// Where a stored pixel appears in the picture as seen, for each Exif
// orientation; `stored_width` and `stored_height` are the stored sides.
Point seen_position(int orientation, int x, int y, int stored_width, int stored_height) {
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

int quarter_of(const HeifPicture& picture, Point seen) {
    return (seen.y < picture.height / 2 ? 0 : 2) + (seen.x < picture.width / 2 ? 0 : 1);
}

heif_error write_to_string(heif_context*, const void* data, size_t size, void* userdata) {
    static_cast<std::string*>(userdata)->append(static_cast<const char*>(data), size);
    return {heif_error_Ok, heif_suberror_Unspecified, ""};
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
    std::uint32_t noise = 12345;
    for (int y = 0; y < stored_height; ++y) {
        for (int x = 0; x < stored_width; ++x) {
            const Point seen = seen_position(picture.orientation, x, y, stored_width, stored_height);
            Rgb colour = quarter_colours[quarter_of(picture, seen)];
            if (picture.noisy) {
                noise = noise * 1103515245u + 12345u;
                colour = {colour.red ^ static_cast<int>(noise >> 25),
                          colour.green ^ static_cast<int>((noise >> 18) & 127),
                          colour.blue ^ static_cast<int>((noise >> 11) & 127)};
            }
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
    options->image_orientation = static_cast<heif_orientation>(picture.orientation);
    heif_image_handle* raw_handle = nullptr;
    check(heif_context_encode_image(context.get(), image.get(), encoder.get(), options.get(), &raw_handle), "encode");
    const std::unique_ptr<heif_image_handle, HandleRelease> handle(raw_handle);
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
    const std::string content = encode_heif_picture(picture);
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!stream) throw std::runtime_error("cannot write " + file.string());
}

std::string exif_with_orientation(const std::string& make, int orientation) {
    // Little-endian header, then one directory of two entries, then the text.
    std::string tiff("II*\0", 4);
    put_le32(tiff, 8);
    put_le16(tiff, 2);
    const unsigned text_offset = 8 + 2 + 2 * 12 + 4;
    put_le16(tiff, 0x010F);  // Make, ASCII
    put_le16(tiff, 2);
    put_le32(tiff, static_cast<unsigned>(make.size() + 1));
    put_le32(tiff, text_offset);
    put_le16(tiff, 0x0112);  // Orientation, one SHORT
    put_le16(tiff, 3);
    put_le32(tiff, 1);
    put_le16(tiff, static_cast<unsigned>(orientation));
    put_le16(tiff, 0);
    put_le32(tiff, 0);  // no next directory
    tiff += make;
    tiff += '\0';
    return tiff;
}

int orientation_of_exif(const std::string& tiff) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(tiff.at(at))); };
    const bool big = tiff.at(0) == 'M';
    const auto read = [&](std::size_t at, int count) {
        unsigned value = 0;
        for (int i = 0; i < count; ++i) value = (value << 8) | byte(at + (big ? i : count - 1 - i));
        return value;
    };
    const std::size_t directory = read(4, 4);
    const unsigned entries = read(directory, 2);
    for (unsigned i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + 12 * i;
        if (read(entry, 2) == 0x0112) return static_cast<int>(read(entry + 8, 2));
    }
    return 0;
}

}  // namespace scalora::testing
