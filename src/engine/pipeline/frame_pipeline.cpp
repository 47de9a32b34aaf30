#include "engine/pipeline/frame_pipeline.h"

#include "engine/formats/output_form.h"
#include "engine/photo/colour_profile.h"
#include "engine/photo/orientation.h"
#include "engine/pixels/rescaling.h"

#include <string>

namespace scalora {

Bitmap shape_for_output(Bitmap decoded, int orientation, ImageSize target, const ImageJob& job,
                        const OutputMetadata& metadata) {
    // Later bitmaps lose the profile, and the turn resets the orientation.
    std::string profile = embedded_profile(decoded.get());
    Bitmap bitmap = std::move(decoded);
    if (FreeImage_GetColorType(bitmap.get()) == FIC_CMYK) {
        bitmap = cmyk_to_srgb(std::move(bitmap), profile);
        profile.clear();  // the pixels are sRGB now
    }
    bitmap = apply_orientation(std::move(bitmap), orientation);
    if (!bitmap) return nullptr;
    // The step-down starts from the bitmap as decoded, which may be reduced.
    bitmap = convert_for_output(rescale_to_target(std::move(bitmap), target, job.multi_step), job.output.extension,
                                job.output.format);
    bitmap = settle_colours(std::move(bitmap), profile, job.output.format, job.output.metadata);
    if (!bitmap) return nullptr;
    metadata.put_comments_on(bitmap.get());
    return bitmap;
}

}  // namespace scalora
