// The walk over a PNG's chunks and the reading of its Exif (an eXIf chunk, or
// a raw profile in hex in a text chunk, perhaps compressed), on any bytes: it
// must end, stay within the input, keep to its bound on what a compressed
// chunk inflates to, and declare from the first part of a file no other
// orientation than the whole file declares.
#include "engine/formats/png_chunks.h"
#include "engine/formats/png_exif.h"
#include "fuzz_support.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using scalora::fuzzing::check;
    const std::string_view file = scalora::fuzzing::as_text(data, size);

    scalora::PngChunkWalk walk(file);
    std::size_t chunks = 0;
    while (const std::optional<scalora::PngChunk> chunk = walk.next()) {
        ++chunks;
        check(chunk->type.size() == 4 && chunk->type.data() >= file.data() &&
                  chunk->data.data() + chunk->data.size() <= file.data() + file.size(),
              "a chunk lies within the file");
    }
    // Each chunk takes 12 bytes besides its data, after the 8 of the signature.
    check(chunks <= (std::max<std::size_t>(size, 8) - 8) / 12, "each chunk has bytes of its own");

    const scalora::PngExif exif = scalora::read_png_exif(file);
    if (exif.tiff) {
        check(exif.tiff->starts_with(std::string_view("II*\0", 4)) ||
                  exif.tiff->starts_with(std::string_view("MM\0*", 4)),
              "what is found is a TIFF structure");
        // Hex from at most a megabyte of inflated text, or the input's own bytes.
        check(exif.tiff->size() <= std::max<std::size_t>(size, 512 * 1024),
              "a compressed chunk inflates within bounds");
    }
    const std::optional<int> whole = scalora::png_declared_orientation(file);
    const std::optional<int> first_half = scalora::png_declared_orientation(file.substr(0, size / 2));
    for (const std::optional<int>& declared : {whole, first_half})
        check(!declared || (*declared >= 1 && *declared <= 8), "an orientation is 1 to 8");
    if (first_half) check(whole == first_half, "the first part of a file declares what the whole does");
    return 0;
}
