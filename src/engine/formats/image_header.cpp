#include "engine/formats/image_header.h"

#include "engine/pixels/bitmap.h"
#include "engine/formats/gif_blocks.h"
#include "engine/formats/gif_data.h"
#include "engine/formats/image_library.h"
#include "engine/formats/jpeg_markers.h"
#include "engine/formats/memory_streambuf.h"
#include "engine/formats/tiff_source.h"
#include "engine/photo/exif_block.h"
#include "profiles/file_io.h"
#include "profiles/resize_profile.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <limits>
#include <string_view>

namespace scalora {

namespace {

constexpr std::uint32_t int32_max = std::numeric_limits<std::int32_t>::max();

std::int32_t clamp_side(unsigned side) { return static_cast<std::int32_t>(std::min<std::uint32_t>(side, int32_max)); }

// FreeImage cannot read a GIF header alone, so its blocks are walked here:
// the logical screen, any extension blocks, then the first image
// descriptor, whose data must hold all of its pixels.
std::optional<ImageSize> read_gif_size(std::istream& file) {
    GifBlocks blocks(file);
    if (!blocks.valid()) return std::nullopt;
    const ImageSize screen = blocks.screen();
    for (;;) {
        const GifBlocks::Next next = blocks.next();
        if (next == GifBlocks::Next::extension) {
            if (!blocks.skip_sub_blocks()) return std::nullopt;
            continue;
        }
        if (next != GifBlocks::Next::image) return std::nullopt;  // trailer, end of file or junk before any image
        const GifImage& image = blocks.image();
        const ImageSize size{std::max(screen.width, static_cast<std::int32_t>(image.width)),
                             std::max(screen.height, static_cast<std::int32_t>(image.height))};
        // Data that ends before the first image is complete would be
        // decoded with the rest made up. (Sides too large to resize are
        // refused from the size alone.)
        const std::uint64_t pixels = std::uint64_t{image.width} * image.height;
        const bool within_range =
            size.width <= largest_side && size.height <= largest_side && pixels <= largest_pixel_count;
        if (within_range && !gif_data_covers(file, image.code_size, pixels)) return std::nullopt;
        return size;
    }
}

constexpr std::string_view exif_header{"Exif\0\0", 6};

unsigned big_endian_16(const unsigned char* bytes) { return (bytes[0] << 8) | bytes[1]; }

// The start-of-frame markers that carry the sides: every SOFn but the
// Huffman table (C4), the reserved JPG (C8) and the arithmetic table (CC).
bool is_start_of_frame(int marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

}  // namespace

// The JPEG decoder cannot report the sides of a progressive file without
// first reading all of its scans, so the markers are walked here up to the
// frame header.
std::optional<JpegFrame> read_jpeg_frame(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return read_jpeg_frame(file);
}

std::optional<JpegFrame> read_jpeg_frame(std::istream& file) {
    JpegMarkers markers(*file.rdbuf());
    if (!file || !markers.starts_well()) return std::nullopt;
    std::string exif_block;
    std::optional<JpegFrame> frame;
    for (;;) {
        const std::optional<JpegSegment> segment = markers.next();
        // The decoder reads every marker before the first scan, so an Exif
        // segment after the frame header still turns the picture.
        if (!segment || segment->marker == 0xD9 || segment->marker == 0xDA) break;
        if (segment->length == 0) continue;
        if (segment->marker == 0xE1 && exif_block.empty()) {
            std::string content;
            if (!markers.read(*segment, content)) break;
            if (content.starts_with(exif_header)) exif_block = std::move(content);
            continue;
        }
        if (is_start_of_frame(segment->marker) && !frame) {  // precision, height, width, components
            std::string header;
            if (segment->length < 2 + 6 || !markers.read(*segment, header)) return std::nullopt;
            const auto* bytes = reinterpret_cast<const unsigned char*>(header.data());
            frame = JpegFrame{{static_cast<std::int32_t>(big_endian_16(&bytes[3])),
                               static_cast<std::int32_t>(big_endian_16(&bytes[1]))},
                              bytes[5],
                              (segment->marker & 0x03) == 0x02,  // C2, C6, CA and CE
                              {},
                              1};
            if (!exif_block.empty()) break;
            continue;
        }
        if (!markers.skip(*segment)) break;
    }
    if (!frame) return std::nullopt;  // no frame before the data
    const std::optional<std::uint16_t> orientation = exif_block_orientation(exif_block);
    frame->orientation = orientation && *orientation >= 1 && *orientation <= 8 ? *orientation : 1;
    frame->exif_block = std::move(exif_block);
    return frame;
}

namespace {

std::optional<ImageSize> read_size_without_pixels(std::string_view content, std::int16_t format) {
    Bitmap header;
    if (format == format_code::tiff) {
        header = TiffSource(content).load(FIF_LOAD_NOPIXELS);
    } else {
        const MemoryStream memory(FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(content.data())),
                                                       static_cast<DWORD>(content.size())));
        if (memory) header.reset(FreeImage_LoadFromMemory(library_format(format), memory.get(), FIF_LOAD_NOPIXELS));
    }
    if (!header) return std::nullopt;
    return ImageSize{clamp_side(FreeImage_GetWidth(header.get())), clamp_side(FreeImage_GetHeight(header.get()))};
}

}  // namespace

