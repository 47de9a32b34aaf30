// The worker program: runs image jobs that the program sends on standard
// input, a socket that also hands it each job's picture as an open
// descriptor, and answers each on standard output, until its input ends. It
// runs under limits on memory and processor time, and in a sandbox that
// lets it open nothing (sandbox.h), so that a damaged file that sends the
// image library astray ends this process only, and reaches nothing else.
#include "engine/pipeline/prepare_image.h"
#include "engine/formats/codec_libraries.h"
#include "engine/formats/content_format.h"
#include "engine/formats/format_home.h"
#include "engine/formats/image_library.h"
#include "engine/worker/stall_watch.h"
#include "engine/worker/run_timeline.h"
#include "engine/worker/input_descriptor.h"
#include "engine/worker/worker_protocol.h"
#include "engine/worker/library_warm_up.h"
#include "worker/sandbox.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <initializer_list>
#include <malloc.h>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The limit of a job that names none: room for the largest image the program
// accepts (268 million pixels) with its rescaled copies.
constexpr rlim_t default_job_memory = rlim_t{6} << 30;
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

// A little behind the program that feeds it: with a worker on every core,
// the program's own work between pictures (taking an answer, writing its
// file, sending the next job) would otherwise wait for a core, and every
// worker that finished meanwhile with it.
constexpr int niceness_behind_the_program = 5;

void no_core_files() {
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

// /proc/self/status, opened before the sandbox shuts out every file: read
// again from its start, it tells the process as it is then.
int own_status = -1;

// The memory for data this process holds now: its heap, its writable
// mappings and its threads' stacks, as the limit on data counts them.
rlim_t data_in_use() {
    char text[4096];
    const ssize_t got = own_status >= 0 ? ::pread(own_status, text, sizeof text - 1, 0) : -1;
    if (got <= 0) return 0;
    text[got] = '\0';
    const char* line = std::strstr(text, "\nVmData:");
    unsigned long long kib = 0;
    if (line == nullptr || std::sscanf(line, "\nVmData: %llu kB", &kib) != 1) return 0;
    return static_cast<rlim_t>(kib) << 10;
}

// The stack of each thread an image library starts. glibc would give each
// the main thread's 8 MB, and the limit on data counts a stack whole,
// however little of it is touched; the HEVC decoder and libheif's tile
// threads need a small part of this (musl gives threads 128 KiB).
constexpr std::size_t thread_stack = std::size_t{1} << 20;

void small_thread_stacks() {
    pthread_attr_t defaults;
    if (::pthread_getattr_default_np(&defaults) != 0) return;
    ::pthread_attr_setstacksize(&defaults, thread_stack);
    ::pthread_setattr_default_np(&defaults);
    ::pthread_attr_destroy(&defaults);
}

// The stacks of the threads a job may start to decode: a HEIC grid's tiles
// are decoded on up to `threads` threads (or on the worker's own), and the
// HEVC decoder starts one thread of its own for each tile.
rlim_t decoding_stacks(int threads) {
    const auto tiles_at_once = static_cast<rlim_t>(std::max(threads, 1));
    return 2 * tiles_at_once * static_cast<rlim_t>(thread_stack + ::sysconf(_SC_PAGESIZE));  // with its guard page
}

// Each job may hold, for its data, what its worker holds plus the memory the
// program set aside for it and its decoding threads' stacks. The limit is on
// data rather than on address space: glibc gives each thread that allocates
// an arena of its own, which takes 64 MB of address space (128 MB while it
// is being placed) however little it holds, so a grid decoded on 15 threads
// took more address space than the job was given, while holding 60 MB.
// Only the soft limit moves, so the next job can raise it again.
void limit_memory_to(const scalora::ImageJob& job) {
    if (address_sanitizer) return;
    const rlim_t job_memory = job.memory_limit > 0 ? static_cast<rlim_t>(job.memory_limit) : default_job_memory;
    rlimit limit{};
    ::getrlimit(RLIMIT_DATA, &limit);
    limit.rlim_cur = data_in_use() + job_memory + decoding_stacks(job.decoding_threads);
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max) limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_DATA, &limit);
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
    const bool failed =
        result.status == scalora::JobStatus::load_failed || result.status == scalora::JobStatus::resize_failed;
    if (failed && errno == ENOMEM) result.status = scalora::JobStatus::too_large;
    return result;
}

// A job whose picture could not be read, or that this worker may not run.
scalora::PreparedImage failed_job(const scalora::ImageJob& job, std::string cause) {
    scalora::PreparedImage result;
    result.sequence = job.sequence;
    result.load_path = job.load_path;
    result.status = scalora::JobStatus::load_failed;
    result.cause = std::move(cause);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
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
    no_core_files();
    small_thread_stacks();
    ::setpriority(PRIO_PROCESS, 0, ::getpriority(PRIO_PROCESS, 0) + niceness_behind_the_program);
    scalora::quiet_image_library();
    // A job whose threads wait for each other forever (a decoder's thread
    // that could not start for want of memory) ends this worker as the
    // kernel ends one out of memory, so the program calls the file too
    // large rather than waiting out its time. Started before any limit, so
    // that its own thread always exists.
    scalora::StallWatch stall_watch([] { ::kill(::getpid(), SIGKILL); });
    own_status = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    const bool with_codecs = argc > 1 && argv[1] == scalora::worker_codecs_option;
    const std::string codecs_missing =
        with_codecs ? scalora::load_codec_libraries() : "the worker was started without the HEIF and JPEG XL libraries";
    scalora::warm_up_libraries();
    scalora::shut_codec_loading();
    // The timeline's file, when one is asked for, is opened by its first note.
    scalora::note_on_timeline("sandboxed");
    // Shut in before the first byte of a job is read. A worker that could
    // not be shut in runs no job: each fails, saying why.
    const std::string unsandboxed = scalora::enter_sandbox();
    stall_watch.judge_by_processor_time_alone();
    while (const auto frame = scalora::read_frame(STDIN_FILENO, scalora::largest_job_frame)) {
        auto job = scalora::decode_job(*frame);
        if (!job) return 1;
        const scalora::OwnedDescriptor file = scalora::receive_descriptor(STDIN_FILENO);
        allow_processor_time_for_one_job();
        limit_memory_to(*job);
        std::string cause = unsandboxed;
        scalora::MappedFile content;
        if (cause.empty() && !file) cause = "the worker was given no file to read";
        if (!cause.empty() || !content.map(file.get(), cause)) {
            if (!scalora::write_result_frame(STDOUT_FILENO, failed_job(*job, std::move(cause)))) return 1;
            continue;
        }
        job->input = content.bytes();
        const bool needs_codecs =
            scalora::is_codec_content(job->input) || needs_codec_libraries(*job, job->input_format);
        if (!codecs_missing.empty() && needs_codecs) {
            if (!scalora::write_result_frame(STDOUT_FILENO, failed_job(*job, codecs_missing))) return 1;
            continue;
        }
        stall_watch.job_started();
        scalora::note_on_timeline("decode", job->sequence);
        const scalora::PreparedImage result = prepare_within_limits(*job);
        scalora::note_on_timeline("decoded", job->sequence);
        stall_watch.job_ended();
        // The result names its job, so the program can check what it is given.
        if (!scalora::write_result_frame(STDOUT_FILENO, result)) return 1;
    }
    return 0;
}
