/*
 * Turns JPEG XL bytes into a FreeImage bitmap by answering libjxl's events one after another, and
 * tells a file's signature, declared sides and completeness without decoding its pixels. In a full
 * decode the basic information comes first and settles sides, depth and alpha; the colour event
 * then yields the profile, and the request for an output buffer creates the bitmap that
 * `PixelSink` fills through a callback. `MetadataBox` gathers Exif and XMP along the way, since
 * their boxes may lie before or after the picture. Profile and metadata go onto the bitmap after
 * the loop, once a whole picture is known to be there. The lighter questions stop at the basic
 * information.
 */
#include "engine/formats/jxl_decoder.h"

#include "engine/formats/encoded_structure.h"
#include "engine/photo/bitmap_metadata.h"
#include "engine/photo/orientation.h"
#include "profiles/file_io.h"

#include <jxl/decode.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace scalora {

namespace {

// Lets the owning pointer free the decoder on each of the early returns below.
struct DecoderDestroy {
    void operator()(JxlDecoder* decoder) const { JxlDecoderDestroy(decoder); }
};
using JxlDecoderOwner = std::unique_ptr<JxlDecoder, DecoderDestroy>;

// An Exif or XMP box larger than this is left out: a compressed box could
// otherwise unpack into far more memory than the file takes.
constexpr std::size_t largest_metadata_box = 16u << 20;

// Also the answer when the bitmap cannot be allocated, not just for sides beyond the limit.
LoadedImage too_large() { return {LoadStatus::too_large, nullptr, {}, {}}; }

// Compares libjxl's named values, so a white point or primaries given as custom numbers do not
// match, even when the numbers are those of sRGB. The rendering intent plays no part.
bool is_srgb(const JxlColorEncoding& encoding) {
    return encoding.color_space == JXL_COLOR_SPACE_RGB && encoding.white_point == JXL_WHITE_POINT_D65 &&
           encoding.primaries == JXL_PRIMARIES_SRGB && encoding.transfer_function == JXL_TRANSFER_FUNCTION_SRGB;
}

ImageSize seen_sides(const JxlBasicInfo& info) {
    // libjxl's sides are unsigned 32-bit: 3,000,000,000 cast straight to a signed side would turn
    // negative. Cut to one above the limit, it still reads as too large.
    const ImageSize stored{static_cast<std::int32_t>(std::min<std::uint32_t>(info.xsize, largest_side + 1)),
                           static_cast<std::int32_t>(std::min<std::uint32_t>(info.ysize, largest_side + 1))};
    // libjxl hands its pixels over already turned, so the bitmap needs the sides after the turn:
    // 4000 x 3000 stored with orientation 6 becomes 3000 x 4000.
    return oriented_size(stored, static_cast<int>(info.orientation));
}

// The bitmap the decoder's rows are written into as they come, top row
// first, in the bitmap's own channel order.
struct PixelSink {
    // Borrowed: the `Bitmap` in `decode` owns it and has to outlive the callbacks.
    FIBITMAP* bitmap = nullptr;
    int channels = 3;
    // 16-bit samples instead of 8-bit ones.
    bool deep = false;
    unsigned height = 0;

    // Called by libjxl with a run of `count` pixels starting at column `x` of row `y`, which need
    // not be a full row. `opaque` is the sink whose address `decode` registered, so its fields
    // must be set before decoding goes on.
    static void write(void* opaque, size_t x, size_t y, size_t count, const void* pixels) {
        const auto* sink = static_cast<const PixelSink*>(opaque);
        BYTE* line = FreeImage_GetScanLine(sink->bitmap, static_cast<int>(sink->height - 1 - y));
        if (sink->deep) {
            // The 16-bit types lie red first, as libjxl delivers them, so the run is copied as it
            // is. The offset counts samples, not bytes: `x` = 10 with 4 channels starts 40 words
            // into the line.
            std::copy_n(static_cast<const std::uint16_t*>(pixels), count * sink->channels,
                        reinterpret_cast<WORD*>(line) + x * sink->channels);
            return;
        }
        const auto* from = static_cast<const std::uint8_t*>(pixels);
        BYTE* to = line + x * sink->channels;
        for (size_t i = 0; i < count; ++i, from += sink->channels, to += sink->channels) {
            // FreeImage's 8-bit channel order depends on the platform, hence its index constants
            // rather than a plain copy.
            to[FI_RGBA_RED] = from[0];
            to[FI_RGBA_GREEN] = from[1];
            to[FI_RGBA_BLUE] = from[2];
            if (sink->channels == 4) to[FI_RGBA_ALPHA] = from[3];
        }
    }
};

// An Exif or XMP box being read: its content grows as libjxl asks for room.
class MetadataBox {
public:
    bool active() const { return active_; }

