// What the loader refuses before any output can be made from it.
#include "engine/formats/image_loading.h"

#include "profiles/resize_profile.h"
#include "support/temp_folder.h"
#include "support/test_images.h"

#include <gtest/gtest.h>

#include <cstring>

namespace scalora {
namespace {

using testing::read_file;
using testing::TempFolder;
using testing::write_file;
using testing::write_gradient;

TEST(LoadSafeguards, AJpegCutShortIsRefusedThoughTheLibraryDecodesIt) {
    TempFolder folder;
    write_gradient(folder / "whole.jpg", 300, 200);
    const std::string whole = read_file(folder / "whole.jpg");
    write_file(folder / "cut.jpg", whole.substr(0, whole.size() / 2));
    EXPECT_EQ(load_image((folder / "whole.jpg").string(), format_code::jpeg).status, LoadStatus::ok);
    EXPECT_EQ(load_image((folder / "cut.jpg").string(), format_code::jpeg).status, LoadStatus::unreadable);
    // The watch is only for the load at hand: a later good file still loads.
    EXPECT_EQ(load_image((folder / "whole.jpg").string(), format_code::jpeg).status, LoadStatus::ok);
}

TEST(LoadSafeguards, OnlyTheFormatTheNamePromisesIsDecoded) {
    TempFolder folder;
    write_gradient(folder / "real.png", 40, 30);
    write_gradient(folder / "real.tiff", 40, 30);
    std::filesystem::copy_file(folder / "real.png", folder / "png inside.jpg");
    std::filesystem::copy_file(folder / "real.tiff", folder / "tiff inside.bmp");
    EXPECT_EQ(load_image((folder / "real.png").string(), format_code::png).status, LoadStatus::ok);
    EXPECT_EQ(load_image((folder / "png inside.jpg").string(), format_code::jpeg).status, LoadStatus::unreadable);
    EXPECT_EQ(load_image((folder / "tiff inside.bmp").string(), format_code::bmp).status, LoadStatus::unreadable);
}

// A BMP header, with no pixel data behind it, that declares the given sides.
std::string bmp_header(std::int32_t width, std::int32_t height) {
    std::string bytes(54, '\0');
    const auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, 54);   // file size
    put32(10, 54);  // offset of the pixels
    put32(14, 40);  // size of the info header
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    bytes[26] = 1;   // planes
    bytes[28] = 24;  // bits per pixel
    return bytes;
}

TEST(LoadSafeguards, TooManyPixelsIsRefusedFromTheHeader) {
    TempFolder folder;
    // Each side fits, but 20000 x 20000 is 400 million pixels.
    write_file(folder / "many.bmp", bmp_header(20000, 20000));
    write_file(folder / "wide.bmp", bmp_header(40000, 10));
    EXPECT_EQ(load_image((folder / "many.bmp").string(), format_code::bmp).status, LoadStatus::too_large);
    EXPECT_EQ(load_image((folder / "wide.bmp").string(), format_code::bmp).status, LoadStatus::too_large);
    // 16384 x 16384 is the largest count allowed; one more column is too many.
    write_file(folder / "edge.bmp", bmp_header(16385, 16384));
    EXPECT_EQ(load_image((folder / "edge.bmp").string(), format_code::bmp).status, LoadStatus::too_large);
}

// The bytes of a JPEG with `insert` put in before the marker at `marker`.
std::string with_bytes_before(const std::string& jpeg, const std::string& marker, const std::string& insert) {
    const std::size_t at = jpeg.find(marker);
    return jpeg.substr(0, at) + insert + jpeg.substr(at);
}

std::string overwritten(std::string bytes, std::size_t at, const std::string& with) {
    return bytes.replace(at, with.size(), with);
}

bool same_pixels(FIBITMAP* a, FIBITMAP* b) {
    if (FreeImage_GetWidth(a) != FreeImage_GetWidth(b) || FreeImage_GetHeight(a) != FreeImage_GetHeight(b) ||
        FreeImage_GetLine(a) != FreeImage_GetLine(b)) {
        return false;
    }
    for (unsigned y = 0; y < FreeImage_GetHeight(a); ++y) {
        if (std::memcmp(FreeImage_GetScanLine(a, static_cast<int>(y)), FreeImage_GetScanLine(b, static_cast<int>(y)),
                        FreeImage_GetLine(a)) != 0) {
            return false;
        }
    }
    return true;
}

// Each warning of the JPEG decoder, from a file that gives it: only the
// ones that lose nothing of the picture are let through.
TEST(LoadSafeguards, AJpegIsRefusedOnlyForWarningsThatMeanMissingOrMadeUpData) {
    TempFolder folder;
    write_gradient(folder / "whole.jpg", 300, 200);
    const std::string whole = read_file(folder / "whole.jpg");
    const std::string scan_marker("\xFF\xDA", 2);
    const std::size_t scan = whole.find(scan_marker);
    const std::size_t middle_of_data = (scan + whole.size()) / 2;
    std::string newer_jfif = whole;
    newer_jfif[whole.find(std::string("JFIF\0", 5)) + 5] = 2;
    struct Case {
        const char* what;
        std::string bytes;
        LoadStatus expected;
    };
    const Case cases[] = {
        {"2 extraneous bytes before marker 0xda", with_bytes_before(whole, scan_marker, std::string(2, '\0')),
         LoadStatus::ok},
        {"unknown JFIF revision number 2.01", newer_jfif, LoadStatus::ok},
        {"premature end of JPEG file", whole.substr(0, whole.size() * 2 / 3), LoadStatus::unreadable},
        {"extraneous bytes, then a premature end (the second warning is not reported)",
         with_bytes_before(whole.substr(0, whole.size() * 2 / 3), scan_marker, std::string(2, '\0')),
         LoadStatus::unreadable},
        // 32 bits of ones (stuffed as FF 00): longer than any code of the tables.
        {"bad Huffman code", overwritten(whole, middle_of_data, std::string("\xFF\0\xFF\0\xFF\0\xFF\0", 8)),
         LoadStatus::unreadable},
        {"premature end of data segment (a marker inside the data)",
         overwritten(whole, middle_of_data, std::string("\xFF\xD3", 2)), LoadStatus::unreadable},
    };
    const LoadedImage reference = load_image((folder / "whole.jpg").string(), format_code::jpeg);
    ASSERT_EQ(reference.status, LoadStatus::ok);
    for (const Case& c : cases) {
        write_file(folder / "case.jpg", c.bytes);
        const LoadedImage loaded = load_image((folder / "case.jpg").string(), format_code::jpeg);
        EXPECT_EQ(loaded.status, c.expected) << c.what;
        if (loaded.status == LoadStatus::ok) {
            EXPECT_TRUE(same_pixels(loaded.bitmap.get(), reference.bitmap.get())) << c.what;
        }
        // The reduced decode for a resize judges the same way.
        EXPECT_EQ(load_image_for_resize((folder / "case.jpg").string(), format_code::jpeg, {0, 0, 40, 0}).status,
                  c.expected)
            << c.what;
    }
}

// A GIF of `width` x `height` whose first image's data is `data` (LZW code size 2).
std::string gif_with_data(unsigned width, unsigned height, const std::string& data) {
    const auto le16 = [](unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
    std::string gif = "GIF89a" + le16(width) + le16(height) + std::string("\x80\0\0", 3);  // 2 colours
    gif += std::string("\0\0\0\xFF\xFF\xFF", 6);
    gif += "," + le16(0) + le16(0) + le16(width) + le16(height) + std::string(1, '\0');
    gif += std::string(1, '\2');
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::string block = data.substr(at, 255);
        gif += static_cast<char>(block.size()) + block;
    }
    return gif + std::string(1, '\0') + ";";
}

TEST(LoadSafeguards, AGifWhoseDataEndsBeforeItsFirstImageIsRefused) {
    TempFolder folder;
    write_gradient(folder / "whole.gif", 120, 80);
    EXPECT_EQ(load_image((folder / "whole.gif").string(), format_code::gif).status, LoadStatus::ok);

    // Codes of 3 bits: clear (4), then 0 1 0 1 0 1 0, end (5) - 7 pixels.
    // Packed least significant bit first.
    const auto codes = [](std::initializer_list<unsigned> list) {
        std::string bytes;
        unsigned bits = 0, count = 0, width = 3, next = 6;
        bool first = true;
        for (const unsigned code : list) {
            bits |= code << count;
            count += width;
            while (count >= 8) {
                bytes += static_cast<char>(bits & 0xFF);
                bits >>= 8;
                count -= 8;
            }
            if (code == 4) {
                width = 3, next = 6, first = true;
            } else if (!first && code != 5 && ++next == (1u << width) && width < 12) {
                ++width;
            } else {
                first = false;
            }
        }
        if (count > 0) bytes += static_cast<char>(bits & 0xFF);
        return bytes;
    };
    const std::string seven_pixels = codes({4, 0, 1, 0, 1, 0, 1, 0, 5});
    write_file(folder / "seven.gif", gif_with_data(7, 1, seven_pixels));
    EXPECT_EQ(load_image((folder / "seven.gif").string(), format_code::gif).status, LoadStatus::ok);
    // The same data for a picture of 8 pixels, or of 16000 x 16000.
    write_file(folder / "eight.gif", gif_with_data(8, 1, seven_pixels));
    write_file(folder / "huge.gif", gif_with_data(16000, 16000, seven_pixels));
    EXPECT_EQ(load_image((folder / "eight.gif").string(), format_code::gif).status, LoadStatus::unreadable);
    EXPECT_EQ(load_image((folder / "huge.gif").string(), format_code::gif).status, LoadStatus::unreadable);

    // A real GIF cut inside its data, with its trailer put back.
    const std::string whole = read_file(folder / "whole.gif");
    write_file(folder / "cut.gif", whole.substr(0, whole.size() / 2) + std::string(1, '\0') + ";");
    EXPECT_EQ(load_image((folder / "cut.gif").string(), format_code::gif).status, LoadStatus::unreadable);
}

}  // namespace
}  // namespace scalora
