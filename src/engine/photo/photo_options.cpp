#include "engine/photo/photo_options.h"

namespace scalora {

ImageSize without_enlarging(ImageSize image, ImageSize target) {
    const bool fits = image.width <= target.width && image.height <= target.height;
    return fits ? image : target;
}

TargetSize output_size_for(ImageSize seen, const SizingRules& rules, bool enlarge) {
    TargetSize target = compute_target_size(seen, rules);
    if (target.status == SizeStatus::ok && !enlarge) target.size = without_enlarging(seen, target.size);
    return target;
}

TargetSize output_size_for(ImageSize seen, const SizingRules& rules, const OutputOptions& output) {
    // A pad fills its box whatever the picture's size: one not to be
    // enlarged keeps its own sides inside the margins.
    return output_size_for(seen, rules, output.enlarge || output.fit == FitChoice::pad);
}

}  // namespace scalora
