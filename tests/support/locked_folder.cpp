/*
 * Locks a folder on construction and unlocks it on destruction, if locking worked. The effective
 * user decides once between the immutable flag and permissions. That choice stays in immutable_,
 * so unlocking and the expected error text follow it.
 */
#include "support/locked_folder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scalora::testing {

namespace {

bool set_immutable(const std::filesystem::path& folder, bool on) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    // The flags are read first and one bit changed, so that the folder's other flags survive.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

}  // namespace

LockedFolder::LockedFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
    if (::geteuid() == 0) {
        immutable_ = true;
        locked_ = set_immutable(folder_, true);
    } else {
        locked_ = ::chmod(folder_.c_str(), 0555) == 0;
    }
}

LockedFolder::~LockedFolder() {
    if (!locked_) return;
    if (immutable_) {
        set_immutable(folder_, false);
    } else {
        ::chmod(folder_.c_str(), 0755);
    }
}

// An immutable folder refuses with EPERM, a missing write permission with EACCES.
std::string LockedFolder::refusal() const { return std::strerror(immutable_ ? EPERM : EACCES); }

}  // namespace scalora::testing
