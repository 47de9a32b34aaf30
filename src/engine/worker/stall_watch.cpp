#include "engine/worker/stall_watch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace scalora {

namespace {

// The looks allocate nothing: the job they watch may have used up the memory
// it was given, and a look that failed would take a stalled job for a live one.

// /proc's "syscall" line of a thread: the call's number and its six
// arguments in hexadecimal, or "running" when the thread is not in a call.
bool waits_forever(int tasks, const char* task) {
    char path[64];
    std::snprintf(path, sizeof path, "%s/syscall", task);
    const int fd = ::openat(tasks, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char line[256];
    const ssize_t got = ::read(fd, line, sizeof line - 1);
    ::close(fd);
    if (got <= 0) return false;
    line[got] = '\0';
    char* at = line;
    char* end = nullptr;
    const long number = std::strtol(at, &end, 10);
    if (end == at || number != SYS_futex) return false;
    unsigned long long arguments[4] = {};
    for (unsigned long long& argument : arguments) {
        at = end;
        argument = std::strtoull(at, &end, 16);
        if (end == at) return false;
    }
    const unsigned long long operation = arguments[1] & FUTEX_CMD_MASK;
    const bool waits = operation == FUTEX_WAIT || operation == FUTEX_WAIT_BITSET || operation == FUTEX_LOCK_PI;
    return waits && arguments[3] == 0;  // no timeout
}

// The processor time of every thread but the calling one.
std::chrono::nanoseconds others_processor_time() {
    timespec process{}, own{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &process);
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &own);
    return std::chrono::seconds(process.tv_sec - own.tv_sec) + std::chrono::nanoseconds(process.tv_nsec - own.tv_nsec);
}

// What getdents64 fills its buffer with.
struct DirectoryEntry {
    std::uint64_t inode;
    std::int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

}  // namespace

bool other_threads_wait_forever() {
    const int tasks = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (tasks < 0) return false;
    char own[24];
    std::snprintf(own, sizeof own, "%d", static_cast<int>(::gettid()));
    bool all_wait = true;
    int others = 0;
    alignas(8) char entries[4096];
    for (long got; all_wait && (got = ::syscall(SYS_getdents64, tasks, entries, sizeof entries)) > 0;) {
        for (long at = 0; at < got && all_wait;) {
            const auto* entry = reinterpret_cast<const DirectoryEntry*>(entries + at);
            at += entry->length;
            if (entry->name[0] == '.' || std::strcmp(entry->name, own) == 0) continue;
            ++others;
            all_wait = waits_forever(tasks, entry->name);
        }
    }
    ::close(tasks);
    return all_wait && others > 0;
}

StallWatch::StallWatch(std::function<void()> on_stall, std::chrono::milliseconds interval, int looks)
    : on_stall_(std::move(on_stall)), interval_(interval), looks_(looks), thread_([this] { watch(); }) {}

StallWatch::~StallWatch() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void StallWatch::watch() {
    int stalled_looks = 0;
    std::chrono::nanoseconds last_time = others_processor_time();
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, interval_, [this] { return ending_; })) {
        // Sleeps counted rather than time measured: a worker stopped and
        // continued (Ctrl-Z) is not taken for a stalled one.
        const std::chrono::nanoseconds time = others_processor_time();
        const bool idle = time - last_time < std::chrono::milliseconds(1);
        last_time = time;
        if (job_running_ && idle && (by_time_alone_ || other_threads_wait_forever())) {
            if (++stalled_looks >= looks_) {
                stalled_looks = 0;
                on_stall_();
            }
        } else {
            stalled_looks = 0;
        }
    }
}

}  // namespace scalora
