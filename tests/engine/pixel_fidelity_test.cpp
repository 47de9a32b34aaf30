// Pictures that must come out as the same picture: transparency in every
// form a PNG stores it, gamma chunks, and TIFF files with associated alpha or
// floating-point samples. Outputs are read back and compared pixel by pixel
// with what the input shows, composited over white and over black so that
// a wrong alpha or a colour hidden under transparency shows.
#include "engine/pipeline/prepare_image.h"

#include "engine_images.h"
#include "support/png_bytes.h"
#include "support/tiff_bytes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>

namespace scalora {
namespace {

using testing::PngPicture;
using testing::TempFolder;
using testing::write_file;

using Rgba = std::array<int, 4>;

ImageJob job_for(const std::filesystem::path& file, std::int16_t input_format, int percentage,
                 const std::string& extension, std::int16_t output_format) {
    ImageJob job;
    job.load_path = file.string();
    job.input_format = input_format;
    job.sizing = {0, 0, 0, percentage};
    job.output.extension = extension;
    job.output.format = output_format;
    return job;
}

// The output of `job` decoded to 32 bits; null when there is none.
Bitmap output_of(const ImageJob& job) {
    const PreparedImage prepared = prepare_image(job);
    EXPECT_EQ(prepared.status, JobStatus::ok);
    if (prepared.status != JobStatus::ok) return nullptr;
    Bitmap decoded = testing::decoded_bitmap(prepared.encoded);
    if (decoded && FreeImage_GetImageType(decoded.get()) == FIT_UINT16) {
        decoded.reset(FreeImage_ConvertTo8Bits(decoded.get()));  // 16-bit grey has no 32-bit conversion
    }
    if (!decoded) return nullptr;
    return Bitmap(FreeImage_ConvertTo32Bits(decoded.get()));
}

Rgba pixel_at(FIBITMAP* bitmap, int x, int y) {
    const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
    const BYTE* p = FreeImage_GetScanLine(bitmap, height - 1 - y) + x * 4;
    return {p[FI_RGBA_RED], p[FI_RGBA_GREEN], p[FI_RGBA_BLUE], p[FI_RGBA_ALPHA]};
}

// A straight-alpha pixel composited over a grey background level.
std::array<double, 3> over(const Rgba& pixel, double background) {
    const double alpha = pixel[3] / 255.0;
    return {pixel[0] * alpha + background * (1 - alpha), pixel[1] * alpha + background * (1 - alpha),
            pixel[2] * alpha + background * (1 - alpha)};
}

// The largest difference of two pixels over white and over black.
double shown_difference(const Rgba& a, const Rgba& b) {
    double largest = 0;
    for (const double background : {0.0, 255.0}) {
        const auto first = over(a, background);
        const auto second = over(b, background);
        for (int c = 0; c < 3; ++c) largest = std::max(largest, std::fabs(first[c] - second[c]));
    }
    return largest;
}

// A picture 16 wide and 8 high whose left half is one colour and whose
// right half another, which the file's tRNS chunk makes transparent.
constexpr int picture_width = 16;
constexpr int picture_height = 8;

struct TransparentColourCase {
    const char* what;
    int bit_depth;
    int colour_type;
    std::vector<int> left;   // samples of one pixel on the left
    std::vector<int> right;  // and on the right: the transparent colour
    Rgba shown_left;         // what a viewer shows on the left
};

PngPicture halves(const TransparentColourCase& c) {
    PngPicture picture{picture_width, picture_height, c.bit_depth, c.colour_type, {}};
    std::uint32_t bits = 0;
    int bit_count = 0;
    for (int y = 0; y < picture_height; ++y) {
        for (int x = 0; x < picture_width; ++x) {
            for (const int sample : x < picture_width / 2 ? c.left : c.right) {
                bits = (bits << c.bit_depth) | static_cast<std::uint32_t>(sample);
                bit_count += c.bit_depth;
                while (bit_count >= 8) {
                    picture.samples.push_back(static_cast<std::uint8_t>(bits >> (bit_count - 8)));
                    bit_count -= 8;
                }
            }
        }
    }
    for (const int sample : c.right) {
        picture.transparency += static_cast<char>(sample >> 8);
        picture.transparency += static_cast<char>(sample & 0xFF);
    }
    return picture;
}

class TransparentColour : public ::testing::TestWithParam<TransparentColourCase> {
protected:
    TempFolder temp;
};

TEST_P(TransparentColour, IsKeptAtFullAndHalfSize) {
    const TransparentColourCase& c = GetParam();
    write_file(temp / "in.png", testing::png_file(halves(c)));
    const Rgba transparent{0, 0, 0, 0};

    const Bitmap full = output_of(job_for(temp / "in.png", format_code::png, 100, "png", format_code::png));
    ASSERT_TRUE(full);
    for (int y = 0; y < picture_height; ++y) {
        for (int x = 0; x < picture_width; ++x) {
            const Rgba shown = x < picture_width / 2 ? c.shown_left : transparent;
            EXPECT_LE(shown_difference(pixel_at(full.get(), x, y), shown), 1.0) << x << "," << y;
        }
    }

    // At half size the middle column blends; the halves stay as they were.
    const Bitmap half = output_of(job_for(temp / "in.png", format_code::png, 50, "png", format_code::png));
    ASSERT_TRUE(half);
    ASSERT_EQ(FreeImage_GetWidth(half.get()), static_cast<unsigned>(picture_width / 2));
    for (int y = 0; y < picture_height / 2; ++y) {
        for (int x = 0; x < picture_width / 2; ++x) {
            const Rgba pixel = pixel_at(half.get(), x, y);
            if (x < picture_width / 4 - 1) {
                EXPECT_LE(shown_difference(pixel, c.shown_left), 1.0) << x << "," << y;
            }
            if (x > picture_width / 4) {
                EXPECT_EQ(pixel[3], 0) << x << "," << y;
            }
            if (pixel[3] == 0) continue;
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(pixel[i], c.shown_left[i], 1) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    PixelFidelity, TransparentColour,
    ::testing::Values(TransparentColourCase{"grey of 1 bit", 1, 0, {1}, {0}, {255, 255, 255, 255}},
                      TransparentColourCase{"grey of 2 bits", 2, 0, {2}, {1}, {170, 170, 170, 255}},
                      TransparentColourCase{"grey of 4 bits", 4, 0, {12}, {3}, {204, 204, 204, 255}},
                      TransparentColourCase{"grey of 8 bits", 8, 0, {200}, {50}, {200, 200, 200, 255}},
                      TransparentColourCase{"grey of 16 bits", 16, 0, {51400}, {12850}, {200, 200, 200, 255}},
                      TransparentColourCase{"RGB of 8 bits", 8, 2, {255, 255, 0}, {0, 0, 255}, {255, 255, 0, 255}},
                      TransparentColourCase{
                          "RGB of 16 bits", 16, 2, {65535, 65535, 0}, {0, 0, 65535}, {255, 255, 0, 255}}),
    [](const ::testing::TestParamInfo<TransparentColourCase>& info) {
        std::string name = info.param.what;
        for (char& letter : name) {
            if (!std::isalnum(static_cast<unsigned char>(letter))) letter = '_';
        }
        return name;
    });

// One gamma rule for every kind of PNG: the samples are taken as stored,
// whatever the gamma chunk says, so a grey, a palette and an RGB copy of one
// picture come out alike.
TEST(PngGamma, TheGammaChunkIsIgnoredForEveryKind) {
    TempFolder temp;
    const std::vector<std::uint8_t> grey(8, 100);
    const std::vector<std::uint8_t> palette_indices(8, 0);
    const std::vector<std::uint8_t> rgb(24, 100);
    for (const double gamma : {1.0, 1 / 2.2, 0.8}) {
        PngPicture grey_picture{4, 2, 8, 0, grey};
        PngPicture palette_picture{4, 2, 8, 3, palette_indices};
        palette_picture.palette = std::string(3, '\x64');
        PngPicture rgb_picture{4, 2, 8, 2, rgb};
        for (PngPicture* picture : {&grey_picture, &palette_picture, &rgb_picture}) {
            picture->gamma = gamma;
            write_file(temp / "in.png", testing::png_file(*picture));
            const Bitmap out = output_of(job_for(temp / "in.png", format_code::png, 100, "bmp", format_code::bmp));
            ASSERT_TRUE(out);
            EXPECT_EQ(pixel_at(out.get(), 1, 1), (Rgba{100, 100, 100, 255}))
                << "colour type " << picture->colour_type << ", gamma " << gamma;
        }
    }
}

// A TIFF page of 8x4 pixels whose left half is yellow at half alpha and
// whose right half is opaque blue, stored with associated alpha (colour
// multiplied by alpha) of 8 or 16 bits.
testing::TiffPage half_yellow_half_blue(int bits) {
    testing::TiffPage page{8, 4, 4, bits, 1, {}};
    const auto put = [&](std::uint32_t value) {
        page.samples += static_cast<char>(value & 0xFF);
        if (bits == 16) page.samples += static_cast<char>(value >> 8);
    };
    const std::uint32_t full = bits == 16 ? 65535 : 255;
    const std::uint32_t half = bits == 16 ? 32768 : 128;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool left = x < 4;
            for (const std::uint32_t sample :
                 left ? std::array{half, half, 0u, half} : std::array{0u, 0u, full, full}) {
                put(sample);
            }
        }
    }
    return page;
}

// Multi-page bitmaps of an encoded file's pages, decoded to 32 bits.
std::vector<Bitmap> pages_of(const std::string& content) {
    std::vector<Bitmap> pages;
    std::string copy = content;
    const MemoryStream memory(
        FreeImage_OpenMemory(reinterpret_cast<BYTE*>(copy.data()), static_cast<DWORD>(copy.size())));
    const MultiBitmap file(FreeImage_LoadMultiBitmapFromMemory(FIF_TIFF, memory.get(), 0));
    if (!file) return pages;
    for (int index = 0; index < FreeImage_GetPageCount(file.get()); ++index) {
        FIBITMAP* page = FreeImage_LockPage(file.get(), index);
        pages.emplace_back(FreeImage_ConvertTo32Bits(page));
        FreeImage_UnlockPage(file.get(), page, FALSE);
    }
    return pages;
}

void expect_half_yellow_half_blue(FIBITMAP* bitmap, const std::string& what) {
    ASSERT_NE(bitmap, nullptr) << what;
    const int width = static_cast<int>(FreeImage_GetWidth(bitmap));
    const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
    for (int y = 0; y < height; ++y) {
        for (const int x : {0, width - 1}) {
            const Rgba shown = x == 0 ? Rgba{255, 255, 0, 128} : Rgba{0, 0, 255, 255};
            EXPECT_LE(shown_difference(pixel_at(bitmap, x, y), shown), 1.5) << what << " at " << x << "," << y;
        }
    }
}

TEST(AssociatedAlpha, IsTurnedStraight) {
    TempFolder temp;
    for (const int bits : {8, 16}) {
        write_file(temp / "in.tiff", testing::tiff_file({half_yellow_half_blue(bits)}));
        for (const int percentage : {100, 50}) {
            const Bitmap out =
                output_of(job_for(temp / "in.tiff", format_code::tiff, percentage, "png", format_code::png));
            expect_half_yellow_half_blue(out.get(),
                                         std::to_string(bits) + " bits at " + std::to_string(percentage) + " %");
        }
    }

    // Every page of a document written again as a TIFF.
    write_file(temp / "pages.tiff", testing::tiff_file({half_yellow_half_blue(8), half_yellow_half_blue(16)}));
    const PreparedImage prepared = prepare_image(
        job_for(temp / "pages.tiff", format_code::tiff, 100, std::string(same_format), format_code::tiff));
    ASSERT_EQ(prepared.status, JobStatus::ok);
    const std::vector<Bitmap> pages = pages_of(prepared.encoded);
    ASSERT_EQ(pages.size(), 2U);
    expect_half_yellow_half_blue(pages[0].get(), "page 1");
    expect_half_yellow_half_blue(pages[1].get(), "page 2");
}

// Float pictures of 32x8 whose left half is (1.5, 0.5, -0.2) and right half
// (0.25, 0.75, 1), with an opaque alpha where there is one: clamped, they
// are (255, 128, 0) and (64, 191, 255).
std::string float_samples(int channels) {
    std::string samples;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 32; ++x) {
            const std::array<float, 4> left{1.5f, 0.5f, -0.2f, 1.0f};
            const std::array<float, 4> right{0.25f, 0.75f, 1.0f, 1.0f};
            for (int c = 0; c < channels; ++c) {
                const float value = (x < 16 ? left : right)[static_cast<std::size_t>(c)];
                samples.append(reinterpret_cast<const char*>(&value), sizeof value);
            }
        }
    }
    return samples;
}

