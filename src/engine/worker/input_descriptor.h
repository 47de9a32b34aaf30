// The picture of a job crosses to its worker as an open descriptor, passed
// over the worker's job socket: the program opens the file once (its header
// read for the memory budget comes from that descriptor), and the worker,
// which can open nothing, reads the picture from it once.
#pragma once

#include <optional>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace scalora {

// A descriptor that is closed when it goes.
class OwnedDescriptor {
public:
    OwnedDescriptor() = default;
    explicit OwnedDescriptor(int fd) : fd_(fd) {}
    OwnedDescriptor(OwnedDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    OwnedDescriptor& operator=(OwnedDescriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~OwnedDescriptor() { reset(); }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset();

private:
    int fd_ = -1;
};

// The file at `path` opened for reading, or why it cannot be read: only a
// regular file is, since a FIFO or a device might never end (it is opened
// without waiting for a writer, and closed again).
struct OpenedInput {
    OwnedDescriptor fd;
    std::string cause;  // the system's words when fd is not open
};
OpenedInput open_input(const std::string& path);

// Sends `fd` over the Unix socket as one byte with the descriptor beside
// it; false when the socket is broken.
bool send_descriptor(int socket, int fd);
// The descriptor the next byte on the socket brings; not open when the
// byte came without one or nothing came.
OwnedDescriptor receive_descriptor(int socket);

// The file open at `fd`, mapped whole and read only: its pages are read as
// the decoder reaches them, and a header that says the file is damaged
// costs none of the rest (a sparse file of gigabytes). The mapping counts
// against no limit on data. A file cut short under the worker ends it.
class MappedFile {
public:
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();
    // Maps it; false, with `cause` saying why, when it cannot be mapped.
    bool map(int fd, std::string& cause);
    std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }

private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace scalora
