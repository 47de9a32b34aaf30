// The console program never writes a picture where it does not belong, and
// never loses or loosens an original: permissions, owners, odd names, odd
// files, unreadable folders and stop signals, run end to end.
#include "copied_program.h"
#include "support/other_user.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "support/test_images.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace scalora {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;
using testing::read_image_info;
using testing::write_file;
using testing::write_gradient;

// CopiedProgram gives each test a new copy of the program and an empty pictures' folder. A test
// writes gradients of known sides there, runs the program and then reads the result back: the
// sides show whether a picture was replaced, and the list of paths shows whether anything was left
// beside it.
class FileSafety : public testing::CopiedProgram {
protected:
    // Runs scalora2 as an ordinary user, who may use the program and the
    // pictures' folder; nothing when this process cannot switch users.
    std::optional<ProgramRun> run_as_ordinary_user(const std::vector<std::string>& arguments) {
        // Leaves before any folder is opened up or a program started; the caller turns the empty
        // answer into a skipped test.
        if (!testing::running_as_root()) return std::nullopt;
        // Replaces each mode with plain 0777 on these three folders alone, not on what is inside
        // them. The user can then reach the program and rename files in the pictures' folder, so a
        // refusal comes from a picture or subfolder itself.
        for (const fs::path& folder : {root.path(), app, pics}) fs::permissions(folder, fs::perms::all);
        // setpriv changes user and group and then starts the command after its options. Without
        // --clear-groups the program would keep root's supplementary groups, which could still
        // open files to it.
        std::vector<std::string> words{"--reuid=" + std::to_string(testing::ordinary_user),
                                       "--regid=" + std::to_string(testing::ordinary_group), "--clear-groups",
                                       (app / "scalora2").string()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        return testing::run_program("/usr/bin/setpriv", words, pics);
    }

    // Every path below `folder`, to see that a run added nothing.
    std::set<std::string> everything_in(const fs::path& folder) {
        std::set<std::string> paths;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            // Paths are relative so that they compare with literals such as "trip/a.jpg". Folders
            // are entries too, so an empty folder left behind also shows.
            paths.insert(fs::relative(entry.path(), folder).string());
        }
        return paths;
    }
};

