// One worker pool shared by two threads of the window (the sample preview's
// and the thumbnails'): each call holds the pool alone, as the pool needs.
#pragma once

#include "engine/worker/job_runner.h"

#include <mutex>

namespace scalora {

class LockedRunner final : public ImageJobRunner {
public:
    explicit LockedRunner(ImageJobRunner& inner) : inner_(inner) {}

    JobTicket submit(ImageJob job) override {
        const std::lock_guard<std::mutex> hold(mutex_);
        return inner_.submit(std::move(job));
    }
    PreparedImage take_result(JobTicket ticket) override {
        const std::lock_guard<std::mutex> hold(mutex_);
        return inner_.take_result(ticket);
    }
    int capacity() const override { return inner_.capacity(); }

private:
    ImageJobRunner& inner_;
    std::mutex mutex_;
};

}  // namespace scalora
