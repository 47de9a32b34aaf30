// What the console program says when an image cannot be done: the message
// of old, then the system's or the library's words for why.
#include "copied_program.h"
#include "support/locked_folder.h"
#include "support/run_program.h"
#include "support/test_images.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace scalora {
namespace {

namespace fs = std::filesystem;
using testing::LockedFolder;
using testing::ProgramRun;
using testing::read_file;
using testing::write_file;
using testing::write_gradient;

using FailureWords = testing::CopiedProgram;

// The output folder takes no new file: a single image and a folder run both
// say which file could not be saved, and the system's reason.
TEST_F(FailureWords, AnOutputFolderThatTakesNothingSaysWhy) {
    for (const bool folder_run : {false, true}) {
        SCOPED_TRACE(folder_run ? "a folder" : "one image");
        fs::remove_all(pics / "imm");
        fs::create_directories(pics / "imm" / "web_small");
        write_gradient(pics / "imm" / "photo.jpg", 900, 600);
        const LockedFolder lock(pics / "imm" / "web_small");
        if (!lock.locked()) GTEST_SKIP() << "this file system cannot lock a folder";
        const ProgramRun result = run({"-s", folder_run ? "imm" : "imm/photo.jpg"});
        EXPECT_EQ(result.errors, "Could not save imm/web_small/photo.jpg: " + lock.refusal() + "\n");
        EXPECT_EQ(result.exit_status, 1);
    }
}

// A TIFF whose first directory lies past the end of the file: the reason is
// the decoder's, after the message of old.
TEST_F(FailureWords, ADamagedPictureSaysWhatTheDecoderSaid) {
    fs::create_directories(pics / "imm");
    write_gradient(pics / "imm" / "photo.tif", 60, 40);
    std::string tiff = read_file(pics / "imm" / "photo.tif");
    ASSERT_GT(tiff.size(), 8u);
    tiff[4] = '\xf0';
    tiff[5] = '\xff';
    tiff[6] = '\xff';
    tiff[7] = '\x0f';
    write_file(pics / "imm" / "photo.tif", tiff);
    const ProgramRun result = run({"-s", "imm/photo.tif"});
    EXPECT_TRUE(std::regex_match(result.errors, std::regex("imm/photo\\.tif not a valid image file: \\S[^\n]*\n")))
        << result.errors;
    EXPECT_EQ(result.exit_status, 1);
}

// A picture whose metadata cannot go with it (an XMP packet larger than a
// JPEG segment holds) is still written, and the loss is said.
TEST_F(FailureWords, MetadataThatCannotBeWrittenIsSaidAndThePictureKept) {
    testing::write_png_with_oversized_xmp(pics / "big xmp.png", 120, 80);

    add_size_by_hand("Name=Web JPEG\nMaxSize=60\nImageType=jpg\nSubFolder=web_jpeg\n", "-j");
    const ProgramRun result = run({"-j", "big xmp.png"});
    EXPECT_EQ(result.exit_status, 0);
    // Exiv2's words name the block that did not fit.
    EXPECT_TRUE(std::regex_match(
        result.errors, std::regex("(.*/)?web_jpeg/big xmp\\.jpg was written without its metadata: [^\n]*XMP[^\n]*\n")))
        << result.errors;
    EXPECT_EQ(size_of(pics / "web_jpeg" / "big xmp.jpg"), std::pair(60, 40));
}

}  // namespace
}  // namespace scalora
