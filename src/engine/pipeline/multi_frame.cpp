#include "engine/pipeline/multi_frame.h"

#include "engine/formats/format_home.h"
#include "engine/formats/image_library.h"
#include "engine/formats/output_form.h"
#include "engine/photo/colour_profile.h"
#include "engine/photo/orientation.h"
#include "engine/photo/output_metadata.h"
#include "engine/photo/photo_options.h"
#include "engine/pipeline/animated_webp.h"
#include "engine/pipeline/frame_pipeline.h"
#include "engine/pipeline/prepare_image.h"
#include "engine/pixels/premultiplied_rescale.h"
#include "engine/pixels/rescaling.h"

#include <vector>

namespace scalora {

namespace {

// The frames are decoded, and resized, one after another, but their count
// multiplies the time and the output's size, so together they get the
// budget of one image.
bool exceeds_pixel_budget(const std::vector<ImageSize>& sizes) {
    std::uint64_t total = 0;
    for (const ImageSize size : sizes) {
        if (size.width > largest_side || size.height > largest_side) return true;
        total += static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height);
        if (total > largest_pixel_count) return true;
    }
    return false;
}

// A failed job, said in words of its step when the library gave none.
PreparedImage failed(PreparedImage result, JobStatus status) {
    result.status = status;
    switch (status) {
        case JobStatus::load_failed: result.cause = "its frames could not be read"; break;
        case JobStatus::resize_failed: result.cause = "a frame could not be resized"; break;
        case JobStatus::encode_failed: result.cause = "its frames could not be saved"; break;
        default: break;
    }
    return result;
}

// A multi-page bitmap opened on an empty memory stream has no pages; the
// pages appended to it are kept in memory, and nothing is written anywhere
// until it is saved to a stream of our own.
FIMULTIBITMAP* open_empty_pages(std::int16_t format, FIMEMORY* memory) {
    quiet_image_library();  // the TIFF reader complains about the empty stream
    return memory != nullptr ? FreeImage_LoadMultiBitmapFromMemory(library_format(format), memory, 0) : nullptr;
}

}  // namespace

bool takes_every_frame(const ImageJob& job) {
    if (job.output.format != job.input_format) return false;
    const FormatHome* home = format_home(job.input_format);
    if (home == nullptr || home->frames == Frames::one || home->frame_count == nullptr) return false;
    const std::optional<int> frames = home->frame_count(job.input);
    return !frames || *frames != 1;
}

PreparedImage prepare_every_frame(const ImageJob& job) {
    const FormatHome* home = format_home(job.input_format);
    if (home != nullptr && home->frames == Frames::own_animation) return prepare_webp_animation(job);
    quiet_image_library();
    PreparedImage result;
    const std::unique_ptr<FrameSource> source =
        home != nullptr && home->open_frames != nullptr ? home->open_frames(job.input) : nullptr;
    if (!source || source->layout().sizes.empty()) return failed(result, JobStatus::load_failed);
    const FrameLayout& layout = source->layout();
    if (exceeds_pixel_budget(layout.sizes)) return failed(result, JobStatus::too_large);
    const int count = static_cast<int>(layout.sizes.size());

    // Sizes are worked out as each picture is seen, as for a single image.
    std::vector<ImageSize> targets;
    for (int index = 0; index < count; ++index) {
        const ImageSize seen = oriented_size(layout.sizes[index], layout.orientations[index]);
        const TargetSize target = output_size_for(seen, job.sizing, job.output);
        if (target.status != SizeStatus::ok) return failed(result, job_status_of(target.status));
        targets.push_back(target.size);
        if (index == 0) result.image_size = seen;
    }
    if (exceeds_pixel_budget(targets)) return failed(result, JobStatus::too_large);
    result.target_size = targets.front();
    if (!source->open()) return failed(result, JobStatus::load_failed);

    FrameEncoder encoder(job.output.format);
    CropWindows windows(job.output.gravity);
    OutputMetadata metadata;  // the first frame's, as the file's
    const OutputMetadata no_metadata;
    for (int index = 0; index < count; ++index) {
        Frame frame = source->next();
        if (!frame.bitmap) return failed(result, JobStatus::load_failed);

        // The file's metadata goes with its first picture only.
        if (index == 0) {
            metadata =
                OutputMetadata::of_input(job.input, home->metadata_source, frame.bitmap.get(), job.output.metadata);
        }
        // Colours, turns and sizes as a single image gets them.
        const Bitmap resized = shape_for_output(std::move(frame.bitmap), layout.orientations[index], targets[index],
                                                job, index == 0 ? metadata : no_metadata, &windows);
        if (!resized) return failed(result, JobStatus::resize_failed);
        // An animation keeps its timing; the number of plays goes with its first frame.
        if (layout.plays &&
            !set_frame_timing(resized.get(), frame.frame_time, index == 0 ? layout.plays : std::nullopt)) {
            return failed(result, JobStatus::resize_failed);
        }
        if (!encoder.add(resized.get())) return failed(result, JobStatus::encode_failed);
    }
    std::optional<std::string> encoded = encoder.finish(library_save_flags(job));
    if (!encoded) return failed(result, JobStatus::encode_failed);
    result.encoded = metadata.written_into(std::move(*encoded), home->holds, targets.front(), &result.metadata_lost);
    if (result.metadata_lost.empty()) result.metadata_lost = metadata.lost();
    result.status = JobStatus::ok;
    return result;
}

FrameEncoder::FrameEncoder(std::int16_t format)
    : format_(format), memory_(FreeImage_OpenMemory()), pages_(open_empty_pages(format, memory_.get())) {}

bool FrameEncoder::add(FIBITMAP* frame) {
    if (refused_ || !pages_ || frame == nullptr) {
        refused_ = true;
        return false;
    }
    FreeImage_AppendPage(pages_.get(), frame);
    // The library says nothing when it cannot store a page; the count tells.
    if (FreeImage_GetPageCount(pages_.get()) != added_ + 1) {
        refused_ = true;
        return false;
    }
    ++added_;
    return true;
}

std::optional<std::string> FrameEncoder::finish(int flags) {
    if (refused_ || !pages_ || added_ == 0) return std::nullopt;
    const MemoryStream output(FreeImage_OpenMemory());
    if (!output || !FreeImage_SaveMultiBitmapToMemory(library_format(format_), pages_.get(), output.get(), flags)) {
        return std::nullopt;
    }
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!FreeImage_AcquireMemory(output.get(), &data, &size)) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace scalora
