// The TIFF pages read through libtiff in the image library's stead (signed,
// CMYK, Lab, odd widths, planes apart, turned pages), on any bytes: each
// picture's header and pixels must agree on their sides and stay within the
// program's range, whatever the strips and tiles hold.
#include "engine/formats/tiff_source.h"
#include "engine/pixels/target_size.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using scalora::fuzzing::check;
    const std::string_view bytes = scalora::fuzzing::as_text(data, size);
    scalora::TiffSource source(bytes);
    int decoded = 0;
    for (const int directory : source.pictures()) {
        if (decoded++ == 4) break;  // a few pages say what many would
        std::optional<scalora::Bitmap> header = source.load_own(directory, true);
        if (!header) continue;
        std::optional<scalora::Bitmap> page = source.load_own(directory, false);
        check(page.has_value(), "a page is read by one decoder for its header and its pixels");
        if (!*header || !*page) continue;
        check(FreeImage_GetWidth(header->get()) == FreeImage_GetWidth(page->get()) &&
                  FreeImage_GetHeight(header->get()) == FreeImage_GetHeight(page->get()),
              "the header has the pixels' sides");
        check(FreeImage_HasPixels(page->get()), "the page has pixels");
        check(FreeImage_GetWidth(page->get()) <= static_cast<unsigned>(scalora::largest_side) &&
                  FreeImage_GetHeight(page->get()) <= static_cast<unsigned>(scalora::largest_side),
              "the sides are within the program's range");
    }
    return 0;
}
