#include "engine/worker/answer_sides.h"

#include "engine/photo/orientation.h"
#include "engine/photo/photo_options.h"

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
    const TargetSize planned = output_size_for(answer.image_size, job.sizing, job.output);
    return planned.status == SizeStatus::ok && planned.size == answer.target_size;
}

}  // namespace scalora
