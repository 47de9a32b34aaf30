/*
 * Checks what happens before any picture is resized: the reading of size and switches, usage and
 * version requests, the refusal of the other program's role, and the choice and filling of the
 * settings folder. The functions are called directly, without starting a program. Several tests
 * are tables whose rows are printed on failure. The folder tests work inside a TempFolder, and
 * where user folders matter they are passed as a UserFolders value instead of being set in the
 * environment.
 */
#include "startup/command_line.h"

#include "profiles/default_settings.h"
#include "startup/program_start.h"
#include "startup/usage_listing.h"
#include "support/other_user.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace scalora {
namespace {

using testing::TempFolder;
using testing::write_file;

// The text gives the height first, so a parser that swapped the sides would fail on "400x600".
// Leading zeros do not make a number octal: "0400x0600" is still 400 by 600.
TEST(ParseSizeArg, ReadsHeightByWidth) {
    struct Case {
        const char* text;
        std::optional<std::pair<int, int>> size;  // height, width
    };
    // A side runs from 1 to 32767: "32767x1" is read, "32768x10" and "0x600" are not. The row of
    // twenty nines exceeds even a 64-bit integer, so an overflow has to end as no size and not as
    // a wrapped number.
    const Case cases[] = {
        {"400x600", {{400, 600}}},
        {"400X600", {{400, 600}}},
        {"0400x0600", {{400, 600}}},
        {"1x1", {{1, 1}}},
        {"32767x1", {{32767, 1}}},
        // Nothing but digits around the "x": a file name or a longer text is no size.
        {"400x600x9", std::nullopt},
        {"10x10x10", std::nullopt},
        {"8x8 holiday.jpg", std::nullopt},
        {"12.5x13.5", std::nullopt},
        {" 8x8", std::nullopt},
        {"8x8 ", std::nullopt},
        {"8 x8", std::nullopt},
        {"+8x8", std::nullopt},
        {"8x8.jpg", std::nullopt},
        {"x", std::nullopt},
        {"8xx8", std::nullopt},
        {"99999999999999999999x1", std::nullopt},
        {"0x600", std::nullopt},
        {"x600", std::nullopt},
        {"600x", std::nullopt},
        {"-5x600", std::nullopt},
        {"abc", std::nullopt},
        {"32768x10", std::nullopt},
        {"99999x99999", std::nullopt},
        {"0.4x5", std::nullopt},
        {"-t", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto parsed = parse_size_arg(c.text);
        // This has to be an ASSERT: once both sides agree, a parsed value guarantees that `c.size`
        // may be dereferenced below.
        ASSERT_EQ(parsed.has_value(), c.size.has_value()) << c.text;
        if (parsed) {
            EXPECT_EQ(parsed->height, c.size->first) << c.text;
            EXPECT_EQ(parsed->width, c.size->second) << c.text;
        }
    }
}

TEST(CheckSwitch, KnowsTheSwitchesInAnyCase) {
    struct Case {
        const char* text;
        bool accepted, silent, force, recurse;
    };
    // The two spellings do not mix: "recurse" takes one slash or dash, "recursive" takes two
    // dashes, so "/RECURSIVE" and "--recurse" are refused. A refused text must also leave every
    // flag unset.
    const Case cases[] = {
        {"/SILENT", true, true, false, false},      {"-silent", true, true, false, false},
        {"/Force", true, false, true, false},       {"-FORCE", true, false, true, false},
        {"/RECURSE", true, false, false, true},     {"-recurse", true, false, false, true},
        {"--recursive", true, false, false, true},  {"--RECURSIVE", true, false, false, true},
        {"SILENT", false, false, false, false},     {"/SILENTLY", false, false, false, false},
        {"/RECURSIVE", false, false, false, false}, {"--recurse", false, false, false, false},
        {"", false, false, false, false},
    };
    for (const Case& c : cases) {
        // Made anew for each row, because check_switch sets flags in the caller's object and an
        // earlier row's flag would otherwise show up in the next.
        Switches switches;
        EXPECT_EQ(check_switch(c.text, switches), c.accepted) << c.text;
        EXPECT_EQ(switches.silent, c.silent) << c.text;
        EXPECT_EQ(switches.force, c.force) << c.text;
        EXPECT_EQ(switches.recurse, c.recurse) << c.text;
    }
}

// Every switch right after the size is a switch, in any number and order;
// the first other piece, or an empty one, starts the targets.
TEST(ScanCommandLine, TakesEverySwitchBehindTheSize) {
    // The default settings, held in memory, supply the options "-s" and "-t" that the scan
    // recognises as sizes.
    const Settings settings = Settings::from_text(get_ini_file("/nowhere"));
    struct Case {
        std::vector<std::string> arguments;
        // The index in `arguments` of the first piece that is neither size nor switch. A "--" that
        // ends the switches is stepped over: "-s", "--", "-t.jpg" gives 2. An empty piece is not:
        // "-t", "/force", "", "/dryrun" also gives 2, and the "/dryrun" behind it sets nothing.
        std::size_t first_target;
        bool silent, force, recurse, dry_run;
    };
    // A "--" before the size also ends the switches after it: in "--", "-s", "/force", "a.jpg" the
    // targets start at 2, with "/force" itself. A second "--" behind the size is still stepped
    // over, which gives 4 in the row that starts with "/silent".
    const Case cases[] = {
        {{"-t", "/force", "/recurse", "/silent", "/dryrun", "a.jpg"}, 5, true, true, true, true},
        {{"-t", "--dry-run", "/SILENT", "-silent", "/FORCE", "-FORCE", "a.jpg"}, 6, true, true, false, true},
        {{"/SILENT", "-t", "/recurse", "--recursive", "/dryrun", "a.jpg"}, 5, true, false, true, true},
        {{"400x600", "/force", "/dryrun", "a.jpg", "/silent"}, 3, false, true, false, true},
        {{"-t", "/force", "", "/dryrun"}, 2, false, true, false, false},
        {{"-t", "a.jpg", "/dryrun"}, 1, false, false, false, false},
        // "--" ends the switches: after the size everything is a target,
        // before it the next piece is the size.
        {{"-s", "--", "-t.jpg"}, 2, false, false, false, false},
        {{"-s", "/force", "--", "/dryrun", "--"}, 3, false, true, false, false},
        {{"--", "-s", "one.jpg"}, 2, false, false, false, false},
        {{"/silent", "--", "-s", "--", "/force"}, 4, true, false, false, false},
        {{"--", "-s", "/force", "a.jpg"}, 2, false, false, false, false},
    };
    for (const Case& c : cases) {
        const CommandLineScan scan = scan_command_line(c.arguments, settings);
        const std::string trace = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(scan.outcome, CommandLineScan::Outcome::size_found) << trace;
        EXPECT_EQ(scan.first_target, c.first_target) << trace;
        EXPECT_EQ(scan.switches.silent, c.silent) << trace;
        EXPECT_EQ(scan.switches.force, c.force) << trace;
        EXPECT_EQ(scan.switches.recurse, c.recurse) << trace;
        EXPECT_EQ(scan.switches.dry_run, c.dry_run) << trace;
    }
    // Behind "--" before the size, a switch is no longer one.
    const CommandLineScan ended = scan_command_line({"--", "/silent", "-s", "a.jpg"}, settings);
    // The piece behind "--" is taken as the size, and "/silent" names none, so the scan stops
    // there and never reaches "-s".
    EXPECT_EQ(ended.outcome, CommandLineScan::Outcome::bad_option);
    EXPECT_EQ(ended.bad_piece, "/silent");
}

TEST(ProgramRequest, UsageAndVersionOnlyInFront) {
    using R = ProgramRequest;
    // A question mark counts only when it stands alone; even an empty second argument makes it a
    // run. "--help" counts with more behind it, but only in lower case and in first place.
    const std::pair<std::vector<std::string>, R> cases[] = {
        {{"?"}, R::usage},          {{"-?"}, R::usage},
        {{"?", "x"}, R::run},       {{"?", ""}, R::run},
        {{"", "?"}, R::run},        {{"--help"}, R::usage},
        {{"-help"}, R::usage},      {{"--help", "-t"}, R::usage},
        {{"--HELP"}, R::run},       {{"--version"}, R::version},
        {{"-t", "--help"}, R::run}, {{"/FORCE", "--version"}, R::run},
        {{"-t", "a.jpg"}, R::run},  {{}, R::run},
    };
    for (const auto& [arguments, request] : cases) {
        EXPECT_EQ(program_request(arguments), request) << ::testing::PrintToString(arguments);
    }
}

TEST(UsageText, ListsOptionsInSlotOrder) {
    TempFolder folder;
    // The sections stand in the order 2, 7, 1 to show that the listing goes by slot number and not
    // by place in the file. Size02 has no option and is left out with its description; Size01 has
    // no description but keeps its line, ending in the tab.
    write_file(folder / "s.ini",
               "[Size02]\nName=Two\nCmdline Option=\nDescription=unlisted\n"
               "[Size07]\nCmdline Option=-x\nDescription=Seven\n"
               "[Size01]\nName=One\nCmdline Option=-s\nDescription=\n");
    const std::string text = usage_text(Settings(folder / "s.ini"));
    EXPECT_NE(text.find("resize images: \n\n\t-s\t\n\t-x\tSeven\n\nYou can also"), std::string::npos) << text;
    EXPECT_EQ(text.find("unlisted"), std::string::npos);

    write_file(folder / "s.ini", "");
    EXPECT_NE(usage_text(Settings(folder / "s.ini")).find("resize images: \n\n\nYou can also"), std::string::npos);
}

TEST(WrongRoleMessage, EachProgramRefusesTheOthersRole) {
    // The first argument is true for the console program and false for the windowed one; the
    // second is the command line. A message comes back only when the two do not fit.
    EXPECT_FALSE(wrong_role_message(true, "-t a.jpg"));
    EXPECT_FALSE(wrong_role_message(false, ""));
    const auto windowed = wrong_role_message(false, "-t");
    ASSERT_TRUE(windowed);
    EXPECT_EQ(*windowed,
              "Command line arguments can not be used with the GUI version of Scalora.\n"
              "You are probably running the wrong version.  If you intend to use Scalora\n"
              "from the command line, make sure you are running --\n"
              "\n"
              "                    scalora2");
}

TEST(SetupDataFolder, WritesTheDefaultFileOnlyWhenMissing) {
    TempFolder folder;
    ProgramStart start;
    start.program_folder = folder.path();
    std::vector<std::string> boxes;
    setup_data_folder(start, [&](const std::string& text) { boxes.push_back(text); });
    EXPECT_EQ(start.data_folder, folder.path());
    // Writing a new settings file is not enough for a first run: in the program's own folder the
    // flag stays false, while a new folder of a user sets it.
    EXPECT_FALSE(start.first_run);
    EXPECT_EQ(testing::read_file(folder / "scalora.ini"), get_ini_file(folder.path()));

    write_file(folder / "scalora.ini", "");  // emptied by the user: stays empty
    setup_data_folder(start, [&](const std::string& text) { boxes.push_back(text); });
    EXPECT_EQ(testing::read_file(folder / "scalora.ini"), "");
    EXPECT_TRUE(boxes.empty());
}

TEST(UserDataFolder, FollowsTheEnvironment) {
    struct Case {
        const char* what;
        UserFolders folders;
        const char* folder;
    };
    // The three values are XDG_CONFIG_HOME, HOME and the home folder of the password entry, tried
    // in that order. Only the last two get ".config" added. With none known the result is an empty
    // path, not a relative ".config/scalora".
    const Case cases[] = {
        {"XDG first", {"/x/config", "/home/ann", "/home/pw"}, "/x/config/scalora"},
        {"relative XDG is ignored", {"config", "/home/ann", "/home/pw"}, "/home/ann/.config/scalora"},
        {"empty XDG is ignored", {"", "/home/ann", "/home/pw"}, "/home/ann/.config/scalora"},
        {"HOME without XDG", {std::nullopt, "/home/ann", "/home/pw"}, "/home/ann/.config/scalora"},
        {"password entry only without HOME", {std::nullopt, std::nullopt, "/home/pw"}, "/home/pw/.config/scalora"},
        {"an empty HOME counts as unset", {std::nullopt, "", "/home/pw"}, "/home/pw/.config/scalora"},
        {"nothing known", {std::nullopt, std::nullopt, ""}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(user_data_folder(c.folders), std::filesystem::path(c.folder)) << c.what;
}

TEST(ChooseDataFolder, ProgramFolderOnlyWhenWritableAndNotInstalled) {
    TempFolder folder;
    const UserFolders user{(folder / "xdg").string(), (folder / "home").string(), ""};
    EXPECT_EQ(choose_data_folder(folder.path(), user), folder.path());

    // Installed: never the program folder, though it may be written (as root, too).
    write_file(folder / installed_marker, "");
    EXPECT_EQ(choose_data_folder(folder.path(), user), folder / "xdg" / "scalora");
}

TEST(SetupDataFolder, AnInstalledProgramWelcomesEachNewUser) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "program");
    write_file(folder / "program" / installed_marker, "");
    std::vector<std::string> boxes;
    const auto box = [&](const std::string& text) { boxes.push_back(text); };

    ProgramStart start;
    start.program_folder = folder / "program";
    const UserFolders ann{std::nullopt, (folder / "ann").string(), ""};
    setup_data_folder(start, box, ann);  // the parents (.config) are made too
    EXPECT_EQ(start.data_folder, folder / "ann" / ".config" / "scalora");
    EXPECT_TRUE(start.first_run);
    EXPECT_EQ(testing::read_file(start.settings_file()), get_ini_file(folder / "program"));
    EXPECT_FALSE(std::filesystem::exists(folder / "program" / "scalora.ini"));

    setup_data_folder(start, box, ann);  // her second start
    // The same `start` is used again, so the call has to put back the flag that the first one set.
    EXPECT_FALSE(start.first_run);

    // Both folders are given here, and the configuration folder wins over the home.
    const UserFolders bob{(folder / "bob-config").string(), (folder / "bob").string(), ""};
    setup_data_folder(start, box, bob);
    EXPECT_EQ(start.data_folder, folder / "bob-config" / "scalora");
    EXPECT_TRUE(start.first_run);
    // No message so far; the count of one further down relies on this.
    EXPECT_TRUE(boxes.empty());

    // A file where the folder belongs: said, and no settings file, but the
    // default sizes still work, in memory.
    std::filesystem::create_directories(folder / "carl" / ".config");
    // A plain file under the folder's name keeps the folder from being created, even for root.
    write_file(folder / "carl" / ".config" / "scalora", "");
    setup_data_folder(start, box, {std::nullopt, (folder / "carl").string(), ""});
    // `start` still held bob's folder from the call before, so a failed setup must clear it, or
    // carl's settings would go there.
    EXPECT_TRUE(start.data_folder.empty());
    EXPECT_FALSE(start.first_run);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "There is a file named '" + (folder / "carl" / ".config" / "scalora").string() + "'.  Stopping");
    const Settings defaults = start.settings();
    EXPECT_EQ(defaults.FindOption("-s", ""), "Size01");
    EXPECT_EQ(defaults.GetProfileString("Size01", "Name"), "Small Web");
    EXPECT_FALSE(defaults.WriteProfileString("Size07", "Name", "Mine"));  // nowhere to keep it
    // The refused write leaves the settings in memory unchanged too, so a caller cannot take the
    // new name for a saved one.
    EXPECT_EQ(defaults.GetProfileString("Size07", "Name"), "");
}

}  // namespace
}  // namespace scalora
