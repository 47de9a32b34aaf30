// The console program plans its whole run before the first write: what it
// keeps, replaces and skips, its dry run, and the originals it replaces.
#include "copied_program.h"
#include "profiles/settings.h"
#include "support/heif_images.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "support/test_images.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <sstream>

namespace scalora {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;
using testing::read_file;
using testing::write_gradient;

class RunPlanProgram : public testing::CopiedProgram {
protected:
    // Every file below `folder` with its content.
    std::map<std::string, std::string> contents(const fs::path& folder) {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string name = fs::relative(entry.path(), folder).string();
            files[name] = entry.is_regular_file() ? read_file(entry.path()) : "(folder)";
        }
        return files;
    }
};

// A height-by-width size writes a HEIC's picture as a JPEG of the same
// name: that JPEG is another picture, kept as any existing output is. (An
// AVIF is written as an AVIF, in nobody's way.)
TEST_F(RunPlanProgram, AHeightByWidthSizeKeepsAnotherPictureInTheWayOfAHeicsOutput) {
    for (const testing::HeifCoding coding : {testing::HeifCoding::hevc}) {
        const std::string ending = coding == testing::HeifCoding::hevc ? ".heic" : ".avif";
        SCOPED_TRACE(ending);
        fs::remove_all(pics);
        fs::create_directories(pics);
        write_gradient(pics / "photo.jpg", 800, 600);
        testing::write_heif_picture(pics / ("photo" + ending), {.coding = coding, .width = 160, .height = 120});
        const std::string green = read_file(pics / "photo.jpg");

        const ProgramRun single = run({"400x600", "photo" + ending});
        EXPECT_EQ(single.exit_status, 0);
        EXPECT_EQ(single.output + single.errors, "");
        EXPECT_EQ(read_file(pics / "photo.jpg"), green);

        // In a folder the JPEG's own output is the JPEG: it claims it, and
        // the HEIC is skipped before anything is written.
        const ProgramRun folder = run({"400x600", "."});
        EXPECT_EQ(folder.exit_status, 1);
        EXPECT_EQ(folder.errors, "photo" + ending + " would overwrite photo.jpg - skipped\n");
        EXPECT_EQ(size_of(pics / "photo.jpg"), std::pair(600, 400));
        EXPECT_NE(read_file(pics / "photo.jpg"), green);  // its own picture, resized

        // Named one after the other, the JPEG still claims its own name.
        write_gradient(pics / "photo.jpg", 800, 600);
        const ProgramRun both = run({"400x600", "/FORCE", "photo" + ending, "photo.jpg"});
        EXPECT_EQ(both.exit_status, 1);
        EXPECT_EQ(both.errors, "photo" + ending + " would overwrite photo.jpg - skipped\n");
        EXPECT_EQ(size_of(pics / "photo.jpg"), std::pair(600, 400));

        // The force switch replaces the other file when it is asked to,
        // and keeps it in the Trash.
        testing::write_file(pics / "photo.jpg", green);
        fs::remove_all(root / "data/Trash");
        EXPECT_EQ(run({"400x600", "/FORCE", "photo" + ending}).exit_status, 0);
        EXPECT_EQ(size_of(pics / "photo.jpg"), std::pair(600, 400));
        EXPECT_EQ(contents(root / "data/Trash/files"), (std::map<std::string, std::string>{{"photo.jpg", green}}));
    }
}

TEST_F(RunPlanProgram, TheSameImageNamedTwiceIsOneTarget) {
    write_gradient(pics / "a.jpg", 300, 200);
    fs::create_directories(pics / "trip");
    write_gradient(pics / "trip" / "b.jpg", 300, 200);
    const ProgramRun twice = run({"-s", "a.jpg", "./a.jpg", "trip", "trip/", "trip/b.jpg"});
    EXPECT_EQ(twice.exit_status, 0);
    EXPECT_EQ(twice.output + twice.errors, "");
    EXPECT_EQ(size_of(pics / "web_small" / "a.jpg"), std::pair(450, 300));
    EXPECT_EQ(size_of(pics / "trip" / "web_small" / "b.jpg"), std::pair(450, 300));
}

