#include "engine/formats/webp_format.h"

#include "engine/formats/declared_layout.h"
#include "engine/formats/encoded_header.h"
#include "engine/formats/encoded_structure.h"
#include "engine/formats/format_home.h"
#include "engine/formats/memory_streambuf.h"
#include "engine/formats/webp_animation.h"

#include <FreeImage.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <istream>
#include <string_view>

namespace scalora {

namespace {

std::optional<int> quality_of(const OutputOptions& options) {
    return options.quality > 0 ? std::optional<int>(options.quality) : std::nullopt;
}

// A lossless still WebP written again as one stays lossless when the
// options say so.
int webp_job_save_flags(const ImageJob& job) {
    if (job.output.lossless == Lossless::like_input && job.input_format == format_code::webp &&
        webp_is_lossless(job.input)) {
        return WEBP_LOSSLESS;
    }
    return webp_save_flags(quality_of(job.output));
}

// The library's header of an animated WebP is its first frame's; the
// frames are played onto the whole canvas.
std::optional<DeclaredLayout> webp_declared_layout(const std::string& prefix, const std::string&) {
    std::optional<DeclaredLayout> layout = library_declared_layout(prefix, format_code::webp, std::nullopt);
    if (!layout) return std::nullopt;
    if (const std::optional<ImageSize> canvas = webp_declared_canvas(prefix)) {
        layout->size.width = std::max(layout->size.width, std::min(canvas->width, largest_side + 1));
        layout->size.height = std::max(layout->size.height, std::min(canvas->height, largest_side + 1));
    }
    return layout;
}

}  // namespace

int webp_save_flags(std::optional<int> quality) {
    // The plugin takes the quality from the low bits of the flags; 0 there
    // would mean its own default of 75, not ours.
    return std::clamp(quality.value_or(default_webp_quality), 1, 100);
}

bool webp_is_lossless(std::string_view content) {
    MemoryStreambuf buffer(content);
    std::istream file(&buffer);
    std::array<char, 12> header{};
    if (!file.read(header.data(), header.size())) return false;
    if (std::string_view(header.data(), 4) != "RIFF" || std::string_view(header.data() + 8, 4) != "WEBP") return false;
    // The chunks in turn: a simple file holds one image chunk; an extended
    // one puts others (VP8X, ICCP, ALPH, ANIM …) before it.
    for (int chunks = 0; chunks < 64; ++chunks) {
        std::array<unsigned char, 8> head{};
        if (!file.read(reinterpret_cast<char*>(head.data()), head.size())) return false;
        const std::string_view name(reinterpret_cast<const char*>(head.data()), 4);
        if (name == "VP8L") return true;
        if (name == "VP8 " || name == "ANIM" || name == "ANMF") return false;
        const std::uint32_t size = head[4] | (head[5] << 8) | (head[6] << 16) | (std::uint32_t{head[7]} << 24);
        file.seekg(static_cast<std::streamoff>(size) + (size & 1), std::ios::cur);  // chunks are padded to even sizes
    }
    return false;
}

std::optional<int> webp_frame_count(std::string_view content) {
    const std::optional<WebpAnimationInfo> info = read_webp_animation_info(content);
    if (!info) return std::nullopt;
    return info->frame_count;
}

std::optional<int> webp_frame_quality(const OutputOptions& options, bool every_frame_lossless) {
    if (options.lossless != Lossless::no && every_frame_lossless) return std::nullopt;
    return webp_save_flags(quality_of(options));
}

extern const FormatHome webp_home{
    .code = format_code::webp,
    .name = "WebP",
    .holds = {.alpha = true, .animation = true, .profile = true, .metadata = true},
    .stores_either_way = true,
    .budget_by_quality = true,
    .save_flags = webp_job_save_flags,
    .frames = Frames::own_animation,
    .frame_count = webp_frame_count,
    .declared_layout = webp_declared_layout,
    .declares_decoded_sides = true,
    .encoded_sides = webp_encoded_sides,
    .encoded_is_whole = webp_encoded_is_whole,
};

}  // namespace scalora
