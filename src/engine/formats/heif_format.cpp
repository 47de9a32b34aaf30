// HEIC/HEIF and AVIF: read by libheif (heif_decoder), not written. Their
// Exif and XMP come from the decoder, on the bitmap it gives.
#include "engine/formats/format_home.h"

namespace scalora {

extern const FormatHome heif_home{
    .code = format_code::heif,
    .name = "HEIF",
    .decoder = Decoder::libheif,
    .holds = {.alpha = true, .animation = false, .profile = true, .metadata = true},
    .metadata_source = MetadataSource::decoded_bitmap,
};

extern const FormatHome avif_home{
    .code = format_code::avif,
    .name = "AVIF",
    .decoder = Decoder::libheif,
    .holds = {.alpha = true, .animation = false, .profile = true, .metadata = true},
    .metadata_source = MetadataSource::decoded_bitmap,
};

}  // namespace scalora
