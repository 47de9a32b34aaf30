#include "engine/worker/jobs_ahead.h"

#include "engine/formats/format_home.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace scalora {

JobsAhead::JobsAhead(ImageJobRunner& runner, std::vector<std::optional<ImageJob>> jobs, std::size_t ahead)
    : runner_(runner), jobs_(std::move(jobs)), ahead_(std::max<std::size_t>(1, ahead)) {
    std::size_t count = 0;
    std::size_t needing_codecs = 0;
    for (const std::optional<ImageJob>& job : jobs_) {
        if (!job) continue;
        ++count;
        if (needs_codec_libraries(*job, job->input_format)) ++needing_codecs;
    }
    runner_.expect_jobs(count, needing_codecs);
}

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
        // Done with before it is handed out: a runner that refuses it leaves
        // this entry without a job, never with half of one.
        std::optional<ImageJob> job = std::exchange(jobs_[next_to_hand_out_], std::nullopt);
        const std::size_t entry = next_to_hand_out_++;
        if (!job) continue;
        std::string load_path = job->load_path;
        out_.push_back({entry, runner_.submit(std::move(*job)), std::move(load_path)});
    }
}

PreparedImage JobsAhead::take(std::size_t index) {
    while (!out_.empty() && out_.front().index < index) drop_oldest();
    hand_out_up_to(index);
    if (out_.empty() || out_.front().index != index) throw std::logic_error("no job for this entry");
    // Off the list before the runner is asked, which forgets the job also
    // when it throws: the two never fall out of step.
    const HandedOut wanted = std::move(out_.front());
    out_.pop_front();
    return runner_.take_result_of(wanted.ticket, wanted.load_path);
}

void JobsAhead::drop_oldest() {
    const JobTicket ticket = out_.front().ticket;
    out_.pop_front();
    runner_.take_result(ticket);
}

void JobsAhead::drop_the_rest() {
    next_to_hand_out_ = jobs_.size();
    while (!out_.empty()) drop_oldest();
}

}  // namespace scalora
