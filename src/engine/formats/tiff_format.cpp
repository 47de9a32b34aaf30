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
    return layout_of_header(TiffSource(std::string_view(prefix)).load(FIF_LOAD_NOPIXELS), std::nullopt);
}

std::optional<int> tiff_page_count(std::string_view content) {
    TiffSource source(content);
    const MultiBitmap pages = source.open_pages(FIF_LOAD_NOPIXELS);
    if (!pages) return std::nullopt;
    return FreeImage_GetPageCount(pages.get());
}

class TiffFrameSource : public FrameSource {
public:
    TiffFrameSource(std::string_view content, FrameLayout layout) : content_(content), layout_(std::move(layout)) {}
    const FrameLayout& layout() const override { return layout_; }
    bool open() override {
        source_.emplace(content_);
        pages_ = source_->open_pages(0);
        if (!pages_ || FreeImage_GetPageCount(pages_.get()) != static_cast<int>(layout_.sizes.size())) return false;
        // Pages that store associated alpha get straight alpha, as decoders give.
        associated_ = tiff_pages_with_associated_alpha(content_);
        return true;
    }
    Frame next() override {
        const auto index = static_cast<std::size_t>(index_++);
        Frame frame{read_page_copy(pages_.get(), static_cast<int>(index), layout_.sizes[index]), std::nullopt};
        if (!frame.bitmap) return frame;
        if (index < associated_.size() && associated_[index]) straighten_alpha(frame.bitmap.get());
        attach_tiff_profile(frame.bitmap.get(), source_->page_profile(index));
        return frame;
    }

private:
    std::string_view content_;
    FrameLayout layout_;
    std::optional<TiffSource> source_;
    MultiBitmap pages_;
    std::vector<bool> associated_;
    int index_ = 0;
};

// Each page's header and metadata, read without its pixels.
std::unique_ptr<FrameSource> open_tiff_pages(std::string_view content) {
    TiffSource source{content};
    const MultiBitmap headers = source.open_pages(FIF_LOAD_NOPIXELS);
    if (!headers) return nullptr;
    FrameLayout layout;
    const int count = FreeImage_GetPageCount(headers.get());
    for (int index = 0; index < count; ++index) {
        const LockedPage page(headers.get(), index);
        if (page.get() == nullptr) return nullptr;
        layout.sizes.push_back(bitmap_sides(page.get()));
        layout.orientations.push_back(exif_orientation(page.get()));
    }
    return std::make_unique<TiffFrameSource>(content, std::move(layout));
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
