// The worker program: runs image jobs that the program sends on standard
// input and answers each on standard output, until its input ends. It runs
// under limits on memory and processor time, so that a damaged file that
// sends the image library astray ends this process only.
#include "engine/image_job.h"
#include "engine/image_library.h"
#include "engine/worker_protocol.h"

#include <csignal>
#include <initializer_list>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Room for the largest image the program accepts (268 million pixels) with
// its rescaled copies.
constexpr rlim_t address_space_limit = rlim_t{6} << 30;
// Processor time for one job; a hang in the library uses it up and ends the worker.
constexpr rlim_t seconds_per_job = 120;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_sanitizer = true;  // its shadow memory needs a vast address space
#else
constexpr bool address_sanitizer = false;
#endif

void limit_memory() {
    const rlimit no_core_files{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core_files);
    if (address_sanitizer) return;
    const rlimit memory{address_space_limit, address_space_limit};
    ::setrlimit(RLIMIT_AS, &memory);
}

// The limit counts the process's whole life, so it is moved on before each job.
void allow_processor_time_for_one_job() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    rlimit limit{};
    ::getrlimit(RLIMIT_CPU, &limit);
    limit.rlim_cur = static_cast<rlim_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1 + seconds_per_job;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max) limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_CPU, &limit);
}

}  // namespace

int main() {
    // A Ctrl-C or a hang-up reaches the whole process group: the program
    // decides when to stop, and a worker ends when its input does.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_IGN);
    // The JPEG decoder's working buffers are tens of megabytes: served from
    // the heap and kept, instead of mapped and unmapped for every image, they
    // cost no page faults after the first image.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    limit_memory();
    scalora::quiet_image_library();
    while (const auto frame = scalora::read_frame(STDIN_FILENO, scalora::largest_job_frame)) {
        const auto job = scalora::decode_job(*frame);
        if (!job) return 1;
        allow_processor_time_for_one_job();
        if (!scalora::write_frame(STDOUT_FILENO, scalora::encode_result(scalora::prepare_image(*job)))) return 1;
    }
    return 0;
}
