// Where image jobs run: in worker processes, which a crash of the image
// library cannot take down. Nothing decodes a file in the program itself.
#pragma once

#include "engine/records/image_job.h"

#include <cstddef>
#include <cstdint>
#include <poll.h>
#include <stdexcept>
#include <string>

namespace scalora {

// Names a job that has been handed out; its result carries it back.
using JobTicket = std::uint64_t;

class ImageJobRunner {
public:
    virtual ~ImageJobRunner() = default;

    // Takes a job; it may start at once or wait for a worker and for memory.
    // The job is given a sequence number, returned as its ticket.
    virtual JobTicket submit(ImageJob job) = 0;
    // The result of the job with this ticket, which the runner then forgets,
    // also when this throws: the runner and its caller cannot fall out of step.
    virtual PreparedImage take_result(JobTicket ticket) = 0;
    // How many jobs are worth keeping submitted at once.
    virtual int capacity() const = 0;
    // A run is about to submit `count` jobs, of which `needing_codecs` read
    // or write a format of the codec libraries by their names: what they
    // need may get ready now, all at once, rather than as each job comes.
    virtual void expect_jobs(std::size_t /*count*/, std::size_t /*needing_codecs*/) {}
    // The run is over: what waits for the next one gives its memory back.
    virtual void rest() {}
    // Keeps the submitted jobs going, as a wait for a result would, until
    // `fd` becomes readable (or a little before): the program's own work on
    // a result, done meanwhile, then leaves no worker without its next job.
    virtual void serve_until_readable(int fd) {
        pollfd wait{fd, POLLIN, 0};
        ::poll(&wait, 1, 250);  // the caller looks again when it is cut short
    }

    // take_result, and a throw unless the result names this job: no image is
    // ever written with another image's picture.
    PreparedImage take_result_of(JobTicket ticket, const std::string& load_path) {
        PreparedImage result = take_result(ticket);
        if (!is_result_of(result, ticket, load_path)) throw std::runtime_error("the result of another job");
        return result;
    }

    PreparedImage run(ImageJob job) {
        const std::string load_path = job.load_path;
        const JobTicket ticket = submit(std::move(job));
        return take_result_of(ticket, load_path);
    }
};

}  // namespace scalora
