// What the loader refuses before any output can be made from it.
#include "engine/image_loading.h"

#include "profiles/resize_profile.h"
#include "support/temp_folder.h"
#include "support/test_images.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace scalora
