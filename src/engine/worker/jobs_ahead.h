// A list of image jobs handed to a runner a few at a time ahead of the one
// whose result is wanted, so that every worker has work while the results are
// still taken, checked and written one after another in list order.
#pragma once

#include "engine/worker/job_runner.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace scalora {

class JobsAhead {
public:
    // `jobs[i]` is the job of the list's entry i, or nothing for an entry that
    // needs none. At most `ahead` jobs (at least 1) are out at once. The
    // runner is told at once how many jobs come.
    JobsAhead(ImageJobRunner& runner, std::vector<std::optional<ImageJob>> jobs, std::size_t ahead);
    JobsAhead(const JobsAhead&) = delete;
    JobsAhead& operator=(const JobsAhead&) = delete;
    // Whatever was handed out and not taken is dropped.
    ~JobsAhead();

    // The result of entry `index`, which must have a job. Entries are asked
    // for in rising order; the results of entries passed over are dropped.
    // Throws when the runner fails or answers for another job; the entry is
    // then done with all the same, so later entries get their own results.
    PreparedImage take(std::size_t index);

    // Waits for the jobs handed out whose results were not taken and throws
    // their results away: a stopped run writes nothing more, and the runner is
    // left with no result waiting.
    void drop_the_rest();

private:
    void hand_out_up_to(std::size_t index);
    void drop_oldest();

    ImageJobRunner& runner_;
    std::vector<std::optional<ImageJob>> jobs_;
    std::size_t ahead_;
    std::size_t next_to_hand_out_ = 0;
    struct HandedOut {
        std::size_t index;  // the list's entry
        JobTicket ticket;
        std::string load_path;
    };
    std::deque<HandedOut> out_;  // results not taken, in list order
};

}  // namespace scalora
