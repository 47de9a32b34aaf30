/*
 * Encodes a 24- or 32-bit, RGB16 or RGBA16 bitmap into a JPEG XL container held in memory,
 * lossless at quality 100 and by a distance below that. libjxl is led through a fixed order:
 * container and boxes, basic information, colours, metadata, the frame with its settings, and then
 * the output, drained until it reports success. Pixels are first copied into a tightly packed
 * buffer in libjxl's order. A step that is checked and fails ends the encoding with words for why
 * and no file.
 */
#include "engine/formats/jxl_encoder.h"

#include "engine/photo/bitmap_metadata.h"
#include "engine/photo/colour_profile.h"

#include <jxl/encode.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace scalora {

namespace {

// Frees the encoder on every return, and with it the frame settings it owns.
struct EncoderDestroy {
    void operator()(JxlEncoder* encoder) const { JxlEncoderDestroy(encoder); }
};
using Encoder = std::unique_ptr<JxlEncoder, EncoderDestroy>;

// libjxl's speed setting, 3 (fast) to 9: 7 is its own and jxlsave's default.
constexpr int encoder_effort = 7;

OwnEncoding refused(const char* what) { return {std::nullopt, what}; }

// The bitmap's samples, top row first, red first, as libjxl takes them.
std::vector<std::uint8_t> interleaved(FIBITMAP* bitmap, bool deep, int channels) {
    const unsigned width = FreeImage_GetWidth(bitmap);
    const unsigned height = FreeImage_GetHeight(bitmap);
    // Bytes in a row without padding, as the format's alignment of 0 promises libjxl. FreeImage
    // pads its lines to 4 bytes: three 24-bit pixels take 9 bytes here but 12 there.
    const std::size_t row = std::size_t{width} * channels * (deep ? 2 : 1);
    std::vector<std::uint8_t> pixels(row * height);
    for (unsigned y = 0; y < height; ++y) {
        const BYTE* line = FreeImage_GetScanLine(bitmap, static_cast<int>(height - 1 - y));
        std::uint8_t* to = pixels.data() + row * y;
        if (deep) {
            std::copy_n(line, row, to);  // FIRGB16 and FIRGBA16 lie red first, in the machine's order
            continue;
        }
        for (unsigned x = 0; x < width; ++x, line += channels, to += channels) {
            to[0] = line[FI_RGBA_RED];
            to[1] = line[FI_RGBA_GREEN];
            to[2] = line[FI_RGBA_BLUE];
            if (channels == 4) to[3] = line[FI_RGBA_ALPHA];
        }
    }
    return pixels;
}

// A box of metadata: Exif after the 4-byte offset of its TIFF header.
bool add_box(JxlEncoder* encoder, const char* type, std::string content, bool exif) {
    // Nothing to write counts as success, so a picture without metadata is not refused.
    if (content.empty()) return true;
    // An offset of zero: the TIFF header follows directly.
    if (exif) content.insert(0, std::string(4, '\0'));
    return JxlEncoderAddBox(encoder, type, reinterpret_cast<const std::uint8_t*>(content.data()), content.size(),
                            JXL_FALSE) == JXL_ENC_SUCCESS;
}

}  // namespace

// Maps quality to libjxl's distance, where more means a greater loss. It is linear down to 30 and
// steeper below: 90 gives 0.1 + 10 x 0.09 = 1.0, 30 gives 6.4, and 20 gives 6.4 + 6.25 / 6.25 =
// 7.4.
double jxl_distance(int quality) {
    return quality >= 30 ? 0.1 + (100 - quality) * 0.09 : 6.4 + std::pow(2.5, (30 - quality) / 5.0) / 6.25;
}

