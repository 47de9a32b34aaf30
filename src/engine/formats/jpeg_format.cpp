// JPEG: saved at the size's quality, 1 to 100 (the library's 75 without
// one, 100 in folder runs and the sample); its header read by the
// program's own marker reader, and a large picture decoded reduced.
#include "engine/formats/encoded_header.h"
#include "engine/formats/encoded_structure.h"
#include "engine/formats/format_home.h"
#include "engine/formats/image_header.h"
#include "engine/formats/image_loading.h"

#include <sstream>

namespace scalora {

namespace {

// The library reads a number in the low bits of the flags as the quality,
// in place of its named levels; 0 there means its own default, 75. A
// progressive file and the chroma subsampling are flags of their own.
int jpeg_save_flags(const ImageJob& job) {
    const int quality = job.output.quality;
    int flags = quality >= 1 && quality <= 100 ? quality : 0;
    if (job.output.progressive) flags |= JPEG_PROGRESSIVE;
    switch (job.output.chroma_subsampling) {
        case ChromaSubsampling::none: flags |= JPEG_SUBSAMPLING_444; break;
        case ChromaSubsampling::half_across: flags |= JPEG_SUBSAMPLING_422; break;
        case ChromaSubsampling::half_both: flags |= JPEG_SUBSAMPLING_420; break;
        case ChromaSubsampling::format_default: break;
    }
    return flags;
}

std::optional<DeclaredLayout> jpeg_declared_layout(const std::string& prefix, const std::string&) {
    std::istringstream stream(prefix);
    const std::optional<JpegFrame> frame = read_jpeg_frame(stream);
    if (!frame) return std::nullopt;
    DeclaredLayout layout;
    layout.size = frame->size;
    // Every coefficient, two bytes each, of every component at full size.
    layout.decoder_bytes =
        frame->progressive ? std::int64_t{frame->size.width} * frame->size.height * frame->components * 2 : 0;
    layout.orientation = frame->orientation;
    return layout;
}

ImageSize jpeg_reduced_size(ImageSize image, ImageSize target) {
    return jpeg_decoded_size(image, jpeg_decode_scale(image, target));
}

}  // namespace

extern const FormatHome jpeg_home{
    .code = format_code::jpeg,
    .name = "JPEG",
    .holds = {.alpha = false, .animation = false, .profile = true, .metadata = true},
    .best_quality = 100,
    .default_quality = 75,
    .budget_by_quality = true,
    .save_flags = jpeg_save_flags,
    .declared_layout = jpeg_declared_layout,
    .declares_decoded_sides = true,
    .decoded_size = jpeg_reduced_size,
    .encoded_sides = jpeg_encoded_sides,
    .encoded_is_whole = jpeg_encoded_is_whole,
};

}  // namespace scalora
