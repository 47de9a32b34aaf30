// The table of image formats against the image library's own answers, and
// the lists that are made from the table.
#include "profiles/image_formats.h"

#include "engine/formats/format_home.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>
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
        if (format_home(format.code)->decoder != Decoder::image_library) continue;
        SCOPED_TRACE(std::string(format.word));
        const auto library = static_cast<FREE_IMAGE_FORMAT>(format.code);
        // The library reads by content; an ending it does not know itself
        // (".jfif") must at least not be another format's.
        for (std::string_view ending : format.endings) {
            if (ending.empty()) continue;
            const FREE_IMAGE_FORMAT by_name = FreeImage_GetFIFFromFilename(("photo" + std::string(ending)).c_str());
            EXPECT_TRUE(by_name == library || by_name == FIF_UNKNOWN) << ending;
        }
        EXPECT_EQ(FreeImage_GetFIFFromFilename(("photo" + std::string(format.endings[0])).c_str()), library);
        if (format.can_be_written) {
            EXPECT_TRUE(FreeImage_FIFSupportsWriting(library));
        }
        EXPECT_EQ(format_home(format.code)->holds.profile, FreeImage_FIFSupportsICCProfiles(library) != FALSE);
    }
}

// The formats the library does not read have codes it can never use for a
// format of its own and endings it does not know; those written are written
// by their home's own encoder.
TEST(ImageFormats, RowsOfAnotherDecoderAreNoneOfTheLibrarys) {
    int rows_of_libheif = 0;
    for (const ImageFormat& format : image_formats()) {
        if (format_home(format.code)->decoder == Decoder::image_library) continue;
        SCOPED_TRACE(std::string(format.word));
        ++rows_of_libheif;
        EXPECT_GE(format.code, 100);
        EXPECT_GE(format.code, FreeImage_GetFIFCount());
        for (std::string_view ending : format.endings) {
            if (ending.empty()) continue;
            EXPECT_EQ(FreeImage_GetFIFFromFilename(("photo" + std::string(ending)).c_str()), FIF_UNKNOWN) << ending;
        }
        EXPECT_EQ(format.can_be_written, format_home(format.code)->encode != nullptr);
    }
    EXPECT_EQ(rows_of_libheif, 3) << "HEIC/HEIF, AVIF and JPEG XL";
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
    for (const char* name : {"photo.tga", "photo.jxr", "photo.heics", "photo.jpg.txt", "jpg", ""}) {
        EXPECT_EQ(format_of_name(name), nullptr) << name;
    }
}

TEST(ImageFormats, FormatWordsAreComparedExactly) {
    for (const ImageFormat& format : image_formats()) {
        if (format.can_be_written) {
            EXPECT_EQ(format_code_of_word(format.word), format.code) << format.word;
        } else {
            EXPECT_FALSE(format_code_of_word(format.word)) << format.word << " is not written";
        }
        EXPECT_FALSE(format_code_of_word(upper(format.word))) << format.word;
    }
    for (const char* word : {"jpeg", "tif", "heif", "Same Format", "", " jpg"}) {
        EXPECT_FALSE(format_code_of_word(word)) << word;
    }
}

// The size editor offers the written words in the table's order: the six
// first, as sizes have always had them, then WebP, AVIF and JPEG XL.
TEST(ImageFormats, TheWrittenWordsAreTheSixThenWebpAvifAndJxl) {
    std::vector<std::string_view> written;
    for (const ImageFormat& format : image_formats()) {
        if (format.can_be_written) written.push_back(format.word);
    }
    EXPECT_EQ(written,
              (std::vector<std::string_view>{"jpg", "gif", "ico", "png", "tiff", "bmp", "webp", "avif", "jxl"}));
}

// Every format a name is taken in is also taken in a folder run.
TEST(ImageFormats, FolderRunsTakeEveryFormat) {
    for (const ImageFormat& format : image_formats()) EXPECT_TRUE(format.in_folder_runs) << format.word;
}

TEST(ImageFormats, TheImageDialogOffersEachPatternInBothCases) {
    EXPECT_EQ(image_dialog_filter(),
              "Image files (*.jpg *.jpe *.jfif *.gif *.png *.tif *.tiff *.bmp *.webp *.heic *.heif *.hif *.avif *.jxl"
              " *.JPG *.JPE *.JFIF *.GIF *.PNG *.TIF *.TIFF *.BMP *.WEBP *.HEIC *.HEIF *.HIF *.AVIF *.JXL)");
}

TEST(ImageFormats, OnlyJpegsHaveABestQualityOfTheirOwn) {
    for (const ImageFormat& format : image_formats()) {
        EXPECT_EQ(format_home(format.code)->best_quality, format.code == format_code::jpeg ? 100 : 0) << format.word;
    }
}

}  // namespace
}  // namespace scalora
