/*
 * Checks how settings are read, searched and written through Settings, its snapshots and
 * settings_file_problem. A write through Settings shows in its next read, whereas a snapshot keeps
 * answering from the moment it was taken. Most tests work on a real ini file in a temporary
 * folder, and one loads profiles while a second thread keeps saving them.
 */
#include "profiles/settings.h"

#include "profiles/default_settings.h"
#include "profiles/profile_loading.h"
#include "support/other_user.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace scalora {
namespace {

using testing::read_file;
using testing::TempFolder;
using testing::write_file;

// Gives each test its own copy of the default settings. The folder is declared before settings
// because the path is built from it. SetUp writes the file only after settings is constructed, so
// the constructor must cope with a missing file.
class DefaultSettingsFile : public ::testing::Test {
protected:
    void SetUp() override { write_file(folder / "scalora.ini", get_ini_file("/opt/scalora")); }
    TempFolder folder;
    Settings settings{folder / "scalora.ini"};
};

TEST_F(DefaultSettingsFile, ReadsValuesAndNumbers) {
    EXPECT_EQ(settings.GetProfileString("Size07", "Name"), "");
    EXPECT_EQ(settings.GetProfileString("SIZE03", "suffix"), "abc");
    EXPECT_EQ(settings.GetProfileValue("Size01", "percentage"), 0);  // written "Percentage="
    EXPECT_EQ(settings.GetProfileValue("Size01", "MaxSize"), 450);
    EXPECT_EQ(settings.GetProfileString("Nowhere", "Name"), "");
}

TEST_F(DefaultSettingsFile, FindOptionMatchesWithoutCaseAndLeavesOutTheEditedSlot) {
    EXPECT_EQ(settings.FindOption("-T", ""), "Size03");
    EXPECT_EQ(settings.FindOption("-t", "Size03"), "");
    EXPECT_EQ(settings.FindOption("-x", ""), "");
    EXPECT_EQ(settings.FindOption("", ""), "Size07");  // the first slot without an option
    EXPECT_EQ(settings.FindOption("", "Size07"), "Size08");
}

TEST_F(DefaultSettingsFile, NextSizeNumberFollowsWritesAndDeletes) {
    settings.WriteProfileString("Size07", "Name", "Mine");
    EXPECT_EQ(settings.NextSizeNumber(), "Size08");
    // Size07 was taken above, so naming 8 to 10 leaves no free slot, and the answer becomes
    // Size99.
    for (int slot = 8; slot <= 10; ++slot) settings.WriteProfileString(slot_section(slot), "Name", "x");
    EXPECT_EQ(settings.NextSizeNumber(), "Size99");
    settings.WriteProfileString("Size02", "Name", "");  // a deleted slot is free again
    EXPECT_EQ(settings.NextSizeNumber(), "Size02");
    settings.WriteProfileString("Size09", "Cmdline Option", "-X");
    EXPECT_EQ(settings.FindOption("-x", ""), "Size09");
}

TEST_F(DefaultSettingsFile, AWriteChangesOnlyItsOwnLine) {
    const std::string before = read_file(folder / "scalora.ini");
    settings.WriteProfileString("size03", "SubFolder", "small thumbs");
    const std::string after = read_file(folder / "scalora.ini");
    const std::string old_line = "SubFolder=thumbs\n";
    const std::string new_line = "SubFolder=small thumbs\n";
    std::string expected = before;
    // Whole files are compared, so a change to any other line fails as well, even to the spelling
    // of the section header, which the write names as "size03". If the old line were missing,
    // replace would throw std::out_of_range.
    expected.replace(expected.find(old_line), old_line.size(), new_line);
    EXPECT_EQ(after, expected);
}

TEST(Settings, OutOfRangeNumbersReadAsTheNearestEnd) {
    TempFolder folder;
    write_file(folder / "s.ini", "[A]\nbig=99999\nsmall=-70000\nhalf=2.5\n");
    const Settings settings(folder / "s.ini");
    EXPECT_EQ(settings.GetProfileValue("A", "big"), 32767);
    EXPECT_EQ(settings.GetProfileValue("A", "small"), -32768);
    EXPECT_EQ(settings.GetProfileValue("A", "half"), 2);
}

TEST(Settings, WithoutAFileEverythingReadsEmptyAndWritesAreLost) {
    const Settings none;
    none.WriteProfileString("Size01", "Name", "x");
    EXPECT_EQ(none.GetProfileString("Size01", "Name"), "");
    EXPECT_EQ(none.NextSizeNumber(), "Size01");

    TempFolder folder;
    write_file(folder / "s.ini", "");  // a file the user emptied: every slot is free
    EXPECT_EQ(Settings(folder / "s.ini").NextSizeNumber(), "Size01");
}

// A profile is read from one moment of the file: while another process saves
// one size after another, each in one replacement of the file, every load
// gives one of the saved sizes whole, never a mix of two.
TEST(Settings, AProfileIsLoadedFromOneMomentOfTheFile) {
    TempFolder folder;
    const Settings settings(folder / "s.ini");
    // The two sizes differ in all four fields, so a blend of them matches neither check below. The
    // empty Location in the second would expose a "/first" left over from the other.
    const IniValues first = {{"Name", "First"}, {"Width", "100"}, {"Location", "/first"}, {"Suffix", "1"}};
    const IniValues second = {{"Name", "Second"}, {"Width", "200"}, {"Location", ""}, {"Suffix", "2"}};
    settings.WriteProfileStrings("Size01", first);

    // Atomic because the writer thread sets it while the loop below reads it.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 150; ++i) settings.WriteProfileStrings("Size01", i % 2 == 0 ? second : first);
        done = true;
    });
    int loads = 0;
    int mixed = 0;
    // At least ten loads are made, even if the writer finishes before the loop starts.
    while (!done || loads < 10) {
        SizeProfile profile;
        load_profile(settings, "Size01", profile);
        const bool is_first =
            profile.Name == "First" && profile.Width == 100 && profile.Location == "/first" && profile.suffix == "1";
        const bool is_second =
            profile.Name == "Second" && profile.Width == 200 && profile.Location.empty() && profile.suffix == "2";
        if (!is_first && !is_second) ++mixed;
        ++loads;
    }
    // The thread uses settings, done and both value lists by reference, so it must end before they
    // go out of scope.
    writer.join();
    EXPECT_EQ(mixed, 0) << "of " << loads << " loads";
}

