// Reading and editing the raw Exif block on blocks built byte by byte, in both byte
// orders, and on blocks that cannot be walked.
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

std::uint32_t read(const std::string& block, std::size_t at, int size, bool little) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        const int shift = 8 * (little ? i : size - 1 - i);
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(block[at + i])) << shift;
    }
    return value;
}

TEST(ExifBlock, OrientationIsSetAndGpsRemovedInBothByteOrders) {
    for (const bool little : {true, false}) {
        for (const bool with_header : {true, false}) {
            const std::size_t base = with_header ? 6 : 0;
            std::string block = (with_header ? std::string("Exif\0\0", 6) : "") + photo_block(little);
            EXPECT_EQ(exif_block_orientation(block), 6);
            ASSERT_TRUE(set_exif_block_orientation(block, 1));
            EXPECT_EQ(exif_block_orientation(block), 1);
            EXPECT_EQ(read(block, base + 10 + 8, 2, little), 1u);
            EXPECT_EQ(read(block, base + 46, 4, little), 0u) << "the stored pixels' thumbnail unlinked";
            block.replace(base + 46, 4, little ? "\x44\x33\x22\x11" : "\x11\x22\x33\x44");
            ASSERT_TRUE(set_exif_block_orientation(block, 1));
            EXPECT_EQ(read(block, base + 46, 4, little), 0x11223344u) << "already upright: nothing changes";

            ASSERT_TRUE(remove_exif_block_gps(block));
            EXPECT_EQ(read(block, base + 8, 2, little), 2u) << "two entries left";
            EXPECT_EQ(read(block, base + 10, 2, little), 0x0112u);
            EXPECT_EQ(read(block, base + 22, 2, little), 0x010Fu) << "Make moved up";
            EXPECT_EQ(read(block, base + 34, 4, little), 0x11223344u) << "next directory kept";
            EXPECT_EQ(block.substr(base + 38, 92 - 38), std::string(92 - 38, '\0')) << "no GPS byte left";
            EXPECT_EQ(block.substr(base + 92), std::string("TestCam\0", 8));
            // Once gone, removing again changes nothing.
            const std::string again = block;
            EXPECT_TRUE(remove_exif_block_gps(block));
            EXPECT_EQ(block, again);
        }
    }
}

TEST(ExifBlock, BlocksThatCannotBeWalkedAreLeftAlone) {
    const std::string whole = photo_block(true);
    std::string gps_outside = whole;
    gps_outside[10 + 12 + 8] = static_cast<char>(0xF0);  // GPS directory beyond the end
    std::string value_outside = whole;
    value_outside[50 + 2 + 8] = static_cast<char>(0xF0);  // latitude beyond the end
    const std::string cases[] = {
        whole.substr(0, 30),  // IFD0 cut short
        "IX*\0\x08\0\0\0",    // no byte order
        gps_outside,
        value_outside,
    };
    for (const std::string& original : cases) {
        std::string block = original;
        EXPECT_FALSE(remove_exif_block_gps(block));
        EXPECT_EQ(block, original);
    }
    std::string cut = whole.substr(0, 30);
    EXPECT_FALSE(exif_block_orientation(cut));
    EXPECT_FALSE(set_exif_block_orientation(cut, 1));
    EXPECT_EQ(cut, whole.substr(0, 30));
}

}  // namespace
}  // namespace scalora