void write_float_grey_tiff(const std::filesystem::path& file) {
    const Bitmap grey(FreeImage_AllocateT(FIT_FLOAT, 32, 8));
    for (int y = 0; y < 8; ++y) {
        auto* line = reinterpret_cast<float*>(FreeImage_GetScanLine(grey.get(), y));
        for (int x = 0; x < 32; ++x) line[x] = x < 16 ? 1.5f : 0.25f;
    }
    testing::write_bitmap(file, format_code::tiff, grey.get());
}

TEST(FloatTiff, IsClampedForEveryFormat) {
    TempFolder temp;
    write_file(temp / "rgb.tiff", testing::tiff_file({{32, 8, 3, 32, 0, float_samples(3)}}));
    write_file(temp / "rgba.tiff", testing::tiff_file({{32, 8, 4, 32, 2, float_samples(4)}}));
    write_float_grey_tiff(temp / "grey.tiff");
    struct Output {
        std::string word;
        std::int16_t code;
        int tolerance;  // a JPEG's colours are near only
    };
    const Output outputs[] = {{"png", format_code::png, 1},
                              {"jpg", format_code::jpeg, 12},
                              {"bmp", format_code::bmp, 1},
                              {"gif", format_code::gif, 8}};
    for (const std::string name : {"rgb", "rgba", "grey"}) {
        const bool grey = name == "grey";
        const Rgba left = grey ? Rgba{255, 255, 255, 255} : Rgba{255, 128, 0, 255};
        const Rgba right = grey ? Rgba{64, 64, 64, 255} : Rgba{64, 191, 255, 255};
        for (const Output& output : outputs) {
            for (const int percentage : {100, 50}) {
                const std::string what = name + " as " + output.word + " at " + std::to_string(percentage) + " %";
                const ImageJob job =
                    job_for(temp / (name + ".tiff"), format_code::tiff, percentage, output.word, output.code);
                const Bitmap out = output_of(job);
                ASSERT_TRUE(out) << what;
                const int width = static_cast<int>(FreeImage_GetWidth(out.get()));
                ASSERT_EQ(width, 32 * percentage / 100) << what;
                EXPECT_LE(shown_difference(pixel_at(out.get(), 0, 1), left), output.tolerance) << what;
                EXPECT_LE(shown_difference(pixel_at(out.get(), width - 1, 1), right), output.tolerance) << what;
            }
        }
    }
}

}  // namespace
}  // namespace scalora
