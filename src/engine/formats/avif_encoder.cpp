/*
 * Encodes a FreeImage bitmap as an AVIF file in memory through libheif. The pixels are copied into
 * a libheif image, which gets its colour description and ICC profile before it is encoded. Exif
 * and XMP are attached to the resulting image handle, and the context is then written out into a
 * string. Any step that fails ends the work with an empty result and a text that says why.
 */
#include "engine/formats/avif_encoder.h"

#include "engine/formats/heif_handles.h"
#include "engine/photo/bitmap_metadata.h"

#include <cstdint>

namespace scalora {

namespace {

// Falls back to a general text so that a failure is not reported with an empty message.
std::string words_of(const heif_error& error) {
    return error.message != nullptr && *error.message != '\0' ? error.message : "the AVIF encoder failed";
}

// The bitmap's rows, top first, into libheif's interleaved plane: 8 bits a
// sample, or 16-bit samples scaled to 10 bits.
bool copy_pixels(FIBITMAP* bitmap, heif_image* image, bool deep, bool alpha) {
    const int width = static_cast<int>(FreeImage_GetWidth(bitmap));
    const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    if (plane == nullptr) return false;
    const int channels = alpha ? 4 : 3;
    for (int y = 0; y < height; ++y) {
        // FreeImage keeps the bottom row first, so row 0 of the plane comes from scan line height
        // - 1.
        const BYTE* line = FreeImage_GetScanLine(bitmap, height - 1 - y);
        // Rows are placed by libheif's stride, which may be larger than the pixels need. The cast
        // keeps the offset of a large picture from overflowing an int.
        std::uint8_t* to = plane + static_cast<std::ptrdiff_t>(y) * stride;
        if (deep) {
            const auto* from = reinterpret_cast<const WORD*>(line);  // FIRGB16 or FIRGBA16: red first
            auto* out = reinterpret_cast<std::uint16_t*>(to);
            for (int i = 0; i < width * channels; ++i) {
                // Adding half the divisor rounds to nearest: 65535 gives 1023 and 32768 gives 512.
                // The largest product is about 67 million, well within 32 bits.
                out[i] = static_cast<std::uint16_t>((std::uint32_t{from[i]} * 1023 + 32767) / 65535);
            }
            continue;
        }
        for (int x = 0; x < width; ++x, line += channels, to += channels) {
            // FreeImage's byte order for 8-bit samples depends on the platform, hence its index
            // constants; the plane wants red first.
            to[0] = line[FI_RGBA_RED];
            to[1] = line[FI_RGBA_GREEN];
            to[2] = line[FI_RGBA_BLUE];
            if (alpha) to[3] = line[FI_RGBA_ALPHA];
        }
    }
    return true;
}

// sRGB's primaries and tone curve, and the matrix of the YCbCr the AV1
// picture is stored in, over the full range.
HeifNclx srgb_nclx() {
    HeifNclx nclx(heif_nclx_color_profile_alloc());
    if (!nclx) return nullptr;
    nclx->color_primaries = heif_color_primaries_ITU_R_BT_709_5;
    nclx->transfer_characteristics = heif_transfer_characteristic_IEC_61966_2_1;
    nclx->matrix_coefficients = heif_matrix_coefficients_ITU_R_BT_601_6;
    nclx->full_range_flag = 1;
    return nclx;
}

// Called by heif_context_write with the string given there as userdata. It appends, so data that
// arrives in several pieces is joined in order.
heif_error write_to_string(heif_context*, const void* data, size_t size, void* userdata) {
    static_cast<std::string*>(userdata)->append(static_cast<const char*>(data), size);
    return {heif_error_Ok, heif_suberror_Unspecified, ""};
}

}  // namespace

OwnEncoding encode_avif(FIBITMAP* bitmap, const OutputOptions& options) {
    if (bitmap == nullptr) return {std::nullopt, "there is no picture to write"};
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(bitmap);
    const unsigned depth = FreeImage_GetBPP(bitmap);
    const bool deep = type == FIT_RGB16 || type == FIT_RGBA16;
    // Palette, grey and 16-bit-per-pixel bitmaps are turned away here, because copy_pixels knows
    // only three or four samples a pixel.
    if (!deep && !(type == FIT_BITMAP && (depth == 24 || depth == 32))) {
        return {std::nullopt, "the AVIF encoder takes no pictures of this kind"};
    }
    const bool alpha = type == FIT_RGBA16 || (type == FIT_BITMAP && depth == 32);
    const int width = static_cast<int>(FreeImage_GetWidth(bitmap));
    const int height = static_cast<int>(FreeImage_GetHeight(bitmap));

    heif_image* raw_image = nullptr;
    // Must agree with `deep` and `alpha` as copy_pixels uses them: they set the width of a sample
    // and the number of samples a pixel in the plane.
    const heif_chroma chroma = deep ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
                                    : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    heif_error error = heif_image_create(width, height, heif_colorspace_RGB, chroma, &raw_image);
    // Wrapped before the error check, so that no return leaves the raw pointer without an owner.
    // The encoder and the image handle below are treated the same way.
    const HeifImage owned_image(raw_image);
    if (error.code != heif_error_Ok) return {std::nullopt, words_of(error)};
    heif_image* image = raw_image;
    // The plane has to exist before copy_pixels can ask for it. Deep pictures are declared as 10
    // bits, the range their samples are scaled to.
    error = heif_image_add_plane(image, heif_channel_interleaved, width, height, deep ? 10 : 8);
    if (error.code != heif_error_Ok) return {std::nullopt, words_of(error)};
    if (!copy_pixels(bitmap, image, deep, alpha)) return {std::nullopt, "libheif gave no plane for the pixels"};

    const HeifNclx nclx = srgb_nclx();
    if (!nclx) return {std::nullopt, "libheif could not describe the colours"};
    heif_image_set_nclx_color_profile(image, nclx.get());
    // A bitmap without a profile is described by the sRGB values alone.
    if (FIICCPROFILE* profile = FreeImage_GetICCProfile(bitmap); profile != nullptr && profile->size > 0) {
        error = heif_image_set_raw_color_profile(image, "prof", profile->data, static_cast<size_t>(profile->size));
        if (error.code != heif_error_Ok) return {std::nullopt, words_of(error)};
    }

    // Declared before the encoder and the handle, so it is destroyed after them.
    const HeifContext context(heif_context_alloc());
    if (!context) return {std::nullopt, "libheif could not start"};
    heif_encoder* raw_encoder = nullptr;
    error = heif_context_get_encoder_for_format(context.get(), heif_compression_AV1, &raw_encoder);
    const HeifEncoder encoder(raw_encoder);
    if (error.code != heif_error_Ok || !encoder) return {std::nullopt, words_of(error)};
    // A quality outside 1 to 100, such as 0 or 101, means the default and is not clamped to the
    // nearest end.
    const int quality = options.quality >= 1 && options.quality <= 100 ? options.quality : default_avif_quality;
    heif_encoder_set_lossy_quality(encoder.get(), quality);
    heif_encoder_set_parameter_integer(encoder.get(), "speed", avif_encoder_speed);
    // The aom encoder of Debian 12 stops on an assertion for 10 bits at 4:2:0
    // (its profile 2, which libheif picks for them, takes 10 bits only at
    // 4:2:2), so deep pictures keep half their chroma across, all down.
    heif_encoder_set_parameter_string(encoder.get(), "chroma", deep ? "422" : "420");

    const HeifEncodingOptions encoding(heif_encoding_options_alloc());
    if (!encoding) return {std::nullopt, "libheif could not start"};
    encoding->save_alpha_channel = 1;
    // Keeps the sRGB description in the file beside an ICC profile, for readers that use only one
    // of the two.
    encoding->save_two_colr_boxes_when_ICC_and_nclx_available = 1;
    heif_image_handle* raw_handle = nullptr;
    error = heif_context_encode_image(context.get(), image, encoder.get(), encoding.get(), &raw_handle);
    const HeifImageHandle handle(raw_handle);
    if (error.code != heif_error_Ok || !handle) return {std::nullopt, words_of(error)};

    // Metadata belongs to an encoded image, so it can be added only once the handle exists, and
    // must be in the context before the write below.
    const std::string exif = attached_exif(bitmap);
    if (!exif.empty()) {
        error = heif_context_add_exif_metadata(context.get(), handle.get(), exif.data(), static_cast<int>(exif.size()));
        if (error.code != heif_error_Ok) return {std::nullopt, words_of(error)};
    }
    const std::string xmp = attached_xmp(bitmap);
    if (!xmp.empty()) {
        error = heif_context_add_XMP_metadata(context.get(), handle.get(), xmp.data(), static_cast<int>(xmp.size()));
        if (error.code != heif_error_Ok) return {std::nullopt, words_of(error)};
    }

    // Filled by write_to_string, to which its address is passed. A write that succeeds but leaves
    // it empty still counts as a failure.
    std::string file;
    heif_writer writer{};
    writer.writer_api_version = 1;
    writer.write = write_to_string;
    error = heif_context_write(context.get(), &writer, &file);
    if (error.code != heif_error_Ok || file.empty()) return {std::nullopt, words_of(error)};
    return {std::move(file), {}};
}

}  // namespace scalora