    // libjxl writes straight into `content_` from here on, so the vector must not be resized until
    // the buffer has been released, as `grow` and `finish` do first.
    void start(JxlDecoder* decoder, bool is_exif) {
        active_ = true;
        exif_ = is_exif;
        content_.assign(4096, 0);
        JxlDecoderSetBoxBuffer(decoder, content_.data(), content_.size());
    }

    // More room, while the box stays within largest_metadata_box.
    bool grow(JxlDecoder* decoder) {
        // The release returns how many bytes were left unwritten, and it has to come before the
        // resize, which may move the storage. If 4096 bytes are full, `left` is 0, `used` is 4096,
        // and the new buffer offers the second half of 8192.
        const std::size_t left = JxlDecoderReleaseBoxBuffer(decoder);
        const std::size_t used = content_.size() - left;
        // Doubling from 4096 reaches exactly 16 MiB after 12 steps, which is still allowed; the
        // next step is refused. Turning inactive makes `finish` drop the part already read, so no
        // cut-off metadata reaches the bitmap.
        if (content_.size() * 2 > largest_metadata_box) {
            active_ = false;
            return false;
        }
        content_.resize(content_.size() * 2);
        JxlDecoderSetBoxBuffer(decoder, content_.data() + used, content_.size() - used);
        return true;
    }

    // The box ended: what it held goes onto the bitmap.
    void finish(JxlDecoder* decoder, std::string& exif, std::string& xmp) {
        // Lets callers finish at any box boundary without knowing whether a box was being read.
        if (!active_) return;
        active_ = false;
        // Cuts off the unwritten tail, which would otherwise end up as zeros in the metadata.
        content_.resize(content_.size() - JxlDecoderReleaseBoxBuffer(decoder));
        if (exif_) {
            // A block without usable Exif leaves `exif` empty, so a later Exif box still gets its
            // turn.
            if (std::optional<std::string> tiff = exif_of_heif_block(content_)) exif = std::move(*tiff);
        } else {
            xmp.assign(content_.begin(), content_.end());
        }
    }

private:
    // True while libjxl holds a buffer inside `content_`.
    bool active_ = false;
    bool exif_ = false;
    std::vector<std::uint8_t> content_;
};

// The colours of the decoded pixels: nothing for sRGB, else their ICC
// profile. A lossy picture whose own profile libjxl cannot give its pixels
// in is asked for sRGB instead of its linear default.
std::string pixel_profile(JxlDecoder* decoder, const JxlBasicInfo& info) {
    JxlColorEncoding encoding{};
    // Only the status of this first query matters; `encoding` is filled anew below. The wish for
    // sRGB has to be made at the colour event, before any pixels are produced.
    if (!info.uses_original_profile &&
        JxlDecoderGetColorAsEncodedProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_ORIGINAL, &encoding) !=
            JXL_DEC_SUCCESS) {
        JxlColorEncoding srgb{};
        srgb.color_space = JXL_COLOR_SPACE_RGB;
        srgb.white_point = JXL_WHITE_POINT_D65;
        srgb.primaries = JXL_PRIMARIES_SRGB;
        srgb.transfer_function = JXL_TRANSFER_FUNCTION_SRGB;
        srgb.rendering_intent = JXL_RENDERING_INTENT_PERCEPTUAL;
        JxlDecoderSetPreferredColorProfile(decoder, &srgb);
    }
    // Asked after the wish above, so the answer describes the pixels as they will really come out,
    // not the original picture.
    if (JxlDecoderGetColorAsEncodedProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &encoding) ==
            JXL_DEC_SUCCESS &&
        (is_srgb(encoding) || encoding.color_space == JXL_COLOR_SPACE_GRAY)) {
        return {};
    }
    size_t size = 0;
    // Without an ICC profile from libjxl the picture is still loaded, just with none attached.
    if (JxlDecoderGetICCProfileSize(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) != JXL_DEC_SUCCESS ||
        size == 0) {
        return {};
    }
    std::string profile(size, '\0');
    if (JxlDecoderGetColorAsICCProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                       reinterpret_cast<std::uint8_t*>(profile.data()), size) != JXL_DEC_SUCCESS) {
        return {};
    }
    return profile;
}

