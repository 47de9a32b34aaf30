#include "engine/run/trash.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace scalora {

namespace fs = std::filesystem;

namespace {

std::optional<dev_t> device_of(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return status.st_dev;
}

// Creates the folder with its missing parents, the new ones private.
bool make_private_folders(const fs::path& folder) {
    std::error_code error;
    if (fs::is_directory(folder, error)) return true;
    if (!make_private_folders(folder.parent_path())) return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string home_trash() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
        return std::string(data) + "/Trash";
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return {};
    return std::string(home) + "/.local/share/Trash";
}

// The nearest folder above `existing` that is not on its file system's device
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

std::optional<TrashedOriginal> link_into(const fs::path& trash, const fs::path& file) {
    if (!make_private_folders(trash / "files") || !make_private_folders(trash / "info")) return std::nullopt;
    // The entry keeps the name where it can; the .trashinfo's name must fit
    // too, and the Path key keeps the whole original name anyway.
    std::string name = file.filename().string();
    if (name.size() > 200) name.resize(200);
    const std::string info_text =
        "[Trash Info]\nPath=" + percent_encoded(file.string()) + "\nDeletionDate=" + local_time_now() + "\n";
    for (int attempt = 1; attempt < 1000; ++attempt) {
        // The info file is made first, with O_EXCL: it reserves the name.
        const std::string entry = attempt == 1 ? name : name + "." + std::to_string(attempt);
        const fs::path info = trash / "info" / (entry + ".trashinfo");
        const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        const bool written = ::write(fd, info_text.data(), info_text.size()) == static_cast<ssize_t>(info_text.size());
        const bool closed = ::close(fd) == 0;
        const fs::path linked = trash / "files" / entry;
        if (written && closed && ::link(file.c_str(), linked.c_str()) == 0) {
            return TrashedOriginal{linked.string(), info.string()};
        }
        const bool taken = errno == EEXIST;
        ::unlink(info.c_str());
        if (!taken) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<TrashedOriginal> link_into_trash(const std::string& file) {
    std::error_code error;
    const fs::path absolute = fs::absolute(file, error).lexically_normal();
    const std::optional<dev_t> device = device_of(absolute.string());
    if (error || !device) return std::nullopt;

    const std::string home = home_trash();
    if (!home.empty() && device_of_nearest(home) == device) return link_into(home, absolute);
    const fs::path top = top_folder_of(absolute, *device);
    const fs::path trash = top / (".Trash-" + std::to_string(::getuid()));
    // A Trash there must be a folder of ours, not a link someone put there.
    struct stat status {};
    if (::lstat(trash.c_str(), &status) == 0 && (!S_ISDIR(status.st_mode) || status.st_uid != ::getuid())) {
        return std::nullopt;
    }
    return link_into(trash, absolute);
}

void take_back(const TrashedOriginal& trashed) {
    ::unlink(trashed.file.c_str());
    ::unlink(trashed.info.c_str());
}

}  // namespace scalora
