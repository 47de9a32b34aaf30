/*
 * Opens a regular file, passes its descriptor over a Unix socket and maps the file's contents.
 * open_input() gives an owned descriptor or a cause, send_descriptor() attaches a descriptor to a
 * single byte, and receive_descriptor() wraps the one that arrives in a new owner. The sender's
 * descriptor stays open and remains its owner's to close. The view from MappedFile must not
 * outlive the object.
 */
#include "engine/worker/input_descriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scalora {

void OwnedDescriptor::reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

OpenedInput open_input(const std::string& path) {
    OpenedInput input;
    // Looked at before it is opened: opening a FIFO, even without waiting,
    // wakes the writer that waits for a reader.
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) {
        input.cause = std::strerror(errno);
        return input;
    }
    if (!S_ISREG(named.st_mode)) {
        input.cause = "it is not a regular file";
        return input;
    }
    // Should the name have become a FIFO or a terminal since the look above, O_NONBLOCK keeps the
    // open from waiting and O_NOCTTY keeps the terminal from becoming the controlling one.
    input.fd = OwnedDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!input.fd) {
        input.cause = std::strerror(errno);
        return input;
    }
    // The name may lead to another file by now, so the type is checked again on the descriptor
    // itself.
    struct stat status {};
    if (::fstat(input.fd.get(), &status) != 0) {
        input.cause = std::strerror(errno);
        input.fd.reset();
    } else if (!S_ISREG(status.st_mode)) {
        input.cause = "it is not a regular file";
        input.fd.reset();
    }
    return input;
}

bool send_descriptor(int socket, int fd) {
    // A stream socket needs at least one byte of ordinary data to carry a descriptor; the receiver
    // does not look at its value.
    char byte = 'F';
    iovec part{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
    for (;;) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that could
        // end the process.
        const ssize_t sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
        if (sent == 1) return true;
        if (sent < 0 && errno == EINTR) continue;
        return false;
    }
}

OwnedDescriptor receive_descriptor(int socket) {
    char byte = 0;
    iovec part{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got = 0;
    // The close-on-exec flag is set as the descriptor arrives, leaving no gap in which another
    // thread's fork and exec could inherit it.
    while ((got = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {}
    if (got != 1) return {};
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS &&
            header->cmsg_len == CMSG_LEN(sizeof(int))) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
            return OwnedDescriptor(fd);
        }
    }
    return {};
}

MappedFile::~MappedFile() {
    if (size_ > 0) ::munmap(data_, size_);
}

// Call it once per object, as the destructor unmaps only the mapping last recorded. The mapping
// stays valid after fd is closed.
bool MappedFile::map(int fd, std::string& cause) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        cause = std::strerror(errno);
        return false;
    }
    static const char nothing = '\0';
    // mmap refuses a length of 0, so an empty file gets a valid pointer with size_ left at 0,
    // which also tells the destructor there is nothing to unmap.
    if (status.st_size == 0) {
        data_ = const_cast<char*>(&nothing);  // an empty file is no picture, which its decoder says
        return true;
    }
    void* data = ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED) {
        cause = std::strerror(errno);
        return false;
    }
    data_ = data;
    size_ = static_cast<std::size_t>(status.st_size);
    return true;
}

}  // namespace scalora
