// Which folders a folder target stands for, and how many pictures each holds.
#include "engine/run/folder_tree.h"

#include "engine/run/stop_signals.h"

#include "support/other_user.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace scalora {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::write_file;

// The answers fall into three groups: `no_such_folder` for a missing path, an empty path or a
// plain file, 0 for a folder that exists but holds no picture, and otherwise the number of
// pictures lying directly inside.
TEST(CountFolderImages, CountsThePicturesOfEveryFormatDirectlyInTheFolder) {
    TempFolder folder;
    EXPECT_EQ(count_folder_images((folder / "missing").string()), no_such_folder);
    EXPECT_EQ(count_folder_images(""), no_such_folder);
    EXPECT_EQ(count_folder_images(folder.path().string()), 0);
    // Each file holds just the byte "x", so the expected 12 must come from the name endings, in
    // either case, and not from the content.
    for (const char* name : {"a.jpg", "B.JPG", "c.jpeg", "d.png", "e.gif", "f.bmp", "g.tiff", "h.ico", "i.webp",
                             "IMG_1.HEIC", "j.heif", "k.avif"}) {
        write_file(folder / name, "x");
    }
    // Near misses that must not count: another ending, an ending without its dot, a name that is
    // nothing but an ending, and a picture ending followed by another one.
    for (const char* name : {"notes.txt", "jpg", ".jpg", "photo.jpg.txt"}) write_file(folder / name, "x");
    // A folder named like a picture, with a picture inside. Counting the folder itself or looking
    // into it would each add one to the 12.
    fs::create_directories(folder / "sub.jpg");
    write_file(folder / "sub.jpg" / "l.jpg", "x");
    EXPECT_EQ(count_folder_images(folder.path().string()), 12);

    // Only pictures that are not JPEGs: a phone's export folder.
    fs::create_directories(folder / "phone");
    write_file(folder / "phone" / "IMG_0001.HEIC", "x");
    EXPECT_EQ(count_folder_images((folder / "phone").string()), 1);

    write_file(folder / "plain", "x");
    EXPECT_EQ(count_folder_images((folder / "plain").string()), no_such_folder);
}

TEST(CountFolderImages, AFolderThatCannotBeReadIsNotAnEmptyOne) {
    TempFolder folder;
    // The ordinary user must be able to pass through the outer folder, or the refusal would come
    // from there and not from `locked`.
    fs::permissions(folder.path(), fs::perms::all);
    fs::create_directory(folder / "locked");
    write_file(folder / "locked" / "a.jpg", "x");
    fs::permissions(folder / "locked", fs::perms::owner_all);  // root's alone
    const std::string locked = (folder / "locked").string();
    // Permission bits do not hold root back, so the count runs as another user. The lambda turns
    // the wanted answer into 0 and any other into 1.
    const auto count =
        testing::run_as_ordinary_user([&] { return count_folder_images(locked) == unreadable_folder ? 0 : 1; });
    // An empty result means the user could not be switched and nothing was counted, so the test is
    // skipped instead of passing.
    if (!count) GTEST_SKIP() << "needs root to switch to an ordinary user";
    EXPECT_EQ(*count, 0);
}

// Keeps the order of the walk, so that a comparison checks the order as well as which folders are
// there.
std::vector<std::string> paths_of(const std::vector<FolderToResize>& folders) {
    std::vector<std::string> paths;
    for (const FolderToResize& folder : folders) paths.push_back(folder.path);
    return paths;
}

