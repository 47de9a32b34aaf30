// Replacing a file's contents: nothing half-written, nothing left behind,
// nothing loosened, and nothing written that its permissions forbid.
#include "profiles/file_io.h"

#include "support/other_user.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace scalora {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempFolder;
using testing::write_file;

// A set makes comparisons independent of the order in which the folder is listed. Names that start
// with a dot are included, so hidden temporary files are seen too.
std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

struct stat status_of(const fs::path& file) {
    // Zeroed first, so that a failed stat gives zeros and not leftover memory.
    struct stat status {};
    ::stat(file.c_str(), &status);
    return status;
}

// Writes as the program does, but can be told to write through a named
// temporary file, to fail, and to look at the folder while it writes.
class WatchingSink final : public ContentSink {
public:
    // The folder must be the one that holds the target file, because the temporary file is looked
    // for there. The two switches are independent: nameless is the answer given to the writer, and
    // fail makes each write report failure.
    WatchingSink(fs::path folder, bool nameless, bool fail)
        : folder_(std::move(folder)), nameless_(nameless), fail_(fail) {}

    // The listing is taken before any byte is written, while the new file is already open, so it
    // shows what an interrupted write would leave. A failing sink lists the folder too but writes
    // nothing. A short write counts as a failure and is not continued, which is enough for the few
    // bytes written here.
    bool write_all(int fd, std::string_view data) override {
        names_while_writing = names_in(folder_);
        if (fail_) return false;
        return ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
    }
    bool nameless_files_allowed() override { return nameless_; }

    // Each write replaces this set, so it describes the latest one. It stays empty if the sink was
    // never asked to write.
    std::set<std::string> names_while_writing;

private:
    fs::path folder_;
    bool nameless_;
    bool fail_;
};

// Both ways of writing: a nameless file where the file system has them, a
// short hidden name where it has not.
class ReplaceFileContents : public ::testing::TestWithParam<bool> {
protected:
    bool nameless() const { return GetParam(); }
    // The fixture is built anew for each test and each parameter, so no test sees files of
    // another.
    TempFolder folder;
};

// Each TEST_P below runs twice, and the lambda puts the way of writing into the test's name, so a
// failure tells which one broke.
INSTANTIATE_TEST_SUITE_P(WritingWays, ReplaceFileContents, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "nameless" : "named"; });

TEST_P(ReplaceFileContents, TheNewFileHasNoOrAShortNameUntilItIsComplete) {
    write_file(folder / "a.jpg", "old");
    WatchingSink sink(folder.path(), nameless(), false);
    ASSERT_TRUE(replace_file_contents(folder / "a.jpg", "new", &sink));
    EXPECT_EQ(read_file(folder / "a.jpg"), "new");
    EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"a.jpg"});
    if (nameless()) {
        // An interrupted write leaves nothing with a name behind.
        EXPECT_EQ(sink.names_while_writing, std::set<std::string>{"a.jpg"});
    } else {
        // The two names are the old a.jpg, still in place during the write, and the temporary
        // file.
        ASSERT_EQ(sink.names_while_writing.size(), 2u);
        for (const std::string& name : sink.names_while_writing) {
            if (name == "a.jpg") continue;
            EXPECT_EQ(name.front(), '.');
            EXPECT_LE(name.size(), 16u) << name;
        }
    }
}

// The failure is tried on a file that exists and on one that does not. The final listing shows
// that b.jpg was not created and that no temporary name stayed behind.
TEST_P(ReplaceFileContents, AFailedWriteLeavesTheOldFileAndNothingElse) {
    write_file(folder / "a.jpg", "old");
    WatchingSink sink(folder.path(), nameless(), true);
    EXPECT_FALSE(replace_file_contents(folder / "a.jpg", "new", &sink));
    EXPECT_FALSE(replace_file_contents(folder / "b.jpg", "new", &sink));
    EXPECT_EQ(read_file(folder / "a.jpg"), "old");
    EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"a.jpg"});
}

TEST_P(ReplaceFileContents, ANameAsLongAsTheFileSystemTakesCanBeWritten) {
    // 255 bytes is the usual limit for one file name on Linux. A temporary name made by adding to
    // this one would be too long, so the short name must not depend on the target's length. The
    // first call creates the file and the second replaces it.
    const std::string longest(255, 'n');
    WatchingSink sink(folder.path(), nameless(), false);
    ASSERT_TRUE(replace_file_contents(folder / longest, "first", &sink));
    ASSERT_TRUE(replace_file_contents(folder / longest, "second", &sink));
    EXPECT_EQ(read_file(folder / longest), "second");
    EXPECT_EQ(names_in(folder.path()), std::set<std::string>{longest});
}

TEST_P(ReplaceFileContents, AFileWithoutAnyWriteBitIsNotReplacedEvenByRoot) {
    // The modes are 0400, 0444 and 0500. Root can open such files for writing regardless, so the
    // refusal has to come from looking at the mode bits and not from a failed open.
    for (const fs::perms mode :
         {fs::perms::owner_read, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
          fs::perms::owner_exec | fs::perms::owner_read}) {
        write_file(folder / "ro.jpg", "old");
        fs::permissions(folder / "ro.jpg", mode);
        WatchingSink sink(folder.path(), nameless(), false);
        EXPECT_FALSE(replace_file_contents(folder / "ro.jpg", "new", &sink));
        EXPECT_EQ(read_file(folder / "ro.jpg"), "old");
        EXPECT_EQ(fs::status(folder / "ro.jpg").permissions(), mode);
        EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"ro.jpg"});
        // Removed rather than written over in the next round, because an ordinary user could not
        // open the read-only file for writing.
        fs::remove(folder / "ro.jpg");
    }
}

