#include "profiles/file_io.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace scalora {

namespace {

class PosixSink final : public ContentSink {
public:
    bool write_all(int fd, std::string_view data) override {
        while (!data.empty()) {
            const ssize_t written = ::write(fd, data.data(), data.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return false;
            data.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    }
};

// Owns an open descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { close(); }
    int get() const { return fd_; }
    bool close() {
        if (fd_ < 0) return true;
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0;
    }

private:
    int fd_;
};

std::filesystem::path folder_of(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

std::string base36(unsigned long value) {
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string text;
    do {
        text.insert(text.begin(), digits[value % 36]);
        value /= 36;
    } while (value != 0);
    return text;
}

// A short hidden name of its own beside `file`. Its length does not depend
// on the file's name, so a name as long as the file system allows can still
// be written.
std::filesystem::path temporary_name_beside(const std::filesystem::path& file) {
    static std::atomic<unsigned long> counter{0};
    // Appended piece by piece: gcc 12 warns (-Wrestrict) about "text" + std::string.
    std::string name = ".sc";
    name += base36(static_cast<unsigned long>(::getpid()));
    name += '-';
    name += base36(counter++);
    return folder_of(file) / name;
}

// A new, empty file with a name of its own beside `file`.
int create_temporary_beside(const std::filesystem::path& file, std::filesystem::path& temporary, mode_t mode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = temporary_name_beside(file);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Gives the nameless file behind `fd` the name `target`, which must not exist.
bool link_unnamed(int fd, const std::filesystem::path& target) {
    if (::linkat(fd, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno == EEXIST) return false;
    // Linking by the empty path needs a privilege; the descriptor's entry in
    // /proc does not.
    const std::string proc_path = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, proc_path.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

void flush_folder(const std::filesystem::path& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

// What an existing file must keep when its content is replaced.
struct Keep {
    bool replacing = false;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0666;                    // narrowed by the umask, like any new file
    std::filesystem::path file;            // the file replaced, whose attributes go over
    std::optional<FileIdentity> expected;  // what the file must still be at the rename
};

// The names of a file's extended attributes; nothing when they cannot be listed.
std::optional<std::vector<std::string>> attribute_names(const std::filesystem::path& file, int fd) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        const ssize_t size = fd >= 0 ? ::flistxattr(fd, nullptr, 0) : ::listxattr(file.c_str(), nullptr, 0);
        if (size < 0) return errno == ENOTSUP ? std::optional(std::vector<std::string>{}) : std::nullopt;
        std::string list(static_cast<std::size_t>(size), '\0');
        const ssize_t got =
            fd >= 0 ? ::flistxattr(fd, list.data(), list.size()) : ::listxattr(file.c_str(), list.data(), list.size());
        if (got < 0 && errno == ERANGE) continue;  // it grew meanwhile
        if (got < 0) return std::nullopt;
        std::vector<std::string> names;
        for (std::size_t start = 0; start < static_cast<std::size_t>(got);) {
            const std::size_t end = list.find('\0', start);
            if (end == std::string::npos || end >= static_cast<std::size_t>(got)) break;
            if (end > start) names.push_back(list.substr(start, end - start));
            start = end + 1;
        }
        return names;
    }
    return std::nullopt;
}

// Gives the new file the old one's extended attributes, its access control
// list among them, and no others: a replacement must not let anyone read
// what the old file kept from them. False when any cannot be copied.
bool copy_attributes(const std::filesystem::path& from, int to_fd) {
    const auto names = attribute_names(from, -1);
    if (!names) return false;
    for (const std::string& name : *names) {
        std::string value;
        ssize_t size = -1;
        for (int attempt = 0; attempt < 5; ++attempt) {
            size = ::getxattr(from.c_str(), name.c_str(), nullptr, 0);
            if (size < 0) break;
            value.resize(static_cast<std::size_t>(size));
            size = ::getxattr(from.c_str(), name.c_str(), value.data(), value.size());
            if (size >= 0 || errno != ERANGE) break;
        }
        if (size < 0) {
            if (errno == ENODATA) continue;  // gone meanwhile
            return false;
        }
        value.resize(static_cast<std::size_t>(size));
        if (::fsetxattr(to_fd, name.c_str(), value.data(), value.size(), 0) != 0) return false;
    }
    // A default list of the folder may have given the new file one of its own.
    const auto given = attribute_names({}, to_fd);
    if (!given) return false;
    for (const std::string& name : *given) {
        if (std::find(names->begin(), names->end(), name) != names->end()) continue;
        if (::fremovexattr(to_fd, name.c_str()) != 0 && errno != ENODATA) return false;
    }
    return true;
}

bool still_expected(const Keep& keep) { return !keep.expected || identity_of(keep.file) == keep.expected; }

// Writes the data and gives the new file the old one's owner, group and
// mode, then flushes it. False when any of it fails: a replacement that
// would loosen or lose what the old file had is no replacement.
bool fill(int fd, std::string_view data, const Keep& keep, ContentSink& sink) {
    if (!sink.write_all(fd, data)) return false;
    if (keep.replacing) {
        struct stat written {};
        if (::fstat(fd, &written) != 0) return false;
        if ((written.st_uid != keep.owner || written.st_gid != keep.group) &&
            ::fchown(fd, keep.owner, keep.group) != 0) {
            return false;
        }
        // After the owner, as a change of owner clears the set-id bits; and
        // the umask must not narrow the bits that the old file had.
        if (::fchmod(fd, keep.mode) != 0) return false;
        if (!copy_attributes(keep.file, fd)) return false;
    }
    return ::fsync(fd) == 0;
}

enum class Outcome { done, failed, unsupported, changed };

// A failure, with the system's number for why (0 when the system gave none),
// taken before anything that cleans up can change errno.
Outcome failed(int& error) {
    error = errno;
    return Outcome::failed;
}

// Fills the file; on failure `error` holds why.
bool fill_noting(int fd, std::string_view data, const Keep& keep, ContentSink& sink, int& error) {
    errno = 0;
    if (fill(fd, data, keep, sink)) return true;
    error = errno;
    return false;
}

// The new content is written into a file without a name, which only gets
// one once it is complete: an interrupted run leaves nothing behind.
Outcome replace_through_unnamed_file(const std::filesystem::path& file, std::string_view data, const Keep& keep,
                                     ContentSink& sink, int& error) {
    FileDescriptor fd(::open(folder_of(file).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, keep.mode));
    if (fd.get() < 0) {
        // A file system that cannot make such files says so in one of these ways.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == ENOENT) return Outcome::unsupported;
        return failed(error);
    }
    if (!fill_noting(fd.get(), data, keep, sink, error)) return Outcome::failed;

    if (!keep.replacing) {
        if (link_unnamed(fd.get(), file)) return Outcome::done;
        // A file that turned up meanwhile is someone else's: it is not taken.
        return errno == EEXIST ? failed(error) : Outcome::unsupported;
    }
    // A link cannot take an existing name: the file gets a short-lived name
    // first and is renamed over the old one.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path temporary = temporary_name_beside(file);
        if (link_unnamed(fd.get(), temporary)) {
            if (!still_expected(keep)) {
                ::unlink(temporary.c_str());
                return Outcome::changed;
            }
            if (::rename(temporary.c_str(), file.c_str()) == 0) return Outcome::done;
            failed(error);
            ::unlink(temporary.c_str());
            return Outcome::failed;
        }
        if (errno != EEXIST) return attempt == 0 ? Outcome::unsupported : failed(error);
    }
    return failed(error);
}

Outcome replace_through_named_file(const std::filesystem::path& file, std::string_view data, const Keep& keep,
                                   ContentSink& sink, int& error) {
    std::filesystem::path temporary;
    FileDescriptor fd(create_temporary_beside(file, temporary, keep.mode));
    if (fd.get() < 0) return failed(error);
    const bool written = fill_noting(fd.get(), data, keep, sink, error);
    const bool closed = fd.close();
    if (written && !closed) error = errno;
    if (!written || !closed) {
        ::unlink(temporary.c_str());
        return Outcome::failed;
    }
    if (!still_expected(keep)) {
        ::unlink(temporary.c_str());
        return Outcome::changed;
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        failed(error);
        ::unlink(temporary.c_str());
        return Outcome::failed;
    }
    return Outcome::done;
}

// The words for a failure to write: the system's, or ours when it gave none.
std::string failure_words(int error) {
    return error != 0 ? std::string(std::strerror(error)) : std::string("the file could not be written");
}

}  // namespace

std::optional<std::string> read_text_file(const std::filesystem::path& file, std::uintmax_t largest_size) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return std::nullopt;
    // The limit holds for what is read, so a file that grows meanwhile is caught too.
    std::string content;
    char buffer[65536];
    while (stream) {
        stream.read(buffer, sizeof buffer);
        content.append(buffer, static_cast<std::size_t>(stream.gcount()));
        if (content.size() > largest_size) return std::nullopt;
    }
    if (stream.bad()) return std::nullopt;
    return content;
}

bool is_existing_file(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool is_writable_regular_file(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    // A file marked read-only is respected even by root, who could write it anyway.
    return (status.st_mode & 0222) != 0 && ::access(file.c_str(), W_OK) == 0;
}

std::optional<FileIdentity> identity_of(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                        static_cast<std::int64_t>(status.st_size),
                        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

bool replace_file_contents(const std::filesystem::path& file, std::string_view data, ContentSink* sink) {
    return replace_file_checked(file, data, std::nullopt, sink) == ReplaceResult::done;
}

bool link_in_place_of(const std::filesystem::path& file, const std::filesystem::path& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path temporary = temporary_name_beside(name);
        if (::link(file.c_str(), temporary.c_str()) != 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        if (::rename(temporary.c_str(), name.c_str()) == 0) return true;
        ::unlink(temporary.c_str());
        return false;
    }
    return false;
}

ReplaceResult replace_file_checked(const std::filesystem::path& file, std::string_view data,
                                   const std::optional<FileIdentity>& expected, ContentSink* sink, std::string* cause) {
    PosixSink posix_sink;
    if (sink == nullptr) sink = &posix_sink;
    const auto failed_because = [cause](std::string words) {
        if (cause != nullptr) *cause = std::move(words);
        return ReplaceResult::failed;
    };

    Keep keep;
    struct stat old_status {};
    if (::stat(file.c_str(), &old_status) == 0) {
        // The rename would go round the file's own permissions: a file that
        // may not be written is not replaced either.
        if (!S_ISREG(old_status.st_mode)) return failed_because("it is not a regular file");
        if (!is_writable_regular_file(file)) return failed_because(std::strerror(EACCES));
        keep = {true, old_status.st_uid, old_status.st_gid, static_cast<mode_t>(old_status.st_mode & 07777),
                file, expected};
        if (!still_expected(keep)) return ReplaceResult::changed;
    } else if (errno != ENOENT) {
        return failed_because(std::strerror(errno));
    } else if (expected) {
        return ReplaceResult::changed;  // the file read is gone
    }

    int error = 0;
    Outcome outcome = sink->nameless_files_allowed() ? replace_through_unnamed_file(file, data, keep, *sink, error)
                                                     : Outcome::unsupported;
    if (outcome == Outcome::unsupported) outcome = replace_through_named_file(file, data, keep, *sink, error);
    if (outcome == Outcome::changed) return ReplaceResult::changed;
    if (outcome != Outcome::done) return failed_because(failure_words(error));
    flush_folder(folder_of(file));
    return ReplaceResult::done;
}

std::optional<std::string> set_modified_time(const std::filesystem::path& file, std::int64_t modified_ns) {
    constexpr std::int64_t per_second = 1'000'000'000;
    const timespec times[2] = {
        {0, UTIME_OMIT}, {static_cast<time_t>(modified_ns / per_second), static_cast<long>(modified_ns % per_second)}};
    if (::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0) return std::nullopt;
    return std::string(std::strerror(errno));
}

}  // namespace scalora
