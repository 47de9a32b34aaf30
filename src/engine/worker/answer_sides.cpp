/*
 * Recomputes the sides a job should give from the image size the answer reports, and compares them
 * with the sides the answer carries. The answer's own output is checked first, then the further
 * results, each against the job of its own output. The first mismatch settles it as false.
 */
#include "engine/worker/answer_sides.h"

#include "engine/photo/orientation.h"
#include "engine/photo/photo_options.h"
#include "engine/pixels/shrunk_sides.h"

namespace scalora {

namespace {

// Without a known orientation a quarter turn cannot be ruled out, so a declared 4000x3000 passes
// as 4000x3000 or 3000x4000.
bool is_the_declared_picture(ImageSize seen, const DeclaredInput& input) {
    if (input.orientation) return seen == oriented_size(input.size, *input.orientation);
    return seen == input.size || seen == ImageSize{input.size.height, input.size.width};
}

bool output_has_planned_sides(const PreparedImage& answer, const ImageJob& job,
                              const std::optional<DeclaredInput>& input) {
    if (answer.status != JobStatus::ok) return true;  // nothing is written from it
    if (input && !is_the_declared_picture(answer.image_size, *input)) return false;
    // The plan starts from the size the answer reports, so that size is held to the declared one
    // first.
    const TargetSize planned = output_size_for(answer.image_size, job.sizing, job.output);
    if (planned.status != SizeStatus::ok) return false;
    // A byte budget may shrink the picture, in its proportions, never grow it.
    if (job.output.max_bytes > 0) return is_shrunk_from(answer.target_size, planned.size);
    return planned.size == answer.target_size;
}

}  // namespace

bool answer_has_planned_sides(const PreparedImage& answer, const ImageJob& job,
                              const std::optional<DeclaredInput>& input) {
    if (!output_has_planned_sides(answer, job, input)) return false;
    for (std::size_t i = 0; i < answer.further_results.size() && i < job.further_outputs.size(); ++i) {
        if (!output_has_planned_sides(answer.further_results[i], job_of_output(job, i + 1), input)) return false;
    }
    return true;
}

}  // namespace scalora
