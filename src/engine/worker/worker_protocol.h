// What passes between the program and its worker processes: an image job one
// way, its prepared result the other, each as one frame on a pipe (an 8-byte
// length in the machine's byte order, then the bytes). Both ends are the same build on the same machine.
#pragma once

#include "engine/records/image_job.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace scalora {

// The largest frames each side accepts: a job is a path and a few numbers;
// a result carries an encoded image of at most 32767 x 32767 pixels.
inline constexpr std::size_t largest_job_frame = 1 << 20;
inline constexpr std::size_t largest_result_frame = std::size_t{1} << 33;

// The worker's one argument: load libheif and libjxl before shutting in, for
// jobs that read or write HEIF, AVIF or JPEG XL. A worker started without it
// refuses those jobs.
inline constexpr std::string_view worker_codecs_option = "--with-codecs";

std::string encode_job(const ImageJob& job);
std::optional<ImageJob> decode_job(std::string_view bytes);

std::string encode_result(const PreparedImage& result);
std::optional<PreparedImage> decode_result(std::string_view bytes);

// Writes one frame; false when the pipe is closed or broken.
bool write_frame(int fd, std::string_view payload);
// Reads one frame; nothing at the end of the pipe, on a read error, or for a
// frame longer than `largest`.
std::optional<std::string> read_frame(int fd, std::size_t largest);

// A result as one frame, as write_frame(encode_result(result)) would write
// it, and read back as decode_result(read_frame(...)) would give it, but with
// the encoded image going straight between the pipe and the result. Each of
// its further results follows as a frame of its own (encode_result and
// decode_result leave them out).
bool write_result_frame(int fd, const PreparedImage& result);
// A frame whose encoded image is announced longer than `largest_encoded` is
// refused before anything is taken for it: AnswerTooLarge is thrown.
struct AnswerTooLarge : std::exception {
    const char* what() const noexcept override { return "the answer is larger than its job may be"; }
};
// How long reading an answer may wait for its bytes, whose coming, however
// slow, does not put the deadline off; and what ends the wait sooner, asked
// at least every tenth of a second and at once after a signal. Nothing comes
// of a read that either ends. The default waits while the pipe is open.
struct AnswerWait {
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    std::function<bool()> stop;
};
// `further_results` is how many further results the job asked for; the
// encoded images of all of them together are held to `largest_encoded`.
std::optional<PreparedImage> read_result_frame(int fd, std::uint64_t largest_encoded = largest_result_frame,
                                               const AnswerWait& wait = {}, std::size_t further_results = 0);

}  // namespace scalora
