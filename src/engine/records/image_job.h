// The plain records that cross every room of the engine: an image job, the
// options of its output file and its result. They hold data only, so the
// run, the worker protocol and the pipeline can all include them without
// seeing each other's code.
#pragma once

#include "engine/records/image_size.h"
#include "profiles/image_formats.h"
#include "profiles/output_choices.h"

#include <cstdint>
#include <string>
#include <vector>
#include <string_view>

namespace scalora {

// Whether a format that can store a picture either way writes it lossless.
enum class Lossless {
    no,                   // lossy, at the quality
    like_input,           // lossless when the input stores its pictures lossless, a still or an animation
    like_animated_input,  // only an animation whose frames are all lossless stays lossless
};

// How chroma is sampled by a format that subsamples it.
enum class ChromaSubsampling {
    format_default,  // what the format's encoder does by itself
    none,            // 4:4:4
    half_across,     // 4:2:2
    half_both,       // 4:2:0
};

// How the output file is made: one record for every format. Each format's
// home (engine/formats/format_home.h) reads the keys it knows and leaves
// the others; every default keeps the format's own behaviour. Options of a
// size that change the written file, rather than its name, belong here; the
// worker protocol carries the record as a whole.
struct OutputOptions {
    std::string extension;                    // the format word; "ico" and "gif" ask for their conversions
    std::int16_t format = format_code::none;  // the format code to save in
    int quality = 0;                          // 1..100; 0: the format's default
    Lossless lossless = Lossless::no;         // for a format that stores pictures either way
    std::int64_t max_bytes = 0;               // the most bytes the file may take; 0: no budget
    bool progressive = false;                 // a progressive file where the format has one
    ChromaSubsampling chroma_subsampling = ChromaSubsampling::format_default;  // where the format subsamples
    std::string filter;                          // the resampling filter's name ("lanczos"); "": bilinear, the default
    std::string sharpen;                         // the sharpening after a downscale ("light", "strong"); "": none
    bool enlarge = true;                         // false: a picture that fits inside its target keeps its own size
    MetadataMode metadata = MetadataMode::keep;  // how much of the input's metadata goes with it
    FitChoice fit = FitChoice::stretch;          // how the picture fills a box of both sides
    GravityChoice gravity = GravityChoice::centre;  // the part a crop keeps
    BackgroundChoice background;                    // the margins of a pad
    bool operator==(const OutputOptions&) const = default;
};

// One more output of a job's picture, made from the same decode: the sizing
// and output options of another size of the run.
struct FurtherOutput {
    SizingRules sizing;
    bool multi_step = false;
    OutputOptions output;
};

struct ImageJob {
    std::uint64_t sequence = 0;                     // given by the runner as it takes the job
    std::string load_path;                          // the file to read
    std::int16_t input_format = format_code::none;  // its format code, from its name
    SizingRules sizing;                             // the profile's sizing fields
    bool multi_step = false;                        // shrink in steps first
    OutputOptions output;
    std::int64_t memory_limit = 0;  // bytes the job may use beyond what its worker holds; 0: the worker's default
    int decoding_threads = 0;       // threads a decoder may add for one picture; 0: none, every core has a job
    // The outputs of the run's further sizes, made from the one decode of the
    // picture, which is decoded large enough for every output.
    std::vector<FurtherOutput> further_outputs;
    // The file's bytes, held by whoever runs the job (the worker reads them
    // once from the descriptor it is handed); empty: read from load_path.
    // Not sent to a worker.
    std::string_view input;
};

// The job of one of its outputs alone: output 0 is the job's own, output 1
// its first further one; the result has no further outputs.
inline ImageJob job_of_output(const ImageJob& job, std::size_t index) {
    ImageJob one = job;
    one.further_outputs.clear();
    if (index == 0) return one;
    const FurtherOutput& further = job.further_outputs.at(index - 1);
    one.sizing = further.sizing;
    one.multi_step = further.multi_step;
    one.output = further.output;
    return one;
}

// Every value is listed in job_status_of_number (worker_protocol.cpp), which
// the compiler checks, so a value added here is known to the protocol too.
enum class JobStatus {
    ok,
    load_failed,     // the file could not be read as its format
    not_an_image,    // it was read but has a side of 0
    too_large,       // a side of the image or the target is above largest_side
    bad_parameters,  // the profile sets no sizing rule
    resize_failed,   // a rescale or conversion gave no bitmap
    encode_failed,   // the library could not save the bitmap in the output format
    too_slow,        // its worker ran out of time: stopped after the time limit, or out of processor time
    worker_failed,   // its worker broke off: it died, its pipe broke, or its answer was damaged
};

struct PreparedImage {
    // Which job this is the result of: its sequence number and input path,
    // checked before anything is written.
    std::uint64_t sequence = 0;
    std::string load_path;
    JobStatus status = JobStatus::load_failed;
    ImageSize image_size;       // the input's full size as seen (turned by its orientation), also when it
                                // was decoded reduced; 0x0 when not read
    ImageSize target_size;      // set once computed
    std::string encoded;        // the output file's content, when status is ok
    std::string cause;          // why the job failed, in the library's or the system's words; "" when not known
    std::string metadata_lost;  // why the output went without the input's metadata; "" when it has it
    // One result for each of the job's further outputs, in their order; each
    // names the job as this one does and holds no further results itself.
    std::vector<PreparedImage> further_results;
};

// True when `result` answers the job with this sequence number and input path.
inline bool is_result_of(const PreparedImage& result, std::uint64_t sequence, const std::string& load_path) {
    return result.sequence == sequence && result.load_path == load_path;
}

}  // namespace scalora
