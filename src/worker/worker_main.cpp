// The worker program: runs image jobs that the program sends on standard
// input and answers each on standard output, until its input ends. It runs
// under limits on memory and processor time, so that a damaged file that
// sends the image library astray ends this process only.
#include "engine/image_job.h"
#include "engine/image_library.h"
#include "engine/worker_protocol.h"

#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Room for the largest image the program accepts (268 million pixels) with
// its rescaled copies.
constexpr rlim_t address_space_limit = rlim_t{6} << 30;
// Free memory at the top of the heap that is kept rather than returned
// between images: room for the working buffers of a large photograph.
constexpr int kept_free_heap = 256 << 20;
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

// The image library gives up quietly when an allocation fails, as if the
// file were bad; the C library's errno tells the two apart. An image that
// does not fit in the memory a worker has is too large to resize.
scalora::PreparedImage prepare_within_limits(const scalora::ImageJob& job) {
    errno = 0;
    scalora::PreparedImage result = scalora::prepare_image(job);
    const bool failed = result.status == scalora::JobStatus::load_failed ||
                        result.status == scalora::JobStatus::resize_failed;
    if (failed && errno == ENOMEM) result.status = scalora::JobStatus::too_large;
    return result;
}

}  // namespace

int main() {
    // A Ctrl-C or a hang-up reaches the whole process group: the program
    // decides when to stop, and a worker ends when its input does.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_IGN);
    // The JPEG decoder's working buffers and the bitmaps are tens of
    // megabytes (a progressive photograph of 3840x2400 needs 55 MB of
    // coefficients). Mapped and unmapped for every image, each of their pages
    // costs a fault and a clearing by the kernel, which cost about as much as
    // the decoding itself. So nothing is mapped on its own: everything comes
    // from the heap, whose free top is kept up to a limit for the next image.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, kept_free_heap);
    limit_memory();
    scalora::quiet_image_library();
    while (const auto frame = scalora::read_frame(STDIN_FILENO, scalora::largest_job_frame)) {
        const auto job = scalora::decode_job(*frame);
        if (!job) return 1;
        allow_processor_time_for_one_job();
        if (!scalora::write_result_frame(STDOUT_FILENO, prepare_within_limits(*job))) return 1;
    }
    return 0;
}
