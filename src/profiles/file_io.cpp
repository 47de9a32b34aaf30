#include "profiles/file_io.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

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

// A new, empty file with a name of its own beside `file`.
int create_temporary_beside(const std::filesystem::path& file, std::filesystem::path& temporary, mode_t mode) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder_of(file) /
                    ("." + file.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" +
                     std::to_string(counter++));
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void flush_folder(const std::filesystem::path& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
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

bool is_writable_regular_file(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    // A file marked read-only is respected even by root, who could write it anyway.
    return (status.st_mode & 0222) != 0 && ::access(file.c_str(), W_OK) == 0;
}

bool replace_file_contents(const std::filesystem::path& file, std::string_view data, ContentSink* sink) {
    PosixSink posix_sink;
    if (sink == nullptr) sink = &posix_sink;

    mode_t mode = 0666;  // narrowed by the umask, like any new file
    struct stat old_status {};
    const bool replacing = ::stat(file.c_str(), &old_status) == 0;
    if (replacing) mode = old_status.st_mode & 07777;

    std::filesystem::path temporary;
    FileDescriptor fd(create_temporary_beside(file, temporary, mode));
    if (fd.get() < 0) return false;
    if (replacing) ::fchmod(fd.get(), mode);  // the umask must not narrow an existing file's bits

    const bool written = sink->write_all(fd.get(), data) && ::fsync(fd.get()) == 0;
    if (!fd.close() || !written || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    flush_folder(folder_of(file));
    return true;
}

}  // namespace scalora