bool can_read_declared_size(std::int16_t format) {
    return format == format_code::gif || format == format_code::jpeg ||
           FreeImage_FIFSupportsNoPixels(library_format(format));
}

std::optional<ImageSize> read_declared_size(const std::string& path, std::int16_t format) {
    const std::optional<std::string> content = read_text_file(path);
    if (!content) return std::nullopt;
    const std::optional<DeclaredHeader> header = read_declared_header(*content, format);
    if (!header) return std::nullopt;
    return header->size;
}

std::optional<DeclaredHeader> read_declared_header(std::string_view content, std::int16_t format) {
    MemoryStreambuf buffer(content);
    std::istream file(&buffer);
    if (format == format_code::jpeg) {
        // The orientation comes from the file's own Exif segment: the
        // library's header-only load decodes every scan of a progressive JPEG.
        const std::optional<JpegFrame> frame = read_jpeg_frame(file);
        if (!frame) return std::nullopt;
        return DeclaredHeader{frame->size, frame->orientation};
    }
    std::optional<ImageSize> size;
    if (format == format_code::gif) {
        size = read_gif_size(file);
    } else {
        size = read_size_without_pixels(content, format);
    }
    if (!size) return std::nullopt;
    return DeclaredHeader{*size};
}

std::optional<ImageSize> read_declared_size_in(const std::string& bytes, std::int16_t format) {
    std::istringstream stream(bytes);
    if (format == format_code::jpeg) {
        const std::optional<JpegFrame> frame = read_jpeg_frame(stream);
        if (!frame) return std::nullopt;
        return frame->size;
    }
    if (format == format_code::gif) return read_gif_size(stream);
    if (!can_read_declared_size(format)) return std::nullopt;
    quiet_image_library();
    if (format == format_code::tiff) {
        const Bitmap header = TiffSource(std::string_view(bytes)).load(FIF_LOAD_NOPIXELS);
        if (!header) return std::nullopt;
        return ImageSize{clamp_side(FreeImage_GetWidth(header.get())), clamp_side(FreeImage_GetHeight(header.get()))};
    }
    // The library reads from a copy it cannot change; its memory handle is
    // given the bytes without copying them again.
    auto* data = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()));
    FIMEMORY* memory = FreeImage_OpenMemory(data, static_cast<DWORD>(bytes.size()));
    if (memory == nullptr) return std::nullopt;
    const Bitmap header(FreeImage_LoadFromMemory(library_format(format), memory, FIF_LOAD_NOPIXELS));
    FreeImage_CloseMemory(memory);
    if (!header) return std::nullopt;
    return ImageSize{clamp_side(FreeImage_GetWidth(header.get())), clamp_side(FreeImage_GetHeight(header.get()))};
}

}  // namespace scalora
