#include "engine/worker/stall_watch.h"

#include <ctime>
#include <dirent.h>
#include <fstream>
#include <linux/futex.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace scalora {

namespace {

// /proc's "syscall" line of a thread: the call's number and its six
// arguments in hexadecimal, or "running" when the thread is not in a call.
bool waits_forever(const std::string& task) {
    std::ifstream line("/proc/self/task/" + task + "/syscall");
    long number = -1;
    if (!(line >> number) || number != SYS_futex) return false;
    unsigned long long arguments[4] = {};
    for (unsigned long long& argument : arguments) {
        if (!(line >> std::hex >> argument)) return false;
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

}  // namespace

bool other_threads_wait_forever() {
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr) return false;
    const std::string own = std::to_string(::gettid());
    bool all_wait = true;
    int others = 0;
    while (const dirent* entry = ::readdir(tasks)) {
        const std::string task = entry->d_name;
        if (task == "." || task == ".." || task == own) continue;
        ++others;
        if (!waits_forever(task)) {
            all_wait = false;
            break;
        }
    }
    ::closedir(tasks);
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
        if (job_running_ && idle && other_threads_wait_forever()) {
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
