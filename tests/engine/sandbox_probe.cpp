// Enters the worker's sandbox as a worker does, then tries what a decoder
// led astray might: "open" exits 0 when no way of opening a file worked;
// "exec" and "connect" should never return.
#include "worker/sandbox.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string action = argv[1];
    const std::string failure = scalora::enter_sandbox();
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 3;
    }
    if (action == "open") {
        const int by_path = ::open("/etc/hostname", O_RDONLY);
        const int beside = ::openat(AT_FDCWD, "sandbox-probe-file", O_WRONLY | O_CREAT, 0600);
        std::FILE* stream = std::fopen("/proc/self/status", "r");
        return by_path < 0 && beside < 0 && stream == nullptr ? 0 : 1;
    }
    if (action == "exec") {
        char* args[] = {const_cast<char*>("/bin/true"), nullptr};
        ::execv("/bin/true", args);
        return 4;
    }
    if (action == "connect") {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ::connect(0, reinterpret_cast<sockaddr*>(&address), sizeof address);
        return 5;
    }
    return 2;
}
