// TIFF pictures of the kinds FreeImage decodes wrongly or refuses, each made
// by the test with ImageMagick and libtiff's tools, resized at 100 % into a
// PNG and compared, over white and over black, with a reference that
// ImageMagick or libvips decodes (or that is the expected picture itself).
#include "engine/pipeline/prepare_image.h"

#include "engine_images.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

namespace scalora {
namespace {

using testing::TempFolder;

constexpr double exact = std::numeric_limits<double>::infinity();

struct TiffCase {
    const char* what;
    const char* recipe;     // shell commands that make in.tif in the folder
    const char* reference;  // shell commands that make ref.png from it
    int width;              // the sides of the picture as seen
    int height;
    double least_psnr;  // in dB, over white and over black
};

// The photograph all cases start from: 96x64, every colour of a rose.
constexpr const char* photo = "convert rose: -resize 96x64! photo.png && ";

const TiffCase cases[] = {
    {"signed 8-bit grey",
     // ImageMagick stores the levels' bytes unchanged and reads them back so.
     "convert -size 64x48 gradient:black-white -colorspace Gray -depth 8 -define quantum:format=signed in.tif",
     // Read as signed they run from -128, black, through 0, grey, to 127.
     "convert in.tif -fx 'u<0.5 ? u+128/255 : u-128/255' -depth 8 PNG24:ref.png", 64, 48, exact},
    {"signed 16-bit grey",
     "convert -size 64x48 gradient:black-white -colorspace Gray -depth 16 -define quantum:format=signed in.tif",
     // FreeImage's 16-to-8 conversion truncates where ImageMagick rounds.
     "convert in.tif PNG24:ref.png", 64, 48, 40},
    {"tiled CMYK with JPEG compression",
     "convert rose: -resize 96x64! -colorspace CMYK -compress JPEG -quality 95 strips.tif && "
     "tiffcp -t -w 16 -l 16 -c jpeg:95 strips.tif in.tif",
     // ImageMagick reads no tiled JPEG-in-TIFF; its strips hold the same picture.
     "convert strips.tif -colorspace sRGB PNG24:ref.png", 96, 64, 45},
    {"CMYK with its profile",
     "convert rose: -resize 96x64! -profile /usr/share/color/icc/ghostscript/srgb.icc "
     "-profile /usr/share/color/icc/ghostscript/default_cmyk.icc in.tif",
     "vips icc_transform in.tif ref.png srgb --intent relative", 96, 64, 60},
    {"CIELab of 8 bits", "convert rose: -resize 96x64! -colorspace Lab -depth 8 in.tif",
     "convert in.tif -colorspace sRGB PNG24:ref.png", 96, 64, 40},
    {"CIELab of 16 bits", "convert rose: -resize 96x64! -colorspace Lab -depth 16 in.tif",
     "convert in.tif -colorspace sRGB PNG24:ref.png", 96, 64, 41},
    {"an extra sample of no stated meaning",
     "convert rose: -resize 96x64! -alpha set -channel A -evaluate set 0 +channel in.tif && tiffset -s 338 1 0 in.tif",
     "convert in.tif -alpha off PNG24:ref.png", 96, 64, exact},
    {"2-bit grey", "convert rose: -resize 96x64! -colorspace Gray -depth 2 in.tif", "convert in.tif PNG24:ref.png", 96,
     64, exact},
    {"12-bit RGB", "convert rose: -resize 96x64! -depth 12 in.tif", "convert in.tif -depth 8 PNG24:ref.png", 96, 64,
     48},
    {"tiled, planes apart, 8 bits",
     "convert rose: -resize 96x64! -depth 8 -define tiff:tile-geometry=16x16 -interlace plane in.tif",
     "convert in.tif PNG24:ref.png", 96, 64, exact},
    {"tiled, planes apart, 16 bits",
     "convert rose: -resize 96x64! -depth 16 -define tiff:tile-geometry=16x16 -interlace plane in.tif",
     "convert in.tif -depth 8 PNG24:ref.png", 96, 64, 48},
    // The fax codecs go through libtiff's RGBA reader inside the image
    // library, which flips some orientations by itself (ImageMagick too,
    // so the reference is the upright picture turned by hand).
    {"CCITT G4 turned 6",
     "convert rose: -resize 96x64! -monochrome -compress Group4 up.tif && cp up.tif in.tif && "
     "tiffset -s 274 6 in.tif",
     "convert up.tif -rotate 90 PNG24:ref.png", 64, 96, exact},
    {"CCITT G4 turned 8",
     "convert rose: -resize 96x64! -monochrome -compress Group4 up.tif && cp up.tif in.tif && "
     "tiffset -s 274 8 in.tif",
     "convert up.tif -rotate -90 PNG24:ref.png", 64, 96, exact},
    {"CCITT G3 turned 2",
     "convert rose: -resize 96x64! -monochrome -compress Fax up.tif && cp up.tif in.tif && tiffset -s 274 2 in.tif",
     "convert up.tif -flop PNG24:ref.png", 96, 64, exact},
    {"CCITT G3 turned 6",
     "convert rose: -resize 96x64! -monochrome -compress Fax up.tif && cp up.tif in.tif && tiffset -s 274 6 in.tif",
     "convert up.tif -rotate 90 PNG24:ref.png", 64, 96, exact},
    {"CCITT G3 turned 7",
     "convert rose: -resize 96x64! -monochrome -compress Fax up.tif && cp up.tif in.tif && tiffset -s 274 7 in.tif",
     "convert up.tif -transverse PNG24:ref.png", 64, 96, exact},
    {"CCITT G3 turned 8",
     "convert rose: -resize 96x64! -monochrome -compress Fax up.tif && cp up.tif in.tif && tiffset -s 274 8 in.tif",
     "convert up.tif -rotate -90 PNG24:ref.png", 64, 96, exact},
    {"JPEG in TIFF turned 6",
     "convert rose: -resize 96x64! -compress JPEG up.tif && cp up.tif in.tif && tiffset -s 274 6 in.tif",
     "convert up.tif -rotate 90 PNG24:ref.png", 64, 96, exact},
    {"RGB turned 5", "convert rose: -resize 96x64! up.tif && cp up.tif in.tif && tiffset -s 274 5 in.tif",
     "convert up.tif -transpose PNG24:ref.png", 64, 96, exact},
    {"Adobe deflate, predictor 2, 16 bits with alpha",
     "convert rose: -resize 96x64! -alpha set -channel A -fx i/w +channel -depth 16 -compress zip "
     "-define tiff:predictor=2 in.tif",
     "convert in.tif -depth 8 PNG32:ref.png", 96, 64, 48},
    {"Adobe deflate, floating-point predictor",
     "convert rose: -resize 96x64! -depth 32 -define quantum:format=floating-point -compress zip "
     "-define tiff:predictor=3 in.tif",
     "convert in.tif -depth 8 PNG24:ref.png", 96, 64, 48},
};

void run_shell(const std::string& commands, const std::filesystem::path& folder) {
    const testing::ProgramRun run = testing::run_program("/bin/sh", {"-c", commands}, folder);
    ASSERT_EQ(run.exit_status, 0) << commands << "\n" << run.errors;
}

ImageJob job_for(const std::filesystem::path& file, const std::string& extension, std::int16_t format) {
    ImageJob job;
    job.load_path = file.string();
    job.input_format = format_code::tiff;
    job.sizing = {0, 0, 0, 100};
    job.output.extension = extension;
    job.output.format = format;
    return job;
}

Bitmap as_32_bits(Bitmap bitmap) {
    if (bitmap && FreeImage_GetImageType(bitmap.get()) != FIT_BITMAP) {
        bitmap.reset(FreeImage_ConvertToType(bitmap.get(), FIT_BITMAP, TRUE));
    }
    if (!bitmap) return nullptr;
    return Bitmap(FreeImage_ConvertTo32Bits(bitmap.get()));
}

Bitmap load_png(const std::filesystem::path& file) {
    return as_32_bits(Bitmap(FreeImage_Load(FIF_PNG, file.c_str(), PNG_IGNOREGAMMA)));
}

// The PSNR of two pictures of one size composited over a grey level, as
// ImageMagick's compare -metric PSNR gives it; infinite when they are equal.
double psnr_over(FIBITMAP* a, FIBITMAP* b, double background) {
    double squares = 0;
    const unsigned width = FreeImage_GetWidth(a), height = FreeImage_GetHeight(a);
    for (unsigned y = 0; y < height; ++y) {
        const BYTE* pa = FreeImage_GetScanLine(a, static_cast<int>(y));
        const BYTE* pb = FreeImage_GetScanLine(b, static_cast<int>(y));
        for (unsigned x = 0; x < width; ++x, pa += 4, pb += 4) {
            for (const int c : {FI_RGBA_RED, FI_RGBA_GREEN, FI_RGBA_BLUE}) {
                const auto shown = [&](const BYTE* p) {
                    const double alpha = p[FI_RGBA_ALPHA] / 255.0;
                    return std::round(p[c] * alpha + background * (1 - alpha));
                };
                const double difference = shown(pa) - shown(pb);
                squares += difference * difference;
            }
        }
    }
    if (squares == 0) return exact;
    return 10 * std::log10(255.0 * 255.0 / (squares / (3.0 * width * height)));
}

void expect_close(FIBITMAP* out, FIBITMAP* reference, double least_psnr, const std::string& what) {
    ASSERT_NE(out, nullptr) << what;
    ASSERT_NE(reference, nullptr) << what;
    ASSERT_EQ(FreeImage_GetWidth(out), FreeImage_GetWidth(reference)) << what;
    ASSERT_EQ(FreeImage_GetHeight(out), FreeImage_GetHeight(reference)) << what;
    for (const double background : {255.0, 0.0}) {
        const double psnr = psnr_over(out, reference, background);
        if (least_psnr == exact) {
            EXPECT_EQ(psnr, exact) << what << " over " << background;
        } else {
            EXPECT_GE(psnr, least_psnr) << what << " over " << background;
        }
    }
}

class TiffPictures : public ::testing::TestWithParam<TiffCase> {
protected:
    TempFolder temp;
};

TEST_P(TiffPictures, ComeOutAsTheReferenceShowsThem) {
    const TiffCase& c = GetParam();
    run_shell(c.recipe, temp.path());
    run_shell(c.reference, temp.path());
    const PreparedImage prepared = prepare_image(job_for(temp / "in.tif", "png", format_code::png));
    ASSERT_EQ(prepared.status, JobStatus::ok) << prepared.cause;
    EXPECT_EQ(prepared.image_size, (ImageSize{c.width, c.height}));
    const Bitmap out = as_32_bits(testing::decoded_bitmap(prepared.encoded));
    expect_close(out.get(), load_png(temp / "ref.png").get(), c.least_psnr, c.what);
}

INSTANTIATE_TEST_SUITE_P(Decoding, TiffPictures, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<TiffCase>& info) {
                             std::string name = info.param.what;
                             for (char& letter : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(letter))) letter = '_';
                             }
                             return name;
                         });

