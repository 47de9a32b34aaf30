// The orientation the first bytes of a PNG declare, which a worker's
// answer is held to: known only when nothing later in the file can change
// it, since an eXIf chunk may follow the pixels.
#include "engine/formats/png_exif.h"

#include "support/heif_images.h"
#include "support/png_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace scalora {
namespace {

using testing::PngChunk;

// Colour type 2 is RGB, so the samples take 4 * 2 * 3 = 24 bytes. The picture is encoded and then
// split, so a test can insert chunks into an otherwise complete file.
std::vector<PngChunk> small_picture() {
    testing::PngPicture picture;
    picture.width = 4;
    picture.height = 2;
    picture.colour_type = 2;
    picture.samples.assign(4 * 2 * 3, 0x80);
    return testing::png_chunks(testing::png_file(picture));
}

// The picture's chunks with each of `extra` put before the first of its type `before`.
std::string with_chunks(const std::vector<std::pair<PngChunk, std::string>>& extra) {
    std::vector<PngChunk> chunks = small_picture();
    for (const auto& [chunk, before] : extra) {
        // Searched afresh for each insertion, since inserting invalidates the vector's iterators.
        // A type that is not found gives the end, which would put the chunk after IEND.
        const auto at = std::find_if(chunks.begin(), chunks.end(), [&](const auto& c) { return c.type == before; });
        chunks.insert(at, chunk);
    }
    return testing::png_of_chunks(chunks);
}

TEST(PngExif, TheDeclaredOrientationIsKnownOnlyWhenNothingLaterCanChangeIt) {
    const PngChunk exif{"eXIf", testing::exif_with_orientation("TestCam", 6)};
    // The length 6 keeps both NULs, where a plain literal would stop at the first. Orientation 3
    // here against 6 in the eXIf shows which source gave the answer.
    const std::string block = std::string("Exif\0\0", 6) + testing::exif_with_orientation("TestCam", 3);
    // 23 is the 21 letters and spaces of the keyword, the NUL that ends it and a zero for the
    // compression method.
    const PngChunk raw{"zTXt", std::string("Raw profile type exif\0\0", 23) +
                                   testing::zlib_stored(testing::raw_profile_text("exif", block, block.size()))};
    const std::string early = with_chunks({{exif, "IDAT"}});
    const std::string late = with_chunks({{exif, "IEND"}});
    const std::string raw_early = with_chunks({{raw, "IDAT"}});
    const std::string both = with_chunks({{raw, "IDAT"}, {exif, "IEND"}});
    const std::string none = with_chunks({});
    // Keeps the four letters of the type and four bytes of the chunk's data, so the file ends
    // inside the pixels.
    const auto cut_in_pixels = [](const std::string& file) { return file.substr(0, file.find("IDAT") + 8); };
    struct Case {
        const char* name;
        std::string prefix;
        std::optional<int> declared;
    };
    // An eXIf already read settles the answer even in a cut file. A raw profile, or the default of
    // 1, counts only once an intact IEND has been reached.
    const Case cases[] = {
        {"eXIf before the pixels", early, 6},
        {"eXIf before the pixels, cut in them", cut_in_pixels(early), 6},
        {"eXIf after the pixels", late, 6},
        {"eXIf after the pixels, cut before it", cut_in_pixels(late), std::nullopt},
        {"raw profile", raw_early, 3},
        {"raw profile, cut: an eXIf may follow", cut_in_pixels(raw_early), std::nullopt},
        {"raw profile and a later eXIf, which wins", both, 6},
        {"no Exif", none, 1},
        {"no Exif, cut", cut_in_pixels(none), std::nullopt},
        {"no Exif, IEND's CRC spoilt", none.substr(0, none.size() - 1) + '\x00', std::nullopt},
        {"not a PNG", "GIF89a" + none.substr(6), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(png_declared_orientation(c.prefix), c.declared) << c.name;
}

}  // namespace
}  // namespace scalora
