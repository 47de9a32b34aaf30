// A worker whose threads all wait for one another can never finish its job,
// and uses no processor time while it waits, so its time limit never ends it.
// libde265, which decodes HEIC tiles, does that when a worker thread of its
// own could not start for want of memory: it queues its work for that thread
// and waits for it forever. The watch tells such a worker from a busy one.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace scalora {

// Whether every thread of this process but the calling one is blocked in a
// futex wait without a timeout (a mutex, a condition, a join), so that
// nothing inside the process can wake any of them. False when the threads
// cannot be looked at.
bool other_threads_wait_forever();

// Looks at the process every `interval` while a job runs, from a thread of
// its own, and calls `on_stall` (on that thread) once the other threads have
// waited forever, without using any processor time, at `looks` looks in a
// row.
class StallWatch {
public:
    StallWatch(std::function<void()> on_stall, std::chrono::milliseconds interval = std::chrono::seconds(1),
               int looks = 3);
    ~StallWatch();
    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;

    void job_started() { job_running_ = true; }
    // From now on a job whose other threads used no processor time at the
    // looks is taken as stalled, without looking at them: in the sandbox
    // they cannot be looked at, and a job there waits for no file, its
    // picture being in memory.
    void judge_by_processor_time_alone() { by_time_alone_ = true; }
    void job_ended() { job_running_ = false; }

private:
    void watch();

    std::function<void()> on_stall_;
    std::chrono::milliseconds interval_;
    int looks_;
    std::atomic<bool> job_running_{false};
    std::atomic<bool> by_time_alone_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool ending_ = false;  // guarded by mutex_
    std::thread thread_;
};

}  // namespace scalora
