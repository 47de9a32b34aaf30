#include "engine/worker/answer_sides.h"

#include "engine/photo/orientation.h"
#include "engine/photo/photo_options.h"
#include "engine/pixels/shrunk_sides.h"

namespace scalora {

namespace {

bool is_the_declared_picture(ImageSize seen, const DeclaredInput& input) {
    if (input.orientation) return seen == oriented_size(input.size, *input.orientation);
    return seen == input.size || seen == ImageSize{input.size.height, input.size.width};
}

}  // namespace

bool answer_has_planned_sides(const PreparedImage& answer, const ImageJob& job,
                              const std::optional<DeclaredInput>& input) {
    if (input && !is_the_declared_picture(answer.image_size, *input)) return false;
    const TargetSize planned = output_size_for(answer.image_size, job.sizing, job.output.enlarge);
    if (planned.status != SizeStatus::ok) return false;
    // A byte budget may shrink the picture, in its proportions, never grow it.
    if (job.output.max_bytes > 0) return is_shrunk_from(answer.target_size, planned.size);
    return planned.size == answer.target_size;
}

}  // namespace scalora
