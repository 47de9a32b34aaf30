/*
 * Resizes an animated WebP one frame at a time and encodes the frames into a new one. Canvas,
 * frame count and target size are settled against the pixel budget before the frame reader and
 * writer are created. Reader, resampler and writer then advance together, and a failure at any
 * frame returns at once with no encoded file, so a partial animation is not handed on.
 */
#include "engine/pipeline/animated_webp.h"

#include "engine/formats/format_home.h"
#include "engine/formats/webp_animation.h"
#include "engine/formats/webp_format.h"
#include "engine/photo/photo_options.h"
#include "engine/pipeline/prepare_image.h"
#include "engine/pixels/rescaling.h"
#include "engine/pixels/box_resample.h"
#include "profiles/file_io.h"

#include <algorithm>

namespace scalora {

namespace {

// A failed job, said in words of its step when the library gave none.
PreparedImage failed(PreparedImage result, JobStatus status) {
    result.status = status;
    switch (status) {
        case JobStatus::load_failed: result.cause = "its frames could not be read"; break;
        case JobStatus::resize_failed: result.cause = "a frame could not be resized"; break;
        case JobStatus::encode_failed: result.cause = "its frames could not be saved"; break;
        // Other statuses, such as too_large, keep whatever cause the result came with.
        default: break;
    }
    return result;
}

bool exceeds_pixel_budget(ImageSize size, int frames) {
    if (size.width > largest_side || size.height > largest_side) return true;
    const auto pixels = static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height);
    // Every frame counts at full canvas size: 1000 by 500 with 40 frames is 20,000,000 pixels. A
    // total equal to the limit still passes.
    return pixels * static_cast<std::uint64_t>(frames) > largest_pixel_count;
}

}  // namespace

PreparedImage prepare_webp_animation(const ImageJob& job) {
    PreparedImage result;
    const std::string_view content = job.input;
    const std::optional<WebpAnimationInfo> info = read_webp_animation_info(content);
    if (!info || info->frame_count < 1 || info->canvas.width < 1 || info->canvas.height < 1) {
        return failed(result, JobStatus::load_failed);
    }
    if (exceeds_pixel_budget(info->canvas, info->frame_count)) return failed(result, JobStatus::too_large);

    const TargetSize target = output_size_for(info->canvas, job.sizing, job.output);
    if (target.status != SizeStatus::ok) return failed(result, job_status_of(target.status));
    // Both sizes are set before the second budget check, so a target that is too large is still
    // reported with its sizes.
    result.image_size = info->canvas;
    result.target_size = target.size;
    if (exceeds_pixel_budget(result.target_size, info->frame_count)) return failed(result, JobStatus::too_large);

    WebpFrameReader reader(content);
    if (!reader.opened()) return failed(result, JobStatus::load_failed);
    WebpAnimationWriter writer(result.target_size, info->loop_count,
                               webp_frame_quality(job.output, info->every_frame_lossless));
    // Made once, outside the loop, so that all frames share their crop windows and the crop can
    // stay in place from frame to frame.
    CropWindows windows(job.output.gravity);
    int start_ms = 0;
    for (int index = 0; index < info->frame_count; ++index) {
        WebpFrameReader::Frame frame = reader.next();
        if (!frame.bitmap) return failed(result, JobStatus::load_failed);
        const Bitmap resized = resample_into_box(std::move(frame.bitmap), result.target_size, job.output,
                                                 job.multi_step, holds_of(job.output.format).alpha, windows);
        if (!resized) return failed(result, JobStatus::resize_failed);
        if (!writer.add(resized.get(), start_ms)) return failed(result, JobStatus::encode_failed);
        // The reader gives end times and the writer takes start times, so each end becomes the
        // next start. Ends of 100, 250 and 300 ms give starts of 0, 100 and 250, and the 300 left
        // over goes to finish as the end of the last frame. Only the bitmap was moved out of the
        // frame, so its time is still valid here.
        start_ms = frame.end_ms;
    }
    std::optional<std::string> encoded = writer.finish(start_ms);
    if (!encoded) return failed(result, JobStatus::encode_failed);
    result.encoded = std::move(*encoded);
    result.status = JobStatus::ok;
    return result;
}

}  // namespace scalora
