// The JPEG XL decoder on a file's content in memory, in this process, so
// that the sanitizers watch every byte libjxl hands back; and the header
// and answer readers on the same bytes. Whatever the content, the result
// must be a whole bitmap of 8 or 16 bits a channel within the program's
// limits, of the sides its header declares as seen, or a refusal with no
// bitmap.
#include "engine/formats/jxl_decoder.h"
#include "engine/photo/orientation.h"
#include "fuzz_support.h"

#include <FreeImage.h>

#include <string_view>

using namespace scalora;
using fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<DeclaredLayout> layout = jxl_declared_layout(bytes);
    jxl_encoded_is_whole(bytes);
    const LoadedImage loaded = decode_jxl_image({data, size});
    if (loaded.status != LoadStatus::ok) {
        check(loaded.bitmap == nullptr, "a refused file gives no bitmap");
        return 0;
    }
    FIBITMAP* bitmap = loaded.bitmap.get();
    check(bitmap != nullptr && FreeImage_HasPixels(bitmap), "a decoded file gives a bitmap with pixels");
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(bitmap);
    const unsigned depth = FreeImage_GetBPP(bitmap);
    check((type == FIT_BITMAP && (depth == 24 || depth == 32)) || type == FIT_RGB16 || type == FIT_RGBA16,
          "8 or 16 bits per channel");
    const unsigned width = FreeImage_GetWidth(bitmap);
    const unsigned height = FreeImage_GetHeight(bitmap);
    check(static_cast<std::int32_t>(width) == loaded.full_size.width &&
              static_cast<std::int32_t>(height) == loaded.full_size.height,
          "the full size is the bitmap's");
    check(width >= 1 && height >= 1 && !exceeds_largest_side(width, height), "sides within the limits");
    check(layout.has_value(), "a decoded file has a header the memory estimate reads");
    check(oriented_size(layout->size, layout->orientation.value_or(1)) == loaded.full_size,
          "the header declares the decoded sides");
    return 0;
}
