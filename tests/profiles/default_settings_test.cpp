/*
 * Pins the text of the default settings file and what is read back from it. The text from
 * get_ini_file is first compared with a table written out here, then stored in a temporary folder
 * and read through Settings and load_profile, as a user's file would be. The last test follows the
 * sample picture named in that file: sample_picture either keeps the stored path or falls back to
 * the installed sample and says so in a note. The program folder handed to get_ini_file decides
 * the sample path in the text, so expected values must use the same folder.
 */
#include "profiles/default_settings.h"

#include "profiles/file_io.h"
#include "profiles/profile_loading.h"
#include "profiles/sample_setting.h"
#include "profiles/settings.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <vector>

namespace scalora {
namespace {

using Lines = std::vector<std::string>;

// The default file written out section by section; the text must be these
// sections in order, each followed by one empty line but the last.
Lines expected_sections_joined() {
    // The comparison is exact, so the mixed spellings count: percentage and SubFolder here,
    // Percentage and Subfolder in most slots below. Tidying one of them makes the test fail.
    const Lines resize_section = {"[Resize]",          "Name=",         "Width=0",      "Height=0",
                                  "MaxSize=0",         "percentage=50", "MultiStep=No", "ImageType=Same Format",
                                  "SubFolder=resized", "Replace=No",    "Remove=No",    "Cmdline Option=",
                                  "Description="};
    // One row per key line, one column per slot 1..6, then the free slots 7..10.
    const std::vector<Lines> slot_rows = {
        {"Name=Small Web", "Name=Large Web", "Name=Thumbnails", "Name=Icons", "Name=Bitmap", "Name=Half Size", "Name="},
        {"Width=", "Width=", "Width=", "Width=32", "Width=85", "Width=", "Width="},
        {"Height=", "Height=", "Height=", "Height=32", "Height=85", "Height=", "Height="},
        {"MaxSize=450", "MaxSize=650", "MaxSize=100", "MaxSize=", "MaxSize=", "MaxSize=", "MaxSize="},
        {"Percentage=", "Percentage=", "Percentage=", "Percentage=", "Percentage=", "percentage=50", "Percentage="},
        {"MultiStep=No", "MultiStep=No", "MultiStep=Yes", "MultiStep=Yes", "MultiStep=Yes", "MultiStep=No",
         "MultiStep=No"},
        {"ImageType=Same Format", "ImageType=Same Format", "ImageType=Same Format", "ImageType=ico", "ImageType=bmp",
         "ImageType=Same Format", "ImageType="},
        {"Subfolder=web_small", "Subfolder=web_large", "SubFolder=thumbs", "SubFolder=icons", "Subfolder=bitmaps",
         "Subfolder=half_size", "Subfolder="},
        {"Location=", "Location=", "Location=", "Location=", "Location=", "Location=", "Location="},
        {"Prefix=", "Prefix=", "Prefix=", "Prefix=", "Prefix=", "Prefix=", "Prefix="},
        {"Suffix=", "Suffix=", "suffix=abc", "Suffix=", "Suffix=", "Suffix=", "Suffix="},
        {"Replace=No", "Replace=No", "Replace=Yes", "Replace=No", "Replace=", "Replace=No", "Replace="},
        {"Remove=No", "Remove=No", "Remove=Yes", "Remove=No", "Remove=", "Remove=No", "Remove="},
        {"Cmdline Option=-s", "Cmdline Option=-l", "Cmdline Option=-t", "Cmdline Option=-i", "Cmdline Option=-b",
         "Cmdline Option=-h", "Cmdline Option="},
        {"Description=Small images for the web", "Description=Large images for the web",
         "description=Creates thumbnail images.", "Description=Converts to Windows icons",
         "Description=Creates bitmaps", "Description=Makes a half-sized image", "Description="},
    };
    Lines lines = resize_section;
    for (int slot = 1; slot <= 10; ++slot) {
        lines.push_back("");
        lines.push_back("[" + slot_section(slot) + "]");
        // Slots 7 to 10 share the seventh column: slot 3 takes index 2, Thumbnails, while slot 9
        // takes min(9, 7) - 1 = 6, the empty one.
        for (const Lines& row : slot_rows) lines.push_back(row[static_cast<std::size_t>(std::min(slot, 7) - 1)]);
    }
    // The leading empty string is the separator after slot 10; nothing follows Browse, since the
    // last section has no empty line after it.
    for (const char* line : {"", "[Options]", "Sample=/opt/scalora/sample.jpg", "Browse="}) lines.push_back(line);
    return lines;
}

Lines split_at_line_ends(const std::string& text) {
    Lines lines;
    std::size_t start = 0;
    const std::string end = line_end;
    // An empty line is kept as an empty string, because the search resumes right behind the line
    // end just found. With a one-character line end, "a", an empty line and "b" give three
    // entries.
    for (std::size_t pos; (pos = text.find(end, start)) != std::string::npos; start = pos + end.size()) {
        lines.push_back(text.substr(start, pos - start));
    }
    // Text behind the last line end would be missing from the result, and this check reports it.
    // It is an EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(start, text.size()) << "the text must end with a line end";
    return lines;
}

TEST(DefaultSettings, TextMatchesLineByLine) {
    const Lines actual = split_at_line_ends(get_ini_file("/opt/scalora"));
    const Lines expected = expected_sections_joined();
    // 187 is 13 lines for Resize, 10 slots of 17 lines (an empty line, the header and 15 keys) and
    // 4 closing lines. Both sizes are asserted first so that the loop cannot index past the
    // shorter list.
    ASSERT_EQ(actual.size(), 187u);
    ASSERT_EQ(expected.size(), 187u);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
}

TEST(DefaultSettings, WrittenAsTheSettingsFileItGivesTheSixSizes) {
    testing::TempFolder folder;
    testing::write_file(folder / "scalora.ini", get_ini_file("/opt/scalora"));
    const Settings settings(folder / "scalora.ini");

    // Six slots carry names and the seventh has an empty one, so the seventh is the next to be
    // used.
    EXPECT_EQ(settings.NextSizeNumber(), "Size07");
    const std::pair<const char*, const char*> options[] = {{"-s", "Size01"}, {"-l", "Size02"}, {"-t", "Size03"},
                                                           {"-i", "Size04"}, {"-b", "Size05"}, {"-h", "Size06"}};
    for (const auto& [option, section] : options) EXPECT_EQ(settings.FindOption(option, ""), section) << option;
    EXPECT_EQ(settings.GetProfileString("Options", "Sample"), "/opt/scalora/sample.jpg");
    // Empty: the image dialog opens in the home folder.
    EXPECT_EQ(settings.GetProfileString("Options", "Browse"), "");

    SizeProfile profile;
    load_profile(settings, "Resize", profile);
    EXPECT_EQ(profile.percentage, 50);
    EXPECT_EQ(profile.SubFolder, "resized");
    EXPECT_EQ(profile.extension, "Same Format");
    EXPECT_EQ(profile.Name, "");
    // Joined together, the three texts are empty just when each of them is.
    EXPECT_EQ(profile.Location + profile.Prefix + profile.suffix, "");

    load_profile(settings, "Size06", profile);
    EXPECT_EQ(profile.percentage, 50);
}

// A settings file brought from Windows names its sample by a Windows path:
// the installed sample is shown instead, and that is said.
TEST(SampleSetting, AWindowsPathFallsBackToTheInstalledSample) {
    const std::filesystem::path program = "/usr/lib/scalora";
    // The line end closes the search text, so a longer path that merely begins like the installed
    // sample would not match.
    EXPECT_NE(get_ini_file(program).find("Sample=" + installed_sample(program).string() + "\n"), std::string::npos);
    // Three forms count as Windows paths: a drive with backslashes, a lower-case drive with
    // forward slashes, and a network share.
    for (const char* windows :
         {"C:\\Program Files\\Scalora\\sample.jpg", "d:/photos/me.jpg", "\\\\server\\share\\a.jpg"}) {
        const SamplePicture sample = sample_picture(windows, program);
        EXPECT_EQ(sample.path, installed_sample(program).string()) << windows;
        EXPECT_NE(sample.note.find(windows), std::string::npos) << sample.note;
    }
    // These are handed back unchanged and without a note, even the empty text. "C:me.jpg" belongs
    // here too: a drive letter and colon with no slash behind them do not make it a Windows path.
    for (const char* own : {"/home/ann/me.jpg", "me.jpg", "", "C:me.jpg"}) {
        const SamplePicture sample = sample_picture(own, program);
        EXPECT_EQ(sample.path, own);
        EXPECT_EQ(sample.note, "");
    }
}

}  // namespace
}  // namespace scalora
