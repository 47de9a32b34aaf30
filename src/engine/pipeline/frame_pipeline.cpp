#include "engine/pipeline/frame_pipeline.h"

#include "engine/formats/format_home.h"
#include "engine/formats/output_form.h"
#include "engine/photo/colour_profile.h"
#include "engine/photo/orientation.h"

#include <string>

namespace scalora {

Bitmap shape_for_output(Bitmap decoded, int orientation, ImageSize target, const ImageJob& job,
                        const OutputMetadata& metadata, CropWindows* windows) {
    // Later bitmaps lose the profile, and the turn resets the orientation.
    std::string profile = embedded_profile(decoded.get());
    Bitmap bitmap = std::move(decoded);
    if (FreeImage_GetColorType(bitmap.get()) == FIC_CMYK) {
        bitmap = cmyk_to_srgb(std::move(bitmap), profile);
        profile.clear();  // the pixels are sRGB now
    }
    // Shrunk first and turned after, so the turn moves the output's pixels
    // rather than the decoded ones: the target as stored has its sides
    // swapped back when the orientation swaps them. The step-down starts from
    // the bitmap as decoded, which may be reduced. A crop or a pad does not
    // care which way up the picture is stored: its window and its margins
    // turn with it.
    const ImageSize stored_target = swaps_sides(orientation) ? ImageSize{target.height, target.width} : target;
    CropWindows own_windows(job.output.gravity);
    bitmap = apply_orientation(
        resample_into_box(std::move(bitmap), stored_target, job.output, job.multi_step,
                          holds_of(job.output.format).alpha, windows != nullptr ? *windows : own_windows),
        orientation);
    if (!bitmap) return nullptr;
    bitmap = convert_for_output(std::move(bitmap), job.output.extension, job.output.format);
    bitmap = settle_colours(std::move(bitmap), profile, holds_of(job.output.format), job.output.metadata);
    if (!bitmap) return nullptr;
    metadata.put_comments_on(bitmap.get());
    const FormatHome* home = format_home(job.output.format);
    if (home != nullptr && home->encoder_writes_metadata) metadata.put_blocks_on(bitmap.get());
    return bitmap;
}

}  // namespace scalora