// A photo library: years and months, the outputs of an earlier run, a link.
class FolderTree : public ::testing::Test {
protected:
    void SetUp() override {
        // `b` is made before `A`, so the order of creation differs from the name order the walk
        // must give.
        for (const char* folder : {"lib/2023/01", "lib/2023/02", "lib/2023/web_small", "lib/b", "lib/A",
                                   "lib/web_small", "lib/out", "elsewhere"}) {
            fs::create_directories(root / folder);
        }
        write_file(root / "lib" / "top.jpg", "x");
        write_file(root / "lib" / "2023" / "01" / "a.png", "x");
        write_file(root / "lib" / "2023" / "01" / "b.heic", "x");
        write_file(root / "lib" / "web_small" / "top.jpg", "x");
        write_file(root / "elsewhere" / "c.jpg", "x");
        // Following this link would add `lib/link` and a picture from outside the library.
        fs::create_directory_symlink(root / "elsewhere", root / "lib" / "link");
        // This link leads back to a folder above it, so a walk that followed links would go round
        // through `01/up/01/up`.
        fs::create_directory_symlink(root / "lib" / "2023", root / "lib" / "2023" / "01" / "up");
    }

    // Must stay declared before `lib`, whose initializer reads it.
    TempFolder root;
    std::string lib = (root / "lib").string();
};

TEST_F(FolderTree, WithoutSubfoldersOnlyTheFolderItself) {
    const std::vector<FolderToResize> folders = folders_to_resize(lib, SizeProfile{}, false);
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].path, lib);
    EXPECT_EQ(folders[0].images, 1);
}

TEST_F(FolderTree, ParentsFirstInNameOrderWithoutOutputFoldersOrLinks) {
    SizeProfile profile;
    profile.SubFolder = "web_small";
    // The slash at the end must not show up in the paths that come back.
    const std::vector<FolderToResize> folders = folders_to_resize(lib + "/", profile, true);
    EXPECT_EQ(paths_of(folders), (std::vector<std::string>{lib, lib + "/2023", lib + "/2023/01", lib + "/2023/02",
                                                           lib + "/A", lib + "/b", lib + "/out"}));
    ASSERT_EQ(folders.size(), 7u);
    EXPECT_EQ(folders[0].images, 1);
    // `2023` holds only folders, yet it is listed, with 0 pictures.
    EXPECT_EQ(folders[1].images, 0);
    EXPECT_EQ(folders[2].images, 2);
}

TEST_F(FolderTree, TheLocationOfASizeIsNotEnteredHoweverItIsSpelled) {
    SizeProfile profile;
    // The path leads to `lib/out` only once its dots are resolved, so comparing the spellings as
    // text would miss it.
    profile.Location = (root / "lib" / "." / "2023" / ".." / "out").string();
    const std::vector<std::string> paths = paths_of(folders_to_resize(lib, profile, true));
    EXPECT_EQ(std::count(paths.begin(), paths.end(), lib + "/out"), 0);
    // Without a subfolder of its own, a size's earlier outputs are any folder's.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), lib + "/web_small"), 1);
}

TEST_F(FolderTree, AnOutputSubfolderOfSeveralLevels) {
    SizeProfile profile;
    // Only the whole relative path is left out: `2023/02` goes, while its sibling `2023/01` stays.
    profile.SubFolder = "2023/02";
    const std::vector<std::string> paths = paths_of(folders_to_resize(lib, profile, true));
    EXPECT_EQ(std::count(paths.begin(), paths.end(), lib + "/2023/02"), 0);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), lib + "/2023/01"), 1);
}

// A stop signal ends the walk through a tree: the folders after it are not
// looked at. (In a child process, as the signal's note lasts.)
TEST(FolderTreeWalk, AStopSignalEndsTheWalk) {
    TempFolder root;
    // A full walk would list 101 folders: `top`, its 50 children and an `inner` in each. A result
    // of at most one therefore shows that the walk stopped.
    for (int i = 0; i < 50; ++i) fs::create_directories(root / "top" / std::to_string(i) / "inner");
    const std::string top = (root / "top").string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through `_exit`, so it neither returns into the test runner nor runs the
    // destructor of its copy of `root`.
    if (child == 0) {
        // Must come before the raise: by default SIGINT would end the child, and `WIFEXITED` below
        // would be false.
        catch_stop_signals();
        std::raise(SIGINT);
        ::_exit(folders_to_resize(top, SizeProfile{}, true).size() <= 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace scalora
