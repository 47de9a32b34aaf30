// Where image jobs run: in this process, or in worker processes that a crash
// of the image library cannot take down. Results come back in the order the
// jobs were submitted.
#pragma once

#include "engine/image_job.h"

#include <deque>

namespace scalora {

class ImageJobRunner {
public:
    virtual ~ImageJobRunner() = default;

    // Starts a job; it may run at once or wait for a free worker.
    virtual void submit(ImageJob job) = 0;
    // The result of the oldest submitted job whose result has not been taken.
    // Only called while such a job exists.
    virtual PreparedImage next_result() = 0;
    // How many jobs are worth keeping submitted at once.
    virtual int capacity() const = 0;

    PreparedImage run(ImageJob job) {
        submit(std::move(job));
        return next_result();
    }
};

// Runs each job in this process when its result is asked for.
class InProcessRunner final : public ImageJobRunner {
public:
    void submit(ImageJob job) override { waiting_.push_back(std::move(job)); }
    PreparedImage next_result() override;
    int capacity() const override { return 1; }

private:
    std::deque<ImageJob> waiting_;
};

}  // namespace scalora
