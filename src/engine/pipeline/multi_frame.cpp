#include "engine/pipeline/multi_frame.h"

#include "engine/formats/gif_frames.h"
#include "engine/formats/gif_player.h"
#include "engine/formats/image_library.h"
#include "engine/formats/output_form.h"
#include "engine/formats/tiff_alpha.h"
#include "engine/formats/tiff_source.h"
#include "engine/photo/colour_profile.h"
#include "engine/photo/orientation.h"
#include "engine/photo/output_metadata.h"
#include "engine/photo/photo_options.h"
#include "engine/pipeline/animated_webp.h"
#include "engine/pipeline/frame_pipeline.h"
#include "engine/pipeline/prepare_image.h"
#include "engine/pixels/premultiplied_rescale.h"
#include "engine/pixels/rescaling.h"
#include "profiles/image_formats.h"

#include <vector>

namespace scalora {

namespace {

struct TagDelete {
    void operator()(FITAG* tag) const { FreeImage_DeleteTag(tag); }
};
using Tag = std::unique_ptr<FITAG, TagDelete>;

// A page taken from a multi-page bitmap, given back when done with.
class LockedPage {
public:
    LockedPage(FIMULTIBITMAP* pages, int index) : pages_(pages), page_(FreeImage_LockPage(pages, index)) {}
    LockedPage(const LockedPage&) = delete;
    LockedPage& operator=(const LockedPage&) = delete;
    ~LockedPage() {
        if (page_ != nullptr) FreeImage_UnlockPage(pages_, page_, FALSE);
    }
    FIBITMAP* get() const { return page_; }

private:
    FIMULTIBITMAP* pages_;
    FIBITMAP* page_;
};

ImageSize bitmap_size(FIBITMAP* bitmap) {
    return {static_cast<std::int32_t>(FreeImage_GetWidth(bitmap)),
            static_cast<std::int32_t>(FreeImage_GetHeight(bitmap))};
}

// The frames as they will be decoded, known before any is.
struct FrameLayout {
    std::vector<ImageSize> sizes;   // as stored
    std::vector<int> orientations;  // each page's Exif orientation, 1 for none
    std::int32_t plays = 1;         // GIF: how often the animation plays, 0 for ever
};

// Every GIF frame is played onto the logical screen. One that reaches
// outside it would be drawn past the end of the canvas, so such a file is
// not played.
std::optional<FrameLayout> gif_layout(const std::string& path) {
    const std::optional<GifFrames> frames = read_gif_frames(path);
    if (!frames || !frames->frames_fit_screen) return std::nullopt;
    FrameLayout layout;
    layout.sizes.assign(static_cast<std::size_t>(frames->count), frames->screen);
    layout.orientations.assign(layout.sizes.size(), 1);
    layout.plays = frames->plays;
    return layout;
}

// Each TIFF page's header and metadata, read without its pixels.
std::optional<FrameLayout> tiff_layout(const std::string& path) {
    TiffSource source{std::filesystem::path(path)};
    const MultiBitmap headers = source.open_pages(FIF_LOAD_NOPIXELS);
    if (!headers) return std::nullopt;
    FrameLayout layout;
    const int count = FreeImage_GetPageCount(headers.get());
    for (int index = 0; index < count; ++index) {
        const LockedPage page(headers.get(), index);
        if (page.get() == nullptr) return std::nullopt;
        layout.sizes.push_back(bitmap_size(page.get()));
        layout.orientations.push_back(exif_orientation(page.get()));
    }
    return layout;
}

std::optional<FrameLayout> frame_layout(const std::string& path, std::int16_t format) {
    if (format == format_code::gif) return gif_layout(path);
    if (format == format_code::tiff) return tiff_layout(path);
    return std::nullopt;
}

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

// GIF frames are read as stored, each its own rectangle, and played onto the
// canvas here: the library's own playback draws every frame before the one
// asked for again, for each frame.
int load_flags_for(std::int16_t format) { return format == format_code::gif ? GIF_LOAD256 : 0; }

// A copy of one frame, or null when it cannot be read, the library
// complained while decoding it, or it is not the size its header promised.
Bitmap read_frame(FIMULTIBITMAP* pages, int index, ImageSize expected) {
    const LibraryMessageWatch messages;
    const LockedPage page(pages, index);
    if (page.get() == nullptr || !FreeImage_HasPixels(page.get()) || messages.heard_any() ||
        bitmap_size(page.get()) != expected) {
        return nullptr;
    }
    return Bitmap(FreeImage_Clone(page.get()));
}

std::optional<std::int32_t> animation_value(FIBITMAP* bitmap, const char* key) {
    FITAG* tag = nullptr;
    if (!FreeImage_GetMetadata(FIMD_ANIMATION, bitmap, key, &tag) || tag == nullptr) return std::nullopt;
    if (FreeImage_GetTagType(tag) != FIDT_LONG || FreeImage_GetTagCount(tag) != 1) return std::nullopt;
    return *static_cast<const std::int32_t*>(FreeImage_GetTagValue(tag));
}

bool set_animation_value(FIBITMAP* bitmap, const char* key, std::int32_t value) {
    const Tag tag(FreeImage_CreateTag());
    return tag && FreeImage_SetTagKey(tag.get(), key) && FreeImage_SetTagType(tag.get(), FIDT_LONG) &&
           FreeImage_SetTagCount(tag.get(), 1) && FreeImage_SetTagLength(tag.get(), sizeof value) &&
           FreeImage_SetTagValue(tag.get(), &value) && FreeImage_SetMetadata(FIMD_ANIMATION, bitmap, key, tag.get());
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
    if (job.input_format == format_code::webp) {
        const std::optional<int> frames = webp_frame_count(job.load_path);
        return !frames || *frames != 1;
    }
    const ImageFormat* format = format_of_code(job.input_format);
    if (format == nullptr || !format->holds.several_pictures) return false;
    if (job.input_format == format_code::gif) {
        const std::optional<GifFrames> frames = read_gif_frames(job.load_path);
        return !frames || frames->count != 1;
    }
    const MultiBitmap pages(
        FreeImage_OpenMultiBitmap(library_format(job.input_format), job.load_path.c_str(), FALSE, TRUE, FALSE, 0));
    return !pages || FreeImage_GetPageCount(pages.get()) != 1;
}

PreparedImage prepare_every_frame(const ImageJob& job) {
    if (job.input_format == format_code::webp) return prepare_webp_animation(job);
    quiet_image_library();
    PreparedImage result;
    const std::optional<FrameLayout> layout = frame_layout(job.load_path, job.input_format);
    if (!layout || layout->sizes.empty()) return failed(result, JobStatus::load_failed);
    if (exceeds_pixel_budget(layout->sizes)) return failed(result, JobStatus::too_large);
    const int count = static_cast<int>(layout->sizes.size());

    // Sizes are worked out as each picture is seen, as for a single image.
    std::vector<ImageSize> targets;
    for (int index = 0; index < count; ++index) {
        const ImageSize seen = oriented_size(layout->sizes[index], layout->orientations[index]);
        const TargetSize target = output_size_for(seen, job.sizing, job.output.enlarge);
        if (target.status != SizeStatus::ok) return failed(result, job_status_of(target.status));
        targets.push_back(target.size);
        if (index == 0) result.image_size = seen;
    }
    if (exceeds_pixel_budget(targets)) return failed(result, JobStatus::too_large);
    result.target_size = targets.front();

    const bool tiff = job.input_format == format_code::tiff;
    std::optional<TiffSource> tiff_source;
    if (tiff) tiff_source.emplace(std::filesystem::path(job.load_path));
    const MultiBitmap pages =
        tiff ? tiff_source->open_pages(load_flags_for(job.input_format))
             : MultiBitmap(FreeImage_OpenMultiBitmap(library_format(job.input_format), job.load_path.c_str(), FALSE,
                                                     TRUE, FALSE, load_flags_for(job.input_format)));
    if (!pages || FreeImage_GetPageCount(pages.get()) != count) return failed(result, JobStatus::load_failed);

    // Pages that store associated alpha get straight alpha, as decoders give.
    const std::vector<bool> associated = tiff ? tiff_pages_with_associated_alpha(job.load_path) : std::vector<bool>{};
    FrameEncoder encoder(job.output.format);
    OutputMetadata metadata;  // the first frame's, as the file's
    const OutputMetadata no_metadata;
    std::optional<GifPlayer> player;
    if (job.input_format == format_code::gif) player.emplace(pages.get(), layout->sizes.front());
    for (int index = 0; index < count; ++index) {
        Bitmap frame = player ? player->next() : read_frame(pages.get(), index, layout->sizes[index]);
        if (!frame) return failed(result, JobStatus::load_failed);
        if (static_cast<std::size_t>(index) < associated.size() && associated[static_cast<std::size_t>(index)]) {
            straighten_alpha(frame.get());
        }
        if (tiff) attach_tiff_profile(frame.get(), tiff_source->page_profile(static_cast<std::size_t>(index)));
        const std::optional<std::int32_t> frame_time = animation_value(frame.get(), "FrameTime");

        // The file's metadata goes with its first picture only.
        if (index == 0) {
            metadata = OutputMetadata::of_file(job.load_path, job.input_format, frame.get(), job.output.metadata);
        }
        // Colours, turns and sizes as a single image gets them.
        const Bitmap resized = shape_for_output(std::move(frame), layout->orientations[index], targets[index], job,
                                                index == 0 ? metadata : no_metadata);
        if (!resized) return failed(result, JobStatus::resize_failed);
        if (job.input_format == format_code::gif) {
            const bool kept = (!frame_time || set_animation_value(resized.get(), "FrameTime", *frame_time)) &&
                              (index > 0 || set_animation_value(resized.get(), "Loop", layout->plays));
            if (!kept) return failed(result, JobStatus::resize_failed);
        }
        if (!encoder.add(resized.get())) return failed(result, JobStatus::encode_failed);
    }
    std::optional<std::string> encoded = encoder.finish(job.output.save_flags);
    if (!encoded) return failed(result, JobStatus::encode_failed);
    result.encoded =
        metadata.written_into(std::move(*encoded), job.output.format, targets.front(), &result.metadata_lost);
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