TEST(Settings, ASnapshotAnswersFromTheMomentItWasTaken) {
    TempFolder folder;
    write_file(folder / "s.ini", get_ini_file("/opt/scalora"));
    const Settings settings(folder / "s.ini");
    const SettingsSnapshot before = settings.snapshot();
    settings.WriteProfileString("Size03", "Cmdline Option", "-q");
    EXPECT_EQ(before.FindOption("-t", ""), "Size03");
    EXPECT_EQ(before.GetProfileValue("Size01", "MaxSize"), 450);
    EXPECT_EQ(settings.FindOption("-t", ""), "");
    EXPECT_EQ(settings.FindOption("-Q", ""), "Size03");
}

}  // namespace
}  // namespace scalora

namespace scalora {
namespace {

// A settings file that is there but cannot be read is named with the cause;
// a good one, or none, is no problem.
TEST(SettingsFileProblem, AnUnreadableFileIsNamedWithTheCause) {
    testing::TempFolder folder;
    const std::filesystem::path file = folder / "scalora.ini";
    EXPECT_EQ(settings_file_problem(file), std::nullopt);
    testing::write_file(file, "[Size01]\nName=Small\n");
    EXPECT_EQ(settings_file_problem(file), std::nullopt);
    // The file loses all its permissions while the folder is opened to everyone, so that the other
    // user fails at reading the file and not at reaching it.
    std::filesystem::permissions(file, std::filesystem::perms::none);
    std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
    // Permission bits do not hold back root, so the check runs as an ordinary user and reports
    // through its status: 0 if the message matches, 1 if not. No status means that the user could
    // not be changed.
    const std::optional<int> status = testing::run_as_ordinary_user([&] {
        const std::string expected = "The settings file '" + file.string() +
                                     "' cannot be read (Permission denied), so the default sizes are used instead.";
        return settings_file_problem(file) == expected ? 0 : 1;
    });
    if (!status) GTEST_SKIP() << "needs root to become another user";
    EXPECT_EQ(*status, 0);
}

}  // namespace
}  // namespace scalora