TEST_P(ReplaceFileContents, AReplacedFileKeepsItsOwnerGroupAndMode) {
    if (!testing::running_as_root()) GTEST_SKIP() << "only root can give files to other users";
    struct Case {
        uid_t owner;
        gid_t group;
        mode_t mode;
    };
    const Case cases[] = {
        {testing::ordinary_user, testing::ordinary_group, 0640},
        {0, testing::ordinary_group, 0664},
        {testing::ordinary_user, 0, 0600},
        {testing::ordinary_user, testing::ordinary_group, 02755},  // set-group-id survives the change of owner
        {0, 0, 0606},
    };
    for (const Case& c : cases) {
        const fs::path file = folder / "theirs.jpg";
        write_file(file, "old");
        // The owner is set before the mode because chown can clear the set-group-id bit. In the
        // other order, the 02755 case could start out as 0755 and test nothing special.
        ASSERT_EQ(::chown(file.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        WatchingSink sink(folder.path(), nameless(), false);
        ASSERT_TRUE(replace_file_contents(file, "new", &sink)) << std::oct << c.mode;
        const struct stat after = status_of(file);
        EXPECT_EQ(after.st_uid, c.owner);
        EXPECT_EQ(after.st_gid, c.group);
        // The mask 07777 drops the file type but keeps the set-id and sticky bits along with the
        // nine permission bits, so a lost 02000 is noticed.
        EXPECT_EQ(after.st_mode & 07777, c.mode) << std::oct << c.mode;
        EXPECT_EQ(read_file(file), "new");
        fs::remove(file);
    }
}

// An ordinary user who may rename in the folder but may not write the file,
// or may write it but cannot give the new file its owner: both keep the
// old file as it was.
TEST_P(ReplaceFileContents, AnOrdinaryUserDoesNotReplaceWhatTheyMayNotOwnOrWrite) {
    const fs::path shared = folder / "shared";
    fs::create_directory(shared);
    // The outer folder is opened up as well, since a user needs search permission on each folder
    // of a path to reach a file in it.
    fs::permissions(folder.path(), fs::perms::all);
    fs::permissions(shared, fs::perms::all);  // anyone may make and rename files here
    struct Case {
        const char* name;
        mode_t mode;
    };
    const Case cases[] = {
        {"read-only.jpg", 0644},  // root's, not writable by others
        {"writable.jpg", 0666},   // root's, writable by anyone, but its owner cannot be kept
    };
    for (const Case& c : cases) {
        write_file(shared / c.name, "old");
        ::chmod((shared / c.name).c_str(), c.mode);
    }
    const bool allow_nameless = nameless();
    const auto outcome = testing::run_as_ordinary_user([&] {
        // The callback hands back one number, so the refusals are counted, and 2 means that both
        // files were refused.
        int refused = 0;
        for (const Case& c : cases) {
            WatchingSink sink(shared, allow_nameless, false);
            if (!replace_file_contents(shared / c.name, "new", &sink)) ++refused;
        }
        return refused;
    });
    // No result means that the switch of user did not happen, which is different from a count of
    // zero.
    if (!outcome) GTEST_SKIP() << "needs root to switch to an ordinary user";
    EXPECT_EQ(*outcome, 2);
    // Contents and owner are both checked: a replacement that went through under the ordinary user
    // would show new text, another owner, or both.
    for (const Case& c : cases) {
        EXPECT_EQ(read_file(shared / c.name), "old") << c.name;
        EXPECT_EQ(status_of(shared / c.name).st_uid, 0u) << c.name;
    }
    EXPECT_EQ(names_in(shared), (std::set<std::string>{"read-only.jpg", "writable.jpg"}));
}

TEST_P(ReplaceFileContents, ANewFileGetsTheUsualModeAndAnOrdinaryUsersOwnFileIsReplaced) {
    // The mode of a new file depends on the umask, which belongs to the whole process, so a known
    // one is set for this write and the old one put back. With 022, the usual 0666 becomes 0644.
    const mode_t old_umask = ::umask(022);
    WatchingSink sink(folder.path(), nameless(), false);
    ASSERT_TRUE(replace_file_contents(folder / "new.jpg", "new", &sink));
    ::umask(old_umask);
    EXPECT_EQ(status_of(folder / "new.jpg").st_mode & 07777, 0644u);

    const fs::path shared = folder / "shared";
    fs::create_directory(shared);
    fs::permissions(folder.path(), fs::perms::all);
    fs::permissions(shared, fs::perms::all);
    write_file(shared / "mine.jpg", "old");
    ::chown((shared / "mine.jpg").c_str(), testing::ordinary_user, testing::ordinary_group);
    ::chmod((shared / "mine.jpg").c_str(), 0600);
    const bool allow_nameless = nameless();
    const auto outcome = testing::run_as_ordinary_user([&] {
        WatchingSink own_sink(shared, allow_nameless, false);
        // Success is turned into 0, the value expected below.
        return replace_file_contents(shared / "mine.jpg", "new", &own_sink) ? 0 : 1;
    });
    if (!outcome) GTEST_SKIP() << "needs root to switch to an ordinary user";
    EXPECT_EQ(*outcome, 0);
    EXPECT_EQ(read_file(shared / "mine.jpg"), "new");
    EXPECT_EQ(status_of(shared / "mine.jpg").st_uid, testing::ordinary_user);
    // 0600 is the old file's own mode. The 0644 of a new file here would mean that the mode had
    // not been carried over.
    EXPECT_EQ(status_of(shared / "mine.jpg").st_mode & 07777, 0600u);
}

}  // namespace
}  // namespace scalora
