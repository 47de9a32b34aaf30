// Every file a run replaces goes to the Trash first, and a Trash that is not
// the user's own is never used: the checks of the shared Trash layout on a
// file system of its own.
#include "engine_fixture.h"
#include "support/other_user.h"
#include "support/temp_folder.h"
#include "support/test_images.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scalora {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_gradient;

class ReplacedFiles : public testing::EngineTest {
protected:
    void SetUp() override {
        // A height-by-width size: each output is its input.
        core.in_batch = true;
        core.new_size.Height = 40;
        core.new_size.Width = 60;
        core.new_size.extension = "Same Format";
    }
};

// Not only an original: an earlier output, and another file in the way of
// the output, are kept in the Trash when a run replaces them.
TEST_F(ReplacedFiles, EveryFileARunReplacesGoesToTheTrash) {
    const struct {
        const char* what;
        const char* sub_folder;
        const char* extension;
        const char* replaced;  // the file in the output's place
    } cases[] = {
        {"an earlier output", "thumbs", "Same Format", "pics/thumbs/a.png"},
        {"another picture in the way", "", "bmp", "pics/a.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(temp / "pics");
        fs::remove_all(temp / "data");
        fs::create_directories(temp / "pics/thumbs");
        write_gradient(temp / "pics/a.png", 120, 80);
        write_gradient(temp / c.replaced, 30, 20);
        const std::string replaced = read_file(temp / c.replaced);
        core.new_size.SubFolder = c.sub_folder;
        core.new_size.extension = c.extension;
        EXPECT_TRUE(new_run({.replace_all = true}).resize_image(path("pics/a.png")));
        EXPECT_TRUE(frontend.messages.empty());
        EXPECT_EQ(testing::read_image_info(temp / c.replaced)->width, 60);
        EXPECT_EQ(read_file(temp / "data/Trash/files" / fs::path(c.replaced).filename()), replaced);
    }
}

// A file system mounted inside the test's folder, with pictures on it: its
// Trash is at its top, not in the test's data folder.
class TopTrash : public ReplacedFiles {
protected:
    void SetUp() override {
        ReplacedFiles::SetUp();
        fs::create_directories(disk);
        if (::mount("scalora-test", disk.c_str(), "tmpfs", 0, "size=16m") != 0) {
            GTEST_SKIP() << "needs to mount a file system";
        }
        mounted = true;
    }
    void TearDown() override {
        if (!mounted) return;
        std::system(("chattr -R -i '" + disk.string() + "' 2>/dev/null").c_str());
        ::umount2(disk.c_str(), MNT_DETACH);
    }

    fs::path disk = temp / "disk";
    bool mounted = false;
};

TEST_F(TopTrash, OnlyATrashOfTheUsersOwnTakesTheOriginal) {
    const std::string uid = std::to_string(::geteuid());
    const std::string own = ".Trash-" + uid;
    const fs::path planted = disk / "planted";  // another user's folder
    const auto give_away = [](const fs::path& path) {
        return ::lchown(path.c_str(), testing::ordinary_user, testing::ordinary_group) == 0;
    };
    const auto shared_trash = [&](mode_t mode) {
        fs::create_directory(disk / ".Trash");
        return ::chmod((disk / ".Trash").c_str(), mode) == 0;
    };
    const struct {
        const char* what;
        std::function<bool()> make;  // false: this system cannot make the case
        std::string entry;           // where the original goes, below the disk; empty: nowhere
        std::string cause;           // why not
    } cases[] = {
        {"no Trash yet", [] { return true; }, own + "/files/a.png", ""},
        {"a shared .Trash with the sticky bit", [&] { return shared_trash(01777); }, ".Trash/" + uid + "/files/a.png",
         ""},
        {"a shared .Trash without it", [&] { return shared_trash(0777); }, own + "/files/a.png", ""},
        {"a shared .Trash that is a link",
         [&] {
             fs::create_directory(planted);
             fs::create_directory_symlink(planted, disk / ".Trash");
             return ::chmod(planted.c_str(), 01777) == 0;
         },
         own + "/files/a.png", ""},
        {"the user's folder in .Trash is another's",
         [&] {
             return shared_trash(01777) && fs::create_directory(disk / ".Trash" / uid) &&
                    give_away(disk / ".Trash" / uid);
         },
         own + "/files/a.png", ""},
        {"a link planted by another user",
         [&] {
             fs::create_directory(planted);
             fs::create_directory_symlink(planted, disk / own);
             return ::chmod(planted.c_str(), 0777) == 0 && give_away(planted) && give_away(disk / own);
         },
         "", (disk / own).string() + " is a symbolic link"},
        {"a folder of another user", [&] { return fs::create_directory(disk / own) && give_away(disk / own); }, "",
         (disk / own).string() + " belongs to another user"},
        {"a plain file",
         [&] {
             testing::write_file(disk / own, "not a folder");
             return true;
         },
         "", (disk / own).string() + " is not a folder"},
        {"files/ immutable",
         [&] {
             fs::create_directories(disk / own / "files");
             return std::system(("chattr +i '" + (disk / own / "files").string() + "' 2>/dev/null").c_str()) == 0;
         },
         "", (disk / own).string() + "/files: Operation not permitted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::system(("chattr -R -i '" + disk.string() + "' 2>/dev/null").c_str());
        for (const auto& entry : fs::directory_iterator(disk)) fs::remove_all(entry.path());
        frontend.messages.clear();
        if (!c.make()) continue;
        fs::create_directories(disk / "pics");
        write_gradient(disk / "pics/a.png", 120, 80);
        const std::string original = read_file(disk / "pics/a.png");

        const bool handled = new_run({.replace_inputs = true}).resize_image(path("disk/pics/a.png"));
        if (!c.entry.empty()) {
            EXPECT_TRUE(handled);
            EXPECT_TRUE(frontend.messages.empty());
            EXPECT_EQ(read_file(disk / c.entry), original);
            EXPECT_EQ(testing::read_image_info(disk / "pics/a.png")->width, 60);
            // The folder the program makes for the user is theirs alone.
            EXPECT_EQ(fs::status(disk / fs::path(c.entry).parent_path().parent_path()).permissions(),
                      fs::perms::owner_all);
        } else {
            EXPECT_FALSE(handled);
            EXPECT_EQ(frontend.messages,
                      std::vector<std::string>{"No Trash can keep a copy of " + path("disk/pics/a.png") + ": " +
                                               c.cause + " - kept"});
            EXPECT_EQ(read_file(disk / "pics/a.png"), original);
        }
        EXPECT_FALSE(fs::exists(temp / "data/Trash/files/a.png"));
        EXPECT_TRUE(!fs::exists(planted) || fs::is_empty(planted));
    }
}

}  // namespace
}  // namespace scalora