// The read-only picture comes first, so a resized ok.jpg proves that the run went on after the
// failure. Root is not held back by missing write bits, nor is a rename over the file, yet the
// refusal is expected whoever runs the test.
TEST_F(FileSafety, AnOriginalWithoutAnyWriteBitIsKeptAndTheRunGoesOn) {
    write_gradient(pics / "ro.jpg", 1000, 800);
    write_gradient(pics / "ok.jpg", 1000, 800);
    fs::permissions(pics / "ro.jpg", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const ProgramRun result = run({"400x600", "ro.jpg", "ok.jpg"});
    EXPECT_EQ(result.errors, "Could not save " + (pics / "ro.jpg").string() + ": Permission denied\n");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(size_of(pics / "ro.jpg"), std::pair(1000, 800));
    EXPECT_EQ(fs::status(pics / "ro.jpg").permissions(),
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // A wide picture gets the size turned: 400x600 becomes 600x400. The sides are met exactly,
    // since keeping the 5:4 proportions of 1000x800 within 600x400 would give 500x400.
    EXPECT_EQ(size_of(pics / "ok.jpg"), std::pair(600, 400));
    EXPECT_EQ(everything_in(pics), (std::set<std::string>{"ok.jpg", "ro.jpg"}));
}

TEST_F(FileSafety, RootReplacingSomeoneElsesPicturesKeepsTheirOwnerGroupAndMode) {
    if (!testing::running_as_root()) GTEST_SKIP() << "only root can give files to other users";
    struct Case {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
    };
    // The cases change owner and group together, then the group alone, then the owner alone, each
    // with another mode, so a value merely left at root's default is noticed.
    const Case cases[] = {
        {"a.jpg", testing::ordinary_user, testing::ordinary_group, 0640},
        {"b.png", 0, testing::ordinary_group, 0664},
        {"c.bmp", testing::ordinary_user, 0, 0600},
    };
    std::vector<std::string> arguments{"400x600"};
    for (const Case& c : cases) {
        write_gradient(pics / c.name, 1000, 800);
        ASSERT_EQ(::chown((pics / c.name).c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod((pics / c.name).c_str(), c.mode), 0);
        arguments.push_back(c.name);
    }
    const ProgramRun result = run(arguments);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.exit_status, 0);
    for (const Case& c : cases) {
        struct stat after {};
        ASSERT_EQ(::stat((pics / c.name).c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, c.owner) << c.name;
        EXPECT_EQ(after.st_gid, c.group) << c.name;
        // The mask drops the file type but keeps the set-id and sticky bits, so an added one would
        // fail here too.
        EXPECT_EQ(after.st_mode & 07777, c.mode) << c.name;
        EXPECT_EQ(size_of(pics / c.name), std::pair(600, 400)) << c.name;
    }
}

TEST_F(FileSafety, AnOrdinaryUserNeitherReplacesWhatTheyMayNotWriteNorTakesItsOwnership) {
    write_gradient(pics / "read-only.jpg", 1000, 800);  // root's, 0644: the folder lets anyone rename
    fs::permissions(pics / "read-only.jpg",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    write_gradient(pics / "theirs.jpg", 1000, 800);  // root's, writable by anyone: its owner cannot be kept
    fs::permissions(pics / "theirs.jpg", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                             fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    fs::create_directory(pics / "locked");  // root's, 0700
    write_gradient(pics / "locked" / "a.jpg", 100, 80);
    // The helper opens only the folders above this one, so it stays closed to the ordinary user.
    fs::permissions(pics / "locked", fs::perms::owner_all);

    const auto in_place = run_as_ordinary_user({"400x600", "read-only.jpg", "theirs.jpg"});
    if (!in_place) GTEST_SKIP() << "needs root to switch to an ordinary user";
    // The two reasons differ: the first picture lacks write permission for this user, while the
    // second may be written but its replacement could not be given back to root.
    EXPECT_EQ(in_place->errors, "Could not save " + (pics / "read-only.jpg").string() +
                                    ": Permission denied\nCould not save " + (pics / "theirs.jpg").string() +
                                    ": Operation not permitted\n");
    EXPECT_EQ(in_place->exit_status, 1);
    for (const char* name : {"read-only.jpg", "theirs.jpg"}) {
        EXPECT_EQ(size_of(pics / name), std::pair(1000, 800)) << name;
        struct stat after {};
        ::stat((pics / name).c_str(), &after);
        // A replacement made by the ordinary user would carry that user's id instead of 0.
        EXPECT_EQ(after.st_uid, 0u) << name;
    }

    // A folder target that cannot be read is said to be so.
    const auto folder = run_as_ordinary_user({"-t", "locked", "locked/"});
    // The folder is named as it was typed, with or without the slash, once for each argument.
    EXPECT_EQ(folder->errors, "Could not read the folder 'locked'\nCould not read the folder 'locked/'\n");
    EXPECT_EQ(folder->exit_status, 1);
    EXPECT_FALSE(fs::exists(pics / "locked" / "thumbs"));
}

TEST_F(FileSafety, AFileNameThatStartsLikeASizeIsNoSize) {
    write_gradient(pics / "8x8 holiday.jpg", 300, 200);
    write_gradient(pics / "a.jpg", 300, 200);
    // The first piece names an existing picture and "8x8.jpg" does not, yet both are refused
    // alike. The space and the signs are there because number readers such as strtol accept them
    // in front of digits.
    for (const char* piece : {"8x8 holiday.jpg", "10x10x10", "12.5x13", "8x8.jpg", " 8x8", "+8x8", "8x-8"}) {
        const ProgramRun result = run({piece, "a.jpg"});
        EXPECT_EQ(result.errors,
                  std::string("Bad option:  ") + piece + "\nTry 'scalora2 --help' for more information.\n")
            << piece;
        // Status 2 marks a command line that was not understood; a picture that failed gives 1.
        EXPECT_EQ(result.exit_status, 2) << piece;
    }
    EXPECT_EQ(size_of(pics / "a.jpg"), std::pair(300, 200));
    EXPECT_EQ(size_of(pics / "8x8 holiday.jpg"), std::pair(300, 200));
    // A real size still works, in either letter case.
    EXPECT_EQ(run({"20X30", "a.jpg"}).exit_status, 0);
    EXPECT_EQ(size_of(pics / "a.jpg"), std::pair(30, 20));
}

TEST_F(FileSafety, NamesFromAHandEditedSettingsFileThatLeaveTheFolderWriteNothing) {
    ASSERT_EQ(run({"?"}).exit_status, 0);  // writes the default settings file
    const std::string settings = testing::read_file(app / "scalora.ini");
    const std::string free_slot = "[Size07]\nName=\nWidth=\n";
    // Each value would move the output out of the picture's folder, into a folder below it by way
    // of a prefix, or onto the folder itself.
    for (const char* bad :
         {"Prefix=../", "Suffix=/x", "Subfolder=..", "Subfolder=.", "Subfolder=a/b", "Prefix=sub/", "Subfolder=/tmp"}) {
        std::string edited = settings;
        // Only the slot's first lines are replaced, so its own empty option line still follows and
        // must not undo "-q". If the slot were not found, replace would throw and fail the test.
        edited.replace(edited.find(free_slot), free_slot.size(),
                       std::string("[Size07]\nName=Out\nWidth=64\nHeight=64\nCmdline Option=-q\n") + bad + "\n");
        write_file(app / "scalora.ini", edited);
        fs::remove_all(pics);
        // "inner/sub" exists so that "Prefix=sub/" would have a real folder to write into if it
        // were let through.
        fs::create_directories(pics / "inner" / "sub");
        write_gradient(pics / "inner" / "a.jpg", 300, 200);
        const std::set<std::string> before = everything_in(pics);

        const ProgramRun result = run({"/FORCE", "-q", "inner/a.jpg", "inner"});
        // The picture and the folder are each refused, hence the message twice.
        EXPECT_EQ(result.errors, "Resize parameters are bad!!\nResize parameters are bad!!\n") << bad;
        EXPECT_EQ(result.exit_status, 1) << bad;
        EXPECT_EQ(everything_in(pics), before) << bad;
        EXPECT_EQ(size_of(pics / "inner" / "a.jpg"), std::pair(300, 200)) << bad;
    }
}

// Common file systems take names of up to 255 bytes. At 250 bytes, a temporary name made by adding
// more than five to the picture's own would fail.
TEST_F(FileSafety, NamesAsLongAsTheFileSystemTakesAreWritten) {
    const std::string front(246, 'n');
    write_gradient(pics / (front + ".jpg"), 1000, 800);  // 250 bytes
    ProgramRun result = run({"400x600", front + ".jpg"});
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(size_of(pics / (front + ".jpg")), std::pair(600, 400));

    result = run({"-t", front + ".jpg"});  // thumbs/ + the front + "abc.jpg": 253 bytes
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.exit_status, 0);
    // The source is by now 600x400, so a width of 100 gives a height of 66.7, rounded to 67.
    EXPECT_EQ(size_of(pics / "thumbs" / (front + "abc.jpg")), std::pair(100, 67));
    EXPECT_EQ(everything_in(pics), (std::set<std::string>{front + ".jpg", "thumbs", "thumbs/" + front + "abc.jpg"}));
}

// The signal arrives while the first picture is being made (the worker
// sends it to the program as it starts): the run ends at once, its worker
// killed; that picture and the others are left as they were, and nothing
// else remains.
TEST_F(FileSafety, AStopSignalEndsTheRunAtOnce) {
    const fs::path real_worker = app / "real-worker";
    fs::rename(app / "scalora-worker", real_worker);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // The signal goes out before the real worker starts, so no picture can be finished. With
        // exec the worker keeps the script's process id, and killing the program's child reaches
        // the worker itself.
        write_file(app / "scalora-worker",
                   "#!/bin/sh\nkill -" + std::to_string(signal) + " $PPID\nexec '" + real_worker.string() + "'\n");
        fs::permissions(app / "scalora-worker", fs::perms::owner_all);
        for (const bool folder_run : {true, false}) {
            fs::remove_all(pics);
            fs::create_directories(pics / "trip");
            std::vector<std::string> arguments{"400x600"};
            for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg"}) {
                write_gradient(pics / "trip" / name, 1000, 800);
                arguments.push_back("trip/" + std::string(name));
            }
            if (folder_run) arguments = {"400x600", "trip"};
            const std::string what = "signal " + std::to_string(signal) + (folder_run ? " folder" : " files");

            const ProgramRun result = run(arguments);
            EXPECT_EQ(result.errors, "Resizing canceled!\n 0 images resized.\n") << what;
            EXPECT_EQ(result.exit_status, 1) << what;
            // The program catches the signal and exits by itself; dying from it would show the
            // signal's number here.
            EXPECT_EQ(result.signal, 0) << what;
            for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg"}) {
                EXPECT_EQ(size_of(pics / "trip" / name), std::pair(1000, 800)) << what << " " << name;
            }
            EXPECT_EQ(everything_in(pics), (std::set<std::string>{"trip", "trip/a.jpg", "trip/b.jpg", "trip/c.jpg",
                                                                  "trip/d.jpg", "trip/e.jpg", "trip/f.jpg"}))
                << what;
        }
    }
}

// A FIFO named as a target is refused without being opened: a helper that
// waits to write into it notices when anyone opens it for reading.
TEST_F(FileSafety, AFifoIsRefusedWithoutBeingOpened) {
    const fs::path fifo = pics / "pipe.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const pid_t helper = ::fork();
    ASSERT_GE(helper, 0);
    if (helper == 0) {
        // If the open fails the helper exits with 0, so only 1 means that a reader came.
        const int fd = ::open(fifo.c_str(), O_WRONLY);  // returns only once a reader opened it
        ::_exit(fd >= 0 ? 1 : 0);
    }
    const ProgramRun result = run({"-t", "pipe.jpg"});
    ::kill(helper, SIGKILL);
    int status = 0;
    ::waitpid(helper, &status, 0);
    // A helper still waiting is ended by SIGKILL and has no exit status. One that had already left
    // with 1 keeps that status, as the kill comes too late to change it.
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "the FIFO was opened";
    EXPECT_EQ(result.errors, "pipe.jpg not a valid image file: it is not a regular file\n");
    EXPECT_EQ(result.exit_status, 1);
}

}  // namespace
}  // namespace scalora
