#include "engine/worker/job_memory.h"

#include "engine/formats/declared_layout.h"
#include "engine/formats/format_home.h"
#include "engine/worker/read_in_time.h"

#include <algorithm>
#include <chrono>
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
// output. A photograph's Exif and XMP can run to megabytes.
constexpr std::int64_t copies_of_the_file = 4;

// The first bytes of a file, at most `most` of them; nothing when it
// is no regular file, cannot be read, or does not give its bytes within
// header_read_time (a slow or hung file system).
std::optional<std::string> read_prefix(const std::string& path, std::int64_t most) {
    // Only a regular file is opened here: opening a FIFO would wait for a
    // writer, or wake one. O_NONBLOCK for a FIFO put in its place meanwhile.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    return read_in_time(
        [path, most]() -> std::optional<std::string> {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            if (fd < 0) return std::nullopt;
            struct stat status {};
            std::string bytes;
            if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
                bytes.resize(static_cast<std::size_t>(std::min<std::int64_t>(status.st_size, most)));
                std::size_t got = 0;
                while (got < bytes.size()) {
                    const ssize_t part = ::read(fd, bytes.data() + got, bytes.size() - got);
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
std::optional<DeclaredLayout> read_declared_layout(const std::string& path, std::int16_t format) {
    const std::optional<std::string> first = read_prefix(path, first_header_prefix);
    if (!first) return std::nullopt;
    if (std::optional<DeclaredLayout> layout = declared_layout(*first, path, format)) return layout;
    if (static_cast<std::int64_t>(first->size()) < first_header_prefix) return std::nullopt;  // the whole file
    const std::optional<std::string> longer = read_prefix(path, header_prefix);
    if (!longer) return std::nullopt;
    return declared_layout(*longer, path, format);
}

std::int64_t pixels(ImageSize size) { return std::int64_t{size.width} * size.height; }

}  // namespace

std::optional<std::int64_t> estimated_job_memory(const ImageJob& job) { return estimate_job(job).need; }

JobEstimate estimate_job(const ImageJob& job) {
    const std::optional<DeclaredLayout> layout = read_declared_layout(job.load_path, job.input_format);
    if (!layout) return {};
    JobEstimate estimate;
    const FormatHome* home = format_home(job.input_format);
    if (home != nullptr && home->declares_decoded_sides) {
        estimate.input = DeclaredInput{layout->size, layout->orientation};
    }
    const TargetSize target = compute_target_size(layout->size, job.sizing);
    // A size the worker refuses before decoding costs it next to nothing.
    if (target.status != SizeStatus::ok || layout->size.width > largest_side || layout->size.height > largest_side) {
        estimate.need = decoder_allowance;
        return estimate;
    }
    // A picture far larger than its target may be decoded reduced.
    const ImageSize decoded =
        home != nullptr && home->decoded_size != nullptr ? home->decoded_size(layout->size, target.size) : layout->size;
    const std::int64_t source = pixels(decoded) * layout->bytes_per_pixel;
    const std::int64_t output = pixels(target.size) * layout->bytes_per_pixel;
    std::error_code error;
    const auto file_bytes = static_cast<std::int64_t>(std::filesystem::file_size(job.load_path, error));
    // Under a byte budget the decoded picture is kept, to be shaped again at smaller sides.
    const std::int64_t kept = job.output.max_bytes > 0 ? source : 0;
    estimate.need = decoder_allowance + layout->decoder_bytes + 2 * source + kept + 3 * output +
                    (error ? 0 : copies_of_the_file * file_bytes);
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
