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
    void stop(Worker& worker);
    void dispatch();
    void wait_for_results();
    void finish(Worker& worker, std::optional<PreparedImage> result);

    std::filesystem::path program_;
    std::vector<Worker> workers_;
    std::deque<Entry> entries_;  // in submission order
};

// The result of a job whose worker died, hung or answered with nothing
// usable: the file is reported as one that could not be read.
PreparedImage failed_in_worker();

}  // namespace scalora
