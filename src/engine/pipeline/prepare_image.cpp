#include "engine/pipeline/prepare_image.h"

#include "engine/formats/content_format.h"
#include "engine/formats/format_home.h"
#include "engine/formats/image_library.h"
#include "engine/formats/image_loading.h"
#include "engine/formats/output_form.h"
#include "engine/photo/colour_profile.h"
#include "engine/photo/orientation.h"
#include "engine/photo/output_metadata.h"
#include "engine/photo/photo_options.h"
#include "engine/pipeline/frame_pipeline.h"
#include "engine/pipeline/multi_frame.h"
#include "engine/pixels/rescaling.h"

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
    LoadedImage loaded = decoding == Decoding::full ? load_image(job.load_path, job.input_format)
                                                    : load_image_for_resize(job.load_path, job.input_format, job.sizing,
                                                                            {job.multi_step, job.decoding_threads});
    if (loaded.status != LoadStatus::ok) {
        result.status = job_status_of(loaded.status);
        result.cause = std::move(loaded.cause);
        return result;
    }
    // An animation or a document written again in its own format keeps
    // every picture; its frames are read again one at a time.
    if (takes_every_frame(job)) {
        loaded.bitmap.reset();
        return prepare_every_frame(job);
    }

    // What the output carries is read from the file and the bitmap as loaded.
    const OutputMetadata metadata = OutputMetadata::of_file(job.load_path, metadata_source_of(job.input_format),
                                                            loaded.bitmap.get(), job.output.metadata);

    // Sizes are worked out from the picture as seen: its full size turned
    // by its orientation, also when it was decoded reduced.
    const int orientation = exif_orientation(loaded.bitmap.get());
    result.image_size = oriented_size(loaded.full_size, orientation);
    const TargetSize target = output_size_for(result.image_size, job.sizing, job.output);
    if (target.status != SizeStatus::ok) {
        result.status = job_status_of(target.status);
        return result;
    }
    result.target_size = target.size;

    const LibraryMessageWatch shaping;
    const Bitmap final_bitmap =
        shape_for_output(std::move(loaded.bitmap), orientation, result.target_size, job, metadata);
    if (!final_bitmap) {
        result.status = JobStatus::resize_failed;
        result.cause = shaping.said().empty() ? "the image library gave no converted picture" : shaping.said();
        return result;
    }

    const LibraryMessageWatch encoding;
    std::optional<std::string> encoded = encode_output(final_bitmap.get(), job);
    if (!encoded) {
        result.status = JobStatus::encode_failed;
        result.cause =
            encoding.said().empty() ? "the image library could not save the picture in this format" : encoding.said();
        return result;
    }
    const ImageSize written{static_cast<std::int32_t>(FreeImage_GetWidth(final_bitmap.get())),
                            static_cast<std::int32_t>(FreeImage_GetHeight(final_bitmap.get()))};
    result.encoded =
        metadata.written_into(std::move(*encoded), holds_of(job.output.format), written, &result.metadata_lost);
    if (result.metadata_lost.empty()) result.metadata_lost = metadata.lost();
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
    } catch (const std::bad_alloc& error) {
        // Only our own copies allocate through new here; running out of the
        // memory an image is given means it is too large to resize.
        result = PreparedImage{};
        result.status = JobStatus::too_large;
        result.cause = error.what();
    }
    result.sequence = job.sequence;
    result.load_path = job.load_path;
    return result;
}

}  // namespace scalora
