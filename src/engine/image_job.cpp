#include "engine/image_job.h"

#include "engine/colour_profile.h"
#include "engine/formats/content_format.h"
#include "engine/image_loading.h"
#include "engine/multi_frame.h"
#include "engine/orientation.h"
#include "engine/output_form.h"
#include "engine/photo_metadata.h"
#include "engine/photo_options.h"
#include "engine/rescaling.h"

#include <new>

namespace scalora {

namespace {

using scalora::job_status_of;  // the public one, for a target size, beside this one

JobStatus job_status_of(LoadStatus status) {
    return status == LoadStatus::too_large ? JobStatus::too_large : JobStatus::load_failed;
}

PreparedImage run_job(const ImageJob& named_job, Decoding decoding) {
    PreparedImage result;
    // The picture is read as what its content is, whatever its name says.
    ImageJob job = named_job;
    job.input_format = content_format(job.load_path, job.input_format);
    LoadedImage loaded = decoding == Decoding::full
                             ? load_image(job.load_path, job.input_format)
                             : load_image_for_resize(job.load_path, job.input_format, job.sizing);
    if (loaded.status != LoadStatus::ok) {
        result.status = job_status_of(loaded.status);
        return result;
    }
    // An animation or a document written again in its own format keeps
    // every picture; its frames are read again one at a time.
    if (takes_every_frame(job)) {
        loaded.bitmap.reset();
        return prepare_every_frame(job);
    }

    // Later bitmaps lose the profile, and the turn resets the orientation.
    std::string profile = embedded_profile(loaded.bitmap.get());
    const int orientation = exif_orientation(loaded.bitmap.get());
    Bitmap bitmap = std::move(loaded.bitmap);
    if (FreeImage_GetColorType(bitmap.get()) == FIC_CMYK) {
        bitmap = cmyk_to_srgb(std::move(bitmap), profile);
        profile.clear();  // the pixels are sRGB now
    }
    bitmap = apply_orientation(std::move(bitmap), orientation);
    if (!bitmap) {
        result.status = JobStatus::resize_failed;
        return result;
    }
    result.image_size = oriented_size(loaded.full_size, orientation);

    const TargetSize target = compute_target_size(result.image_size, job.sizing);
    if (target.status != SizeStatus::ok) {
        result.status = job_status_of(target.status);
        return result;
    }
    result.target_size = job.output.enlarge ? target.size : without_enlarging(result.image_size, target.size);

    // The step-down starts from the bitmap as decoded, which may be reduced.
    Bitmap final_bitmap = convert_for_output(rescale_to_target(std::move(bitmap), result.target_size, job.multi_step),
                                             job.output.extension, job.output.format);
    final_bitmap = settle_colours(std::move(final_bitmap), profile, job.output.format, job.output.metadata);
    if (!final_bitmap) {
        result.status = JobStatus::resize_failed;
        return result;
    }
    apply_metadata_mode(final_bitmap.get(), job.output.metadata);

    const int flags = job.output.format == format_code::jpeg
                          ? jpeg_save_flags(job.output.save_flags, job.output.jpeg_quality)
                          : job.output.save_flags;
    std::optional<std::string> encoded = encode_image(final_bitmap.get(), job.output.format, flags);
    if (!encoded) {
        result.status = JobStatus::encode_failed;
        return result;
    }
    result.encoded = std::move(*encoded);
    result.status = JobStatus::ok;
    return result;
}

}  // namespace

JobStatus job_status_of(SizeStatus status) {
    switch (status) {
        case SizeStatus::not_an_image: return JobStatus::not_an_image;
        case SizeStatus::too_large: return JobStatus::too_large;
        case SizeStatus::bad_parameters: return JobStatus::bad_parameters;
        case SizeStatus::ok: break;
    }
    return JobStatus::ok;
}

PreparedImage prepare_image(const ImageJob& job, Decoding decoding) {
    PreparedImage result;
    try {
        result = run_job(job, decoding);
    } catch (const std::bad_alloc&) {
        // Only our own copies allocate through new here; running out of the
        // memory an image is given means it is too large to resize.
        result = PreparedImage{};
        result.status = JobStatus::too_large;
    }
    result.sequence = job.sequence;
    result.load_path = job.load_path;
    return result;
}

}  // namespace scalora
