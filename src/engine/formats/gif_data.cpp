#include "engine/formats/gif_data.h"

#include <array>

namespace scalora {

namespace {

constexpr unsigned largest_code_width = 12;
constexpr unsigned table_size = 1u << largest_code_width;

// The bits of the data sub-blocks, least significant first, as GIF packs them.
class CodeReader {
public:
    explicit CodeReader(std::istream& data) : data_(data) {}

    // The next code of `width` bits; false at the end of the data.
    bool next(unsigned width, unsigned& code) {
        while (bit_count_ < width) {
            const int byte = next_byte();
            if (byte < 0) return false;
            bits_ |= static_cast<std::uint32_t>(byte) << bit_count_;
            bit_count_ += 8;
        }
        code = bits_ & ((1u << width) - 1);
        bits_ >>= width;
        bit_count_ -= width;
        return true;
    }

private:
    int next_byte() {
        while (left_in_block_ == 0) {
            if (ended_) return -1;
            const int length = data_.get();
            if (length <= 0) {  // the terminating empty block, or the end of the file
                ended_ = true;
                return -1;
            }
            left_in_block_ = length;
        }
        const int byte = data_.get();
        if (byte < 0) {
            ended_ = true;
            return -1;
        }
        --left_in_block_;
        return byte;
    }

    std::istream& data_;
    int left_in_block_ = 0;
    bool ended_ = false;
    std::uint32_t bits_ = 0;
    unsigned bit_count_ = 0;
};

}  // namespace

bool gif_data_covers(std::istream& data, int code_size, std::uint64_t pixels) {
    if (code_size < 1 || code_size > 11) return false;
    if (pixels == 0) return true;
    const unsigned clear = 1u << code_size;
    const unsigned end = clear + 1;
    // The length of the string each code stands for; literals stand for one pixel.
    std::array<std::uint32_t, table_size> length{};
    for (unsigned i = 0; i < clear; ++i) length[i] = 1;

    CodeReader reader(data);
    unsigned width = static_cast<unsigned>(code_size) + 1;
    unsigned next = clear + 2;
    bool have_previous = false;
    unsigned previous = 0;
    std::uint64_t decoded = 0;
    unsigned code = 0;
    while (reader.next(width, code)) {
        if (code == clear) {
            width = static_cast<unsigned>(code_size) + 1;
            next = clear + 2;
            have_previous = false;
            continue;
        }
        if (code == end) return false;  // the end, before the last pixel
        std::uint32_t code_length = 0;
        if (!have_previous) {
            if (code >= clear) return false;  // the first code after a clear is a literal
            code_length = 1;
        } else {
            if (code < next) {
                code_length = length[code];
            } else if (code == next) {  // the string being defined: previous plus its own first pixel
                code_length = length[previous] + 1;
            } else {
                return false;
            }
            if (next < table_size) {
                length[next] = length[previous] + 1;
                ++next;
                if (next >= (1u << width) && width < largest_code_width) ++width;
            }
        }
        decoded += code_length;
        if (decoded >= pixels) return true;
        previous = code;
        have_previous = true;
    }
    return false;
}

}  // namespace scalora
