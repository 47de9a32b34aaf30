#include "engine/run/trash.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace scalora {

namespace fs = std::filesystem;

namespace {

// Owns an open folder.
class OpenFolder {
public:
    explicit OpenFolder(int fd = -1) : fd_(fd) {}
    OpenFolder(OpenFolder&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    OpenFolder& operator=(OpenFolder&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

std::string system_cause(const std::string& path) { return path + ": " + std::strerror(errno); }

// Opens the folder `name` inside `parent`, never through a link when
// `follow_link` is false, and makes it, private, when it is missing. The
// failure says why, naming `shown` (how the folder is said).
OpenFolder open_folder(int parent, const std::string& name, const std::string& shown, bool follow_link,
                       std::string& failure) {
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow_link ? 0 : O_NOFOLLOW);
    OpenFolder folder(::openat(parent, name.c_str(), flags));
    if (!folder && errno == ENOENT && (::mkdirat(parent, name.c_str(), 0700) == 0 || errno == EEXIST)) {
        folder = OpenFolder(::openat(parent, name.c_str(), flags));
    }
    if (folder) return folder;
    struct stat status {};
    if (errno == ENOTDIR && ::fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        failure = shown + (S_ISLNK(status.st_mode) ? " is a symbolic link" : " is not a folder");
    } else {
        failure = system_cause(shown);
    }
    return folder;
}

bool owned_by_user(const OpenFolder& folder) {
    struct stat status {};
    return ::fstat(folder.get(), &status) == 0 && status.st_uid == ::geteuid();
}

bool has_sticky_bit(const OpenFolder& folder) {
    struct stat status {};
    return ::fstat(folder.get(), &status) == 0 && (status.st_mode & S_ISVTX) != 0;
}

std::optional<dev_t> device_of(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return status.st_dev;
}

// Creates the folder's missing parents, the new ones private.
bool make_private_parents(const fs::path& folder) {
    std::error_code error;
    const fs::path parent = folder.parent_path();
    if (parent == folder || fs::is_directory(parent, error)) return true;
    if (!make_private_parents(parent)) return false;
    return ::mkdir(parent.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string home_trash() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
        return std::string(data) + "/Trash";
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return {};
    return std::string(home) + "/.local/share/Trash";
}

// The nearest folder above `file` that is not on its file system's device
// marks the mount point: the last one still on it.
fs::path top_folder_of(const fs::path& file, dev_t device) {
    fs::path top = file.parent_path();
    while (top.has_relative_path()) {
        const std::optional<dev_t> above = device_of(top.parent_path().string());
        if (!above || *above != device) break;
        top = top.parent_path();
    }
    return top;
}

// The folder that holds `path` or, when it does not exist yet, its nearest
// existing parent: the file system a Trash there would be on.
std::optional<dev_t> device_of_nearest(fs::path path) {
    for (;;) {
        if (const auto device = device_of(path.string())) return device;
        if (!path.has_relative_path()) return std::nullopt;
        path = path.parent_path();
    }
}

// Bytes outside the unreserved set as %XX, as the Path key wants them.
std::string percent_encoded(const std::string& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text;
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            text += static_cast<char>(c);
        } else {
            text += '%';
            text += hex[c >> 4];
            text += hex[c & 15];
        }
    }
    return text;
}

std::string local_time_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// Links `file` into the open Trash `trash` (said as `shown`), through its
// files/ and info/, which are never followed as links either.
TrashAttempt link_into(const OpenFolder& trash, const std::string& shown, const fs::path& file) {
    TrashAttempt attempt;
    const OpenFolder files = open_folder(trash.get(), "files", shown + "/files", false, attempt.failure);
    if (!files) return attempt;
    const OpenFolder infos = open_folder(trash.get(), "info", shown + "/info", false, attempt.failure);
    if (!infos) return attempt;
    // The entry keeps the name where it can; the .trashinfo's name must fit
    // too, and the Path key keeps the whole original name anyway.
    std::string name = file.filename().string();
    if (name.size() > 200) name.resize(200);
    const std::string info_text =
        "[Trash Info]\nPath=" + percent_encoded(file.string()) + "\nDeletionDate=" + local_time_now() + "\n";
    for (int tries = 1; tries < 1000; ++tries) {
        // The info file is made first, with O_EXCL: it reserves the name.
        const std::string entry = tries == 1 ? name : name + "." + std::to_string(tries);
        const std::string info = entry + ".trashinfo";
        const int fd = ::openat(infos.get(), info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            attempt.failure = system_cause(shown + "/info");
            return attempt;
        }
        const bool written = ::write(fd, info_text.data(), info_text.size()) == static_cast<ssize_t>(info_text.size());
        if (!written && errno == 0) errno = EIO;  // a short write
        if (::close(fd) != 0 || !written) {
            attempt.failure = system_cause(shown + "/info");
            ::unlinkat(infos.get(), info.c_str(), 0);
            return attempt;
        }
        // The entry that the replacement takes away, a link as much as a file.
        if (::linkat(AT_FDCWD, file.c_str(), files.get(), entry.c_str(), 0) == 0) {
            attempt.trashed = TrashedOriginal{shown + "/files/" + entry, shown + "/info/" + info};
            return attempt;
        }
        const bool taken = errno == EEXIST;
        if (!taken) attempt.failure = system_cause(shown + "/files");
        ::unlinkat(infos.get(), info.c_str(), 0);
        if (!taken) return attempt;
    }
    attempt.failure = shown + "/files: no free name";
    return attempt;
}

TrashAttempt link_into_home_trash(const std::string& trash, const fs::path& file) {
    TrashAttempt attempt;
    if (!make_private_parents(trash)) {
        attempt.failure = system_cause(fs::path(trash).parent_path().string());
        return attempt;
    }
    // The person's own Trash may be a link they made.
    const OpenFolder folder = open_folder(AT_FDCWD, trash, trash, true, attempt.failure);
    return folder ? link_into(folder, trash, file) : attempt;
}

TrashAttempt link_into_top_trash(const fs::path& top, const fs::path& file) {
    TrashAttempt attempt;
    const OpenFolder top_folder(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!top_folder) {
        attempt.failure = system_cause(top.string());
        return attempt;
    }
    const std::string uid = std::to_string(::geteuid());
    // A Trash shared by the administrator: a real folder with the sticky bit,
    // so that nobody can take another's folder in it.
    std::string not_used;
    const OpenFolder shared = open_folder(top_folder.get(), ".Trash", (top / ".Trash").string(), false, not_used);
    if (shared && has_sticky_bit(shared)) {
        const std::string shown = (top / ".Trash" / uid).string();
        const OpenFolder own = open_folder(shared.get(), uid, shown, false, not_used);
        if (own && owned_by_user(own)) return link_into(own, shown, file);
    }
    const std::string shown = (top / (".Trash-" + uid)).string();
    const OpenFolder own = open_folder(top_folder.get(), ".Trash-" + uid, shown, false, attempt.failure);
    if (!own) return attempt;
    if (!owned_by_user(own)) {
        attempt.failure = shown + " belongs to another user";
        return attempt;
    }
    return link_into(own, shown, file);
}

}  // namespace

TrashAttempt link_into_trash(const std::string& file) {
    std::error_code error;
    const fs::path absolute = fs::absolute(file, error).lexically_normal();
    // The entry itself is what goes, a link as much as a file.
    struct stat status {};
    if (error || ::lstat(absolute.c_str(), &status) != 0) return {std::nullopt, system_cause(file)};
    const dev_t device = status.st_dev;

    const std::string home = home_trash();
    if (!home.empty() && device_of_nearest(home) == device) return link_into_home_trash(home, absolute);
    return link_into_top_trash(top_folder_of(absolute, device), absolute);
}

void take_back(const TrashedOriginal& trashed) {
    ::unlink(trashed.file.c_str());
    ::unlink(trashed.info.c_str());
}

}  // namespace scalora
