// HEIC/HEIF: read by libheif (heif_decoder), not written. AVIF: read the
// same way, and written by its own encoder (avif_encoder), which puts the
// Exif and XMP into the file itself. Their Exif and XMP come from the
// decoder, on the bitmap it gives.
#include "engine/formats/avif_encoder.h"
#include "engine/formats/encoded_structure.h"
#include "engine/formats/format_home.h"
#include "engine/formats/heif_handles.h"

#include <algorithm>

namespace scalora {

namespace {

OwnEncoding avif_job_encode(FIBITMAP* bitmap, const ImageJob& job) { return encode_avif(bitmap, job.output); }

// The sides of the primary image, as libheif reads them from the boxes
// without decoding.
std::optional<ImageSize> avif_encoded_sides(std::string_view bytes) {
    const HeifContext context(heif_context_alloc());
    if (!context ||
        heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr).code !=
            heif_error_Ok) {
        return std::nullopt;
    }
    heif_image_handle* raw = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &raw).code != heif_error_Ok) return std::nullopt;
    const HeifImageHandle handle(raw);
    return ImageSize{heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get())};
}

// Its top-level boxes, the file type first, the metadata and the media
// data among them.
bool avif_encoded_is_whole(std::string_view bytes) {
    const std::optional<std::vector<std::string_view>> boxes = iso_box_types(bytes);
    if (!boxes || boxes->empty() || boxes->front() != "ftyp") return false;
    return std::find(boxes->begin(), boxes->end(), "meta") != boxes->end() &&
           std::find(boxes->begin(), boxes->end(), "mdat") != boxes->end();
}

}  // namespace

extern const FormatHome heif_home{
    .code = format_code::heif,
    .name = "HEIF",
    .decoder = Decoder::libheif,
    .uses_codec_libraries = true,
    .holds = {.alpha = true, .animation = false, .profile = true, .metadata = true},
    .metadata_source = MetadataSource::decoded_bitmap,
};

extern const FormatHome avif_home{
    .code = format_code::avif,
    .name = "AVIF",
    .decoder = Decoder::libheif,
    .uses_codec_libraries = true,
    .holds = {.alpha = true, .animation = false, .profile = true, .metadata = true},
    .metadata_source = MetadataSource::decoded_bitmap,
    .default_quality = default_avif_quality,
    .budget_by_quality = true,
    .encode = avif_job_encode,
    .encoder_bytes_per_pixel = 40,  // the AV1 encoder's frames and its search, measured about 30
    .encodes_deep_samples = true,
    .encoder_writes_metadata = true,
    .encoded_sides = avif_encoded_sides,
    .encoded_is_whole = avif_encoded_is_whole,
};

}  // namespace scalora
