#include "engine/photo/photo_options.h"

#include <FreeImage.h>

namespace scalora {

namespace {

// Every bit through which the JPEG saver is told a quality.
constexpr int jpeg_quality_bits =
    0x7F | JPEG_QUALITYSUPERB | JPEG_QUALITYGOOD | JPEG_QUALITYNORMAL | JPEG_QUALITYAVERAGE | JPEG_QUALITYBAD;

}  // namespace

int jpeg_save_flags(int flags, int quality) {
    if (quality < 1 || quality > 100) return flags;
    return (flags & ~jpeg_quality_bits) | quality;
}

int jpeg_quality_of_flags(int flags) {
    if (const int number = flags & 0x7F; number >= 1 && number <= 100) return number;
    if ((flags & JPEG_QUALITYSUPERB) != 0) return 100;
    if ((flags & JPEG_QUALITYGOOD) != 0) return 75;
    if ((flags & JPEG_QUALITYNORMAL) != 0) return 50;
    if ((flags & JPEG_QUALITYAVERAGE) != 0) return 25;
    if ((flags & JPEG_QUALITYBAD) != 0) return 10;
    return 75;
}

ImageSize without_enlarging(ImageSize image, ImageSize target) {
    const bool fits = image.width <= target.width && image.height <= target.height;
    return fits ? image : target;
}

TargetSize output_size_for(ImageSize seen, const SizingRules& rules, bool enlarge) {
    TargetSize target = compute_target_size(seen, rules);
    if (target.status == SizeStatus::ok && !enlarge) target.size = without_enlarging(seen, target.size);
    return target;
}

}  // namespace scalora