// A file and a hard link to it are one picture: resized once, and after the
// run both names are still one file, with one copy of the original in the
// Trash.
TEST_F(RunPlanProgram, AFileAndAHardLinkToItAreOneTarget) {
    const std::vector<std::vector<std::string>> runs = {{"400x600", "a.jpg", "b.jpg"}, {"400x600", "."}};
    for (const std::vector<std::string>& arguments : runs) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        for (const auto& entry : fs::directory_iterator(pics)) fs::remove_all(entry.path());
        fs::remove_all(root / "data/Trash");
        write_gradient(pics / "a.jpg", 800, 600);
        const std::string original = read_file(pics / "a.jpg");
        fs::create_hard_link(pics / "a.jpg", pics / "b.jpg");

        const ProgramRun result = run(arguments);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.output + result.errors, "");
        EXPECT_EQ(size_of(pics / "a.jpg"), std::pair(600, 400));
        EXPECT_TRUE(fs::equivalent(pics / "a.jpg", pics / "b.jpg"));
        EXPECT_EQ(fs::hard_link_count(pics / "a.jpg"), 2u);
        EXPECT_TRUE(contents(root / "data/Trash/files") == (std::map<std::string, std::string>{{"a.jpg", original}}));
    }

    // A size that writes elsewhere makes one output of it, and the dry run
    // lists one target.
    const ProgramRun dry = run({"-t", "--dry-run", "a.jpg", "b.jpg"});
    EXPECT_EQ(dry.output, "would write " + (pics / "thumbs" / "aabc.jpg").string() +
                              " (100\xC3\x97"
                              "67)\n");
    EXPECT_EQ(run({"-t", "a.jpg", "b.jpg"}).exit_status, 0);
    EXPECT_EQ(contents(pics / "thumbs").size(), 1u);
}

// A tree of folders inside each other is planned in time that grows with
// its folders, not with their square: 800 of them took half a minute.
TEST_F(RunPlanProgram, ADeepTreeIsPlannedInTime) {
    fs::path deepest = "d";
    for (int level = 1; level < 800; ++level) deepest /= "d";
    fs::create_directories(pics / deepest);
    testing::write_file(pics / deepest / "a.jpg", "x");
    const auto started = std::chrono::steady_clock::now();
    const ProgramRun dry = run({"-t", "--dry-run", "/RECURSE", "d"});
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(dry.exit_status, 0);
    EXPECT_EQ(dry.output, "would write " + (deepest / "thumbs" / "aabc.jpg").string() + "\n");
    EXPECT_LT(took.count(), 5.0);  // generous: far from a measure of speed
}

