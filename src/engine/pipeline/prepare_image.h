// The work on one image as one self-contained step: plain data in, plain data
// out, no front end and no shared state. It reads the input and encodes the
// output in memory; whether the result is then written is decided by the
// caller, after it has looked for an existing output. Because nothing but
// data crosses it, the step can run anywhere, also in another process.
#pragma once

#include "engine/pixels/target_size.h"
#include "engine/records/image_job.h"

namespace scalora {

// The job's status for a target size that could not be computed.
JobStatus job_status_of(SizeStatus status);

// How the input is decoded. A JPEG far larger than its target is normally
// decoded at a reduced scale (see load_image_for_resize); a full decode is
// there to compare against.
enum class Decoding {
    reduced_when_possible,
    full,
};

// Load, turning by the Exif orientation, target size (from the input's full
// size as seen), step-down and final rescale, output conversion, colours
// (profile kept or converted to sRGB), metadata as the options say, encoding.
PreparedImage prepare_image(const ImageJob& job, Decoding decoding = Decoding::reduced_when_possible);

}  // namespace scalora
