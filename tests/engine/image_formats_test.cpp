// The table of image formats against the image library's own answers, and
// the lists that are made from the table.
#include "profiles/image_formats.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace scalora {
namespace {

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return result;
}

TEST(ImageFormats, EachRowAgreesWithTheImageLibrary) {
    for (const ImageFormat& format : image_formats()) {
        SCOPED_TRACE(std::string(format.word));
        const auto library = static_cast<FREE_IMAGE_FORMAT>(format.code);
        for (std::string_view ending : format.endings) {
            if (ending.empty()) continue;
            EXPECT_EQ(FreeImage_GetFIFFromFilename(("photo" + std::string(ending)).c_str()), library) << ending;
        }
        if (format.can_be_written) EXPECT_TRUE(FreeImage_FIFSupportsWriting(library));
        EXPECT_EQ(format.holds.icc_profile, FreeImage_FIFSupportsICCProfiles(library) != FALSE);
        EXPECT_EQ(format.holds.sixteen_bit, FreeImage_FIFSupportsExportType(library, FIT_RGB16) != FALSE);
    }
}

// The name check takes the last 4 characters, then the last 5, in lower
// case: an ending of another length, with a capital, or in two rows could
// never be matched or told apart.
TEST(ImageFormats, EndingsAreDottedUniqueAndOfALengthTheNameCheckReads) {
    std::set<std::string_view> seen;
    for (const ImageFormat& format : image_formats()) {
        for (std::string_view ending : format.endings) {
            if (ending.empty()) continue;
            EXPECT_EQ(ending.front(), '.') << ending;
            EXPECT_TRUE(ending.size() == 4 || ending.size() == 5) << ending;
            EXPECT_EQ(ending.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string_view::npos)
                << ending << " is compared in lower case";
            EXPECT_TRUE(seen.insert(ending).second) << ending << " is in two rows";
        }
    }
}

TEST(ImageFormats, NamesAreFoundByEitherCaseOfTheirEnding) {
    for (const ImageFormat& format : image_formats()) {
        for (std::string_view ending : format.endings) {
            if (ending.empty()) continue;
            for (const std::string& name : {"a" + std::string(ending), "Holiday 2" + upper(ending)}) {
                const ImageFormat* found = format_of_name(name);
                ASSERT_NE(found, nullptr) << name;
                EXPECT_EQ(found->code, format.code) << name;
            }
        }
    }
    for (const char* name : {"photo.tif", "photo.webp", "photo.jpg.txt", "jpg", ""}) {
        EXPECT_EQ(format_of_name(name), nullptr) << name;
    }
}

TEST(ImageFormats, FormatWordsAreComparedExactly) {
    for (const ImageFormat& format : image_formats()) {
        EXPECT_EQ(format_code_of_word(format.word), format.code) << format.word;
        EXPECT_FALSE(format_code_of_word(upper(format.word))) << format.word;
    }
    for (const char* word : {"jpeg", "tif", "Same Format", "", " jpg"}) EXPECT_FALSE(format_code_of_word(word)) << word;
}

TEST(ImageFormats, TheImageDialogOffersEachPatternInBothCases) {
    EXPECT_EQ(image_dialog_filter(),
              "Image files (*.jpg *.gif *.png *.tif *.tiff *.bmp *.JPG *.GIF *.PNG *.TIF *.TIFF *.BMP)");
}

TEST(ImageFormats, OnlyJpegsHaveABestQualityOfTheirOwn) {
    for (const ImageFormat& format : image_formats()) {
        EXPECT_EQ(format.best_quality_save_flags,
                  format.code == format_code::jpeg ? JPEG_QUALITYSUPERB : save_flag::library_default)
            << format.word;
    }
}

}  // namespace
}  // namespace scalora
