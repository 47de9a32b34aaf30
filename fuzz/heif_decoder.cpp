// The HEIF and AVIF decoder on a file's content in memory, in this process,
// so that the sanitizers watch every byte libheif hands back. Input: a first
// byte whose lowest bit picks HEIF (0) or AVIF (1), whose next bit asks for
// a resize (to a longest side of 1 + 16 times bits 2 to 6, in steps when
// the top bit is set), then the content. Whatever the content, the result
// must be a whole 8-bit bitmap within the program's limits, the picture's
// full size or, for a resize, no larger on either side, or a refusal with no
// bitmap.
#include "engine/formats/heif_decoder.h"
#include "fuzz_support.h"

#include <FreeImage.h>

using namespace scalora;
using fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::int16_t format = (data[0] & 1) ? format_code::avif : format_code::heif;
    const bool resize = (data[0] & 2) != 0;
    const SizingRules rules{0, 0, 1 + 16 * ((data[0] >> 2) & 31), 0};
    const HeifReading reading{resize ? &rules : nullptr, (data[0] & 0x80) != 0, 0, {}};
    const LoadedImage loaded = decode_heif_image({data + 1, size - 1}, format, reading);
    if (loaded.status != LoadStatus::ok) {
        check(loaded.bitmap == nullptr, "a refused file gives no bitmap");
        return 0;
    }
    FIBITMAP* bitmap = loaded.bitmap.get();
    check(bitmap != nullptr && FreeImage_HasPixels(bitmap), "a decoded file gives a bitmap with pixels");
    const unsigned depth = FreeImage_GetBPP(bitmap);
    check(FreeImage_GetImageType(bitmap) == FIT_BITMAP && (depth == 24 || depth == 32), "8 bits per channel");
    const unsigned width = FreeImage_GetWidth(bitmap);
    const unsigned height = FreeImage_GetHeight(bitmap);
    if (resize) {
        check(static_cast<std::int32_t>(width) <= loaded.full_size.width &&
                  static_cast<std::int32_t>(height) <= loaded.full_size.height,
              "a bitmap for a resize is no larger than the picture");
    } else {
        check(static_cast<std::int32_t>(width) == loaded.full_size.width &&
                  static_cast<std::int32_t>(height) == loaded.full_size.height,
              "the full size is the bitmap's");
    }
    check(width >= 1 && height >= 1 && !exceeds_largest_side(width, height), "sides within the limits");
    return 0;
}
