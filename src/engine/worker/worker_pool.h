// Image jobs run in worker processes, so that a crash, a hang or a runaway
// allocation inside the image library costs one file, never the run or the
// window. Workers are started on first use with posix_spawn (safe from a
// threaded program), kept for the whole run, and replaced when one dies.
// The workers share one memory budget: a job starts only when its estimated
// need fits in what the running jobs leave, and each worker is held to the
// need of the job it runs.
#pragma once

#include "engine/worker/input_descriptor.h"
#include "engine/worker/job_memory.h"
#include "engine/worker/job_runner.h"

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace scalora {

// How a worker that gave no answer ended.
enum class WorkerEnd {
    out_of_limits,  // stopped by its limit on memory
    out_of_time,    // stopped by its limit on processor time
    crashed,        // anything else: a crash in the library, or an answer that makes no sense
};

// The wait status of a worker that ended by itself, as a WorkerEnd.
WorkerEnd worker_end_of(int wait_status);
// How it ended, in words: "the worker stopped: killed by signal 11 (Segmentation fault)".
std::string worker_end_words(int wait_status);

class WorkerPool final : public ImageJobRunner {
public:
    // `worker_program` is the worker's path; `workers` how many may run at
    // once; `memory_budget` the bytes all running jobs may need together.
    WorkerPool(std::filesystem::path worker_program, int workers, std::int64_t memory_budget = default_memory_budget());
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool() override;

    JobTicket submit(ImageJob job) override;
    PreparedImage take_result(JobTicket ticket) override;
    // Jobs enough that a run of slow pictures (a progressive JPEG takes five
    // times as long as a baseline one), or the program's own work on a
    // result, never leaves a worker without a next job.
    void serve_until_readable(int fd) override;
    // Starts a worker for each job, as many as the pool has, before the first
    // job's header is read: a worker takes milliseconds to start (more while
    // the others load their libraries), and started as each first job came,
    // the last of 15 began its first picture 40 to 60 ms into the run.
    void expect_jobs(std::size_t count, std::size_t needing_codecs) override;
    // Ends the idle workers, side by side: each keeps the heap of the largest
    // picture it worked on (hundreds of megabytes), which a window waiting
    // for its next run must not hold. The next job starts a worker again.
    void rest() override;
    int capacity() const override { return static_cast<int>(workers_.size()) * 4; }

    // How long one job may take before its worker is stopped; the job then
    // fails as too slow.
    std::chrono::seconds job_time_limit{300};

    // Told, once, with the worker program's path when it cannot be started:
    // the installation is broken, and every job then fails as a file that
    // could not be read.
    std::function<void(const std::filesystem::path& program)> on_start_failure;

    // Asked while results are awaited: when it says so, the busy workers are
    // killed and every job not finished fails at once, so that a stop never
    // waits for a picture to be done.
    std::function<bool()> stop_requested;

    // The most jobs that have run at the same time.
    int most_jobs_at_once() const { return most_jobs_at_once_; }

    // Test seams, called as a result is taken from a worker: before it is
    // read, and after it is read (nothing when the read failed or the frame
    // made no sense). They may change what was taken, or throw.
    std::function<void()> before_read;
    std::function<void(std::optional<PreparedImage>& result)> after_read;

private:
    struct Worker {
        pid_t pid = -1;
        int to_worker = -1;    // the worker's standard input: a socket, which carries the pictures' descriptors
        int from_worker = -1;  // the worker's standard output
        bool busy = false;
        bool codecs = false;  // started with libheif and libjxl loaded
        std::chrono::steady_clock::time_point started;
    };
    struct Entry {
        ImageJob job;           // its sequence number is the ticket
        std::int64_t need = 0;  // the memory it holds from the budget while it runs
        int worker = -1;        // the worker running it, once dispatched
        std::optional<PreparedImage> result;
        std::optional<DeclaredInput> input;  // what its file's header declared, to check the answer by
        OwnedDescriptor file;                // its picture, opened once, until it is handed to the worker
        bool needs_codecs = false;           // its worker must have libheif and libjxl loaded
    };

    // What a job that got no usable answer failed by, and why.
    struct JobFault {
        JobStatus status;
        std::string cause;
    };

    // False, with send_failure_ saying why, when the worker cannot be started.
    // With `codecs` it loads libheif and libjxl before it is shut in.
    bool start(Worker& worker, bool codecs);
    // Ends the worker; a busy one is killed rather than waited for.
    void stop(Worker& worker);
    // Stops a worker that closed its output without an answer, and says how it ended.
    JobFault fault_of_silent(Worker& worker);
    // False, with send_failure_ saying why, when the job did not reach a
    // worker; a worker without the codec libraries that a job needs is
    // started again with them first.
    bool send(Worker& worker, const std::string& request, int file, bool needs_codecs);
    void dispatch();
    // An idle worker for a job: one that has the codec libraries, or has
    // not, as the job needs, else any; null when all are busy.
    Worker* idle_worker_for(bool needs_codecs);
    // Takes the answers that come within a while; true when `also_fd`
    // (when one is given) became readable meanwhile.
    bool wait_for_results(int also_fd = -1);
    void take_from(Worker& worker);
    JobFault out_of_time() const;
    void finish(Worker& worker, std::optional<PreparedImage> result, std::optional<JobFault> fault);
    void release(Entry& entry);
    void abandon_all();
    void forget(JobTicket ticket);
    Entry* entry_of(JobTicket ticket);

    std::filesystem::path program_;
    std::vector<Worker> workers_;
    std::deque<Entry> entries_;  // in submission order
    std::int64_t budget_;
    std::int64_t in_use_ = 0;  // the needs of the running jobs
    JobTicket next_sequence_ = 1;
    int most_jobs_at_once_ = 0;
    bool start_failure_told_ = false;
    std::string send_failure_;  // why the last job could not be sent
};

// The result of a job that did not come back from its worker: `status` tells
// how it is reported, `cause` why.
PreparedImage failed_job(const ImageJob& job, JobStatus status, std::string cause = {});

}  // namespace scalora