// Ctrl-C while a large tree is planned ends the program within a second or
// two, having written nothing.
TEST_F(RunPlanProgram, AStopSignalWhileATreeIsPlannedEndsTheProgram) {
    fs::path deepest = "d";
    for (int level = 1; level < 1000; ++level) {
        for (int side = 0; side < 4; ++side) fs::create_directories(pics / deepest / ("s" + std::to_string(side)));
        deepest /= "d";
    }
    fs::create_directories(pics / deepest);
    write_gradient(pics / deepest / "a.jpg", 300, 200);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::chdir(pics.c_str()) != 0) ::_exit(127);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        const std::string program = (app / "scalora2").string();
        ::execl(program.c_str(), "scalora2", "-t", "/RECURSE", "d", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::usleep(300'000);
    ::kill(pid, SIGINT);
    const auto signalled = std::chrono::steady_clock::now();
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0 &&
           std::chrono::steady_clock::now() - signalled < std::chrono::seconds(3)) {
        ::usleep(10'000);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - signalled;
    if (::waitpid(pid, &status, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    EXPECT_LT(took.count(), 2.0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_FALSE(fs::exists(pics / deepest / "thumbs" / "aabc.jpg"));
}

// The dry run lists each target, writes nothing, not even a folder, and
// ends as the real run does; the real run then does what it listed.
TEST_F(RunPlanProgram, TheDryRunListsWhatTheRealRunThenDoes) {
    write_gradient(pics / "a.jpg", 400, 300);
    write_gradient(pics / "b.png", 300, 400);
    write_gradient(pics / "same.gif", 90, 60);
    write_gradient(pics / "same.png", 60, 90);
    fs::create_directories(pics / "bitmaps");
    testing::write_file(pics / "bitmaps" / "b.bmp", "kept");
    fs::create_directories(pics / "other");
    write_gradient(pics / "other" / "c.jpg", 100, 100);
    const auto before = contents(pics);

    for (const char* dry_switch : {"/DRYRUN", "-dryrun", "--dry-run"}) {
        const ProgramRun dry = run({"-b", dry_switch, ".", "other/c.jpg", "missing.jpg"});
        EXPECT_EQ(dry.exit_status, 1);
        EXPECT_EQ(dry.output,
                  "would write ./bitmaps/a.bmp (85\xC3\x97"
                  "85)\n"
                  "would keep ./bitmaps/b.bmp\n"
                  "would write ./bitmaps/same.bmp (85\xC3\x97"
                  "85)\n"
                  "would skip ./same.png: would overwrite same.gif\n"
                  "would write other/bitmaps/c.bmp (85\xC3\x97"
                  "85)\n"
                  "would skip missing.jpg: no such file\n");
        EXPECT_EQ(contents(pics), before);
    }

    const ProgramRun real = run({"-b", ".", "other/c.jpg", "missing.jpg"});
    EXPECT_EQ(real.exit_status, 1);
    EXPECT_EQ(real.errors, "same.png would overwrite same.gif - skipped\nNo such file: missing.jpg\n");
    EXPECT_EQ(read_file(pics / "bitmaps" / "b.bmp"), "kept");
    for (const char* written : {"bitmaps/a.bmp", "bitmaps/same.bmp", "other/bitmaps/c.bmp"}) {
        EXPECT_TRUE(fs::exists(pics / written)) << written;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(pics / "bitmaps"), {}), 3);

    // A run with nothing to skip ends well in both.
    const ProgramRun dry_again = run({"-b", "--dry-run", "other"});
    EXPECT_EQ(dry_again.exit_status, 0);
    EXPECT_EQ(dry_again.output, "would keep other/bitmaps/c.bmp\n");
    const ProgramRun replace = run({"400x600", "/DRYRUN", "a.jpg"});
    EXPECT_EQ(replace.exit_status, 0);
    EXPECT_EQ(replace.output, "would replace " + (fs::canonical(pics) / "a.jpg").string() +
                                  " (600\xC3\x97"
                                  "400)\n");
    EXPECT_EQ(size_of(pics / "a.jpg"), std::pair(400, 300));
}

// However many switches follow the size, the dry run among them is one:
// the output already there is neither replaced nor touched.
TEST_F(RunPlanProgram, TheDryRunIsHeardAmongEverySwitchBehindTheSize) {
    write_gradient(pics / "a.jpg", 400, 300);
    fs::create_directories(pics / "thumbs");
    write_gradient(pics / "thumbs" / "aabc.jpg", 40, 30);
    const auto before = contents(pics);
    struct stat old_output {};
    ASSERT_EQ(::stat((pics / "thumbs" / "aabc.jpg").c_str(), &old_output), 0);

    const ProgramRun dry = run({"-t", "/force", "/recurse", "/silent", "/dryrun", "a.jpg"});
    EXPECT_EQ(dry.exit_status, 0);
    EXPECT_EQ(dry.output, "would replace " + (fs::canonical(pics) / "thumbs" / "aabc.jpg").string() +
                              " (100\xC3\x97"
                              "75)\n");
    EXPECT_EQ(dry.errors, "");
    EXPECT_TRUE(contents(pics) == before);
    struct stat new_output {};
    ASSERT_EQ(::stat((pics / "thumbs" / "aabc.jpg").c_str(), &new_output), 0);
    EXPECT_EQ(new_output.st_ino, old_output.st_ino);
}

// A size that writes beside its inputs with a prefix: the output of a.jpg is
// xa.jpg, itself an input of the run. Even forced, it is never replaced.
TEST_F(RunPlanProgram, AnotherInputOfTheRunIsNeverReplaced) {
    const Settings settings(app / "scalora.ini");
    settings.WriteProfileString("Size07", "Name", "Prefixed");
    settings.WriteProfileString("Size07", "MaxSize", "100");
    settings.WriteProfileString("Size07", "ImageType", "Same Format");
    settings.WriteProfileString("Size07", "Prefix", "x");
    settings.WriteProfileString("Size07", "Cmdline Option", "-x");
    const std::vector<std::vector<std::string>> runs = {{"-x", "/FORCE", "."}, {"-x", "/FORCE", "a.jpg", "xa.jpg"}};
    for (const std::vector<std::string>& arguments : runs) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        for (const auto& entry : fs::directory_iterator(pics)) fs::remove_all(entry.path());
        write_gradient(pics / "a.jpg", 400, 300);
        write_gradient(pics / "xa.jpg", 300, 400);
        const std::string other_input = read_file(pics / "xa.jpg");

        const ProgramRun forced = run(arguments);
        EXPECT_EQ(forced.exit_status, 1);
        EXPECT_EQ(forced.errors, "a.jpg would overwrite xa.jpg - skipped\n");
        EXPECT_TRUE(read_file(pics / "xa.jpg") == other_input);
        EXPECT_EQ(size_of(pics / "xxa.jpg"), std::pair(75, 100));
    }
}

// The replacement carries the original's access control list and extended
// attributes: nobody reads it who could not read the original.
TEST_F(RunPlanProgram, AReplacedOriginalKeepsItsAccessListAndAttributes) {
    write_gradient(pics / "f.jpg", 800, 600);
    const std::string file = (pics / "f.jpg").string();
    ASSERT_EQ(std::system(("setfacl -m u:nobody:--- '" + file + "'").c_str()), 0) << "setfacl is missing";
    ASSERT_EQ(::setxattr(file.c_str(), "user.note", "kept", 4, 0), 0);
    const auto attribute = [&](const char* name) {
        char value[4096];
        const ssize_t size = ::getxattr(file.c_str(), name, value, sizeof value);
        return size < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(size));
    };
    const std::string acl = attribute("system.posix_acl_access");
    ASSERT_NE(acl, "(none)");

    const ProgramRun result = run({"400x600", "f.jpg"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(size_of(pics / "f.jpg"), std::pair(600, 400));
    EXPECT_EQ(attribute("system.posix_acl_access"), acl);
    EXPECT_EQ(attribute("user.note"), "kept");
}

// A file of 10 GB that starts as a JPEG and holds nothing after: neither
// the program nor its worker reads on through it, and neither holds much.
TEST_F(RunPlanProgram, AHugeFileWithoutMarkersIsRefusedWithoutBeingReadThrough) {
    const fs::path sparse = pics / "sparse.jpg";
    testing::write_file(sparse, std::string("\xFF\xD8", 2));
    fs::resize_file(sparse, std::uintmax_t{10} << 30);  // sparse: no disk space is taken
    const ProgramRun result = run({"-t", "sparse.jpg"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.errors, "sparse.jpg not a valid image file: its header is damaged\n");
    EXPECT_LT(result.peak_memory_kb, 100 * 1024);
}

// Ctrl-C and SIGTERM end a run without waiting for a busy worker: it is
// killed, and nothing is written. The worker here never answers at all.
TEST_F(RunPlanProgram, AStopSignalEndsTheRunWithoutWaitingForItsWorker) {
    fs::remove(app / "scalora-worker");
    testing::write_file(app / "scalora-worker", "#!/bin/sh\ntouch \"$0.started\"\nexec sleep 600\n");
    fs::permissions(app / "scalora-worker", fs::perms::owner_all);
    write_gradient(pics / "a.jpg", 300, 200);
    const std::string original = read_file(pics / "a.jpg");
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        fs::remove(app / "scalora-worker.started");
        const fs::path output = root / "errors.txt";
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::chdir(pics.c_str()) != 0) ::_exit(127);
            const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, STDERR_FILENO);  // where the stop is said
            const std::string program = (app / "scalora2").string();
            ::execl(program.c_str(), "scalora2", "400x600", "a.jpg", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(pid, 0);
        while (!fs::exists(app / "scalora-worker.started")) ::usleep(10'000);
        ::kill(pid, signal);
        // Far less than the five minutes a job may take: the worker was not waited for.
        int status = 0;
        for (int waited = 0; waited < 600 && ::waitpid(pid, &status, WNOHANG) == 0; ++waited) ::usleep(100'000);
        if (::waitpid(pid, &status, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "the run went on after the stop";
        }
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(read_file(output), "Resizing canceled!\n 0 images resized.\n");
        EXPECT_EQ(read_file(pics / "a.jpg"), original);
        EXPECT_EQ(std::distance(fs::directory_iterator(pics), {}), 1);
    }
}

}  // namespace
}  // namespace scalora
