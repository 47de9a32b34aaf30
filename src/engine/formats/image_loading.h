// Loading an image file into a bitmap, refusing sides the program cannot
// handle before their pixels are decoded, and decoding a large JPEG no larger
// than its resize needs.
#pragma once

#include "engine/pixels/bitmap.h"
#include "engine/pixels/target_size.h"

#include <cstdint>
#include <span>
#include <optional>
#include <string>
#include <string_view>

namespace scalora {

enum class LoadStatus {
    ok,
    unreadable,  // missing, not of its format, or damaged
    too_large,   // a side above largest_side, or more than the memory the job was given
};

struct LoadedImage {
    LoadStatus status = LoadStatus::unreadable;
    Bitmap bitmap;        // set exactly when status is ok
    ImageSize full_size;  // the image's own sides; the bitmap's are smaller when it was decoded reduced
    std::string cause;    // why it could not be read, in the decoder's words where it gave any
};

// A file that could not be read, and why.
inline LoadedImage unreadable_because(std::string cause) {
    return {LoadStatus::unreadable, nullptr, {}, std::move(cause)};
}

// Whether an image of these sides is beyond what the program resizes: a
// side above largest_side, or more pixels than fit in memory with its copies.
bool exceeds_largest_side(unsigned width, unsigned height);

// The whole of the picture file at `path`, for a job run where the file is
// named (a worker is handed the file's bytes instead). Only a regular file
// is read, since a FIFO or a device might never end; nothing, and why in
// `cause`, otherwise.
std::optional<std::string> picture_file_content(const std::string& path, std::string& cause);

// Loads `path` as the given format at its full size. The header is read
// first where the format allows it. HEIF and AVIF files go to the HEIF
// decoder; everything else to FreeImage.
LoadedImage load_image(const std::string& path, std::int16_t format);

// Loads `path` to be resized by `rules`. A JPEG is decoded at the reduced
// scale of jpeg_decode_scale for the target computed from the full size in
// its header, which spares decoding pixels the rescale would throw away.
// Everything else, and a JPEG whose target cannot be computed, loads as
// load_image does, so failures are reported the same way.
// A HEIF file's stored thumbnail is decoded instead when it holds the
// target, and a HEIF picture far larger than its target is averaged down
// as it leaves the decoder.
struct DecodeHints {
    bool multi_step = false;  // the size shrinks in steps, which need more room
    int threads = 0;          // the threads a HEIF grid's tiles may be decoded on
    // The rules of further outputs of the same decode: it is made large
    // enough for the largest of all the targets.
    std::span<const SizingRules> further_rules;
};
LoadedImage load_image_for_resize(const std::string& path, std::int16_t format, const SizingRules& rules,
                                  DecodeHints hints = {});

// The same from the file's bytes, which a worker reads once: as
// load_image_for_resize with `rules`, as load_image without. A file that
// declares more work than its bytes can carry (sides, pages or scans) is
// refused, as unreadable, before it is decoded.
LoadedImage load_image_from(std::string_view content, std::int16_t format, const SizingRules* rules,
                            DecodeHints hints = {});

// The JPEG decoder can scale by 1/2, 1/4 or 1/8 while it decodes. The
// largest of those divisors whose decoded sides are at least the target's,
// and at 1/8 at least 1.5 times the target's; 1 when even halving would fall
// short. On photographs the outputs then stay within 38 dB PSNR of those made
// from a full decode (the engine tests measure it), and a half-size JPEG is
// decoded at 1/2 with no rescale at all.
int jpeg_decode_scale(ImageSize image, ImageSize target);

// The sides the decoder gives at a divisor: each side divided, rounded up.
ImageSize jpeg_decoded_size(ImageSize image, int scale);

}  // namespace scalora
