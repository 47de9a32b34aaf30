// Reading the orientation of a raw Exif block built byte by byte, in both
// byte orders, and of blocks that cannot be walked.
#include "engine/photo/exif_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace scalora {
namespace {

// Builds a TIFF structure in one byte order.
class BlockWriter {
public:
    explicit BlockWriter(bool little) : little_(little) {
        bytes_ = little ? "II" : "MM";
        u16(42);
        u32(8);
    }
    void u16(std::uint16_t value) { put(value, 2); }
    void u32(std::uint32_t value) { put(value, 4); }
    void entry(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
        u16(tag);
        u16(type);
        u32(count);
        if (type == 3 && count == 1) {
            u16(static_cast<std::uint16_t>(value));
            u16(0);
        } else {
            u32(value);
        }
    }
    std::string take() { return std::move(bytes_); }

private:
    void put(std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            const int shift = 8 * (little_ ? i : size - 1 - i);
            bytes_ += static_cast<char>(value >> shift & 0xFF);
        }
    }
    bool little_;
    std::string bytes_;
};

// IFD0 at 8: Orientation 6, the GPS pointer, Make (text at 92); next IFD
// offset 0x11223344. GPS IFD at 50: latitude, three rationals at 68.
std::string photo_block(bool little) {
    BlockWriter w(little);
    w.u16(3);
    w.entry(0x0112, 3, 1, 6);
    w.entry(0x8825, 4, 1, 50);
    w.entry(0x010F, 2, 8, 92);
    w.u32(0x11223344);  // 8 + 2 + 36 + 4 = 50
    w.u16(1);
    w.entry(0x0002, 5, 3, 68);
    w.u32(0);                                                                      // 50 + 2 + 12 + 4 = 68
    for (const std::uint32_t part : {48u, 1u, 51u, 1u, 5977u, 100u}) w.u32(part);  // up to 92
    std::string block = w.take();
    block += std::string("TestCam\0", 8);
    return block;
}

TEST(ExifBlock, OrientationIsReadInBothByteOrders) {
    for (const bool little : {true, false}) {
        for (const bool with_header : {true, false}) {
            const std::string block = (with_header ? std::string("Exif\0\0", 6) : "") + photo_block(little);
            EXPECT_EQ(exif_block_orientation(block), 6) << little << with_header;
        }
    }
    std::string without = photo_block(true);
    without[10] = 0x13;  // the tag is no longer Orientation
    EXPECT_FALSE(exif_block_orientation(without));
}

TEST(ExifBlock, BlocksThatCannotBeWalkedGiveNoOrientation) {
    const std::string whole = photo_block(true);
    std::string directory_outside = whole;
    directory_outside[4] = static_cast<char>(0xF0);  // IFD0 beyond the end
    const std::string cases[] = {
        whole.substr(0, 30),                // IFD0 cut short
        std::string("IX*\0\x08\0\0\0", 8),  // no byte order
        std::string("II+\0\x08\0\0\0", 8),  // not 42
        directory_outside,
        "",
    };
    for (const std::string& block : cases) EXPECT_FALSE(exif_block_orientation(block));
}

}  // namespace
}  // namespace scalora
