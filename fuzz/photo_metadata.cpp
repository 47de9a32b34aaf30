// The metadata of an output, built from an input's: read with Exiv2 from a
// file's content (or, as for HEIF, from an Exif block and an XMP packet on
// the decoded bitmap), then written into a small picture just saved. Input:
// a first byte whose bits pick the output format (0-1), the metadata mode
// (2-3) and where the rest comes from (4: a whole file, else the block and
// packet of a HEIF bitmap), then the content. Whatever the content, the
// output must still be the same picture, and without metadata when the mode
// keeps none.
#include "engine/pixels/bitmap.h"
#include "engine/photo/bitmap_metadata.h"
#include "engine/formats/format_home.h"
#include "engine/formats/output_form.h"
#include "engine/photo/output_metadata.h"
#include "fuzz_support.h"
#include "profiles/image_formats.h"

#include <FreeImage.h>

#include <array>
#include <string>

using namespace scalora;
using fuzzing::check;

namespace {

constexpr std::array<std::int16_t, 4> formats{format_code::jpeg, format_code::png, format_code::tiff,
                                              format_code::webp};
constexpr std::array<MetadataMode, 4> modes{MetadataMode::keep, MetadataMode::no_location, MetadataMode::none,
                                            MetadataMode::no_location};

Bitmap small_picture() {
    Bitmap bitmap(FreeImage_Allocate(8, 6, 24));
    check(bitmap != nullptr, "a bitmap to write into");
    return bitmap;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::int16_t format = formats[data[0] & 3];
    const MetadataMode mode = modes[(data[0] >> 2) & 3];
    const std::string content(reinterpret_cast<const char*>(data + 1), size - 1);

    OutputMetadata metadata;
    if (data[0] & 16) {
        metadata = OutputMetadata::of_content(content, nullptr, mode);
    } else {
        const Bitmap decoded = small_picture();
        attach_exif(decoded.get(), content);
        attach_xmp(decoded.get(), content);
        metadata = OutputMetadata::of_input("", MetadataSource::decoded_bitmap, decoded.get(), mode);
    }

    const Bitmap picture = small_picture();
    metadata.put_comments_on(picture.get());
    const std::optional<std::string> encoded = encode_image(picture.get(), format, 0);
    check(encoded.has_value(), "the small picture is saved");
    const std::string written = metadata.written_into(*encoded, holds_of(format), {8, 6});
    if (mode == MetadataMode::none) check(written == *encoded, "nothing is written when nothing is kept");

    FIMEMORY* memory = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(written.data())),
                                            static_cast<DWORD>(written.size()));
    const Bitmap read(FreeImage_LoadFromMemory(library_format(format), memory, 0));
    FreeImage_CloseMemory(memory);
    check(read && FreeImage_GetWidth(read.get()) == 8 && FreeImage_GetHeight(read.get()) == 6,
          "the written file is still the picture");
    return 0;
}
