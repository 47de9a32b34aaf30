// The program's own JPEG decoder gives the bitmap the image library's JPEG
// reader gives, at every scale: the same pixels, depth, palette, colour
// profile, comment and resolution, and the same words for a damaged file.
#include "engine/formats/jpeg_decoder.h"

#include "engine/formats/image_library.h"
#include "engine/formats/memory_source.h"
#include "profiles/file_io.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "support/test_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace scalora {
namespace {

const std::filesystem::path imagemagick = "/usr/bin/convert";
const std::filesystem::path wide_gamut = "/usr/share/color/icc/ghostscript/a98.icc";

std::string jpeg_made_with(const std::filesystem::path& folder, const std::vector<std::string>& options) {
    std::vector<std::string> arguments{"grain.png"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back("made.jpg");
    const testing::ProgramRun run = testing::run_program(imagemagick, arguments, folder);
    if (run.exit_status != 0) throw std::runtime_error("convert failed: " + run.errors);
    return read_text_file((folder / "made.jpg").string()).value_or("");
}

// The library's own decoding, with the wanted size its loader takes for a
// picture whose longer side is `longer_side`.
Bitmap library_decoding(const std::string& content, int scale, int longer_side = 203) {
    MemorySource source(content);
    return source.load(FIF_JPEG, scale > 1 ? (longer_side / scale) << 16 : 0);
}

std::string comment_of(FIBITMAP* bitmap) {
    FITAG* tag = nullptr;
    if (!FreeImage_GetMetadata(FIMD_COMMENTS, bitmap, "Comment", &tag) || tag == nullptr) return {};
    return std::string(static_cast<const char*>(FreeImage_GetTagValue(tag)), FreeImage_GetTagLength(tag));
}

std::string profile_of(FIBITMAP* bitmap) {
    const FIICCPROFILE* profile = FreeImage_GetICCProfile(bitmap);
    if (profile == nullptr || profile->data == nullptr) return {};
    return std::string(static_cast<const char*>(profile->data), static_cast<std::size_t>(profile->size));
}

void expect_same_bitmaps(FIBITMAP* own, FIBITMAP* library) {
    ASSERT_NE(own, nullptr);
    ASSERT_NE(library, nullptr);
    ASSERT_EQ(FreeImage_GetWidth(own), FreeImage_GetWidth(library));
    ASSERT_EQ(FreeImage_GetHeight(own), FreeImage_GetHeight(library));
    ASSERT_EQ(FreeImage_GetBPP(own), FreeImage_GetBPP(library));
    EXPECT_EQ(FreeImage_GetColorType(own), FreeImage_GetColorType(library));
    const unsigned row_bytes = FreeImage_GetLine(own);
    int rows_apart = 0;
    for (unsigned y = 0; y < FreeImage_GetHeight(own); ++y) {
        if (std::memcmp(FreeImage_GetScanLine(own, static_cast<int>(y)),
                        FreeImage_GetScanLine(library, static_cast<int>(y)), row_bytes) != 0) {
            ++rows_apart;
        }
    }
    EXPECT_EQ(rows_apart, 0);
    EXPECT_EQ(FreeImage_GetDotsPerMeterX(own), FreeImage_GetDotsPerMeterX(library));
    EXPECT_EQ(FreeImage_GetDotsPerMeterY(own), FreeImage_GetDotsPerMeterY(library));
    EXPECT_EQ(comment_of(own), comment_of(library));
    EXPECT_EQ(profile_of(own), profile_of(library));
}

struct MadeJpeg {
    const char* what;
    std::vector<std::string> options;
};

TEST(JpegDecoder, GivesTheLibrarysBitmapAtEveryScale) {
    const testing::TempFolder temp;
    testing::write_grainy(temp / "grain.png", 203, 133);
    const std::vector<MadeJpeg> cases = {
        {"colour, chroma halved both ways", {"-sampling-factor", "2x2", "-quality", "90"}},
        {"colour, chroma whole", {"-sampling-factor", "1x1"}},
        {"colour, chroma halved across", {"-sampling-factor", "2x1"}},
        {"progressive", {"-interlace", "JPEG"}},
        {"grey", {"-colorspace", "Gray"}},
        {"with a colour profile, a comment and dots an inch",
         {"-profile", wide_gamut.string(), "-comment", "by the lake", "-density", "300", "-units", "PixelsPerInch"}},
        {"dots a centimetre", {"-density", "50", "-units", "PixelsPerCentimeter"}},
    };
    for (const MadeJpeg& test : cases) {
        const std::string content = jpeg_made_with(temp.path(), test.options);
        for (const int scale : {1, 2, 4, 8}) {
            SCOPED_TRACE(std::string(test.what) + ", 1/" + std::to_string(scale));
            JpegDecoded own = decode_jpeg(content, scale, 1);
            EXPECT_TRUE(own.taken);
            expect_same_bitmaps(own.bitmap.get(), library_decoding(content, scale).get());
        }
    }
}

TEST(JpegDecoder, LeavesCmykToTheLibrary) {
    const testing::TempFolder temp;
    testing::write_grainy(temp / "grain.png", 40, 30);
    EXPECT_FALSE(decode_jpeg(jpeg_made_with(temp.path(), {"-colorspace", "CMYK"}), 1, 1).taken);
}

TEST(JpegDecoder, SaysWhatTheLibrarySaysOfADamagedFile) {
    const testing::TempFolder temp;
    testing::write_grainy(temp / "grain.png", 203, 133);
    const std::string whole = jpeg_made_with(temp.path(), {});
    struct Damage {
        const char* what;
        std::string content;
    };
    std::string stray = whole;
    const std::size_t scan = stray.find("\xFF\xDA");
    stray.insert(scan, "\x01\x02");
    const std::vector<Damage> cases = {
        {"cut short in its pixels", whole.substr(0, whole.size() * 2 / 3)},
        {"cut short in its header", whole.substr(0, 300)},
        {"stray bytes before its scan", stray},
        {"not a JPEG past its start", whole.substr(0, 2) + std::string(200, 'x')},
    };
    quiet_image_library();
    for (const Damage& test : cases) {
        SCOPED_TRACE(test.what);
        std::string own_words, library_words;
        Bitmap own, library;
        {
            const LibraryMessageWatch watch;
            own = decode_jpeg(test.content, 2, 1).bitmap;
            own_words = watch.said();
        }
        {
            const LibraryMessageWatch watch;
            library = library_decoding(test.content, 2);
            library_words = watch.said();
        }
        EXPECT_FALSE(own_words.empty());
        EXPECT_EQ(own_words, library_words);
        EXPECT_EQ(own == nullptr, library == nullptr);
        if (own && library) expect_same_bitmaps(own.get(), library.get());
    }
}

}  // namespace
}  // namespace scalora
