#include "engine/formats/bmp_reader.h"

#include "engine/photo/bitmap_metadata.h"
#include "engine/pixels/target_size.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace scalora {

namespace {

constexpr std::size_t info_start = 14;  // behind the file header

// Compression codes of the Windows header.
constexpr std::uint32_t uncompressed = 0;
constexpr std::uint32_t rle8 = 1;
constexpr std::uint32_t rle4 = 2;
constexpr std::uint32_t bit_fields = 3;
constexpr std::uint32_t alpha_bit_fields = 6;

// The colour-space word of a V5 header whose profile is in the file: 'MBED'.
constexpr std::uint32_t profile_embedded = 0x4D424544;

std::uint32_t le16(std::string_view b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint32_t le32(std::string_view b, std::size_t at) { return le16(b, at) | (le16(b, at + 2) << 16); }

// The Windows headers: the plain one (40 bytes), its forms with the masks
// inside (52 and 56) and V4 (108) and V5 (124). The OS/2 ones stay with the
// image library.
bool is_windows_header(std::uint32_t size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// One channel of a 16- or 32-bit pixel: where its bits lie and how many.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // The channel of `pixel` widened or narrowed to 0..255, rounded.
    unsigned value(std::uint32_t pixel) const {
        const std::uint32_t top = (1u << bits) - 1;
        const std::uint32_t raw = (pixel & mask) >> shift;
        return (raw * 255 + top / 2) / top;
    }
};

// A mask is honoured when its bits are one run of 1 to 16 bits that fits
// the pixel; anything else is refused rather than guessed at.
std::optional<Channel> channel_of(std::uint32_t mask, unsigned pixel_bits) {
    if (mask == 0) return std::nullopt;
    if (pixel_bits < 32 && (mask >> pixel_bits) != 0) return std::nullopt;
    const int shift = std::countr_zero(mask);
    const std::uint32_t run = mask >> shift;
    if ((run & (run + 1)) != 0) return std::nullopt;  // not contiguous
    const int bits = std::popcount(run);
    if (bits > 16) return std::nullopt;
    return Channel{mask, shift, bits};
}

struct Masks {
    std::uint32_t red = 0, green = 0, blue = 0, alpha = 0;
};

struct Layout {
    std::int32_t width = 0;
    std::int32_t height = 0;  // rows, always positive
    bool top_down = false;
    unsigned bits = 0;
    std::uint64_t stride = 0;  // bytes a row, padded to 4
    std::size_t pixels_start = 0;
};

BmpImage failed(BmpStatus status) { return {status, nullptr}; }

// The 32-bit pixel at column `x` of a row of 16- or 32-bit pixels.
std::uint32_t pixel_at(const unsigned char* row, unsigned bits, std::int32_t x) {
    if (bits == 16) return row[2 * x] | (row[2 * x + 1] << 8);
    const unsigned char* p = row + 4 * static_cast<std::size_t>(x);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

const unsigned char* file_row(std::string_view file, const Layout& layout, std::int32_t y) {
    return reinterpret_cast<const unsigned char*>(file.data()) + layout.pixels_start +
           layout.stride * static_cast<std::uint64_t>(y);
}

// The scan line of the library's bitmap, whose rows run from the bottom up,
// that file row `y` fills.
BYTE* bitmap_row(FIBITMAP* bitmap, const Layout& layout, std::int32_t y) {
    return FreeImage_GetScanLine(bitmap, layout.top_down ? layout.height - 1 - y : y);
}

Bitmap read_palette_pixels(std::string_view file, const Layout& layout, std::span<const unsigned char> palette) {
    Bitmap bitmap(FreeImage_Allocate(layout.width, layout.height, static_cast<int>(layout.bits)));
    if (!bitmap) return nullptr;
    RGBQUAD* colours = FreeImage_GetPalette(bitmap.get());
    // Indexes past the file's colours show black.
    std::memset(colours, 0, sizeof(RGBQUAD) * (1u << layout.bits));
    for (std::size_t i = 0; i < palette.size() / 4; ++i) {
        colours[i].rgbBlue = palette[4 * i];
        colours[i].rgbGreen = palette[4 * i + 1];
        colours[i].rgbRed = palette[4 * i + 2];
    }
    const std::size_t row_bytes = (static_cast<std::size_t>(layout.width) * layout.bits + 7) / 8;
    for (std::int32_t y = 0; y < layout.height; ++y) {
        std::memcpy(bitmap_row(bitmap.get(), layout, y), file_row(file, layout, y), row_bytes);
    }
    return bitmap;
}

Bitmap read_rgb_pixels(std::string_view file, const Layout& layout) {
    Bitmap bitmap(
        FreeImage_Allocate(layout.width, layout.height, 24, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
    if (!bitmap) return nullptr;
    for (std::int32_t y = 0; y < layout.height; ++y) {
        const unsigned char* from = file_row(file, layout, y);
        BYTE* to = bitmap_row(bitmap.get(), layout, y);
        for (std::int32_t x = 0; x < layout.width; ++x, from += 3, to += 3) {
            to[FI_RGBA_BLUE] = from[0];
            to[FI_RGBA_GREEN] = from[1];
            to[FI_RGBA_RED] = from[2];
        }
    }
    return bitmap;
}

// 16- and 32-bit pixels through their channel masks; with alpha the
// bitmap has 32 bits and straight alpha, else 24.
Bitmap read_masked_pixels(std::string_view file, const Layout& layout, const std::array<Channel, 3>& colour,
                          const std::optional<Channel>& alpha) {
    const int out_bits = alpha ? 32 : 24;
    const int step = out_bits / 8;
    Bitmap bitmap(FreeImage_Allocate(layout.width, layout.height, out_bits, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                                     FI_RGBA_BLUE_MASK));
    if (!bitmap) return nullptr;
    for (std::int32_t y = 0; y < layout.height; ++y) {
        const unsigned char* from = file_row(file, layout, y);
        BYTE* to = bitmap_row(bitmap.get(), layout, y);
        for (std::int32_t x = 0; x < layout.width; ++x, to += step) {
            const std::uint32_t pixel = pixel_at(from, layout.bits, x);
            to[FI_RGBA_RED] = static_cast<BYTE>(colour[0].value(pixel));
            to[FI_RGBA_GREEN] = static_cast<BYTE>(colour[1].value(pixel));
            to[FI_RGBA_BLUE] = static_cast<BYTE>(colour[2].value(pixel));
            if (alpha) to[FI_RGBA_ALPHA] = static_cast<BYTE>(alpha->value(pixel));
        }
    }
    if (alpha) FreeImage_SetTransparent(bitmap.get(), TRUE);
    return bitmap;
}

// Whether any pixel of a 32-bit file has a fourth byte other than 0.
bool any_fourth_byte(std::string_view file, const Layout& layout) {
    for (std::int32_t y = 0; y < layout.height; ++y) {
        const unsigned char* row = file_row(file, layout, y);
        for (std::int32_t x = 0; x < layout.width; ++x) {
            if (row[4 * static_cast<std::size_t>(x) + 3] != 0) return true;
        }
    }
    return false;
}

// The masks a file states: inside a header of 52 bytes or more, else
// behind the 40-byte one (three, or four with alpha).
std::optional<Masks> stated_masks(std::string_view file, std::uint32_t info_size, std::uint32_t compression) {
    const std::size_t at = info_size >= 52 ? info_start + 40 : info_start + info_size;
    const bool with_alpha = info_size >= 56 || compression == alpha_bit_fields;
    if (file.size() < at + (with_alpha ? 16 : 12)) return std::nullopt;
    Masks masks{le32(file, at), le32(file, at + 4), le32(file, at + 8), 0};
    if (with_alpha) masks.alpha = le32(file, at + 12);
    return masks;
}

// The profile of a V5 header that says it holds one; an empty span when it
// holds none, nothing when the profile does not lie inside the file.
std::optional<std::span<const std::uint8_t>> embedded_profile_of(std::string_view file, std::uint32_t info_size) {
    if (info_size < 124 || le32(file, info_start + 56) != profile_embedded) return std::span<const std::uint8_t>{};
    const std::uint64_t offset = std::uint64_t{info_start} + le32(file, info_start + 112);
    const std::uint64_t size = le32(file, info_start + 116);
    if (size == 0 || offset + size > file.size()) return std::nullopt;
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(file.data()) + offset, size);
}

}  // namespace

bool is_own_bmp(std::string_view start) {
    if (start.size() < info_start + 20 || start.substr(0, 2) != "BM") return false;
    if (!is_windows_header(le32(start, info_start))) return false;
    const std::uint32_t compression = le32(start, info_start + 16);
    return compression != rle8 && compression != rle4;
}

BmpImage read_bmp(std::string_view file) {
    if (!is_own_bmp(file)) return {};
    const std::uint32_t info_size = le32(file, info_start);
    if (file.size() < info_start + info_size) return failed(BmpStatus::damaged);
    const std::uint32_t compression = le32(file, info_start + 16);
    if (compression != uncompressed && compression != bit_fields && compression != alpha_bit_fields) {
        return failed(BmpStatus::unsupported);
    }

    Layout layout;
    layout.bits = le16(file, info_start + 14);
    if (layout.bits == 64) return failed(BmpStatus::unsupported);
    const bool masked = compression != uncompressed;
    if (masked ? (layout.bits != 16 && layout.bits != 32)
               : (layout.bits != 1 && layout.bits != 4 && layout.bits != 8 && layout.bits != 16 && layout.bits != 24 &&
                  layout.bits != 32)) {
        return failed(BmpStatus::damaged);
    }
    layout.width = static_cast<std::int32_t>(le32(file, info_start + 4));
    const auto height = static_cast<std::int32_t>(le32(file, info_start + 8));
    // A negative height stores the rows from the top down.
    if (layout.width <= 0 || height == 0 || height == INT32_MIN) return failed(BmpStatus::damaged);
    layout.top_down = height < 0;
    layout.height = layout.top_down ? -height : height;
    if (layout.width > largest_side || layout.height > largest_side ||
        static_cast<std::uint64_t>(layout.width) * static_cast<std::uint64_t>(layout.height) > largest_pixel_count) {
        return failed(BmpStatus::too_large);
    }

    // Masks and palette follow the header; the pixels must hold every row.
    std::optional<Masks> masks;
    std::size_t palette_start = info_start + info_size;
    if (masked) {
        masks = stated_masks(file, info_size, compression);
        if (!masks) return failed(BmpStatus::damaged);
        if (info_size == 40) palette_start += compression == alpha_bit_fields ? 16 : 12;
    }
    layout.pixels_start = le32(file, 10);
    layout.stride = (static_cast<std::uint64_t>(layout.width) * layout.bits + 31) / 32 * 4;
    if (layout.pixels_start < palette_start || layout.pixels_start > file.size() ||
        layout.stride * static_cast<std::uint64_t>(layout.height) > file.size() - layout.pixels_start) {
        return failed(BmpStatus::damaged);
    }

    const std::optional<std::span<const std::uint8_t>> profile = embedded_profile_of(file, info_size);
    if (!profile) return failed(BmpStatus::damaged);

    Bitmap bitmap;
    if (layout.bits <= 8) {
        const std::uint32_t used = le32(file, info_start + 32);
        const std::uint32_t colours = used == 0 ? (1u << layout.bits) : used;
        if (colours > (1u << layout.bits) || palette_start + 4ull * colours > layout.pixels_start) {
            return failed(BmpStatus::damaged);
        }
        const auto* palette = reinterpret_cast<const unsigned char*>(file.data()) + palette_start;
        bitmap = read_palette_pixels(file, layout, {palette, 4ull * colours});
    } else if (layout.bits == 24) {
        bitmap = read_rgb_pixels(file, layout);
    } else {
        std::optional<Channel> alpha;
        std::array<std::optional<Channel>, 3> colour;
        if (masked) {
            colour = {channel_of(masks->red, layout.bits), channel_of(masks->green, layout.bits),
                      channel_of(masks->blue, layout.bits)};
            if (masks->alpha != 0) {
                alpha = channel_of(masks->alpha, layout.bits);
                if (!alpha) return failed(BmpStatus::damaged);
            }
            const std::uint32_t all[4] = {masks->red, masks->green, masks->blue, masks->alpha};
            for (int i = 0; i < 4; ++i) {
                for (int j = i + 1; j < 4; ++j) {
                    if ((all[i] & all[j]) != 0) return failed(BmpStatus::damaged);
                }
            }
        } else if (layout.bits == 16) {
            colour = {channel_of(0x7C00, 16), channel_of(0x03E0, 16), channel_of(0x001F, 16)};
        } else {
            colour = {channel_of(0xFF0000, 32), channel_of(0xFF00, 32), channel_of(0xFF, 32)};
            // The fourth byte of a plain 32-bit file is alpha only when some
            // pixel sets it: most programs write 0 there for opaque pixels.
            if (any_fourth_byte(file, layout)) alpha = channel_of(0xFF000000, 32);
        }
        if (!colour[0] || !colour[1] || !colour[2]) return failed(BmpStatus::damaged);
        bitmap = read_masked_pixels(file, layout, {*colour[0], *colour[1], *colour[2]}, alpha);
    }
    if (!bitmap) return failed(BmpStatus::too_large);

    const auto x_resolution = static_cast<std::int32_t>(le32(file, info_start + 24));
    const auto y_resolution = static_cast<std::int32_t>(le32(file, info_start + 28));
    if (x_resolution > 0) FreeImage_SetDotsPerMeterX(bitmap.get(), static_cast<unsigned>(x_resolution));
    if (y_resolution > 0) FreeImage_SetDotsPerMeterY(bitmap.get(), static_cast<unsigned>(y_resolution));
    if (!profile->empty()) attach_icc_profile(bitmap.get(), *profile);
    return {BmpStatus::ok, std::move(bitmap)};
}

}  // namespace scalora