// Every page of a TIFF written again as a TIFF, each opaque and as its
// reference shows it.
TEST(TiffPages, PalettePagesStayOpaque) {
    TempFolder temp;
    run_shell(std::string(photo) +
                  "convert photo.png -colors 16 -type Palette -depth 4 a.tif && "
                  "convert -size 96x64 gradient:green-yellow -colors 200 -type Palette -depth 8 b.tif && "
                  "tiffcp a.tif b.tif in.tif && convert a.tif PNG24:a.png && convert b.tif PNG24:b.png",
              temp.path());
    const PreparedImage prepared = prepare_image(job_for(temp / "in.tif", std::string(same_format), format_code::tiff));
    ASSERT_EQ(prepared.status, JobStatus::ok) << prepared.cause;
    testing::write_file(temp / "out.tif", prepared.encoded);
    run_shell("convert 'out.tif[0]' PNG32:out-a.png && convert 'out.tif[1]' PNG32:out-b.png", temp.path());
    for (const std::string page : {"a", "b"}) {
        const Bitmap out = load_png(temp / ("out-" + page + ".png"));
        ASSERT_TRUE(out);
        const BYTE* first = FreeImage_GetScanLine(out.get(), 0);
        EXPECT_EQ(first[FI_RGBA_ALPHA], 255) << page;
        expect_close(out.get(), load_png(temp / (page + ".png")).get(), 50, "page " + page);
    }
}

