/*
 * Turns image jobs and their results into bytes and back, and moves those bytes over the
 * descriptors that join the pool to its workers. A job is encoded into one string, which travels
 * as a frame: an eight-byte length, then that many bytes. A result travels as a frame too, but its
 * ten-number header, texts and image are gathered from where they lie and read straight into the
 * result's own strings, under a deadline and a stop check. Nothing in the bytes names a field, so
 * writer and reader must go through the same fields in the same order. Numbers are in the
 * machine's own byte order, so both ends must run on the same kind of machine.
 */
#include "engine/worker/worker_protocol.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>

namespace scalora {

namespace {

// Builds a message by appending. A number takes eight bytes whatever its source type was, and a
// text is its length as such a number followed by its bytes, so "png" takes 8 + 3 = 11 bytes.
class Writer {
public:
    void number(std::int64_t value) { bytes_.append(reinterpret_cast<const char*>(&value), sizeof value); }
    void text(std::string_view value) {
        number(static_cast<std::int64_t>(value.size()));
        bytes_.append(value);
    }
    std::string take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// Takes values off the front of a view in the order Writer put them there. It does not own the
// bytes, so the buffer behind the view must outlive it. After a failed read the position and the
// target may already have changed, so callers give up the whole message rather than try another
// field.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool number(std::int64_t& value) {
        if (bytes_.size() < sizeof value) return false;
        std::memcpy(&value, bytes_.data(), sizeof value);
        bytes_.remove_prefix(sizeof value);
        return true;
    }
    template <typename Int>
    bool number_as(Int& value) {
        std::int64_t wide = 0;
        if (!number(wide)) return false;
        // Narrows first, then compares with the wide number to see whether anything was lost. For
        // a 32-bit int, 4294967297 narrows to 1, which differs from the wide value, so the read
        // fails; the target has been overwritten by then.
        value = static_cast<Int>(wide);
        return static_cast<std::int64_t>(value) == wide;
    }
    bool text(std::string& value) {
        std::int64_t size = 0;
        // The length is held against the bytes that remain before anything is allocated, so a
        // wrong length cannot ask for more memory than the message itself takes. A length of 5
        // with 3 bytes left fails here.
        if (!number(size) || size < 0 || static_cast<std::uint64_t>(size) > bytes_.size()) return false;
        value.assign(bytes_.substr(0, static_cast<std::size_t>(size)));
        bytes_.remove_prefix(static_cast<std::size_t>(size));
        return true;
    }
    bool done() const { return bytes_.empty(); }

private:
    std::string_view bytes_;
};

// One write may take only part of the data when the pipe or socket is full, so this goes on from
// where the last call stopped. A size of zero succeeds without a call.
bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        // Zero bytes written counts as failure as well, since trying again without progress could
        // loop forever.
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Writes every byte of `parts`, in order, with as few calls as the pipe allows.
bool write_all(int fd, iovec* parts, std::size_t count) {
    // Uses up `parts` as it goes: the array's pointers and lengths are changed, though not the
    // data they point to, so a caller cannot use the array again afterwards.
    while (count > 0) {
        const ssize_t written = ::writev(fd, parts, static_cast<int>(count));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        auto left = static_cast<std::size_t>(written);
        // Steps over the parts that went out whole. With parts of 8, 80 and 20 bytes and 90
        // written, `left` goes from 90 to 82 to 2, and the third part resumes 2 bytes in with 18
        // to go. The comparison includes equality so that empty parts, such as a missing cause,
        // are passed too; a last call with nothing but empty parts would write zero and look like
        // a failure.
        while (count > 0 && left >= parts->iov_len) {
            left -= parts->iov_len;
            ++parts;
            --count;
        }
        // Once the last part is done, `parts` points past the end of the array and must not be
        // touched.
        if (count > 0) {
            parts->iov_base = static_cast<char*>(parts->iov_base) + left;
            parts->iov_len -= left;
        }
    }
    return true;
}

// Waits until `fd` has bytes to read or its writer is gone; false when the
// wait's deadline passes or its stop is asked for first.
bool wait_for_bytes(int fd, const AnswerWait& wait) {
    // The longest a single poll lasts, and so about how long a stop request that comes without a
    // signal can go unnoticed.
    constexpr auto slice = std::chrono::milliseconds(100);
    for (;;) {
        if (wait.stop && wait.stop()) return false;
        const auto now = std::chrono::steady_clock::now();
        if (now >= wait.deadline) return false;
        // Rounded up, because 0.3 ms cut down to 0 would make poll return at once and this loop
        // spin until the deadline. With 250 ms left and nothing arriving, the polls last about
        // 100, 100 and 50 ms.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(wait.deadline - now);
        pollfd ready{fd, POLLIN, 0};
        // A signal cuts the poll short (whatever SA_RESTART says), so a stop
        // signal is seen at once.
        const int polled =
            ::poll(&ready, 1, static_cast<int>(std::min<std::chrono::milliseconds>(left, slice).count()));
        // A hang-up or an error on the descriptor also counts as ready; the read that follows then
        // reports it.
        if (polled > 0) return true;
        // A slice that ran out or a signal leads back to the top, where the stop and the deadline
        // are looked at again.
        if (polled < 0 && errno != EINTR) return false;
    }
}

// Fills exactly `size` bytes or fails. With a `wait`, the deadline is a fixed point in time
// checked before each read, so a sender that trickles bytes gains no time by it; without one, a
// read blocks until bytes come or the writer is gone.
bool read_all(int fd, char* data, std::size_t size, const AnswerWait* wait = nullptr) {
    while (size > 0) {
        if (wait != nullptr && !wait_for_bytes(fd, *wait)) return false;
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR) continue;
        // Zero means the writer closed its end before the full size arrived. What was read so far
        // stays in the buffer, and callers drop it.
        if (got <= 0) return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// The output options, written and read in this one place.
void write_output_options(Writer& out, const OutputOptions& options) {
    out.text(options.extension);
    out.number(options.format);
    out.number(options.quality);
    out.number(static_cast<std::int64_t>(options.lossless));
    out.number(options.max_bytes);
    out.number(options.progressive ? 1 : 0);
    out.number(static_cast<std::int64_t>(options.chroma_subsampling));
    out.text(options.filter);
    out.text(options.sharpen);
    out.number(options.enlarge ? 1 : 0);
    out.number(static_cast<std::int64_t>(options.metadata));
    out.number(static_cast<std::int64_t>(options.fit));
    out.number(static_cast<std::int64_t>(options.gravity));
    out.number(options.background.rgb);
    out.number(options.background.transparent ? 1 : 0);
}

// An enumeration's value from its number, which must lie within `last`.
template <typename Enum>
bool enum_of(std::int64_t number, Enum last, Enum& value) {
    // Works for enumerations whose values run from 0 to `last` without gaps, as any number in that
    // range is accepted.
    if (number < 0 || number > static_cast<std::int64_t>(last)) return false;
    value = static_cast<Enum>(number);
    return true;
}

bool read_output_options(Reader& in, OutputOptions& options) {
    std::int64_t lossless = 0;
    std::int64_t progressive = 0;
    std::int64_t chroma = 0;
    std::int64_t enlarge = 0;
    std::int64_t metadata = 0;
    std::int64_t fit = 0;
    std::int64_t gravity = 0;
    std::int64_t transparent = 0;
    // Must follow the order of write_output_options field by field; the chain stops at the first
    // field that fails. Enumerations and flags go into plain numbers first, so that no enumeration
    // is set from a number before its range is checked.
    const bool whole = in.text(options.extension) && in.number_as(options.format) && in.number_as(options.quality) &&
                       in.number(lossless) && in.number(options.max_bytes) && in.number(progressive) &&
                       in.number(chroma) && in.text(options.filter) && in.text(options.sharpen) && in.number(enlarge) &&
                       in.number(metadata) && in.number(fit) && in.number(gravity) &&
                       in.number_as(options.background.rgb) && in.number(transparent);
    // The enumerators named here are the upper bounds. A value numbered above one of them is
    // refused until the bound is moved along with the enumeration.
    if (!whole || !enum_of(lossless, Lossless::like_animated_input, options.lossless) ||
        !enum_of(chroma, ChromaSubsampling::half_both, options.chroma_subsampling) ||
        !enum_of(metadata, MetadataMode::none, options.metadata) || !enum_of(fit, FitChoice::pad, options.fit) ||
        !enum_of(gravity, GravityChoice::attention, options.gravity)) {
        return false;
    }
    options.progressive = progressive != 0;
    options.enlarge = enlarge != 0;
    options.background.transparent = transparent != 0;
    return true;
}

// One output of a job: its sizing rules, whether it shrinks in steps, and
// its options; the job's own and each further one are framed alike.
void write_output(Writer& out, const SizingRules& sizing, bool multi_step, const OutputOptions& output) {
    out.number(sizing.Width);
    out.number(sizing.Height);
    out.number(sizing.MaxSize);
    out.number(sizing.percentage);
    out.number(multi_step ? 1 : 0);
    write_output_options(out, output);
}

bool read_output(Reader& in, SizingRules& sizing, bool& multi_step, OutputOptions& output) {
    std::int64_t steps = 0;
    if (!(in.number_as(sizing.Width) && in.number_as(sizing.Height) && in.number_as(sizing.MaxSize) &&
          in.number_as(sizing.percentage) && in.number(steps) && read_output_options(in, output))) {
        return false;
    }
    // Any number but 0 counts as true, here and for the flags among the output options.
    multi_step = steps != 0;
    return true;
}

// The most further outputs a job may carry: every size of the settings.
constexpr std::int64_t most_further_outputs = 99;

// A job's further outputs follow its fixed fields only when it has any, so
// that a job of one output is framed as it always was.
void write_further_outputs(Writer& out, const std::vector<FurtherOutput>& outputs) {
    // Not even a count of 0 is written. The reader tells a job of one output by the message ending
    // here, so these outputs have to stay the last thing in a job.
    if (outputs.empty()) return;
    out.number(static_cast<std::int64_t>(outputs.size()));
    for (const FurtherOutput& further : outputs) write_output(out, further.sizing, further.multi_step, further.output);
}

bool read_further_outputs(Reader& in, std::vector<FurtherOutput>& outputs) {
    if (in.done()) return true;
    std::int64_t count = 0;
    // A count of 0 is refused, since the writer leaves the count out in that case. The upper bound
    // is checked before the resize, so a wrong count cannot make the vector huge.
    if (!in.number(count) || count < 1 || count > most_further_outputs) return false;
    outputs.resize(static_cast<std::size_t>(count));
    for (FurtherOutput& further : outputs) {
        if (!read_output(in, further.sizing, further.multi_step, further.output)) return false;
    }
    return true;
}

// The status of a number, or nothing for a number that names none. Every
// value is listed, so the compiler points here when one is added.
std::optional<JobStatus> job_status_of_number(std::int64_t number) {
    // Checked before the cast to int, which would otherwise drop the high bits: 4294967296 would
    // become 0 and could pass for a status it does not name.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return std::nullopt;
    const auto status = static_cast<JobStatus>(static_cast<int>(number));
    switch (status) {
        case JobStatus::ok:
        case JobStatus::load_failed:
        case JobStatus::not_an_image:
        case JobStatus::too_large:
        case JobStatus::bad_parameters:
        case JobStatus::resize_failed:
        case JobStatus::encode_failed:
        case JobStatus::too_slow:
        case JobStatus::worker_failed: return status;
    }
    return std::nullopt;
}

}  // namespace

// Gives the payload without its length, which write_frame adds. The pool sets the sequence and the
// memory limit in submit, before dispatch encodes the job.
std::string encode_job(const ImageJob& job) {
    Writer out;
    out.number(static_cast<std::int64_t>(job.sequence));
    out.text(job.load_path);
    out.number(job.input_format);
    write_output(out, job.sizing, job.multi_step, job.output);
    out.number(job.memory_limit);
    out.number(job.decoding_threads);
    write_further_outputs(out, job.further_outputs);
    return out.take();
}

std::optional<ImageJob> decode_job(std::string_view bytes) {
    Reader in(bytes);
    ImageJob job;
    // Besides reading each field, this demands that nothing is left over, so a message with stray
    // bytes at its end is refused as a whole.
    const bool whole = in.number_as(job.sequence) && in.text(job.load_path) && in.number_as(job.input_format) &&
                       read_output(in, job.sizing, job.multi_step, job.output) && in.number(job.memory_limit) &&
                       in.number_as(job.decoding_threads) && read_further_outputs(in, job.further_outputs) && in.done();
    if (!whole) return std::nullopt;
    return job;
}

namespace {

// A result frame is its fixed fields, ending with the lengths of the input
// path, of the texts that say why it failed or lost its metadata, and of the
// encoded image; then the path, the two texts and the encoded image. The
// image is large, so it is written and read where it lies rather than
// copied into and out of a frame.
constexpr std::size_t result_header_size = 10 * sizeof(std::int64_t);

// These ten numbers must agree in count with result_header_size and in order with
// decode_result_header. The further results are not mentioned here, not even their number; each
// goes out in a frame of its own.
std::string result_header(const PreparedImage& result) {
    Writer out;
    out.number(static_cast<std::int64_t>(result.sequence));
    out.number(static_cast<std::int64_t>(result.status));
    out.number(result.image_size.width);
    out.number(result.image_size.height);
    out.number(result.target_size.width);
    out.number(result.target_size.height);
    out.number(static_cast<std::int64_t>(result.load_path.size()));
    out.number(static_cast<std::int64_t>(result.cause.size()));
    out.number(static_cast<std::int64_t>(result.metadata_lost.size()));
    out.number(static_cast<std::int64_t>(result.encoded.size()));
    return out.take();
}

// The result's fixed fields and the lengths its path, texts and encoded
// image must have; nothing when a field is out of range.
struct ResultHeader {
    // Holds the numbers at first; its texts and image stay empty until the caller has checked the
    // lengths below against the frame.
    PreparedImage result;
    std::uint64_t path_size = 0;
    std::uint64_t cause_size = 0;
    std::uint64_t metadata_lost_size = 0;
    std::uint64_t encoded_size = 0;
    // What comes between the header and the encoded image.
    std::uint64_t texts_size() const { return path_size + cause_size + metadata_lost_size; }
};

// A length of a path or a text: as long as a job may be at most.
bool is_text_length(std::int64_t size) { return size >= 0 && size <= static_cast<std::int64_t>(largest_job_frame); }

std::optional<ResultHeader> decode_result_header(std::string_view bytes) {
    Reader in(bytes);
    ResultHeader header;
    PreparedImage& result = header.result;
    std::int64_t status = 0;
    std::int64_t path_size = 0;
    std::int64_t cause_size = 0;
    std::int64_t metadata_lost_size = 0;
    std::int64_t encoded_size = 0;
    const bool whole = in.number_as(result.sequence) && in.number(status) && in.number_as(result.image_size.width) &&
                       in.number_as(result.image_size.height) && in.number_as(result.target_size.width) &&
                       in.number_as(result.target_size.height) && in.number(path_size) && in.number(cause_size) &&
                       in.number(metadata_lost_size) && in.number(encoded_size) && in.done();
    const std::optional<JobStatus> known = job_status_of_number(status);
    // Negative lengths are turned away before the casts below, which would make enormous unsigned
    // values of them. The image's length has no upper bound here, because the callers hold it
    // against the size of the frame.
    if (!whole || !known || !is_text_length(path_size) || !is_text_length(cause_size) ||
        !is_text_length(metadata_lost_size) || encoded_size < 0) {
        return std::nullopt;
    }
    result.status = *known;
    header.path_size = static_cast<std::uint64_t>(path_size);
    header.cause_size = static_cast<std::uint64_t>(cause_size);
    header.metadata_lost_size = static_cast<std::uint64_t>(metadata_lost_size);
    header.encoded_size = static_cast<std::uint64_t>(encoded_size);
    return header;
}

}  // namespace

// Builds a single result without the frame's length in front, and copies the image to do so.
// Further results are not included.
std::string encode_result(const PreparedImage& result) {
    return result_header(result) + result.load_path + result.cause + result.metadata_lost + result.encoded;
}

std::optional<PreparedImage> decode_result(std::string_view bytes) {
    if (bytes.size() < result_header_size) return std::nullopt;
    std::optional<ResultHeader> header = decode_result_header(bytes.substr(0, result_header_size));
    bytes.remove_prefix(result_header_size);
    // The texts are compared with the remaining bytes first, so that the subtraction cannot wrap:
    // with 100 bytes left and texts of 120, it would give a huge number. The image must then fill
    // the rest exactly.
    if (!header || header->texts_size() > bytes.size() || header->encoded_size != bytes.size() - header->texts_size()) {
        return std::nullopt;
    }
    PreparedImage& result = header->result;
    result.load_path.assign(bytes.substr(0, header->path_size));
    result.cause.assign(bytes.substr(header->path_size, header->cause_size));
    // The parts follow one another without separators, so each starts at the sum of the lengths
    // before it. With a path of 10 bytes, a cause of 5 and no lost metadata, the image starts at
    // byte 15.
    result.metadata_lost.assign(bytes.substr(header->path_size + header->cause_size, header->metadata_lost_size));
    result.encoded.assign(bytes.substr(header->texts_size()));
    // `result` is a reference into the optional, so without the move the whole image would be
    // copied.
    return std::move(result);
}

// The length and the payload go out in separate writes, so two writers on one descriptor could mix
// their frames.
bool write_frame(int fd, std::string_view payload) {
    const std::uint64_t size = payload.size();
    return write_all(fd, reinterpret_cast<const char*>(&size), sizeof size) &&
           write_all(fd, payload.data(), payload.size());
}

// Reads no byte beyond the frame, which matters because the pool sends the picture's descriptor
// over the same socket right after a job. The end of input, a length above `largest` and a frame
// cut short all give nothing, while an empty payload gives an empty string.
std::optional<std::string> read_frame(int fd, std::size_t largest) {
    std::uint64_t size = 0;
    // The length is checked before the string is made, so a nonsensical one costs no memory.
    if (!read_all(fd, reinterpret_cast<char*>(&size), sizeof size) || size > largest) return std::nullopt;
    std::string payload(static_cast<std::size_t>(size), '\0');
    if (!read_all(fd, payload.data(), payload.size())) return std::nullopt;
    return payload;
}

namespace {

bool write_one_result_frame(int fd, const PreparedImage& result) {
    const std::string header = result_header(result);
    // Counts what follows the length, not the length itself. A path of 12 bytes, no texts and an
    // image of 1000 bytes give 80 + 12 + 1000 = 1092.
    const std::uint64_t size = header.size() + result.load_path.size() + result.cause.size() +
                               result.metadata_lost.size() + result.encoded.size();
    // The casts drop const because iovec has no read-only form; writev does not change the data.
    // The order of the parts is the order in which the reader fills its strings.
    iovec parts[] = {
        {const_cast<std::uint64_t*>(&size), sizeof size},
        {const_cast<char*>(header.data()), header.size()},
        {const_cast<char*>(result.load_path.data()), result.load_path.size()},
        {const_cast<char*>(result.cause.data()), result.cause.size()},
        {const_cast<char*>(result.metadata_lost.data()), result.metadata_lost.size()},
        {const_cast<char*>(result.encoded.data()), result.encoded.size()},
    };
    return write_all(fd, parts, std::size(parts));
}

std::optional<PreparedImage> read_one_result_frame(int fd, std::uint64_t largest_encoded, const AnswerWait& wait) {
    std::uint64_t size = 0;
    std::string header_bytes(result_header_size, '\0');
    if (!read_all(fd, reinterpret_cast<char*>(&size), sizeof size, &wait) || size < result_header_size ||
        size > largest_result_frame || !read_all(fd, header_bytes.data(), header_bytes.size(), &wait)) {
        return std::nullopt;
    }
    std::optional<ResultHeader> header = decode_result_header(header_bytes);
    // The frame's length and the lengths in the header must account for the same bytes. The size
    // is known to be at least the header's by now, and the texts are compared first, so neither
    // subtraction wraps.
    if (!header || header->texts_size() > size - result_header_size ||
        header->encoded_size != size - result_header_size - header->texts_size()) {
        return std::nullopt;
    }
    // Thrown before the strings are sized, so an image over the bound is not given memory. The
    // rest of the frame stays unread in the pipe, so nothing sensible can be read from it
    // afterwards; the pool catches this in take_from, fails the job and stops the worker.
    if (header->encoded_size > largest_encoded) throw AnswerTooLarge();
    PreparedImage& result = header->result;
    result.load_path.resize(static_cast<std::size_t>(header->path_size));
    result.cause.resize(static_cast<std::size_t>(header->cause_size));
    result.metadata_lost.resize(static_cast<std::size_t>(header->metadata_lost_size));
    result.encoded.resize(static_cast<std::size_t>(header->encoded_size));
    // Reads straight into the strings sized above, in the order they were written. An empty part
    // returns at once without waiting for bytes.
    for (std::string* part : {&result.load_path, &result.cause, &result.metadata_lost, &result.encoded}) {
        if (!read_all(fd, part->data(), part->size(), &wait)) return std::nullopt;
    }
    return std::move(result);
}

}  // namespace

// The job's own result goes first, then the further ones in their order. Their number is not sent,
// so the reader has to know it from the job.
bool write_result_frame(int fd, const PreparedImage& result) {
    if (!write_one_result_frame(fd, result)) return false;
    return std::all_of(result.further_results.begin(), result.further_results.end(),
                       [fd](const PreparedImage& further) { return write_one_result_frame(fd, further); });
}

// `further_results` is how many more frames to expect, which the pool takes from the job's further
// outputs. If fewer come, the read lasts until the writer closes, the deadline passes or a stop is
// asked for, and then gives nothing.
std::optional<PreparedImage> read_result_frame(int fd, std::uint64_t largest_encoded, const AnswerWait& wait,
                                               std::size_t further_results) {
    std::optional<PreparedImage> result = read_one_result_frame(fd, largest_encoded, wait);
    // The answer as a whole holds no more than its job may.
    std::uint64_t left = result ? largest_encoded - std::min(largest_encoded, result->encoded.size()) : 0;
    for (std::size_t i = 0; result && i < further_results; ++i) {
        // Each further image may use what the earlier ones left of the bound. With a bound of 100
        // MB and images of 60, 30 and 15 MB, 40 and then 10 MB are left, and the third throws
        // AnswerTooLarge.
        std::optional<PreparedImage> further = read_one_result_frame(fd, left, wait);
        // One missing frame discards the results already read, so a caller does not get an answer
        // with some of its outputs absent.
        if (!further) return std::nullopt;
        left -= std::min(left, further->encoded.size());
        result->further_results.push_back(std::move(*further));
    }
    return result;
}

}  // namespace scalora
