// JPEG XL: read by libjxl (jxl_decoder) and written by its own encoder
// (jxl_encoder), lossy below quality 100, which puts the Exif and XMP into
// boxes itself. Its Exif and XMP come from the decoder, on the bitmap it
// gives; its header tells the sides and orientation without decoding.
#include "engine/formats/format_home.h"
#include "engine/formats/jxl_decoder.h"
#include "engine/formats/jxl_encoder.h"

namespace scalora {

namespace {

OwnEncoding jxl_job_encode(FIBITMAP* bitmap, const ImageJob& job) { return encode_jxl(bitmap, job.output); }

std::optional<DeclaredLayout> jxl_job_declared_layout(const std::string& prefix, const std::string&) {
    return jxl_declared_layout(prefix);
}

}  // namespace

extern const FormatHome jxl_home{
    .code = format_code::jxl,
    .name = "JPEG XL",
    .decoder = Decoder::libjxl,
    .uses_codec_libraries = true,
    .holds = {.alpha = true, .animation = false, .profile = true, .metadata = true},
    .metadata_source = MetadataSource::decoded_bitmap,
    .default_quality = default_jxl_quality,
    .budget_by_quality = true,
    .declared_layout = jxl_job_declared_layout,
    .declares_decoded_sides = true,
    .encode = jxl_job_encode,
    .encoder_bytes_per_pixel = 320,  // libjxl's float planes, transforms and arenas, under the data limit
    .encodes_deep_samples = true,
    .encoder_writes_metadata = true,
    .encoded_sides = jxl_encoded_sides,
    .encoded_is_whole = jxl_encoded_is_whole,
};

}  // namespace scalora
