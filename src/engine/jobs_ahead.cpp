#include "engine/jobs_ahead.h"

#include <algorithm>
#include <stdexcept>

namespace scalora {

JobsAhead::JobsAhead(ImageJobRunner& runner, std::vector<std::optional<ImageJob>> jobs, std::size_t ahead)
    : runner_(runner), jobs_(std::move(jobs)), ahead_(std::max<std::size_t>(1, ahead)) {}

JobsAhead::~JobsAhead() {
    try {
        drop_the_rest();
    } catch (...) {
        // A runner that fails while its leftovers are dropped has nothing more to give.
    }
}

void JobsAhead::hand_out_up_to(std::size_t index) {
    // The wanted entry always goes out; later ones while there is room.
    while (next_to_hand_out_ < jobs_.size() && (next_to_hand_out_ <= index || out_.size() < ahead_)) {
        std::optional<ImageJob>& job = jobs_[next_to_hand_out_];
        if (job) {
            runner_.submit(std::move(*job));
            job.reset();
            out_.push_back(next_to_hand_out_);
        }
        ++next_to_hand_out_;
    }
}

PreparedImage JobsAhead::take(std::size_t index) {
    while (!out_.empty() && out_.front() < index) {
        out_.pop_front();
        runner_.next_result();
    }
    hand_out_up_to(index);
    if (out_.empty() || out_.front() != index) throw std::logic_error("no job for this entry");
    out_.pop_front();
    return runner_.next_result();
}

void JobsAhead::drop_the_rest() {
    next_to_hand_out_ = jobs_.size();
    while (!out_.empty()) {
        out_.pop_front();
        runner_.next_result();
    }
}

}  // namespace scalora