OwnEncoding encode_jxl(FIBITMAP* bitmap, const OutputOptions& options) {
    if (bitmap == nullptr) return refused("there is no picture to write");
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(bitmap);
    const unsigned depth = FreeImage_GetBPP(bitmap);
    const bool deep = type == FIT_RGB16 || type == FIT_RGBA16;
    // Palette, grey and float bitmaps have to be converted by the caller; `interleaved` relies on
    // 3 or 4 whole channels a pixel.
    if (!deep && !(type == FIT_BITMAP && (depth == 24 || depth == 32))) {
        return refused("the JPEG XL encoder takes no pictures of this kind");
    }
    const bool alpha = type == FIT_RGBA16 || (type == FIT_BITMAP && depth == 32);
    const int channels = alpha ? 4 : 3;
    // A quality outside 1 to 100, such as 0, means the default.
    const int quality = options.quality >= 1 && options.quality <= 100 ? options.quality : default_jxl_quality;
    const bool lossless = quality == 100;

    const Encoder encoder(JxlEncoderCreate(nullptr));
    if (!encoder) return refused("the JPEG XL encoder could not start");
    JxlEncoder* const e = encoder.get();
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = FreeImage_GetWidth(bitmap);
    info.ysize = FreeImage_GetHeight(bitmap);
    info.bits_per_sample = deep ? 16 : 8;
    info.num_color_channels = 3;
    info.num_extra_channels = alpha ? 1 : 0;
    // Alpha is an extra channel beside the three colours, as deep as they are; the pixel format
    // further down counts it as the fourth.
    info.alpha_bits = alpha ? info.bits_per_sample : 0;
    // Lossy pictures are stored as XYB, except those of a profile of their
    // own: libjxl gives XYB back in a profile only when that profile is one
    // it can name, so their pixels are coded in the profile's colours. A
    // profile that is sRGB by another name is written as sRGB.
    FIICCPROFILE* profile = FreeImage_GetICCProfile(bitmap);
    // The size is tested before the data is read, so a missing or empty profile counts as none.
    const bool own_profile =
        profile != nullptr && profile->size > 0 &&
        !is_srgb_profile(std::string(static_cast<const char*>(profile->data), static_cast<std::size_t>(profile->size)));
    // Lossless needs the original colours kept, since the change to XYB does not give back exact
    // samples.
    info.uses_original_profile = lossless || own_profile ? JXL_TRUE : JXL_FALSE;

    // Always a container, whose box sizes let a worker's answer be checked whole.
    if (JxlEncoderUseContainer(e, JXL_TRUE) != JXL_ENC_SUCCESS || JxlEncoderUseBoxes(e) != JXL_ENC_SUCCESS) {
        return refused("the JPEG XL encoder writes no container");
    }
    const std::string exif = attached_exif(bitmap);
    const std::string xmp = attached_xmp(bitmap);
    if (JxlEncoderSetBasicInfo(e, &info) != JXL_ENC_SUCCESS) return refused("the JPEG XL encoder refused the sides");

    if (own_profile) {
        if (JxlEncoderSetICCProfile(e, static_cast<const std::uint8_t*>(profile->data),
                                    static_cast<size_t>(profile->size)) != JXL_ENC_SUCCESS) {
            return refused("the JPEG XL encoder refused the colour profile");
        }
    } else {
        // `JXL_FALSE` asks for the colour form of sRGB, not the grey one.
        JxlColorEncoding srgb{};
        JxlColorEncodingSetToSRGB(&srgb, JXL_FALSE);
        if (JxlEncoderSetColorEncoding(e, &srgb) != JXL_ENC_SUCCESS) {
            return refused("the JPEG XL encoder refused sRGB");
        }
    }
    if (!add_box(e, "Exif", exif, true) || !add_box(e, "xml ", xmp, false)) {
        return refused("the JPEG XL encoder refused the metadata");
    }
    // No boxes may be added after this; the frame is still to come.
    JxlEncoderCloseBoxes(e);

    JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(e, nullptr);
    if (settings == nullptr) return refused("the JPEG XL encoder could not start");
    JxlEncoderFrameSettingsSetOption(settings, JXL_ENC_FRAME_SETTING_EFFORT, encoder_effort);
    if (lossless) {
        JxlEncoderSetFrameLossless(settings, JXL_TRUE);
    } else {
        JxlEncoderSetFrameDistance(settings, static_cast<float>(jxl_distance(quality)));
    }
    const std::vector<std::uint8_t> pixels = interleaved(bitmap, deep, channels);
    const JxlPixelFormat format{static_cast<std::uint32_t>(channels), deep ? JXL_TYPE_UINT16 : JXL_TYPE_UINT8,
                                JXL_NATIVE_ENDIAN, 0};
    // libjxl checks the byte count against the sides and the format, so `format` and `interleaved`
    // must agree on channels and depth.
    if (JxlEncoderAddImageFrame(settings, &format, pixels.data(), pixels.size()) != JXL_ENC_SUCCESS) {
        return refused("the JPEG XL encoder refused the picture");
    }
    // Marks the frame as the last one, so that the output can be completed.
    JxlEncoderCloseInput(e);

    std::string file(64 * 1024, '\0');
    std::size_t used = 0;
    for (;;) {
        // Worked out anew on each pass, because the resize may have moved the string.
        auto* next = reinterpret_cast<std::uint8_t*>(file.data() + used);
        std::size_t room = file.size() - used;
        const JxlEncoderStatus status = JxlEncoderProcessOutput(e, &next, &room);
        // libjxl lowers `room` by what it wrote. If all 65,536 bytes are filled, `used` is 65,536,
        // the string doubles to 131,072, and writing goes on in the second half.
        used = file.size() - room;
        if (status == JXL_ENC_SUCCESS) break;
        if (status != JXL_ENC_NEED_MORE_OUTPUT) return refused("the JPEG XL encoder failed");
        file.resize(file.size() * 2);
    }
    // Drops the unused tail, so that the last box ends exactly where the file does.
    file.resize(used);
    return {std::move(file), {}};
}

}  // namespace scalora
