// The console program run end to end: copied into a fresh folder (which then
// is its data folder), with pictures made by the test beside it.
#include "engine/worker/usable_cores.h"
#include "profiles/default_settings.h"
#include "profiles/settings.h"
#include "support/frame_images.h"
#include "support/heif_images.h"
#include "copied_program.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "support/test_images.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <regex>
#include <thread>

namespace scalora {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;
using testing::read_file;
using testing::read_image_info;
using testing::write_file;
using testing::write_gradient;

using ConsoleProgram = testing::CopiedProgram;

// The suffix goes between the name and its ending: beach.jpg becomes beachabc.jpg. The longer side
// is brought to 100 and the other follows in proportion: 1200 * 100 / 1600 = 75.
TEST_F(ConsoleProgram, ThumbnailOptionWritesIntoTheThumbsFolderWithTheSuffix) {
    write_gradient(pics / "beach.jpg", 1600, 1200);
    const ProgramRun result = run({"-t", "beach.jpg"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, "");
    const auto info = read_image_info(pics / "thumbs" / "beachabc.jpg");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 100);
    EXPECT_EQ(info->height, 75);
    EXPECT_EQ(info->format, FIF_JPEG);
    // The first start wrote the default settings beside the program.
    EXPECT_EQ(read_file(app / "scalora.ini"), get_ini_file(app));
    EXPECT_EQ(size_of(pics / "beach.jpg"), std::pair(1600, 1200));
}

// The default file spells this option "-s". Its limit of 450 applies to the longer side, so 900 x
// 300 becomes 450 x 150, and the PNG stays a PNG.
TEST_F(ConsoleProgram, OptionsMatchWithoutRegardToCase) {
    write_gradient(pics / "a.png", 900, 300);
    EXPECT_EQ(run({"-S", "a.png"}).exit_status, 0);
    const auto info = read_image_info(pics / "web_small" / "a.png");
    ASSERT_TRUE(info);
    EXPECT_EQ(std::pair(info->width, info->height), std::pair(450, 150));
    EXPECT_EQ(info->format, FIF_PNG);
}

// "400x600" is 400 high and 600 wide, hence the pair (600, 400). Both sides are taken as given
// without keeping the proportions: the input is 5:4 and the output 3:2.
TEST_F(ConsoleProgram, HeightByWidthReplacesTheInputInPlace) {
    write_gradient(pics / "photo.jpg", 1000, 800);
    const ProgramRun result = run({"400x600", "photo.jpg"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(size_of(pics / "photo.jpg"), std::pair(600, 400));
    // Nothing else appears beside it: no temporary file, no folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(pics), {}), 1);
}

TEST_F(ConsoleProgram, HeightByWidthKeepsEveryFrameAndPage) {
    // The last number of a frame must come back unchanged from the GIF, 200, 300 and 400 in that
    // order, so a lost or swapped frame is noticed. The TIFF pages carry no such number and read
    // back as empty.
    const std::vector<testing::FrameLook> frames{
        {60, 40, {255, 0, 0}, 200}, {60, 40, {0, 255, 0}, 300}, {60, 40, {0, 0, 255}, 400}};
    testing::write_frames(pics / "anim.gif", frames, 60, 40);
    testing::write_frames(pics / "multi.tiff", frames);
    const ProgramRun result = run({"400x600", "anim.gif", "multi.tiff"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, "");
    using Frames = std::vector<testing::FrameInfo>;
    EXPECT_EQ(testing::read_frames(pics / "anim.gif"), (Frames{{600, 400, 200}, {600, 400, 300}, {600, 400, 400}}));
    EXPECT_EQ(testing::read_frames(pics / "multi.tiff"), (Frames{{600, 400, {}}, {600, 400, {}}, {600, 400, {}}}));
}

// The output folder is made inside the folder named, not beside it. Endings are recognised in
// either letter case and kept as they are, so b.JPG stays b.JPG. The longer side becomes 450 in
// both directions: 900 x 600 shrinks to 450 x 300, and 300 x 300 grows to 450 x 450. The text file
// is passed over without failing the run.
TEST_F(ConsoleProgram, FolderArgumentResizesEveryImageInIt) {
    fs::create_directories(pics / "trip");
    write_gradient(pics / "trip" / "a.jpg", 900, 600);
    write_gradient(pics / "trip" / "b.JPG", 600, 900);
    write_gradient(pics / "trip" / "c.png", 300, 300);
    write_file(pics / "trip" / "notes.txt", "not a picture");
    const ProgramRun result = run({"-s", "trip/"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(size_of(pics / "trip" / "web_small" / "a.jpg"), std::pair(450, 300));
    EXPECT_EQ(size_of(pics / "trip" / "web_small" / "b.JPG"), std::pair(300, 450));
    EXPECT_EQ(size_of(pics / "trip" / "web_small" / "c.png"), std::pair(450, 450));
    EXPECT_FALSE(fs::exists(pics / "trip" / "web_small" / "notes.txt"));
}

// A single PNG is enough to start a folder run; no .jpg has to be present.
TEST_F(ConsoleProgram, AFolderIsResizedWhenItHoldsAnyPicture) {
    fs::create_directories(pics / "pngs");
    write_gradient(pics / "pngs" / "a.png", 40, 40);
    const ProgramRun result = run({"-s", "pngs"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(size_of(pics / "pngs" / "web_small" / "a.png"), std::pair(450, 450));

    // A folder without pictures: said, but nothing failed.
    fs::create_directories(pics / "notes");
    write_file(pics / "notes" / "a.txt", "text");
    const ProgramRun empty = run({"-s", "notes"});
    EXPECT_EQ(empty.exit_status, 0);
    EXPECT_EQ(empty.output, "");
    EXPECT_EQ(empty.errors, "No image files in the folder notes\n");
    EXPECT_FALSE(fs::exists(pics / "notes" / "web_small"));
    // The notice about an empty folder counts as a message on a target, so the silent switch
    // hushes it.
    EXPECT_EQ(run({"/SILENT", "-s", "notes"}).errors, "");
}

TEST_F(ConsoleProgram, RecurseResizesEveryFolderOfATree) {
    // A camera's tree: the top holds no picture, its folders do.
    fs::create_directories(pics / "DCIM" / "100CANON");
    fs::create_directories(pics / "DCIM" / "2024" / "05");
    fs::create_directories(pics / "elsewhere");
    write_gradient(pics / "DCIM" / "100CANON" / "IMG_1.JPG", 900, 600);
    write_gradient(pics / "DCIM" / "2024" / "05" / "b.png", 600, 900);
    write_gradient(pics / "elsewhere" / "c.jpg", 900, 600);
    // The link points to a folder that does hold a picture. Were it followed, a web_small folder
    // would appear in "elsewhere", which is checked after each run below.
    fs::create_directory_symlink(pics / "elsewhere", pics / "DCIM" / "link");

    // Without the switch only the top is looked at, and it holds no picture.
    EXPECT_EQ(run({"-s", "DCIM"}).errors, "No image files in the folder DCIM\n");
    EXPECT_FALSE(fs::exists(pics / "DCIM" / "100CANON" / "web_small"));

    // The two rounds differ in the spelling of the switch, in its place behind or in front of the
    // size, and in the slash after the folder. Both work on the same tree, so the second also
    // meets the output folders of the first.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-s", "/RECURSE", "DCIM"}, std::vector<std::string>{"--recursive", "-s", "DCIM/"}}) {
        const ProgramRun result = run(arguments);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(result.errors, "");
        EXPECT_EQ(size_of(pics / "DCIM" / "100CANON" / "web_small" / "IMG_1.JPG"), std::pair(450, 300));
        EXPECT_EQ(size_of(pics / "DCIM" / "2024" / "05" / "web_small" / "b.png"), std::pair(300, 450));
        // The second run kept the outputs of the first and never went into them.
        EXPECT_FALSE(fs::exists(pics / "DCIM" / "100CANON" / "web_small" / "web_small"));
        // An output folder appears just where pictures were found; the top of the tree holds none
        // and gets none.
        EXPECT_FALSE(fs::exists(pics / "DCIM" / "web_small"));
        EXPECT_FALSE(fs::exists(pics / "elsewhere" / "web_small"));
    }

    // A tree without a single picture is said once.
    fs::create_directories(pics / "texts" / "a" / "b");
    write_file(pics / "texts" / "a" / "b" / "notes.txt", "text");
    const ProgramRun empty = run({"-s", "-RECURSE", "texts"});
    EXPECT_EQ(empty.exit_status, 0);
    // The message names the folder given on the command line, and not "a" or "b" below it as well.
    EXPECT_EQ(empty.errors, "No image files in the folder texts\n");
    EXPECT_FALSE(fs::exists(pics / "texts" / "web_small"));
}

// The whole text is compared, blank lines and tabs included, so a change to the wording, the
// default options or their order has to be made here too. The first request also runs before there
// is a settings file and must already list the default sizes.
TEST_F(ConsoleProgram, UsageListing) {
    for (const char* request : {"?", "-?"}) {
        const ProgramRun result = run({request});
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.output,
                  "Scalora - Image resizer\n"
                  "\n"
                  "You currently have the following options set to resize images: \n"
                  "\n"
                  "\t-s\tSmall images for the web\n"
                  "\t-l\tLarge images for the web\n"
                  "\t-t\tCreates thumbnail images.\n"
                  "\t-i\tConverts to Windows icons\n"
                  "\t-b\tCreates bitmaps\n"
                  "\t-h\tMakes a half-sized image\n"
                  "\n"
                  "You can also specify the size.. eg; 200x400\n"
                  "\n"
                  "Follow the size option with a folder or image file name...\n"
                  "\tscalora2  -t  abc.jpg\n"
                  "\tscalora2  -w  my_folder\n"
                  "\tscalora2  400x600  photo.jpg\n"
                  "\n"
                  "Run the Scalora tool to set your own custom size options.\n");
    }
    // "? x" is no usage request: the "?" is then a bad option.
    const ProgramRun bad = run({"?", "x"});
    EXPECT_EQ(bad.output, "");
    EXPECT_EQ(bad.errors, "Bad option:  ?\nTry 'scalora2 --help' for more information.\n");
}

// Every message of these runs is about a failure: it goes to standard
// error, and standard output stays empty.
struct MessageCase {
    // Names the row when a check on it fails.
    const char* what;
    std::vector<std::string> arguments;
    // All that standard error holds, compared exactly: a message too many fails the row just as a
    // missing one does.
    std::string errors;
    // In these tables 2 stands for a command line that is turned down before any target is tried,
    // and 1 for a run in which a target failed.
    int exit_status;
};

// Follows a "Bad option" message. The messages about missing targets come without it.
const std::string try_help = "Try 'scalora2 --help' for more information.\n";

TEST_F(ConsoleProgram, CommandLineMessages) {
    write_gradient(pics / "a.jpg", 300, 200);
    write_file(pics / "notes.txt", "text");
    const MessageCase cases[] = {
        {"bad option before the size", {"a.jpg", "-t"}, "Bad option:  a.jpg\n" + try_help, 2},
        {"zero height", {"0x600", "a.jpg"}, "Bad option:  0x600\n" + try_help, 2},
        {"no height", {"x600", "a.jpg"}, "Bad option:  x600\n" + try_help, 2},
        {"no size at all", {"/SILENT"}, "No resizing targets provided\n", 2},
        {"only a switch and a path", {"/FORCE", "a.jpg"}, "Bad option:  a.jpg\n" + try_help, 2},
        {"size without targets", {"-t"}, "No image file or folder to resize after -t\n" + try_help, 2},
        {"height by width without targets",
         {"400x600", "/FORCE", ""},
         "No image file or folder to resize after 400x600\n" + try_help,
         2},
        {"silent does not hush a bad command line",
         {"/SILENT", "-T"},
         "No image file or folder to resize after -T\n" + try_help,
         2},
        {"missing file", {"-t", "missing.jpg"}, "No such file: missing.jpg\n", 1},
        {"silent hushes target messages", {"/SILENT", "-t", "missing.jpg"}, "", 1},
        {"not an image name", {"-t", "notes.txt"}, "Bad image file: notes.txt\nNot an image file: notes.txt\n", 1},
        {"a switch after the target is a target", {"-t", "a.jpg", "/SILENT"}, "No such file: /SILENT\n", 1},
        {"an empty piece ends the look-ahead", {"-t", "", "/SILENT"}, "No such file: /SILENT\n", 1},
        {"an empty piece is skipped", {"-t", "", "missing.jpg"}, "No such file: missing.jpg\n", 1},
        {"a target that looks like an option", {"-t", "--", "-s"}, "No such file: -s\n", 1},
        {"a target that looks like no size's option", {"-t", "-q"}, "No such file: -q\n", 1},
        {"a second size option is a size", {"-t", "-s"}, "No image file or folder to resize after -s\n" + try_help, 2},
        {"two switches behind the size", {"-t", "/silent", "-FORCE", "missing.jpg"}, "", 1},
        {"three switches behind the size", {"-t", "/force", "--recursive", "/silent", "missing.jpg"}, "", 1},
        {"any number of switches", {"-t", "/force", "/recurse", "/force", "/silent", "missing.jpg"}, "", 1},
        {"-- ends the switches", {"-t", "--", "/silent"}, "No such file: /silent\n", 1},
        {"-- before the size", {"--", "-t", "missing.jpg"}, "No such file: missing.jpg\n", 1},
        {"switches and no target",
         {"-t", "/force", "/recurse", "/force", "/silent"},
         "No image file or folder to resize after -t\n" + try_help,
         2},
    };
    for (const MessageCase& c : cases) {
        const ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.errors, c.errors) << c.what;
        EXPECT_EQ(result.exit_status, c.exit_status) << c.what;
        EXPECT_EQ(result.output, "") << c.what;
    }
    // None of the runs that stopped at the command line resized anything.
    EXPECT_EQ(size_of(pics / "a.jpg"), std::pair(300, 200));
}

TEST_F(ConsoleProgram, HelpAndVersionRequests) {
    const std::string listing = run({"?"}).output;
    ASSERT_NE(listing.find("Scalora - Image resizer"), std::string::npos);
    EXPECT_EQ(run({"-?"}).output, listing);
    EXPECT_EQ(listing.find("/DRYRUN"), std::string::npos);  // as it always was
    // --help adds what the listing leaves unsaid.
    for (const char* request : {"--help", "-help"}) {
        const ProgramRun result = run({request});
        EXPECT_EQ(result.exit_status, 0) << request;
        EXPECT_EQ(result.output.substr(0, listing.size() - 1), listing.substr(0, listing.size() - 1)) << request;
        for (const char* told : {"/SILENT", "-SILENT", "/FORCE", "/RECURSE", "--recursive", "/DRYRUN", "--dry-run",
                                 "\t--  ", "height first", "--version", "Exit status: 0"}) {
            EXPECT_NE(result.output.find(told), std::string::npos) << request << " " << told;
        }
        // Every key a size section may hold is listed, one a line.
        for (const char* key : {"Quality", "Enlarge", "Metadata", "Filter", "Sharpen", "Progressive", "Subsampling",
                                "KeepDate", "MaxKB", "Fit", "Gravity", "Background", "With"}) {
            EXPECT_NE(result.output.find("\n\t" + std::string(key) + "="), std::string::npos) << request << " " << key;
        }
        EXPECT_EQ(result.errors, "") << request;
    }
    const ProgramRun version = run({"--version"});
    EXPECT_EQ(version.exit_status, 0);
    EXPECT_EQ(version.output, std::string("scalora2 ") + SCALORA_PROJECT_VERSION + "\n");
    EXPECT_EQ(version.errors, "");

    // Only the first argument is a request: behind a size they are targets.
    const MessageCase targets[] = {
        {"--help behind a size", {"-t", "--help"}, "No such file: --help\n", 1},
        {"--version behind a size", {"-t", "--version"}, "No such file: --version\n", 1},
        {"--help after a switch", {"/FORCE", "--help"}, "Bad option:  --help\n" + try_help, 2},
        {"no long forms of other words", {"--usage"}, "Bad option:  --usage\n" + try_help, 2},
    };
    for (const MessageCase& c : targets) {
        const ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.errors, c.errors) << c.what;
        EXPECT_EQ(result.exit_status, c.exit_status) << c.what;
    }
}

TEST_F(ConsoleProgram, ExistingOutputIsKeptUnlessForced) {
    write_gradient(pics / "a.jpg", 400, 300);
    ASSERT_EQ(run({"-t", "a.jpg"}).exit_status, 0);
    const fs::path output = pics / "thumbs" / "aabc.jpg";
    // The text is no picture, so it shows whether the output was written again: after a kept
    // output it can be read back unchanged, after a forced run the file has a picture's size.
    write_file(output, "keep me");

    ProgramRun result = run({"-t", "a.jpg"});
    EXPECT_EQ(result.exit_status, 0);  // a kept output counts as handled
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(read_file(output), "keep me");

    result = run({"/force", "-t", "a.jpg"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(size_of(output), std::pair(100, 75));

    write_file(output, "keep me");
    // Without /FORCE behind the size the text would stay and size_of could not report 100 x 75.
    result = run({"-t", "-silent", "/FORCE", "a.jpg"});  // both switches act behind the size
    EXPECT_EQ(size_of(output), std::pair(100, 75));
}

// A blank stands in the folder name and in the file name, and the path is passed as one argument
// that must not be split. The suffix follows the last character of the name, giving "beach
// 1abc.jpg".
TEST_F(ConsoleProgram, PathsWithBlanksAreOneArgument) {
    fs::create_directories(pics / "My Photos");
    write_gradient(pics / "My Photos" / "beach 1.jpg", 640, 480);
    const ProgramRun result = run({"-t", "My Photos/beach 1.jpg"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(size_of(pics / "My Photos" / "thumbs" / "beach 1abc.jpg"), std::pair(100, 75));
}

// The counterpart of the windowed program's refusal of arguments. The status is 2, as for other
// command lines that cannot be used.
TEST_F(ConsoleProgram, WithoutArgumentsItPointsToTheWindowedProgram) {
    const ProgramRun result = run({});
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors,
              "It looks like you are running the wrong version of Scalora.  If you\n"
              "intend to run a windowed program, make sure you are running --\n"
              "\n"
              "                    scalora\n"
              "\n"
              "The version you just ran is meant to be used at the command line.\n");
    // The settings were set up before the program turned away.
    EXPECT_TRUE(fs::exists(app / "scalora.ini"));
}

// Sets an environment variable for the programs a test starts, and puts the
// old value back afterwards.
class ScopedVariable {
public:
    // An empty `value` removes the variable for the lifetime of the object. The name is kept as a
    // pointer and not copied, so it must outlive the object, as the string literals used here do.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        // The old text is copied at once, because the pointer from getenv may no longer be valid
        // after the setenv that follows.
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    // A variable that was not set before is removed again, while one that was set to an empty text
    // gets that empty text back; the optional keeps the two apart.
    ~ScopedVariable() { set(old_); }

private:
    void set(const std::optional<std::string>& value) {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    const char* name_;
    // Empty when the variable was not set before.
    std::optional<std::string> old_;
};

TEST_F(ConsoleProgram, AnInstalledProgramKeepsTheSettingsWithTheUser) {
    // The marker file is all that turns this copy into an installed program.
    write_file(app / "scalora.installed", "");
    write_gradient(pics / "a.jpg", 400, 300);
    {
        ScopedVariable home("HOME", (root / "home").string());
        // XDG_CONFIG_HOME has to be removed here: a value from the environment of whoever runs the
        // tests would win over HOME, and the settings would land outside the test's folder. The
        // braces end the lifetime of both variables before the next block sets its own.
        ScopedVariable xdg("XDG_CONFIG_HOME", std::nullopt);
        EXPECT_EQ(run({"-t", "a.jpg"}).exit_status, 0);
        EXPECT_EQ(read_file(root / "home" / ".config" / "scalora" / "scalora.ini"), get_ini_file(app));
    }
    {
        ScopedVariable home("HOME", (root / "home").string());
        // With both variables set XDG wins, and a new settings file is made there although the one
        // below HOME from the first run still exists.
        ScopedVariable xdg("XDG_CONFIG_HOME", (root / "xdg").string());
        EXPECT_EQ(run({"?"}).exit_status, 0);
        EXPECT_TRUE(fs::exists(root / "xdg" / "scalora" / "scalora.ini"));
    }
    // The program folder is writable here (the tests may even run as root),
    // but an installed program leaves it alone.
    EXPECT_FALSE(fs::exists(app / "scalora.ini"));
    // The settings alone move to the user's folder. The thumbnail is still written beside its
    // picture.
    EXPECT_EQ(size_of(pics / "thumbs" / "aabc.jpg"), std::pair(100, 75));
}

TEST_F(ConsoleProgram, AnImageWhoseWorkerCrashesCostsThatImageOnly) {
    // A worker that crashes on every job, as the image library may on a damaged file.
    write_file(app / "scalora-worker", "#!/bin/sh\nhead -c 8 >/dev/null; kill -SEGV $$\n");
    fs::permissions(app / "scalora-worker", fs::perms::owner_all);
    write_gradient(pics / "a.jpg", 300, 200);
    fs::create_directories(pics / "trip");
    write_gradient(pics / "trip" / "b.jpg", 300, 200);
    write_gradient(pics / "trip" / "c.jpg", 300, 200);

    const ProgramRun result = run({"-t", "a.jpg", "trip"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.output, "");
    // The worker's end is said, not taken for a fault of the file.
    const std::string crashed = ": the worker stopped: killed by signal 11 (Segmentation fault)\n";
    EXPECT_EQ(result.errors, "Could not resize a.jpg" + crashed + "Could not resize trip/b.jpg" + crashed +
                                 "Could not resize trip/c.jpg" + crashed);
    EXPECT_FALSE(fs::exists(pics / "thumbs" / "aabc.jpg"));
    EXPECT_EQ(size_of(pics / "a.jpg"), std::pair(300, 200));
}

TEST_F(ConsoleProgram, ParallelFolderRunMatchesAOneAtATimeRun) {
    // Two copies of one folder: a run with all workers, and one whose memory
    // budget holds one of these jobs at a time.
    for (const char* folder : {"parallel", "serial"}) {
        const fs::path dir = pics / folder;
        fs::create_directories(dir);
        for (int i = 0; i < 12; ++i)
            write_gradient(dir / ("p" + std::to_string(i) + ".jpg"), 500 + 37 * i, 300 + 11 * i);
        write_file(dir / "c broken.jpg", "not a picture");
        write_file(dir / "p5 broken.jpg", "nor this");
        // Both of these map to bitmaps/same.bmp: the first in name order wins.
        write_gradient(dir / "same.gif", 90, 60);
        write_gradient(dir / "same.png", 60, 90);
    }
    const ProgramRun parallel = run({"-b", "parallel"});
    Settings(app / "scalora.ini").WriteProfileString("Options", "MemoryLimitMB", "50");
    const ProgramRun serial = run({"-b", "serial"});

    EXPECT_EQ(parallel.exit_status, 1);
    EXPECT_EQ(serial.exit_status, 1);
    EXPECT_EQ(parallel.output, "");
    EXPECT_EQ(serial.output, "");
    EXPECT_EQ(parallel.errors,
              "parallel/c broken.jpg  -  Not a valid image file: its content is not a picture the program reads.\n"
              "parallel/p5 broken.jpg  -  Not a valid image file: its content is not a picture the program reads.\n"
              "same.png would overwrite same.gif - skipped\n");
    EXPECT_EQ(serial.errors,
              "serial/c broken.jpg  -  Not a valid image file: its content is not a picture the program reads.\n"
              "serial/p5 broken.jpg  -  Not a valid image file: its content is not a picture the program reads.\n"
              "same.png would overwrite same.gif - skipped\n");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(pics / "serial" / "bitmaps")) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names.size(), 13u);  // twelve pictures and one same.bmp
    for (const std::string& name : names) {
        EXPECT_EQ(read_file(pics / "parallel" / "bitmaps" / name), read_file(pics / "serial" / "bitmaps" / name))
            << name;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(pics / "parallel" / "bitmaps"), {}), 13);
    // same.gif came first in name order; its twin left that output as it was.
    write_gradient(pics / "same.gif", 90, 60);
    ASSERT_EQ(run({"-b", "same.gif"}).exit_status, 0);
    EXPECT_EQ(read_file(pics / "bitmaps" / "same.bmp"), read_file(pics / "serial" / "bitmaps" / "same.bmp"));
}

// Files named one after another go out to the workers together, as a
// folder's images do; a name that is no picture is said in its place and
// costs only itself. Every worker started notes itself in a file.
TEST_F(ConsoleProgram, FilesNamedTogetherRunOnEveryWorker) {
    const fs::path real_worker = app / "real-worker";
    fs::rename(app / "scalora-worker", real_worker);
    write_file(app / "scalora-worker",
               "#!/bin/sh\necho started >>'" + (app / "starts").string() + "'\nexec '" + real_worker.string() + "'\n");
    fs::permissions(app / "scalora-worker", fs::perms::owner_all);
    std::vector<std::string> arguments{"-t"};
    for (int i = 0; i < 4; ++i) {
        const std::string name = "p" + std::to_string(i) + ".jpg";
        write_gradient(pics / name, 800 + 10 * i, 600);
        arguments.push_back(name);
        if (i == 1) arguments.push_back("missing.jpg");
    }

    const ProgramRun result = run(arguments);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.errors, "No such file: missing.jpg\n");
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(fs::exists(pics / "thumbs" / ("p" + std::to_string(i) + "abc.jpg"))) << i;
    const std::string starts = read_file(app / "starts");
    const auto workers = static_cast<std::size_t>(std::count(starts.begin(), starts.end(), '\n'));
    EXPECT_EQ(workers, std::min<std::size_t>(4, static_cast<std::size_t>(usable_cores())));
}

TEST_F(ConsoleProgram, FolderProgressOnlyWhenStandardErrorIsATerminal) {
    // Three copies of one folder: one run into a pipe, one onto a terminal,
    // one onto a terminal with the silent switch.
    for (const char* folder : {"piped", "shown", "hushed"}) {
        const fs::path dir = pics / folder;
        fs::create_directories(dir / "bitmaps");
        write_gradient(dir / "a.jpg", 400, 300);
        write_gradient(dir / "b.png", 300, 400);
        write_file(dir / "c broken.jpg", "not a picture");
        write_gradient(dir / "d.jpg", 200, 200);
        write_file(dir / "bitmaps" / "d.bmp", "kept");  // an output already there stays
        write_file(dir / "notes.txt", "not a picture either");
    }
    const ProgramRun piped = run({"-b", "piped"});
    const ProgramRun shown = testing::run_program_with_errors_on_terminal(app / "scalora2", {"-b", "shown"}, pics);
    const ProgramRun hushed =
        testing::run_program_with_errors_on_terminal(app / "scalora2", {"-b", "/SILENT", "hushed"}, pics);

    // Pipes and files see only the messages.
    EXPECT_EQ(piped.exit_status, 1);
    EXPECT_EQ(piped.output, "");
    EXPECT_EQ(piped.errors,
              "piped/c broken.jpg  -  Not a valid image file: its content is not a picture the program reads.\n");

    // On a terminal: one line redrawn before each image, taken away before
    // the message and at the end, then the closing line (the terminal shows
    // "\n" as "\r\n").
    EXPECT_EQ(shown.exit_status, 1);
    EXPECT_EQ(shown.output, "");
    const std::regex progress(
        "\r0 of 4 images done: a\\.jpg\x1b\\[K"
        "\r1 of 4 images done, \\d+:\\d\\d left: b\\.png\x1b\\[K"
        "\r2 of 4 images done, \\d+:\\d\\d left: c broken\\.jpg\x1b\\[K"
        "\r\x1b\\[K"  // before the message about c
        "shown/c broken\\.jpg  -  Not a valid image file: its content is not a picture the program reads\\.\r\n"
        "\r3 of 4 images done, \\d+:\\d\\d left: d\\.jpg\x1b\\[K"
        "\r\x1b\\[K"  // the folder is done
        "2 written, 1 kept, 1 failed in \\d+\\.\\d seconds\r\n");
    EXPECT_TRUE(std::regex_match(shown.errors, progress)) << ::testing::PrintToString(shown.errors);

    // The silent switch hushes the progress as well.
    EXPECT_EQ(hushed.exit_status, 1);
    EXPECT_EQ(hushed.output, "");
    EXPECT_EQ(hushed.errors, "");

    for (const char* name : {"a.bmp", "b.bmp", "d.bmp"}) {
        EXPECT_EQ(read_file(pics / "shown" / "bitmaps" / name), read_file(pics / "piped" / "bitmaps" / name)) << name;
        EXPECT_EQ(read_file(pics / "hushed" / "bitmaps" / name), read_file(pics / "piped" / "bitmaps" / name)) << name;
    }
}

// Files named on the command line show their progress as a folder does, and
// every run on a terminal ends with its summary, a kept output counted.
TEST_F(ConsoleProgram, NamedFilesShowProgressAndEveryRunItsSummaryOnATerminal) {
    write_gradient(pics / "a.jpg", 400, 300);
    write_gradient(pics / "b.png", 300, 400);
    const auto on_terminal = [&](const std::vector<std::string>& arguments) {
        return testing::run_program_with_errors_on_terminal(app / "scalora2", arguments, pics);
    };
    const ProgramRun both = on_terminal({"-b", "a.jpg", "b.png"});
    EXPECT_EQ(both.exit_status, 0);
    EXPECT_EQ(both.output, "");
    EXPECT_TRUE(std::regex_match(both.errors, std::regex("\r0 of 2 images done: a\\.jpg\x1b\\[K"
                                                         "\r1 of 2 images done, \\d+:\\d\\d left: b\\.png\x1b\\[K"
                                                         "\r\x1b\\[K"
                                                         "2 written, 0 kept, 0 failed in \\d+\\.\\d seconds\r\n")))
        << ::testing::PrintToString(both.errors);

    const ProgramRun kept = on_terminal({"-b", "a.jpg"});
    EXPECT_EQ(kept.exit_status, 0);
    EXPECT_TRUE(std::regex_match(kept.errors, std::regex("\r0 of 1 images done: a\\.jpg\x1b\\[K\r\x1b\\[K"
                                                         "0 written, 1 kept, 0 failed in \\d+\\.\\d seconds\r\n")))
        << ::testing::PrintToString(kept.errors);
    EXPECT_EQ(on_terminal({"-b", "/SILENT", "a.jpg"}).errors, "");

    // A dumb terminal gets blanks where others get escape codes.
    const char* term = std::getenv("TERM");
    const std::string old_term = term != nullptr ? term : "";
    ::setenv("TERM", "dumb", 1);
    const ProgramRun dumb = on_terminal({"-b", "a.jpg"});
    term != nullptr ? ::setenv("TERM", old_term.c_str(), 1) : ::unsetenv("TERM");
    EXPECT_EQ(dumb.errors.find('\x1b'), std::string::npos) << ::testing::PrintToString(dumb.errors);
    EXPECT_NE(dumb.errors.find("0 written, 1 kept, 0 failed"), std::string::npos);
}

// Both inputs lead to bitmaps/photo.bmp. The second is skipped and makes the exit status 1, while
// an output left by an earlier run is kept with status 0, as the last part shows.
TEST_F(ConsoleProgram, TwoInputsWithOneOutputKeepTheFirstAndSaySo) {
    write_gradient(pics / "photo.jpg", 90, 60);
    write_gradient(pics / "photo.png", 60, 90);
    const ProgramRun images = run({"-b", "photo.jpg", "photo.png"});
    EXPECT_EQ(images.exit_status, 1);
    EXPECT_EQ(images.output, "");
    EXPECT_EQ(images.errors, "photo.png would overwrite photo.jpg - skipped\n");
    const std::string first = read_file(pics / "bitmaps" / "photo.bmp");
    // The outputs are moved away so that the next run has to write photo.bmp anew. Left in place,
    // the file would be kept, and comparing it with itself would prove nothing.
    fs::rename(pics / "bitmaps", pics / "both");
    ASSERT_EQ(run({"-b", "photo.jpg"}).exit_status, 0);
    EXPECT_EQ(read_file(pics / "bitmaps" / "photo.bmp"), first);  // the JPEG's picture

    // A later run finds that output an existing file and keeps it quietly.
    const ProgramRun again = run({"-b", "photo.png"});
    EXPECT_EQ(again.exit_status, 0);
    EXPECT_EQ(again.output, "");
    EXPECT_EQ(read_file(pics / "bitmaps" / "photo.bmp"), first);
}

TEST_F(ConsoleProgram, AWorkerProgramThatCannotStartIsABrokenInstallation) {
    write_gradient(pics / "a.jpg", 300, 200);
    fs::create_directories(pics / "trip");
    write_gradient(pics / "trip" / "b.jpg", 300, 200);
    write_gradient(pics / "trip" / "c.jpg", 300, 200);
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "not executable" : "missing");
        const std::string cause = std::string(": the worker could not be started: ") +
                                  (present ? "Permission denied" : "No such file or directory") + "\n";
        fs::remove(app / "scalora-worker");
        if (present) {
            fs::copy_file(SCALORA_WORKER_PROGRAM, app / "scalora-worker");
            fs::permissions(app / "scalora-worker", fs::perms::owner_read | fs::perms::owner_write);
        }
        const ProgramRun result = run({"-t", "a.jpg", "trip"});
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(result.errors, "Could not start " + (app / "scalora-worker").string() +
                                     "\n"
                                     "Could not resize a.jpg" +
                                     cause + "Could not resize trip/b.jpg" + cause + "Could not resize trip/c.jpg" +
                                     cause);
        EXPECT_FALSE(fs::exists(pics / "thumbs" / "aabc.jpg"));
        EXPECT_FALSE(fs::exists(pics / "trip" / "thumbs" / "babc.jpg"));
    }
}

TEST_F(ConsoleProgram, TheMemoryLimitOfTheOptionsHoldsForEveryImage) {
    write_gradient(pics / "a.jpg", 300, 200);
    // No run has written the settings file yet. The full default text goes in first, so that "-t"
    // is known and the next line changes a single key in it.
    write_file(app / "scalora.ini", get_ini_file(app));
    Settings(app / "scalora.ini").WriteProfileString("Options", "MemoryLimitMB", "1");
    const ProgramRun result = run({"-t", "a.jpg"});
    EXPECT_EQ(result.exit_status, 1);
    // An image above the limit gets a message of its own, different from the one for a file that
    // is no valid image.
    EXPECT_EQ(result.errors, "a.jpg is too large to resize\n");
    EXPECT_FALSE(fs::exists(pics / "thumbs" / "aabc.jpg"));

    // The same picture passes with the higher limit, so the refusal above came from the limit and
    // not from the file. The height is rounded: 200 * 100 / 300 = 66.7 becomes 67.
    Settings(app / "scalora.ini").WriteProfileString("Options", "MemoryLimitMB", "200");
    EXPECT_EQ(run({"-t", "a.jpg"}).exit_status, 0);
    EXPECT_EQ(size_of(pics / "thumbs" / "aabc.jpg"), std::pair(100, 67));
}

// With Width and Height both given, the 300 x 200 picture becomes exactly 64 x 64 and its
// proportions are not kept. The slot names no subfolder, so the output goes beside the input, and
// the prefix alone tells the two apart.
TEST_F(ConsoleProgram, SizesAddedToTheSettingsFileByHand) {
    ASSERT_EQ(run({"?"}).exit_status, 0);  // writes the default file
    std::string settings = read_file(app / "scalora.ini");
    const std::string free_slot = "[Size07]\nName=\nWidth=\n";
    settings.replace(settings.find(free_slot), free_slot.size(),
                     "[Size07]\nName=Square\nWidth=64\nHeight=64\nPrefix=sq_\n");
    const std::string option = "Cmdline Option=\nDescription=\n\n[Size08]";
    // The search text runs up to the header of [Size08], so it is the option of slot 07 that is
    // filled in.
    settings.replace(settings.find(option), option.size(), "Cmdline Option=-q\nDescription=Squares\n\n[Size08]");
    write_file(app / "scalora.ini", settings);

    write_gradient(pics / "a.bmp", 300, 200);
    EXPECT_EQ(run({"-q", "a.bmp"}).exit_status, 0);
    EXPECT_EQ(size_of(pics / "sq_a.bmp"), std::pair(64, 64));
    EXPECT_NE(run({"?"}).output.find("\t-q\tSquares\n"), std::string::npos);
}

// The output choices of a size, from its keys in the settings file to the
// files written: quality, enlarging and the GPS position.
// A progressive JPEG without chroma subsampling, dated as its input: the
// JPEG's own markers and the file's time say so.
TEST_F(ConsoleProgram, JpegOptionsAndTheKeptDateReachTheFileWritten) {
    add_size_by_hand(
        "Name=Crisp\nMaxSize=200\nImageType=jpg\nSubFolder=crisp\nProgressive=Yes\nSubsampling=444\n"
        "KeepDate=Yes\n",
        "-c");
    write_gradient(pics / "photo.jpg", 400, 300);
    const timespec taken[2] = {{978'307'200, 0}, {978'307'200, 0}};  // 2001-01-01
    ASSERT_EQ(::utimensat(AT_FDCWD, (pics / "photo.jpg").c_str(), taken, 0), 0);
    ASSERT_EQ(run({"-c", "photo.jpg"}).exit_status, 0);
    const std::string written = read_file(pics / "crisp" / "photo.jpg");
    const std::size_t progressive = written.find("\xFF\xC2");  // the frame of a progressive JPEG
    ASSERT_NE(progressive, std::string::npos);
    // Each of the three components samples 1 by 1: no subsampling.
    for (int component = 0; component < 3; ++component) {
        EXPECT_EQ(static_cast<unsigned char>(written[progressive + 11 + 3 * component]), 0x11) << component;
    }
    struct stat status {};
    ASSERT_EQ(::stat((pics / "crisp" / "photo.jpg").c_str(), &status), 0);
    EXPECT_EQ(status.st_mtim.tv_sec, 978'307'200);

    // Without the keys (Small Web): a baseline JPEG, subsampled, written today.
    ASSERT_EQ(run({"-s", "photo.jpg"}).exit_status, 0);
    const std::string plain = read_file(pics / "web_small" / "photo.jpg");
    EXPECT_EQ(plain.find("\xFF\xC2"), std::string::npos);
    const std::size_t baseline = plain.find("\xFF\xC0");
    ASSERT_NE(baseline, std::string::npos);
    EXPECT_EQ(static_cast<unsigned char>(plain[baseline + 11]), 0x22);  // 4:2:0
    ASSERT_EQ(::stat((pics / "web_small" / "photo.jpg").c_str(), &status), 0);
    EXPECT_GT(status.st_mtim.tv_sec, 978'307'200);
}

// A size with a byte budget: the dry run says it, a picture too large for
// it is written smaller, and a budget that nothing meets fails the target
// with its cause.
TEST_F(ConsoleProgram, ASizesByteBudgetIsMetOrItsTargetFails) {
    add_size_by_hand("Name=Budget\nMaxSize=600\nImageType=png\nSubFolder=small\nMaxKB=40\n", "-k");
    testing::write_grainy(pics / "photo.png", 600, 400);
    testing::write_grainy(pics / "grain.png", 60, 40, true);
    const ProgramRun dry = run({"-k", "--dry-run", "photo.png"});
    EXPECT_EQ(dry.exit_status, 0);
    EXPECT_NE(dry.output.find("small/photo.png (600\xC3\x97"
                              "400, \xE2\x89\xA4 40 KB)\n"),
              std::string::npos)
        << dry.output;

    const ProgramRun real = run({"-k", "photo.png"});
    EXPECT_EQ(real.exit_status, 0) << real.errors;
    EXPECT_LE(fs::file_size(pics / "small" / "photo.png"), 40'000u);
    const auto [width, height] = size_of(pics / "small" / "photo.png");
    EXPECT_LT(width, 600);
    EXPECT_EQ(width * 2, height * 3);

    std::string settings = read_file(app / "scalora.ini");
    settings.replace(settings.find("MaxKB=40"), 8, "MaxKB=1");
    write_file(app / "scalora.ini", settings);
    const ProgramRun tiny = run({"-k", "grain.png"});
    EXPECT_EQ(tiny.exit_status, 1);
    EXPECT_NE(tiny.errors.find("Could not save"), std::string::npos) << tiny.errors;
    EXPECT_NE(tiny.errors.find("1 KB"), std::string::npos) << tiny.errors;
    EXPECT_FALSE(fs::exists(pics / "small" / "grain.png"));
}

// The output choices of a size, from its keys in the settings file to the
// files written: quality, enlarging and the GPS position.
TEST_F(ConsoleProgram, OutputChoicesOfASizeReachTheFilesWritten) {
    // The test needs exiftool at this path, both to put a position into the picture and to read it
    // back.
    const fs::path exiftool = "/usr/bin/exiftool";
    // "-n" gives the plain number and "-s3" the value without the tag's name, so an empty result
    // means that the file has no position.
    const auto gps_latitude = [&](const fs::path& file) {
        return testing::run_program(exiftool, {"-n", "-s3", "-GPSLatitude", file.string()}, pics).output;
    };
    write_gradient(pics / "small.jpg", 300, 200);
    ASSERT_EQ(
        testing::run_program(
            exiftool, {"-q", "-overwrite_original", "-GPSLatitude=48.8566", "-GPSLatitudeRef=N", "small.jpg"}, pics)
            .exit_status,
        0);
    // Makes sure that the input has a position to lose. Otherwise the check further down that it
    // is gone would pass for nothing.
    ASSERT_NE(gps_latitude(pics / "small.jpg"), "");

    // The default Small Web enlarges and keeps the position.
    ASSERT_EQ(run({"-s", "small.jpg"}).exit_status, 0);
    EXPECT_EQ(size_of(pics / "web_small" / "small.jpg"), std::pair(450, 300));
    EXPECT_NE(gps_latitude(pics / "web_small" / "small.jpg"), "");

    // Opened after the first run, because that run writes the default settings file that is
    // changed here.
    const Settings settings(app / "scalora.ini");
    settings.WriteProfileString("Size01", "Enlarge", "No");
    settings.WriteProfileString("Size01", "Metadata", "No location");
    // An existing output is kept unless forced, so without this the checks below would look at the
    // file of the earlier run.
    fs::remove(pics / "web_small" / "small.jpg");
    ASSERT_EQ(run({"-s", "small.jpg"}).exit_status, 0);
    // The limit is still 450, but the picture is smaller than that and may no longer grow, so it
    // keeps its 300 x 200.
    EXPECT_EQ(size_of(pics / "web_small" / "small.jpg"), std::pair(300, 200));
    EXPECT_EQ(gps_latitude(pics / "web_small" / "small.jpg"), "");

    // Two sizes that differ only in their quality; a folder run, whose
    // quality is otherwise the best.
    for (const auto& [slot, quality] : {std::pair("Size07", "30"), std::pair("Size08", "95")}) {
        settings.WriteProfileString(slot, "Name", std::string("Quality ") + quality);
        settings.WriteProfileString(slot, "MaxSize", "400");
        settings.WriteProfileString(slot, "ImageType", "jpg");
        settings.WriteProfileString(slot, "Subfolder", std::string("q") + quality);
        // Gives the slots the options "-q30" and "-q95" and, with the line above, the folders q30
        // and q95, so the two outputs of one picture do not meet.
        settings.WriteProfileString(slot, "Cmdline Option", std::string("-q") + quality);
        settings.WriteProfileString(slot, "Quality", quality);
    }
    fs::create_directories(pics / "album");
    write_gradient(pics / "album" / "big.jpg", 1600, 1200);
    ASSERT_EQ(run({"-q30", "album"}).exit_status, 0);
    ASSERT_EQ(run({"-q95", "album"}).exit_status, 0);
    const auto low = fs::file_size(pics / "album" / "q30" / "big.jpg");
    const auto high = fs::file_size(pics / "album" / "q95" / "big.jpg");
    // Both files hold the same picture at the same size, so the difference in bytes comes from the
    // quality, which has thus made its way from the settings file to the encoder.
    EXPECT_LT(low, high);
}

// HEIC and HEIF are read but not written: under "Same Format" each becomes
// a JPEG named .jpg, also when the size writes in place. An AVIF stays one.
TEST_F(ConsoleProgram, PhonePhotosUnderSameFormatBecomeJpegs) {
    testing::HeifPicture heic;  // 64 x 48
    testing::HeifPicture avif;
    avif.coding = testing::HeifCoding::av1;
    testing::write_heif_picture(pics / "IMG_0001.HEIC", heic);
    testing::write_heif_picture(pics / "scan.heif", heic);
    testing::write_heif_picture(pics / "clip.Avif", avif);

    const ProgramRun result = run({"-t", "IMG_0001.HEIC", "scan.heif", "clip.Avif"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, "");
    for (const char* output : {"IMG_0001abc.jpg", "scanabc.jpg"}) {
        const auto info = read_image_info(pics / "thumbs" / output);
        ASSERT_TRUE(info) << output;
        EXPECT_EQ(std::pair(info->width, info->height), std::pair(100, 75)) << output;
        EXPECT_EQ(info->format, FIF_JPEG) << output;
    }
    const ProgramRun avif_info = testing::run_program("/usr/bin/heif-info", {"clipabc.Avif"}, pics / "thumbs");
    EXPECT_NE(avif_info.output.find("image: 100x75"), std::string::npos) << avif_info.output << avif_info.errors;
    EXPECT_EQ(std::distance(fs::directory_iterator(pics / "thumbs"), {}), 3);

    // In place: the JPEG goes beside its input, which stays as it was.
    const std::string before = read_file(pics / "IMG_0001.HEIC");
    ASSERT_EQ(run({"30x40", "IMG_0001.HEIC"}).exit_status, 0);
    EXPECT_EQ(read_file(pics / "IMG_0001.HEIC"), before);
    const auto info = read_image_info(pics / "IMG_0001.jpg");
    ASSERT_TRUE(info);
    EXPECT_EQ(std::pair(info->width, info->height), std::pair(40, 30));
    EXPECT_EQ(info->format, FIF_JPEG);
}

// A picture with alpha whose turn is listed before its size, turned on its
// alpha plane too or not: the worker's answer has the turned sides the run
// plans from it, and the JPEG shows the opaque green quarter at its top
// left and the transparent red one laid over white at its bottom left.
TEST_F(ConsoleProgram, APhotoWithAlphaTurnedBeforeItsSizeIsResizedTurned) {
    testing::HeifPicture picture;
    picture.width = 600;
    picture.height = 400;
    picture.alpha = true;
    const std::string plain = testing::encode_heif_picture(picture);
    for (const testing::PropertyOwners owners :
         {testing::PropertyOwners::primary, testing::PropertyOwners::primary_and_alpha}) {
        write_file(pics / (owners == testing::PropertyOwners::primary ? "turned.heic" : "turned_too.heic"),
                   testing::with_primary_properties(plain, {testing::heif_rotation(1)},
                                                    testing::PropertyPlace::before_existing, owners));
    }
    const ProgramRun result = run({"-s", "turned.heic", "turned_too.heic"});
    EXPECT_EQ(result.exit_status, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    for (const char* name : {"turned.jpg", "turned_too.jpg"}) {
        SCOPED_TRACE(name);
        const fs::path output = pics / "web_small" / name;
        const std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)> jpeg(FreeImage_Load(FIF_JPEG, output.c_str()),
                                                                          &FreeImage_Unload);
        ASSERT_TRUE(jpeg);
        ASSERT_EQ(FreeImage_GetWidth(jpeg.get()), 300u);
        ASSERT_EQ(FreeImage_GetHeight(jpeg.get()), 450u);
        const auto colour = [&](int x, int y) {
            const BYTE* pixel = FreeImage_GetScanLine(jpeg.get(), 449 - y) + x * 3;
            return std::vector<int>{pixel[FI_RGBA_RED], pixel[FI_RGBA_GREEN], pixel[FI_RGBA_BLUE]};
        };
        const auto near = [](const std::vector<int>& seen, const std::vector<int>& wanted) {
            for (std::size_t c = 0; c < 3; ++c) {
                if (std::abs(seen[c] - wanted[c]) > 40) return false;
            }
            return true;
        };
        EXPECT_TRUE(near(colour(10, 10), {0, 255, 0})) << "top left";
        EXPECT_TRUE(near(colour(10, 439), {255, 255, 255})) << "bottom left";
    }
}

// A folder of phone photos, screenshots and a JPEG becomes WebP in one run:
// the run starts because the folder holds a .jpg, then takes every format
// it knows, in any letter case.
TEST_F(ConsoleProgram, AFolderRunWritesWebpFromEveryFormatItReads) {
    // Adds a size that limits the longer side to 64, writes WebP into the subfolder "webp" and
    // answers to "-w", an option that the default settings do not have.
    add_size_by_hand("Name=Web\nMaxSize=64\nImageType=webp\nSubFolder=webp\n", "-w");
    fs::create_directories(pics / "phone");
    write_gradient(pics / "phone" / "a.jpg", 320, 240);
    write_gradient(pics / "phone" / "shot.PNG", 100, 200);
    write_gradient(pics / "phone" / "old.webp", 128, 128);
    testing::HeifPicture heic;  // 64 x 48
    testing::HeifPicture avif;
    avif.coding = testing::HeifCoding::av1;
    // The one input with transparency; its output must come back with 32 bits per pixel and the
    // others with 24.
    avif.alpha = true;
    testing::write_heif_picture(pics / "phone" / "IMG_0002.HEIC", heic);
    testing::write_heif_picture(pics / "phone" / "b.heif", heic);
    testing::write_heif_picture(pics / "phone" / "c.avif", avif);

    const ProgramRun result = run({"-w", "phone"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, "");
    struct Output {
        const char* name;
        // Width and height after the limit of 64 on the longer side: shot.PNG goes from 100 x 200
        // to 32 x 64, and the HEIF pictures are 64 x 48 already and keep their size.
        std::pair<int, int> size;
        unsigned bits;
    };
    for (const Output& output :
         {Output{"a.webp", {64, 48}, 24}, Output{"shot.webp", {32, 64}, 24}, Output{"old.webp", {64, 64}, 24},
          Output{"IMG_0002.webp", {64, 48}, 24}, Output{"b.webp", {64, 48}, 24}, Output{"c.webp", {64, 48}, 32}}) {
        const auto info = read_image_info(pics / "phone" / "webp" / output.name);
        // The checks below read through `info`, so a missing or unreadable output has to end the
        // test here.
        ASSERT_TRUE(info) << output.name;
        EXPECT_EQ(std::pair(info->width, info->height), output.size) << output.name;
        EXPECT_EQ(info->format, FIF_WEBP) << output.name;
        EXPECT_EQ(info->bits_per_pixel, output.bits) << output.name << " (32 bits keep the transparency)";
    }
    // The six inputs have six different names without their endings, so none of them is skipped
    // for sharing an output.
    EXPECT_EQ(std::distance(fs::directory_iterator(pics / "phone" / "webp"), {}), 6);

    // A phone's export folder without a .jpg is a run all the same.
    fs::create_directories(pics / "no_jpg");
    testing::write_heif_picture(pics / "no_jpg" / "IMG_0003.heic", heic);
    write_gradient(pics / "no_jpg" / "d.webp", 40, 40);
    const ProgramRun phone_export = run({"-w", "no_jpg"});
    EXPECT_EQ(phone_export.exit_status, 0);
    EXPECT_EQ(phone_export.errors, "");
    EXPECT_EQ(size_of(pics / "no_jpg" / "webp" / "IMG_0003.webp"), std::pair(64, 48));
    // The input is WebP already but still goes through the size like the others: 40 x 40 is
    // enlarged to 64 x 64.
    EXPECT_EQ(size_of(pics / "no_jpg" / "webp" / "d.webp"), std::pair(64, 64));
}

}  // namespace
}  // namespace scalora
