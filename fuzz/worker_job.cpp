// A job as the worker reads it from its pipe, the output options included.
// Whatever the bytes, reading them comes to no harm; a job that is read
// writes back as bytes that read as the same job, and every key of its
// options within the values it names.
#include "engine/worker/worker_protocol.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace scalora;
    const std::optional<ImageJob> job = decode_job(fuzzing::as_text(data, size));
    if (!job) return 0;
    const OutputOptions& options = job->output;
    fuzzing::check(options.lossless >= Lossless::no && options.lossless <= Lossless::like_animated_input,
                   "the lossless choice is one of its values");
    fuzzing::check(options.chroma_subsampling >= ChromaSubsampling::format_default &&
                       options.chroma_subsampling <= ChromaSubsampling::half_both,
                   "the chroma subsampling is one of its values");
    fuzzing::check(options.metadata >= MetadataMode::keep && options.metadata <= MetadataMode::none,
                   "the metadata mode is one of its values");
    const std::string bytes = encode_job(*job);
    const std::optional<ImageJob> again = decode_job(bytes);
    fuzzing::check(again.has_value(), "a job read writes back as one");
    fuzzing::check(again->output == job->output, "its output options cross unchanged");
    fuzzing::check(encode_job(*again) == bytes, "and the job as a whole");
    return 0;
}
