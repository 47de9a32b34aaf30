#include "engine/worker/job_memory.h"

#include "engine/formats/content_format.h"

#include "engine/formats/declared_layout.h"
#include "engine/formats/format_home.h"
#include "engine/worker/input_descriptor.h"
#include "engine/worker/read_in_time.h"

#include <algorithm>
#include <chrono>
#include <vector>
#include <filesystem>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scalora {

namespace {

constexpr std::int64_t mebibyte = std::int64_t{1} << 20;

// The most of a file this program reads to estimate a job's need, and the
// longest it waits for those bytes. Most headers lie in the first few
// kilobytes, which are read first: a megabyte for every picture is fresh
// memory, and its faults and copies are the program's own serial work,
// which keeps the workers of a machine of many cores waiting.
constexpr std::int64_t first_header_prefix = 64 * 1024;
constexpr std::int64_t header_prefix = mebibyte;
constexpr std::chrono::milliseconds header_read_time{1000};

// The decoders' working buffers, tables and streams, whatever the image.
constexpr std::int64_t decoder_allowance = 32 * mebibyte;

// A file's bytes are held several times over: the decoder keeps its markers,
// the library makes its metadata of them, and what is kept is copied into the
// output. A photograph's Exif and XMP can run to megabytes. (The worker maps
// the file itself, which no limit on data counts.)
constexpr std::int64_t copies_of_the_file = 4;

// The first bytes of a file, at most `most` of them; nothing when it
// is no regular file, cannot be read, or does not give its bytes within
// header_read_time (a slow or hung file system).
std::optional<std::string> read_prefix(int file, std::int64_t most) {
    // The read has a descriptor of its own: it may outlive this call.
    const int fd = ::fcntl(file, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    return read_in_time(
        [fd, most]() -> std::optional<std::string> {
            struct stat status {};
            std::string bytes;
            if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
                bytes.resize(static_cast<std::size_t>(std::min<std::int64_t>(status.st_size, most)));
                std::size_t got = 0;
                while (got < bytes.size()) {
                    const ssize_t part = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
                    if (part < 0 && errno == EINTR) continue;
                    if (part <= 0) break;
                    got += static_cast<std::size_t>(part);
                }
                bytes.resize(got);
            }
            ::close(fd);
            if (bytes.empty()) return std::nullopt;
            return bytes;
        },
        header_read_time);
}

// Only the first bytes are read here, whatever the file: a header that
// lies further in is read by the worker, and the job takes an equal share.
std::optional<DeclaredLayout> read_declared_layout(int fd, const std::optional<std::string>& first,
                                                   const std::string& path, std::int16_t format) {
    if (!first) return std::nullopt;
    if (std::optional<DeclaredLayout> layout = declared_layout(*first, path, format)) return layout;
    if (static_cast<std::int64_t>(first->size()) < first_header_prefix) return std::nullopt;  // the whole file
    const std::optional<std::string> longer = read_prefix(fd, header_prefix);
    if (!longer) return std::nullopt;
    return declared_layout(*longer, path, format);
}

std::int64_t pixels(ImageSize size) { return std::int64_t{size.width} * size.height; }

}  // namespace

std::optional<std::int64_t> estimated_job_memory(const ImageJob& job) { return estimate_job(job).need; }

JobEstimate estimate_job(const ImageJob& job) {
    const OpenedInput input = open_input(job.load_path);
    if (!input.fd) return {};
    return estimate_job(job, input.fd.get());
}

JobEstimate estimate_job(const ImageJob& job, int fd) {
    JobEstimate estimate;
    const std::optional<std::string> first = read_prefix(fd, first_header_prefix);
    estimate.needs_codec_libraries =
        (first && is_codec_content(*first)) || needs_codec_libraries(job, job.input_format);
    const std::optional<DeclaredLayout> layout = read_declared_layout(fd, first, job.load_path, job.input_format);
    if (!layout) return estimate;
    const FormatHome* home = format_home(job.input_format);
    if (home != nullptr && home->declares_decoded_sides) {
        estimate.input = DeclaredInput{layout->size, layout->orientation};
    }
    std::vector<SizingRules> further_rules;
    for (const FurtherOutput& further : job.further_outputs) further_rules.push_back(further.sizing);
    const TargetSize target = largest_target_size(layout->size, job.sizing, further_rules);
    // A size the worker refuses before decoding costs it next to nothing.
    if (target.status != SizeStatus::ok || layout->size.width > largest_side || layout->size.height > largest_side) {
        estimate.need = decoder_allowance;
        return estimate;
    }
    // A picture far larger than its target may be decoded reduced. A picture
    // of several outputs is decoded for the largest, and each output but the
    // last works on a copy of it (the second of the two copies counted).
    const ImageSize decoded =
        home != nullptr && home->decoded_size != nullptr ? home->decoded_size(layout->size, target.size) : layout->size;
    const std::int64_t source = pixels(decoded) * layout->bytes_per_pixel;
    // Every output holds its pixels; a format with an encoder of its own
    // holds more for each pixel it writes.
    std::int64_t output = 0;
    std::int64_t encoder = 0;
    for (std::size_t i = 0; i <= job.further_outputs.size(); ++i) {
        const ImageJob one_job = job_of_output(job, i);
        const TargetSize one = compute_target_size(layout->size, one_job.sizing);
        output += pixels(one.size) * layout->bytes_per_pixel;
        const FormatHome* written = format_home(one_job.output.format);
        if (written != nullptr) encoder += pixels(one.size) * written->encoder_bytes_per_pixel;
    }
    // Under a byte budget the decoded picture is kept, to be shaped again at smaller sides.
    bool budgeted = job.output.max_bytes > 0;
    for (const FurtherOutput& further : job.further_outputs) budgeted = budgeted || further.output.max_bytes > 0;
    const std::int64_t kept = budgeted ? source : 0;
    struct stat status {};
    const std::int64_t file_bytes = ::fstat(fd, &status) == 0 ? static_cast<std::int64_t>(status.st_size) : 0;
    estimate.need = decoder_allowance + layout->decoder_bytes + 2 * source + kept + 3 * output + encoder +
                    copies_of_the_file * file_bytes;
    return estimate;
}

std::int64_t default_memory_budget() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page_size = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page_size <= 0) return 4096 * mebibyte;  // not known: a modest machine
    return std::int64_t{pages} * page_size / 2;
}

std::string bad_memory_limit_message(const std::string& value) {
    return "MemoryLimitMB=" + value + " in [Options] is no number of megabytes: the default limit is used";
}

std::int64_t memory_budget_from(const Settings& settings, const std::function<void(const std::string&)>& say) {
    const std::string text = settings.GetProfileString("Options", "MemoryLimitMB");
    if (text.empty()) return default_memory_budget();
    // Digits only, and few enough that megabytes still fit in bytes.
    if (text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        std::stoll(text) <= 0) {
        if (say) say(bad_memory_limit_message(text));
        return default_memory_budget();
    }
    return std::stoll(text) * mebibyte;
}

}  // namespace scalora
