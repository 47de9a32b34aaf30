/*
 * Prepares the oldest queued job on the calling thread; the queue must not be empty.
 */
#include "engine/job_runner.h"

namespace scalora {

PreparedImage InProcessRunner::next_result() {
    ImageJob job = std::move(waiting_.front());
    waiting_.pop_front();
    return prepare_image(job);
}

}  // namespace scalora
