// Image jobs run in worker processes, so that a crash, a hang or a runaway
// allocation inside the image library costs one file, never the run or the
// window. Workers are started on first use with posix_spawn (safe from a
// threaded program), kept for the whole run, and replaced when one dies.
#pragma once

#include "engine/job_runner.h"

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <vector>

namespace scalora {

// How a worker that gave no answer ended.
enum class WorkerEnd {
    out_of_limits,  // stopped by its limit on memory or processor time, or after the pool's time limit
    crashed,        // anything else: a crash in the library, or an answer that makes no sense
};

// The wait status of a worker that ended by itself, as a WorkerEnd.
WorkerEnd worker_end_of(int wait_status);

class WorkerPool final : public ImageJobRunner {
public:
    // `worker_program` is the worker's path; `workers` how many may run at once.
    WorkerPool(std::filesystem::path worker_program, int workers);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool() override;

    void submit(ImageJob job) override;
    PreparedImage next_result() override;
    int capacity() const override { return static_cast<int>(workers_.size()) * 2; }

    // How long one job may take before its worker is stopped.
    std::chrono::seconds job_time_limit{300};

private:
    struct Worker {
        pid_t pid = -1;
        int to_worker = -1;    // the worker's standard input
        int from_worker = -1;  // the worker's standard output
        bool busy = false;
        std::chrono::steady_clock::time_point started;
    };
    struct Entry {
        ImageJob job;
        int worker = -1;  // the worker running it, once dispatched
        std::optional<PreparedImage> result;
    };

    bool start(Worker& worker);
    // Ends the worker; a busy one is killed rather than waited for.
    void stop(Worker& worker);
    // Stops a worker that closed its output without an answer, and says why it ended.
    WorkerEnd end_of_silent(Worker& worker);
    void dispatch();
    void wait_for_results();
    void finish(Worker& worker, std::optional<PreparedImage> result, bool timed_out);

    std::filesystem::path program_;
    std::vector<Worker> workers_;
    std::deque<Entry> entries_;  // in submission order
};

// The result of a job whose worker gave no usable answer: an image that ran
// out of the room or time it is given is too large to resize; after a crash
// the file is reported as one that could not be read.
PreparedImage failed_in_worker(WorkerEnd end);

}  // namespace scalora
