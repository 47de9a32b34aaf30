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

std::optional<int> gif_frame_count(std::string_view content) {
    const std::optional<GifFrames> frames = read_gif_frames(content);
    if (!frames) return std::nullopt;
    return frames->count;
}

// GIF frames are read as stored, each its own rectangle, and played onto the
// canvas here: the library's own playback draws every frame before the one
// asked for again, for each frame.
class GifFrameSource : public FrameSource {
public:
    GifFrameSource(std::string_view content, FrameLayout layout)
        : memory_(FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(content.data())),
                                       static_cast<DWORD>(content.size()))),
          layout_(std::move(layout)) {}
    const FrameLayout& layout() const override { return layout_; }
    bool open() override {
        if (!memory_) return false;
        pages_.reset(FreeImage_LoadMultiBitmapFromMemory(FIF_GIF, memory_.get(), GIF_LOAD256));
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
    MemoryStream memory_;  // before the pages, which read from it until they go
    FrameLayout layout_;
    MultiBitmap pages_;
    std::optional<GifPlayer> player_;
};

// Every GIF frame is played onto one canvas, the logical screen widened to
// the first frame; what a frame holds beyond it is cut off.
std::unique_ptr<FrameSource> open_gif_frames(std::string_view content) {
    const std::optional<GifFrames> frames = read_gif_frames(content);
    if (!frames || frames->count == 0) return nullptr;
    FrameLayout layout;
    layout.sizes.assign(static_cast<std::size_t>(frames->count), frames->canvas);
    layout.orientations.assign(layout.sizes.size(), 1);
    layout.plays = frames->plays;
    return std::make_unique<GifFrameSource>(content, std::move(layout));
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
