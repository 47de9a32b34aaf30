// Image jobs for the window: the wait for a job's result happens on a helper
// thread while the window's event loop keeps running, so the window repaints
// and Cancel or closing the window is answered while an image is worked on.
#pragma once

#include "engine/worker/job_runner.h"

#include <atomic>

namespace scalora {

class ResponsiveRunner final : public ImageJobRunner {
public:
    // `inner` does the work (the worker processes); only one thread at a time
    // ever uses it. `jobs_at_once` is how many jobs a run keeps out: one for
    // each worker, so that every core has a picture; a stop kills the ones
    // under way and drops the rest.
    ResponsiveRunner(ImageJobRunner& inner, int jobs_at_once) : inner_(inner), jobs_at_once_(jobs_at_once) {}

    JobTicket submit(ImageJob job) override { return inner_.submit(std::move(job)); }
    // Runs the window's event loop until the result is there.
    PreparedImage take_result(JobTicket ticket) override;
    int capacity() const override { return jobs_at_once_; }
    void serve_until_readable(int fd) override { inner_.serve_until_readable(fd); }
    void rest() override { inner_.rest(); }

    // Cancel or closing the window: the jobs under way are given up at once
    // (the workers' hook asks `stopping`, from the waiting thread), so that
    // no run waits for a slow picture to be done.
    void stop_jobs() { stopping_ = true; }
    // A new run's jobs are worked on again.
    void resume_jobs() { stopping_ = false; }
    bool stopping() const { return stopping_; }

private:
    ImageJobRunner& inner_;
    int jobs_at_once_;
    std::atomic<bool> stopping_{false};
};

}  // namespace scalora
