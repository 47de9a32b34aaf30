#include "engine/formats/rle_bitmap.h"

#include "engine/pixels/target_size.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace scalora {

namespace {

constexpr std::size_t file_header_size = 14;
constexpr std::uint32_t rle8 = 1;
constexpr std::uint32_t rle4 = 2;

std::uint32_t le16(std::string_view b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint32_t le32(std::string_view b, std::size_t at) { return le16(b, at) | (le16(b, at + 2) << 16); }

// Writes palette indexes into the rows of a bitmap, dropping whatever falls
// outside it, as a run that is longer than its row does.
class RowWriter {
public:
    RowWriter(FIBITMAP* bitmap, unsigned bits) : bitmap_(bitmap), bits_(bits) {
        width_ = FreeImage_GetWidth(bitmap);
        height_ = FreeImage_GetHeight(bitmap);
    }

    void put(unsigned index) {
        if (x_ < width_ && y_ < height_) {
            BYTE* row = FreeImage_GetScanLine(bitmap_, static_cast<int>(y_));
            if (bits_ == 8) {
                row[x_] = static_cast<BYTE>(index);
            } else {
                BYTE& pair = row[x_ / 2];
                pair = (x_ % 2 == 0) ? static_cast<BYTE>((pair & 0x0F) | (index << 4))
                                     : static_cast<BYTE>((pair & 0xF0) | (index & 0x0F));
            }
        }
        ++x_;
    }
    void end_of_line() {
        x_ = 0;
        ++y_;
    }
    void move(unsigned right, unsigned up) {
        x_ += right;
        y_ += up;
    }
    // Rows are stored from the bottom up, so the last row is the top one.
    bool reached_last_row() const { return y_ + 1 >= height_; }
    bool past_last_row() const { return y_ >= height_; }

private:
    FIBITMAP* bitmap_;
    unsigned bits_;
    unsigned width_ = 0;
    unsigned height_ = 0;
    // Far past the bitmap a run only moves these on; 64 bits cannot wrap.
    std::uint64_t x_ = 0;
    std::uint64_t y_ = 0;
};

// Runs the RLE stream `data` into `writer`; false when it is cut short.
bool decode_runs(std::string_view data, unsigned bits, RowWriter& writer) {
    std::size_t at = 0;
    const auto put_byte = [&](unsigned value, unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            writer.put(bits == 8 ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F));
        }
    };
    while (at + 2 <= data.size()) {
        const unsigned count = static_cast<unsigned char>(data[at]);
        const unsigned value = static_cast<unsigned char>(data[at + 1]);
        at += 2;
        if (count > 0) {  // a run of one byte's pixels
            put_byte(value, count);
            continue;
        }
        switch (value) {
            case 0: writer.end_of_line(); break;
            case 1: return writer.reached_last_row();  // the end of the picture
            case 2:                                    // a jump right and up
                if (at + 2 > data.size()) return false;
                writer.move(static_cast<unsigned char>(data[at]), static_cast<unsigned char>(data[at + 1]));
                at += 2;
                break;
            default: {  // `value` pixels stored as they are, padded to an even count of bytes
                const std::size_t bytes = bits == 8 ? value : (value + 1) / 2;
                if (at + bytes > data.size()) return false;
                for (unsigned i = 0; i < value; ++i) {
                    const unsigned byte = static_cast<unsigned char>(data[at + (bits == 8 ? i : i / 2)]);
                    writer.put(bits == 8 ? byte : (i % 2 == 0 ? byte >> 4 : byte & 0x0F));
                }
                at += bytes + bytes % 2;
                break;
            }
        }
    }
    // No end marker: every row must have been ended.
    return writer.past_last_row();
}

}  // namespace

bool is_rle_bmp(std::string_view start) {
    constexpr std::size_t info_start = file_header_size;
    if (start.size() < info_start + 20 || start.substr(0, 2) != "BM") return false;
    if (le32(start, info_start) < 40) return false;  // the old OS/2 header has no compression
    const std::uint32_t compression = le32(start, info_start + 16);
    return compression == rle8 || compression == rle4;
}

RleImage read_rle_bmp(std::string_view file) {
    constexpr std::size_t info_start = file_header_size;
    if (!is_rle_bmp(file)) return {};
    if (file.size() < info_start + 40) return {RleStatus::damaged, nullptr};
    const std::uint32_t info_size = le32(file, info_start);
    const std::uint32_t compression = le32(file, info_start + 16);

    const unsigned bits = le16(file, info_start + 14);
    if ((compression == rle8 && bits != 8) || (compression == rle4 && bits != 4)) return {RleStatus::damaged, nullptr};
    const auto width = static_cast<std::int32_t>(le32(file, info_start + 4));
    const auto height = static_cast<std::int32_t>(le32(file, info_start + 8));
    // A compressed BMP is always stored bottom up; a negative height is not allowed.
    if (width <= 0 || height <= 0) return {RleStatus::damaged, nullptr};
    if (width > largest_side || height > largest_side ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > largest_pixel_count) {
        return {RleStatus::too_large, nullptr};
    }

    // The palette follows the header and must end before the pixels start.
    const std::uint32_t used = le32(file, info_start + 32);
    const std::uint32_t colours = used == 0 ? (1u << bits) : used;
    if (colours > (1u << bits)) return {RleStatus::damaged, nullptr};
    const std::uint64_t palette_start = std::uint64_t{info_start} + info_size;
    const std::uint64_t pixels_start = le32(file, 10);
    if (palette_start + 4ull * colours > pixels_start || pixels_start > file.size())
        return {RleStatus::damaged, nullptr};

    Bitmap bitmap(FreeImage_Allocate(width, height, static_cast<int>(bits)));
    if (!bitmap) return {RleStatus::too_large, nullptr};
    RGBQUAD* palette = FreeImage_GetPalette(bitmap.get());
    // Both are blue, green, red and a spare byte; indexes past the file's
    // colours show black.
    std::memset(palette, 0, sizeof(RGBQUAD) * (1u << bits));
    std::memcpy(palette, file.data() + palette_start, 4ull * colours);
    for (std::uint32_t i = 0; i < colours; ++i) palette[i].rgbReserved = 0;

    RowWriter writer(bitmap.get(), bits);
    if (!decode_runs(file.substr(pixels_start), bits, writer)) return {RleStatus::damaged, nullptr};
    return {RleStatus::ok, std::move(bitmap)};
}

}  // namespace scalora
