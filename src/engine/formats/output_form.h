// Turning a resized bitmap into the bytes of its output file.
#pragma once

#include "engine/pixels/bitmap.h"
#include "engine/records/image_job.h"

#include <cstdint>
#include <optional>
#include <string>

namespace scalora {

// The bitmap in a form the output format can hold. The format word asks for
// its own conversion first ("ico": 32 bits); then whatever the format cannot
// take is converted: 16-bit-per-channel and floating-point types to standard
// bitmaps, bit depths the format lacks to 24 bits (32 where the format keeps
// the image's alpha). A GIF is always colour-reduced with the neural-net
// quantizer, keeping a transparent index where the picture has transparency.
// A format whose own encoder writes deep samples keeps 16 bits a channel.
// Null when a conversion gives no bitmap.
Bitmap convert_for_output(Bitmap bitmap, const std::string& extension, std::int16_t format);

// The file content of `bitmap` saved as `format` with the library's save
// flags; nothing when the library cannot save it so (an icon that is not
// square, or one larger than 256 pixels).
std::optional<std::string> encode_image(FIBITMAP* bitmap, std::int16_t format, int flags);

// The file content of `bitmap` as the job's output: by its format's own
// encoder where its home has one, else by the library with the save flags
// its home makes of the output options. When there is none, `cause`, if
// given, receives the own encoder's words for why.
std::optional<std::string> encode_output(FIBITMAP* bitmap, const ImageJob& job, std::string* cause = nullptr);

}  // namespace scalora
