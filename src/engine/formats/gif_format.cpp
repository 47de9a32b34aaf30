// GIF: saved with the library's defaults, after the colour reduction of
// output_form; its header read by the program's own reader, and its frames
// played onto the logical screen (gif_player) and written back with their
// timing.
#include "engine/formats/encoded_header.h"
#include "engine/formats/encoded_structure.h"
#include "engine/formats/format_home.h"
#include "engine/formats/gif_frames.h"
#include "engine/formats/gif_player.h"
#include "engine/formats/image_header.h"
#include "engine/formats/library_pages.h"

namespace scalora {

namespace {

std::optional<DeclaredLayout> gif_declared_layout(const std::string& prefix, const std::string&) {
    const std::optional<ImageSize> size = read_declared_size_in(prefix, format_code::gif);
    if (!size) return std::nullopt;
    DeclaredLayout layout;
    layout.size = *size;
    return layout;
}

std::optional<int> gif_frame_count(const std::string& path) {
    const std::optional<GifFrames> frames = read_gif_frames(path);
    if (!frames) return std::nullopt;
    return frames->count;
}

// GIF frames are read as stored, each its own rectangle, and played onto the
// canvas here: the library's own playback draws every frame before the one
// asked for again, for each frame.
class GifFrameSource : public FrameSource {
public:
    GifFrameSource(std::string path, FrameLayout layout) : path_(std::move(path)), layout_(std::move(layout)) {}
    const FrameLayout& layout() const override { return layout_; }
    bool open() override {
        pages_.reset(FreeImage_OpenMultiBitmap(FIF_GIF, path_.c_str(), FALSE, TRUE, FALSE, GIF_LOAD256));
        if (!pages_ || FreeImage_GetPageCount(pages_.get()) != static_cast<int>(layout_.sizes.size())) return false;
        player_.emplace(pages_.get(), layout_.sizes.front());
        return true;
    }
    Frame next() override {
        Frame frame{player_->next(), std::nullopt};
        if (frame.bitmap) frame.frame_time = animation_value(frame.bitmap.get(), "FrameTime");
        return frame;
    }

private:
    std::string path_;
    FrameLayout layout_;
    MultiBitmap pages_;
    std::optional<GifPlayer> player_;
};

// Every GIF frame is played onto one canvas, the logical screen widened to
// the first frame; what a frame holds beyond it is cut off.
std::unique_ptr<FrameSource> open_gif_frames(const std::string& path) {
    const std::optional<GifFrames> frames = read_gif_frames(path);
    if (!frames || frames->count == 0) return nullptr;
    FrameLayout layout;
    layout.sizes.assign(static_cast<std::size_t>(frames->count), frames->canvas);
    layout.orientations.assign(layout.sizes.size(), 1);
    layout.plays = frames->plays;
    return std::make_unique<GifFrameSource>(path, std::move(layout));
}

}  // namespace

extern const FormatHome gif_home{
    .code = format_code::gif,
    .name = "GIF",
    .holds = {.alpha = false, .animation = true, .profile = false, .metadata = false},
    .frames = Frames::library_pages,
    .frame_count = gif_frame_count,
    .open_frames = open_gif_frames,
    .declared_layout = gif_declared_layout,
    .declares_decoded_sides = true,
    .encoded_sides = gif_encoded_sides,
    .encoded_is_whole = gif_encoded_is_whole,
};

}  // namespace scalora
