// TIFF: saved with the library's defaults; read through tiff_source, which
// keeps the library off the pages' colour profiles, and every page written
// back with its own profile and straight alpha.
#include "engine/formats/declared_layout.h"
#include "engine/formats/encoded_header.h"
#include "engine/formats/encoded_structure.h"
#include "engine/formats/format_home.h"
#include "engine/formats/image_library.h"
#include "engine/formats/library_pages.h"
#include "engine/formats/tiff_alpha.h"
#include "engine/formats/tiff_source.h"
#include "engine/photo/orientation.h"
#include "engine/pixels/premultiplied_rescale.h"

#include <filesystem>

namespace scalora {

namespace {

std::optional<DeclaredLayout> tiff_declared_layout(const std::string& prefix, const std::string&) {
    if (!FreeImage_FIFSupportsNoPixels(FIF_TIFF)) return std::nullopt;
    quiet_image_library();
    TiffSource source{std::string_view(prefix)};
    std::optional<DeclaredLayout> layout = layout_of_header(source.load(FIF_LOAD_NOPIXELS), std::nullopt);
    const std::size_t first = source.pictures().empty() ? 0 : static_cast<std::size_t>(source.pictures().front());
    if (layout) layout->decoder_bytes = source.own_decoding_bytes(first);
    return layout;
}

// The pictures of a TIFF: its pages, less the overviews (smaller copies of
// a page, which viewers use to zoom out and never show as pages).
std::optional<int> tiff_page_count(std::string_view content) {
    TiffSource source(content);
    if (!source.pictures().empty()) return static_cast<int>(source.pictures().size());
    const MultiBitmap pages = source.open_pages(FIF_LOAD_NOPIXELS);
    if (!pages) return std::nullopt;
    return FreeImage_GetPageCount(pages.get());
}

// The directories of a TIFF's pictures, read by the library or, where it
// gets them wrong, through libtiff (see tiff_decoder).
class TiffFrameSource : public FrameSource {
public:
    TiffFrameSource(std::string_view content, FrameLayout layout, std::vector<int> directories)
        : content_(content), layout_(std::move(layout)), directories_(std::move(directories)) {}
    const FrameLayout& layout() const override { return layout_; }
    bool open() override {
        source_.emplace(content_);
        if (directories_.size() != layout_.sizes.size()) return false;
        if (!source_->pictures().empty() && source_->pictures() != directories_) return false;
        pages_ = source_->open_pages(0);
        // Pages that store associated alpha get straight alpha, as decoders give.
        associated_ = tiff_pages_with_associated_alpha(content_);
        return true;
    }
    Frame next() override {
        const auto index = static_cast<std::size_t>(index_++);
        const int directory = directories_[index];
        Frame frame{nullptr, std::nullopt};
        if (std::optional<Bitmap> own = source_->load_own(directory, false)) {
            if (*own && bitmap_sides(own->get()) == layout_.sizes[index]) frame.bitmap = std::move(*own);
        } else if (pages_ && directory < FreeImage_GetPageCount(pages_.get())) {
            frame.bitmap = read_page_copy(pages_.get(), directory, layout_.sizes[index]);
            if (frame.bitmap)
                attach_tiff_profile(frame.bitmap.get(), source_->page_profile(static_cast<std::size_t>(directory)));
        }
        if (!frame.bitmap) return frame;
        const auto stored = static_cast<std::size_t>(directory);
        if (stored < associated_.size() && associated_[stored]) straighten_alpha(frame.bitmap.get());
        return frame;
    }

private:
    std::string_view content_;
    FrameLayout layout_;
    std::vector<int> directories_;
    std::optional<TiffSource> source_;
    MultiBitmap pages_;
    std::vector<bool> associated_;
    int index_ = 0;
};

// Each picture's header and orientation, read without its pixels.
std::unique_ptr<FrameSource> open_tiff_pages(std::string_view content) {
    TiffSource source{content};
    std::vector<int> directories = source.pictures();
    const MultiBitmap headers = source.open_pages(FIF_LOAD_NOPIXELS);
    if (directories.empty()) {
        for (int index = 0; headers && index < FreeImage_GetPageCount(headers.get()); ++index) {
            directories.push_back(index);
        }
    }
    FrameLayout layout;
    for (const int directory : directories) {
        if (std::optional<Bitmap> own = source.load_own(directory, true)) {
            if (!*own) return nullptr;
            layout.sizes.push_back(bitmap_sides(own->get()));
        } else {
            if (!headers || directory >= FreeImage_GetPageCount(headers.get())) return nullptr;
            const LockedPage page(headers.get(), directory);
            if (page.get() == nullptr) return nullptr;
            layout.sizes.push_back(bitmap_sides(page.get()));
        }
        layout.orientations.push_back(source.orientation(static_cast<std::size_t>(directory)));
    }
    return std::make_unique<TiffFrameSource>(content, std::move(layout), std::move(directories));
}

}  // namespace

extern const FormatHome tiff_home{
    .code = format_code::tiff,
    .name = "TIFF",
    .holds = {.alpha = true, .animation = true, .profile = true, .metadata = true},
    .frames = Frames::library_pages,
    .frame_count = tiff_page_count,
    .open_frames = open_tiff_pages,
    .declared_layout = tiff_declared_layout,
    .declares_decoded_sides = true,
    .encoded_sides = tiff_encoded_sides,
    .encoded_is_whole = tiff_encoded_is_whole,
};

}  // namespace scalora
