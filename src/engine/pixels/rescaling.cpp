#include "engine/pixels/rescaling.h"

#include "engine/pixels/premultiplied_rescale.h"
#include "engine/pixels/sharpening.h"
#include "profiles/number_text.h"

namespace scalora {

namespace {

constexpr double step_factor = 0.6;
constexpr std::int32_t step_below_target = 400;  // both target sides must be below this
constexpr std::int32_t smallest_step = 200;      // no step may have a side below this

// A filter's own shrink, where it has one, is faster than the library, which
// works every sample in double precision. Both weigh colour by alpha where
// there is transparency.
Bitmap rescaled(const Bitmap& bitmap, ImageSize size, const ResamplingFilter& filter) {
    if (filter.fast_shrink != nullptr) {
        if (Bitmap shrunk = filter.fast_shrink(bitmap.get(), size)) return shrunk;
    }
    if (has_transparency(bitmap.get())) return rescale_premultiplied(bitmap.get(), size, filter.library_filter);
    return Bitmap(FreeImage_Rescale(bitmap.get(), size.width, size.height, filter.library_filter));
}

}  // namespace

std::vector<ImageSize> step_down_sizes(ImageSize image, ImageSize target, bool multi_step) {
    std::vector<ImageSize> steps;
    if (!multi_step || target.width >= step_below_target || target.height >= step_below_target) return steps;
    ImageSize current = image;
    for (;;) {
        const ImageSize next{static_cast<std::int32_t>(round_half_even(current.width * step_factor)),
                             static_cast<std::int32_t>(round_half_even(current.height * step_factor))};
        if (next.width < target.width || next.height < target.height || next.width < smallest_step ||
            next.height < smallest_step) {
            return steps;
        }
        steps.push_back(next);
        current = next;
    }
}

Bitmap rescale_to_target(Bitmap source, ImageSize target, bool multi_step, const ResamplingFilter& filter) {
    if (!source || target.width < 1 || target.height < 1) return nullptr;
    const ImageSize image{static_cast<std::int32_t>(FreeImage_GetWidth(source.get())),
                          static_cast<std::int32_t>(FreeImage_GetHeight(source.get()))};
    // Transparent palette entries become alpha, which the resamplers weigh.
    Bitmap current = std::move(source);
    if (image != target) current = with_resamplable_alpha(std::move(current));
    if (!current) return nullptr;
    for (const ImageSize step : step_down_sizes(image, target, multi_step)) {
        current = rescaled(current, step, filter);
        if (!current) return nullptr;
    }
    // A JPEG decoded reduced can already have the target's sides; a rescale
    // to the same sides would only copy it.
    if (FreeImage_GetWidth(current.get()) == static_cast<unsigned>(target.width) &&
        FreeImage_GetHeight(current.get()) == static_cast<unsigned>(target.height)) {
        return current;
    }
    return rescaled(current, target, filter);
}

Bitmap resample_for_output(Bitmap source, ImageSize target, bool multi_step, std::string_view filter,
                           std::string_view sharpening) {
    if (!source) return nullptr;
    const bool shrinks = static_cast<std::int32_t>(FreeImage_GetWidth(source.get())) > target.width ||
                         static_cast<std::int32_t>(FreeImage_GetHeight(source.get())) > target.height;
    Bitmap result = rescale_to_target(std::move(source), target, multi_step, filter_named(filter));
    if (result && shrinks && !sharpen(result.get(), sharpening_named(sharpening))) return nullptr;
    return result;
}

}  // namespace scalora
