// The check of a worker's answer: the bytes as a result frame, whose fields
// (the cause of a failure and of lost metadata among them) read back as they
// were written; and the sides that any bytes declare as a file of each output
// format, and whether they are whole as one, read without going past their end.
#include "engine/formats/encoded_header.h"
#include "engine/formats/encoded_structure.h"
#include "engine/worker/worker_protocol.h"
#include "fuzz_support.h"
#include "profiles/image_formats.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace scalora;
    const std::string_view bytes = fuzzing::as_text(data, size);
    if (const std::optional<PreparedImage> result = decode_result(bytes)) {
        fuzzing::check(encode_result(*result) == bytes, "a result frame reads back as it was written");
        fuzzing::check(result->cause.size() + result->metadata_lost.size() + result->load_path.size() <= bytes.size(),
                       "a result's texts lie within its frame");
    }
    for (const std::int16_t format : {format_code::jpeg, format_code::png, format_code::gif, format_code::bmp,
                                      format_code::tiff, format_code::ico, format_code::webp}) {
        // Only a TIFF's directories may lie before bytes to spare.
        if (encoded_is_whole(bytes, format) && format != format_code::tiff) {
            fuzzing::check(!encoded_is_whole(std::string(bytes) + "x", format), "a whole file ends where its bytes do");
        }
        const std::optional<ImageSize> sides = encoded_sides(bytes, format);
        if (!sides) continue;
        fuzzing::check(sides->width > 0 && sides->height > 0, "declared sides are above 0");
        // The header is read from the front: more bytes behind it change nothing.
        fuzzing::check(encoded_sides(std::string(bytes) + "trailing bytes", format) == sides,
                       "bytes after the header do not change the sides");
    }
    return 0;
}