// Pages that are smaller copies of another (overviews) are no pictures of
// their own: the output holds the full page alone.
TEST(TiffPages, OverviewsAreNotWrittenAsPages) {
    TempFolder temp;
    run_shell(std::string(photo) +
                  "convert photo.png -depth 8 full.tif && convert photo.png -resize 50% -depth 8 half.tif && "
                  "tiffcp full.tif half.tif in.tif && tiffset -d 1 -s 254 1 in.tif && convert full.tif PNG24:ref.png",
              temp.path());
    const PreparedImage prepared = prepare_image(job_for(temp / "in.tif", std::string(same_format), format_code::tiff));
    ASSERT_EQ(prepared.status, JobStatus::ok) << prepared.cause;
    testing::write_file(temp / "out.tif", prepared.encoded);
    const testing::ProgramRun pages =
        testing::run_program("/usr/bin/identify", {"-format", "%wx%h\n", "out.tif"}, temp.path());
    EXPECT_EQ(pages.output, "96x64\n");
    const Bitmap out = as_32_bits(testing::decoded_bitmap(prepared.encoded));
    expect_close(out.get(), load_png(temp / "ref.png").get(), exact, "the full page");
}

// A tag of a type number no TIFF defines is skipped, as libtiff does.
TEST(TiffPages, ATagOfAnUnknownTypeIsSkipped) {
    TempFolder temp;
    run_shell(
        std::string(photo) + "convert photo.png -depth 8 -compress none in.tif && convert photo.png PNG24:ref.png",
        temp.path());
    // The PageNumber tag (297) of the first directory gets type 99.
    std::ifstream in(temp / "in.tif", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.substr(0, 2), "II");
    const auto le = [&](std::size_t at, int size) {
        std::uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    const std::uint32_t directory = le(4, 4);
    bool changed = false;
    for (std::uint32_t i = 0; i < le(directory, 2); ++i) {
        const std::size_t entry = directory + 2 + 12 * i;
        if (le(entry, 2) == 297) {
            bytes[entry + 2] = 99;
            changed = true;
        }
    }
    ASSERT_TRUE(changed);
    testing::write_file(temp / "in.tif", bytes);
    const PreparedImage prepared = prepare_image(job_for(temp / "in.tif", "png", format_code::png));
    ASSERT_EQ(prepared.status, JobStatus::ok) << prepared.cause;
    const Bitmap out = as_32_bits(testing::decoded_bitmap(prepared.encoded));
    expect_close(out.get(), load_png(temp / "ref.png").get(), exact, "unknown tag type");
}

}  // namespace
}  // namespace scalora