// libjxl reads `content` in place, so the caller's memory must stay put until this returns.
LoadedImage decode(std::span<const std::uint8_t> content) {
    if (!is_jxl_signature(content)) return unreadable_because("it is no JPEG XL file");
    const JxlDecoderOwner decoder(JxlDecoderCreate(nullptr));
    if (!decoder) return unreadable_because("the JPEG XL decoder could not start");
    JxlDecoder* const d = decoder.get();
    // Events have to be subscribed to before the first `JxlDecoderProcessInput`. With
    // decompression on, a Brotli-packed metadata box arrives unpacked.
    if (JxlDecoderSubscribeEvents(d, JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE | JXL_DEC_BOX) !=
            JXL_DEC_SUCCESS ||
        JxlDecoderSetDecompressBoxes(d, JXL_TRUE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(d, content.data(), content.size()) != JXL_DEC_SUCCESS) {
        return unreadable_because("the JPEG XL decoder could not start");
    }
    // Says that no more bytes will come, which libjxl needs when boxes are read: the last box may
    // have no stated size and run to the end of the file.
    JxlDecoderCloseInput(d);

    JxlBasicInfo info{};
    std::string profile, exif, xmp;
    Bitmap bitmap;
    PixelSink sink;
    MetadataBox box;
    bool have_picture = false;
    bool finished = false;
    while (!finished) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(d);
        switch (status) {
            case JXL_DEC_BASIC_INFO: {
                if (JxlDecoderGetBasicInfo(d, &info) != JXL_DEC_SUCCESS)
                    return unreadable_because("its header is damaged");
                if (info.xsize == 0 || info.ysize == 0) return unreadable_because("its picture has no size");
                if (exceeds_largest_side(info.xsize, info.ysize)) return too_large();
                break;
            }
            case JXL_DEC_COLOR_ENCODING: profile = pixel_profile(d, info); break;
            case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
                const ImageSize seen = seen_sides(info);
                // Samples of 10 or 12 bits, and floats too, become 16-bit integers; those of 8
                // bits or fewer become 8-bit ones.
                sink.deep = info.bits_per_sample > 8;
                sink.channels = info.alpha_bits > 0 ? 4 : 3;
                sink.height = static_cast<unsigned>(seen.height);
                if (sink.deep) {
                    bitmap.reset(
                        FreeImage_AllocateT(sink.channels == 4 ? FIT_RGBA16 : FIT_RGB16, seen.width, seen.height));
                } else {
                    bitmap.reset(FreeImage_Allocate(seen.width, seen.height, 8 * sink.channels, FI_RGBA_RED_MASK,
                                                    FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
                }
                if (!bitmap) return too_large();
                sink.bitmap = bitmap.get();
                // The format has to match what `PixelSink::write` expects: the same channel count
                // and sample type, in the machine's own byte order. Grey pictures are asked for as
                // three channels too.
                const JxlPixelFormat format{static_cast<std::uint32_t>(sink.channels),
                                            sink.deep ? JXL_TYPE_UINT16 : JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
                if (JxlDecoderSetImageOutCallback(d, &format, &PixelSink::write, &sink) != JXL_DEC_SUCCESS) {
                    return unreadable_because("the JPEG XL decoder refused the pixels' layout");
                }
                break;
            }
            case JXL_DEC_FULL_IMAGE:
                have_picture = true;
                // An animation is read as its first frame.
                if (info.have_animation) {
                    // The loop stops here, so metadata boxes stored after an animation's first
                    // frame are not read.
                    box.finish(d, exif, xmp);
                    finished = true;
                }
                break;
            case JXL_DEC_BOX: {
                // A new box means the one before is complete. It must be finished first, because
                // `start` overwrites the same content.
                box.finish(d, exif, xmp);
                JxlBoxType type{};
                if (JxlDecoderGetBoxType(d, type, JXL_TRUE) != JXL_DEC_SUCCESS) break;
                // The type is four characters without a closing zero, so its length is given; the
                // space in "xml " belongs to the name.
                const std::string_view name(type, 4);
                // The first box of each kind that gave content wins. Boxes not started get no
                // buffer, and libjxl passes over them.
                if ((name == "Exif" && exif.empty()) || (name == "xml " && xmp.empty())) box.start(d, name == "Exif");
                break;
            }
            case JXL_DEC_BOX_NEED_MORE_OUTPUT:
                if (box.active()) box.grow(d);
                break;
            case JXL_DEC_SUCCESS:
                box.finish(d, exif, xmp);
                finished = true;
                break;
            case JXL_DEC_NEED_MORE_INPUT: return unreadable_because("the JPEG XL file ends before its picture does");
            case JXL_DEC_ERROR: return unreadable_because("the JPEG XL decoder found it damaged");
            // Refusing also ends the loop, which would otherwise meet the same unanswered request
            // again.
            default: return unreadable_because("the JPEG XL decoder asked for what the program does not give");
        }
    }
    // The bitmap exists before its pixels arrive, so on its own it does not prove that a frame was
    // completed.
    if (!have_picture || !bitmap) return unreadable_because("the JPEG XL file holds no picture");
    if (sink.channels == 4) FreeImage_SetTransparent(bitmap.get(), TRUE);
    if (!profile.empty()) {
        attach_icc_profile(bitmap.get(), {reinterpret_cast<const std::uint8_t*>(profile.data()), profile.size()});
    }
    // libjxl has turned the pixels as the codestream says; the Exif's own
    // tag is only a copy for other readers.
    if (!exif.empty() && set_orientation_upright(exif)) attach_exif(bitmap.get(), exif);
    if (!xmp.empty()) attach_xmp(bitmap.get(), xmp);
    // Read before the bitmap is moved into the result; these are the sides after the turn.
    const ImageSize size{static_cast<std::int32_t>(FreeImage_GetWidth(bitmap.get())),
                         static_cast<std::int32_t>(FreeImage_GetHeight(bitmap.get()))};
    return {LoadStatus::ok, std::move(bitmap), size, {}};
}

}  // namespace

// Read by the program itself, as libjxl reads it, so that telling a file's
// format never loads the library.
bool is_jxl_signature(std::span<const std::uint8_t> start) {
    constexpr std::uint8_t codestream[] = {0xFF, 0x0A};
    constexpr std::uint8_t container[] = {0, 0, 0, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    const auto begins_with = [&](std::span<const std::uint8_t> signature) {
        // The length is tested first, since `std::equal` would read past the end of a shorter
        // start.
        return start.size() >= signature.size() && std::equal(signature.begin(), signature.end(), start.begin());
    };
    return begins_with(codestream) || begins_with(container);
}

LoadedImage load_jxl_image(const std::string& path) {
    // Kept in a local for the whole decode, because libjxl reads from it directly.
    const std::optional<std::string> content = read_text_file(path);
    if (!content) return unreadable_because("it could not be read whole");
    return decode({reinterpret_cast<const std::uint8_t*>(content->data()), content->size()});
}

LoadedImage decode_jxl_image(std::span<const std::uint8_t> content) { return decode(content); }

std::optional<DeclaredLayout> jxl_declared_layout(std::string_view prefix) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(prefix.data()), prefix.size());
    if (!is_jxl_signature(bytes)) return std::nullopt;
    const JxlDecoderOwner decoder(JxlDecoderCreate(nullptr));
    if (!decoder || JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(decoder.get(), bytes.data(), bytes.size()) != JXL_DEC_SUCCESS) {
        return std::nullopt;
    }
    JxlBasicInfo info{};
    // With only the basic information subscribed to, the first call either stops there or fails
    // for this purpose. The input is not closed, as a prefix may rightly end early; libjxl then
    // asks for more and the answer is nothing.
    if (JxlDecoderProcessInput(decoder.get()) != JXL_DEC_BASIC_INFO ||
        JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS) {
        return std::nullopt;
    }
    DeclaredLayout layout;
    // The stored sides, not yet turned; the orientation is passed on separately. The cut works as
    // in `seen_sides`.
    layout.size = {static_cast<std::int32_t>(std::min<std::uint32_t>(info.xsize, largest_side + 1)),
                   static_cast<std::int32_t>(std::min<std::uint32_t>(info.ysize, largest_side + 1))};
    // Grey counts as three channels, as it is decoded. A 4000 x 3000 picture without alpha comes
    // to 12,000,000 x 3 x 4 x 2 = 288,000,000 decoder bytes.
    const std::int64_t channels = 3 + (info.alpha_bits > 0 ? 1 : 0);
    // Reckoned as if alpha were there: 16-bit RGB takes 6 bytes a pixel but is counted as 8.
    layout.bytes_per_pixel = info.bits_per_sample > 8 ? 8 : 4;
    // libjxl keeps the whole frame as 32-bit floats a channel, and once
    // more while it turns them into the output's samples.
    layout.decoder_bytes = std::int64_t{layout.size.width} * layout.size.height * channels * 4 * 2;
    layout.orientation = static_cast<int>(info.orientation);
    return layout;
}

std::optional<ImageSize> jxl_encoded_sides(std::string_view bytes) {
    const std::optional<DeclaredLayout> layout = jxl_declared_layout(bytes);
    if (!layout) return std::nullopt;
    return oriented_size(layout->size, layout->orientation.value_or(1));
}

bool jxl_encoded_is_whole(std::string_view bytes) {
    // The encoder always writes a container: its boxes, each of its stated
    // size, reach exactly the end, one of them the codestream.
    const std::optional<std::vector<std::string_view>> boxes = iso_box_types(bytes);
    // The count is tested before the first two boxes are looked at. Three is the least: signature,
    // file type and codestream.
    if (!boxes || boxes->size() < 3 || (*boxes)[0] != "JXL " || (*boxes)[1] != "ftyp") return false;
    // The codestream may be one "jxlc" box or split over "jxlp" boxes, and metadata boxes may
    // stand before it, so any position will do.
    if (std::find(boxes->begin(), boxes->end(), "jxlc") == boxes->end() &&
        std::find(boxes->begin(), boxes->end(), "jxlp") == boxes->end()) {
        return false;
    }
    // Boxes of the right sizes are not enough: the basic information must be readable as well.
    return jxl_declared_layout(bytes).has_value();
}

}  // namespace scalora
