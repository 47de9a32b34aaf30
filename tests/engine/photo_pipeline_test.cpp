// Photographs as cameras and phones make them, through the whole image job:
// stored on their side with an Exif orientation, in a wide-gamut colour space
// with an embedded profile, with a GPS position, at a chosen JPEG quality, or
// smaller than their size. The files are made here with the library and
// tagged with exiftool; ImageMagick gives the reference colours.
#include "engine/pipeline/prepare_image.h"
#include "engine/formats/image_loading.h"

#include "engine_images.h"
#include "support/heif_images.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace scalora {
namespace {

using testing::read_file;
using testing::TempFolder;
using testing::write_file;

const std::filesystem::path exiftool = "/usr/bin/exiftool";
const std::filesystem::path imagemagick = "/usr/bin/convert";
const std::filesystem::path wide_gamut_profile = "/usr/share/color/icc/ghostscript/a98.icc";
const std::filesystem::path srgb_profile = "/usr/share/color/icc/ghostscript/srgb.icc";

std::string run_tool(const std::filesystem::path& tool, const std::vector<std::string>& arguments,
                     const std::filesystem::path& folder) {
    const testing::ProgramRun run = testing::run_program(tool, arguments, folder);
    if (run.exit_status != 0) throw std::runtime_error(tool.string() + " failed: " + run.errors);
    return run.output;
}

// The per-size photo choices of a job, in one brace list.
struct PhotoOptions {
    int quality = 0;
    bool enlarge = true;
    MetadataMode metadata = MetadataMode::keep;
};

ImageJob job_for(const std::filesystem::path& file, SizingRules sizing, const std::string& extension,
                 std::int16_t output_format, PhotoOptions photo = {}) {
    ImageJob job;
    job.load_path = file.string();
    job.input_format = format_code::jpeg;
    job.sizing = sizing;
    job.output.extension = extension;
    job.output.format = output_format;
    job.output.quality = photo.quality;
    job.output.enlarge = photo.enlarge;
    job.output.metadata = photo.metadata;
    return job;
}

SizingRules percent(int value) { return {0, 0, 0, value}; }
SizingRules width_and_height(int width, int height) { return {width, height, 0, 0}; }

struct Rgb {
    int red, green, blue;
};

// The colour at (x, y) counted from the top, as a person sees the picture.
Rgb colour_at(FIBITMAP* bitmap, int x, int y) {
    RGBQUAD quad{};
    FreeImage_GetPixelColor(bitmap, static_cast<unsigned>(x),
                            FreeImage_GetHeight(bitmap) - 1 - static_cast<unsigned>(y), &quad);
    return {quad.rgbRed, quad.rgbGreen, quad.rgbBlue};
}

int largest_difference(Rgb a, Rgb b) {
    return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

void save_jpeg(FIBITMAP* bitmap, const std::filesystem::path& file) {
    if (!FreeImage_Save(FIF_JPEG, bitmap, file.c_str(), JPEG_QUALITYSUPERB)) throw std::runtime_error("cannot save");
}

// ---- orientation

// Three blocks across and two down, each of its own colour, so every turn
// and mirror of the picture can be told from every other.
constexpr int block = 16;
constexpr std::array<std::array<Rgb, 3>, 2> block_colours{{
    {{{220, 30, 30}, {30, 200, 30}, {30, 30, 220}}},
    {{{230, 220, 40}, {200, 40, 200}, {40, 200, 210}}},
}};

Bitmap block_picture() {
    Bitmap bitmap(FreeImage_Allocate(3 * block, 2 * block, 24));
    for (int y = 0; y < 2 * block; ++y) {
        for (int x = 0; x < 3 * block; ++x) {
            const Rgb c = block_colours[y / block][x / block];
            RGBQUAD quad{static_cast<BYTE>(c.blue), static_cast<BYTE>(c.green), static_cast<BYTE>(c.red), 0};
            FreeImage_SetPixelColor(bitmap.get(), x, 2 * block - 1 - y, &quad);
        }
    }
    return bitmap;
}

// Where the seen point (x, y) lies in the stored pixels of width w and height
// h, as the Exif standard defines its eight orientations.
std::pair<int, int> stored_point(int orientation, int x, int y, int w, int h) {
    switch (orientation) {
        case 2: return {w - 1 - x, y};
        case 3: return {w - 1 - x, h - 1 - y};
        case 4: return {x, h - 1 - y};
        case 5: return {y, x};
        case 6: return {y, h - 1 - x};
        case 7: return {w - 1 - y, h - 1 - x};
        case 8: return {w - 1 - y, x};
        default: return {x, y};
    }
}

class PhotoPipelineTest : public ::testing::Test {
protected:
    TempFolder temp;
};

TEST_F(PhotoPipelineTest, EachOrientationIsTurnedUprightBeforeSizing) {
    const Bitmap stored = block_picture();
    const int w = 3 * block, h = 2 * block;
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const auto file = temp / ("turned" + std::to_string(orientation) + ".jpg");
        save_jpeg(stored.get(), file);
        run_tool(exiftool, {"-q", "-overwrite_original", "-Orientation#=" + std::to_string(orientation), file.string()},
                 temp.path());
        const bool quarter = orientation >= 5;
        const int seen_w = quarter ? h : w, seen_h = quarter ? w : h;

        // At its own size, and at a fixed size of half the seen sides, which
        // must be applied to the picture as seen.
        struct Sizing {
            SizingRules rules;
            int scale_down;
        };
        for (const Sizing sizing : {Sizing{percent(100), 1}, Sizing{width_and_height(seen_w / 2, seen_h / 2), 2}}) {
            const PreparedImage prepared = prepare_image(job_for(file, sizing.rules, "bmp", format_code::bmp));
            ASSERT_EQ(prepared.status, JobStatus::ok) << orientation;
            EXPECT_EQ(prepared.image_size, (ImageSize{seen_w, seen_h})) << orientation;
            const Bitmap output = testing::decoded_bitmap(prepared.encoded);
            ASSERT_TRUE(output);
            ASSERT_EQ(FreeImage_GetWidth(output.get()), static_cast<unsigned>(seen_w / sizing.scale_down));
            ASSERT_EQ(FreeImage_GetHeight(output.get()), static_cast<unsigned>(seen_h / sizing.scale_down));
            for (int y = block / 2; y < seen_h; y += block) {
                for (int x = block / 2; x < seen_w; x += block) {
                    const auto [sx, sy] = stored_point(orientation, x, y, w, h);
                    const Rgb expected = block_colours[sy / block][sx / block];
                    const Rgb got = colour_at(output.get(), x / sizing.scale_down, y / sizing.scale_down);
                    EXPECT_LE(largest_difference(got, expected), 24)
                        << "orientation " << orientation << " at " << x << "," << y << " scaled by 1/"
                        << sizing.scale_down;
                }
            }
        }
    }
}

// A JPEG far larger than its target is decoded reduced; the divisor must
// keep twice the target of the picture as seen, here 100 wide and so 133
// high: 1/4 (400x300 stored) does, 1/8 (200x150) would not.
TEST_F(PhotoPipelineTest, ReducedDecodingWorksOnThePictureAsSeen) {
    const auto file = temp / "portrait.jpg";
    testing::write_gradient(file, 1600, 1200);
    run_tool(exiftool, {"-q", "-overwrite_original", "-Orientation#=6", file.string()}, temp.path());
    // Seen upright the picture is 1200 wide, so width 110 asks for 110x147,
    // which 1/8 (150x200) cannot give with room to spare; the stored sides
    // would have asked for 110x83 and allowed 1/8.
    const SizingRules width_110{110, 0, 0, 0};
    const LoadedImage loaded = load_image_for_resize(file.string(), format_code::jpeg, width_110);
    ASSERT_EQ(loaded.status, LoadStatus::ok);
    EXPECT_EQ(FreeImage_GetWidth(loaded.bitmap.get()), 400u);
    EXPECT_EQ(FreeImage_GetHeight(loaded.bitmap.get()), 300u);

    const PreparedImage prepared = prepare_image(job_for(file, width_110, "png", format_code::png));
    ASSERT_EQ(prepared.status, JobStatus::ok);
    EXPECT_EQ(prepared.image_size, (ImageSize{1200, 1600}));
    EXPECT_EQ(prepared.target_size, (ImageSize{110, 147}));
    const auto info = testing::decoded_info(prepared.encoded);
    ASSERT_TRUE(info);
    EXPECT_EQ((ImageSize{info->width, info->height}), (ImageSize{110, 147}));
}

// ---- metadata

std::string tags_of(const std::filesystem::path& folder, const std::string& content, const std::string& name) {
    write_file(folder / name, content);
    return run_tool(exiftool, {"-a", "-G1", "-s", "-n", name}, folder);
}

TEST_F(PhotoPipelineTest, MetadataModesKeepOrDropTheLocation) {
    const auto file = temp / "trip.jpg";
    save_jpeg(block_picture().get(), file);
    testing::write_gradient(temp / "thumb.jpg", 12, 8);
    run_tool(exiftool,
             {"-q", "-overwrite_original", "-Orientation#=6", "-Make=TestCam", "-ThumbnailImage<=thumb.jpg",
              "-GPSLatitude=48.8566", "-GPSLatitudeRef=N", "-GPSLongitude=2.3522", "-GPSLongitudeRef=E",
              "-XMP-exif:GPSLatitude=48.8566", "-XMP-dc:Title=Holiday", "-Comment=From the tower", file.string()},
             temp.path());
    struct Case {
        MetadataMode mode;
        bool make, location, title;
    };
    const Case cases[] = {
        {MetadataMode::keep, true, true, true},
        {MetadataMode::no_location, true, false, true},  // the XMP loses the position, not its title
        {MetadataMode::none, false, false, false},
    };
    for (const Case& c : cases) {
        const PreparedImage prepared =
            prepare_image(job_for(file, percent(50), "jpg", format_code::jpeg, {0, true, c.mode}));
        ASSERT_EQ(prepared.status, JobStatus::ok);
        const std::string tags = tags_of(temp.path(), prepared.encoded, "out.jpg");
        const auto mode = static_cast<int>(c.mode);
        EXPECT_EQ(tags.find("TestCam") != std::string::npos, c.make) << mode << tags;
        EXPECT_EQ(tags.find("GPS") != std::string::npos, c.location) << mode << tags;
        EXPECT_EQ(tags.find("48.85") != std::string::npos, c.location) << mode << tags;
        EXPECT_EQ(tags.find("Holiday") != std::string::npos, c.title) << mode << tags;
        // The thumbnail shows the picture on its side, so it does not go along.
        EXPECT_EQ(tags.find("ThumbnailImage"), std::string::npos) << mode << tags;
        if (c.mode == MetadataMode::none) {
            EXPECT_EQ(tags.find("From the tower"), std::string::npos) << tags;
            EXPECT_EQ(tags.find("[IFD0]"), std::string::npos) << tags;
        } else {
            // The pixels are upright, so no viewer may turn them again.
            EXPECT_NE(tags.find("Orientation                     : 1"), std::string::npos) << mode << tags;
        }
        // The file holds no trace of the position, also not in bytes that
        // exiftool no longer reaches.
        if (!c.location) {
            EXPECT_EQ(prepared.encoded.find("48.8566"), std::string::npos) << mode;
        }
    }
}

TEST_F(PhotoPipelineTest, RemovingGpsLeavesNoCoordinatesInTheExifBytes) {
    const auto file = temp / "trip.jpg";
    save_jpeg(block_picture().get(), file);
    // Seconds of 59.77 make a rational whose bytes can be looked for.
    run_tool(exiftool, {"-q", "-overwrite_original", "-Make=TestCam", "-GPSLatitude=12 34 59.77", file.string()},
             temp.path());
    const auto rational = [](std::uint32_t numerator, bool little) {
        std::string bytes(4, '\0');
        for (int i = 0; i < 4; ++i) bytes[little ? i : 3 - i] = static_cast<char>(numerator >> (8 * i) & 0xFF);
        return bytes;
    };
    const std::string input = read_file(file);
    const bool little = input.find("II*") != std::string::npos;
    ASSERT_NE(input.find(rational(5977, little)), std::string::npos) << "the fixture stores 59.77 as 5977/100";
    const PreparedImage prepared =
        prepare_image(job_for(file, percent(100), "jpg", format_code::jpeg, {0, true, MetadataMode::no_location}));
    ASSERT_EQ(prepared.status, JobStatus::ok);
    EXPECT_EQ(prepared.encoded.find(rational(5977, little)), std::string::npos);
    const std::string tags = tags_of(temp.path(), prepared.encoded, "out.jpg");
    EXPECT_NE(tags.find("TestCam"), std::string::npos) << tags;
    EXPECT_EQ(tags.find("GPS"), std::string::npos) << tags;
    EXPECT_EQ(tags.find("Warning"), std::string::npos) << tags;
}

// ---- colour

// Strong colours of every hue, many of them beyond sRGB when read as Adobe RGB.
Bitmap colour_field() {
    Bitmap bitmap(FreeImage_Allocate(64, 64, 24));
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            RGBQUAD quad{static_cast<BYTE>(255 - x * 3), static_cast<BYTE>(y * 4), static_cast<BYTE>(x * 4), 0};
            FreeImage_SetPixelColor(bitmap.get(), x, y, &quad);
        }
    }
    return bitmap;
}

std::string file_bytes(const std::filesystem::path& file) { return read_file(file); }

void embed_profile(FIBITMAP* bitmap, const std::filesystem::path& profile) {
    std::string bytes = file_bytes(profile);
    FreeImage_CreateICCProfile(bitmap, bytes.data(), static_cast<long>(bytes.size()));
}

// The profile embedded in an encoded file, as exiftool reads it (the library
// does not read it back from PNG files).
std::string profile_in(const std::filesystem::path& folder, const std::string& content, const std::string& name) {
    write_file(folder / name, content);
    return run_tool(exiftool, {"-b", "-ICC_Profile", name}, folder);
}

// Rounding apart, the two conversions agree; a JPEG output adds its own loss.
double allowed_difference(std::int16_t format) {
    return format == format_code::jpeg || format == format_code::webp ? 3.5 : 1.5;
}

// ImageMagick's conversion to sRGB of the pixels as the library decodes
// them: written losslessly with their profile, so that only the colour
// conversions are compared, not two JPEG decoders.
Bitmap reference_conversion(const std::filesystem::path& folder, FIBITMAP* decoded) {
    if (!FreeImage_Save(FIF_TIFF, decoded, (folder / "decoded.tiff").c_str(), 0))
        throw std::runtime_error("cannot save");
    run_tool(imagemagick, {"decoded.tiff", "-profile", srgb_profile.string(), "-depth", "8", "PNG24:reference.png"},
             folder);
    return Bitmap(FreeImage_Load(FIF_PNG, (folder / "reference.png").c_str(), 0));
}

// The mean over all pixels of the largest channel difference.
double mean_difference(FIBITMAP* a, FIBITMAP* b) {
    double sum = 0;
    const int w = static_cast<int>(FreeImage_GetWidth(a)), h = static_cast<int>(FreeImage_GetHeight(a));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) sum += largest_difference(colour_at(a, x, y), colour_at(b, x, y));
    }
    return sum / (w * h);
}

TEST_F(PhotoPipelineTest, ProfileIsKeptWhereTheFormatHoldsOneElseColoursBecomeSrgb) {
    const auto file = temp / "wide.jpg";
    const Bitmap field = colour_field();
    embed_profile(field.get(), wide_gamut_profile);
    save_jpeg(field.get(), file);
    const std::string wide = file_bytes(wide_gamut_profile);

    const Bitmap as_decoded(FreeImage_Load(FIF_JPEG, file.c_str(), 0));
    ASSERT_TRUE(as_decoded);
    const Bitmap reference = reference_conversion(temp.path(), as_decoded.get());
    ASSERT_TRUE(reference);
    ASSERT_GT(mean_difference(as_decoded.get(), reference.get()), 8.0) << "the fixture's colours must need converting";

    struct Case {
        const char* word;
        std::int16_t format;
        MetadataMode mode;
        bool keeps_profile;
    };
    const Case cases[] = {
        {"jpg", format_code::jpeg, MetadataMode::keep, true},
        {"png", format_code::png, MetadataMode::keep, true},
        {"tiff", format_code::tiff, MetadataMode::no_location, true},
        {"webp", format_code::webp, MetadataMode::keep, true},
        {"bmp", format_code::bmp, MetadataMode::keep, false},
        {"jpg", format_code::jpeg, MetadataMode::none, false},
        {"png", format_code::png, MetadataMode::none, false},
    };
    for (const Case& c : cases) {
        ImageJob job = job_for(file, percent(100), c.word, c.format, {0, true, c.mode});
        job.output.quality = 100;  // the formats without a quality leave it
        const PreparedImage prepared = prepare_image(job);
        ASSERT_EQ(prepared.status, JobStatus::ok) << c.word;
        const Bitmap output = testing::decoded_bitmap(prepared.encoded);
        ASSERT_TRUE(output) << c.word;
        const std::string profile = profile_in(temp.path(), prepared.encoded, std::string("out.") + c.word);
        if (c.keeps_profile) {
            EXPECT_EQ(profile, wide) << c.word;
            EXPECT_LT(mean_difference(output.get(), as_decoded.get()), allowed_difference(c.format))
                << c.word << ": numbers unchanged";
        } else {
            EXPECT_EQ(profile, "") << c.word;
            EXPECT_LT(mean_difference(output.get(), reference.get()), allowed_difference(c.format))
                << c.word << ": converted to sRGB";
        }
    }
}

TEST_F(PhotoPipelineTest, PictureWithoutProfileKeepsItsNumbers) {
    const auto file = temp / "plain.jpg";
    save_jpeg(colour_field().get(), file);
    const Bitmap as_decoded(FreeImage_Load(FIF_JPEG, file.c_str(), 0));
    for (const MetadataMode mode : {MetadataMode::keep, MetadataMode::none}) {
        const PreparedImage prepared =
            prepare_image(job_for(file, percent(100), "bmp", format_code::bmp, {0, true, mode}));
        ASSERT_EQ(prepared.status, JobStatus::ok);
        const Bitmap output = testing::decoded_bitmap(prepared.encoded);
        ASSERT_TRUE(output);
        EXPECT_EQ(mean_difference(output.get(), as_decoded.get()), 0.0);
    }
}

TEST_F(PhotoPipelineTest, CmykJpegIsConvertedThroughItsProfile) {
    const auto file = temp / "print.jpg";
    save_jpeg(colour_field().get(), temp / "screen.jpg");
    run_tool(imagemagick,
             {"screen.jpg", "-profile", srgb_profile.string(), "-profile",
              "/usr/share/color/icc/ghostscript/default_cmyk.icc", "print.jpg"},
             temp.path());
    const Bitmap separated(FreeImage_Load(FIF_JPEG, file.c_str(), JPEG_CMYK));
    const Bitmap naive(FreeImage_Load(FIF_JPEG, file.c_str(), 0));  // the library's own turn into RGB
    ASSERT_TRUE(separated && naive);
    ASSERT_EQ(FreeImage_GetColorType(separated.get()), FIC_CMYK);
    const Bitmap reference = reference_conversion(temp.path(), separated.get());
    ASSERT_TRUE(reference);
    ASSERT_GT(mean_difference(naive.get(), reference.get()), 8.0);

    for (const auto& [word, format] : {std::pair{"bmp", format_code::bmp}, std::pair{"jpg", format_code::jpeg}}) {
        ImageJob job = job_for(file, percent(100), word, format);
        job.output.quality = 100;
        const PreparedImage prepared = prepare_image(job);
        ASSERT_EQ(prepared.status, JobStatus::ok) << word;
        const Bitmap output = testing::decoded_bitmap(prepared.encoded);
        ASSERT_TRUE(output);
        EXPECT_EQ(FreeImage_GetColorType(output.get()), FIC_RGB) << word;
        EXPECT_EQ(profile_in(temp.path(), prepared.encoded, std::string("out.") + word), "")
            << word << ": the CMYK profile does not describe RGB pixels";
        EXPECT_LT(mean_difference(output.get(), reference.get()), allowed_difference(format)) << word;
    }
}

// ---- quality and enlarging

TEST_F(PhotoPipelineTest, JpegQualityIsTheOneAskedFor) {
    const auto file = temp / "photo.jpg";
    save_jpeg(colour_field().get(), file);
    struct Case {
        int quality;
        int expected;
    };
    const Case cases[] = {
        {0, 75},     // the library's default
        {100, 100},  // the folder run's best
        {30, 30},   {90, 90}, {55, 55},
    };
    for (const Case& c : cases) {
        const ImageJob job =
            job_for(file, percent(50), "jpg", format_code::jpeg, {c.quality, true, MetadataMode::keep});
        const PreparedImage prepared = prepare_image(job);
        ASSERT_EQ(prepared.status, JobStatus::ok);
        write_file(temp / "out.jpg", prepared.encoded);
        EXPECT_EQ(std::stoi(run_tool("/usr/bin/identify", {"-format", "%Q", "out.jpg"}, temp.path())), c.expected)
            << c.quality;
    }
}

TEST_F(PhotoPipelineTest, PictureThatFitsIsNotEnlargedWhenTheSizeSaysNo) {
    testing::write_gradient(temp / "small.jpg", 300, 200);
    testing::write_gradient(temp / "wide.jpg", 600, 100);
    struct Case {
        const char* file;
        SizingRules rules;
        bool enlarge;
        ImageSize expected;
    };
    const Case cases[] = {
        {"small.jpg", {0, 0, 450, 0}, true, {450, 300}},    {"small.jpg", {0, 0, 450, 0}, false, {300, 200}},
        {"small.jpg", {400, 600, 0, 0}, false, {300, 200}}, {"small.jpg", {0, 0, 0, 150}, false, {300, 200}},
        {"wide.jpg", {0, 0, 450, 0}, false, {450, 75}},     // shrinks as before
        {"wide.jpg", {500, 500, 0, 0}, false, {500, 500}},  // one side does not fit
    };
    for (const Case& c : cases) {
        const PreparedImage prepared =
            prepare_image(job_for(temp / c.file, c.rules, "png", format_code::png, {0, c.enlarge, MetadataMode::keep}));
        ASSERT_EQ(prepared.status, JobStatus::ok);
        EXPECT_EQ(prepared.target_size, c.expected) << c.file;
        const auto info = testing::decoded_info(prepared.encoded);
        ASSERT_TRUE(info);
        EXPECT_EQ((ImageSize{info->width, info->height}), c.expected) << c.file;
    }
}

// The job's filter and sharpening reach the picture written: fine stripes
// keep more of their contrast with Lanczos than with bilinear, and more again
// sharpened; a picture kept at its size is not sharpened.
TEST(DownscaleFilters, TheFilterAndSharpeningOfTheJobShapeThePicture) {
    testing::TempFolder folder;
    Bitmap stripes(FreeImage_Allocate(400, 40, 24));
    for (unsigned y = 0; y < 40; ++y) {
        BYTE* line = FreeImage_GetScanLine(stripes.get(), static_cast<int>(y));
        for (unsigned x = 0; x < 400; ++x) {
            const auto grey = static_cast<BYTE>(std::lround(128 + 100 * std::sin(2 * M_PI * (x + 0.5) / 16)));
            line[x * 3] = line[x * 3 + 1] = line[x * 3 + 2] = grey;
        }
    }
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, stripes.get(), (folder / "stripes.png").c_str()));
    const auto swing_of = [&](const std::string& filter, const std::string& sharpen, int percent) {
        ImageJob job =
            job_for(folder / "stripes.png", {0, 0, 0, static_cast<std::int16_t>(percent)}, "png", format_code::png);
        job.input_format = format_code::png;
        job.output.filter = filter;
        job.output.sharpen = sharpen;
        const PreparedImage prepared = prepare_image(job);
        EXPECT_EQ(prepared.status, JobStatus::ok);
        const Bitmap out = testing::decoded_bitmap(prepared.encoded);
        if (!out) return -1;
        const BYTE* line = FreeImage_GetScanLine(out.get(), static_cast<int>(FreeImage_GetHeight(out.get()) / 2));
        const unsigned step = FreeImage_GetBPP(out.get()) / 8;
        int low = 255, high = 0;
        for (unsigned x = 2; x + 2 < FreeImage_GetWidth(out.get()); ++x) {
            low = std::min<int>(low, line[x * step]);
            high = std::max<int>(high, line[x * step]);
        }
        return high - low;
    };
    const int bilinear = swing_of("", "", 25);
    const int lanczos = swing_of("lanczos", "", 25);
    const int sharpened = swing_of("lanczos", "light", 25);
    EXPECT_GT(lanczos, bilinear + 20) << lanczos << " against " << bilinear;
    EXPECT_GT(sharpened, lanczos);
    EXPECT_EQ(swing_of("", "strong", 100), swing_of("", "", 100));  // not made smaller: not sharpened
}

// A picture with transparency written where alpha cannot go is laid over
// white, as it looks on a page; the colours under its transparent pixels
// never show.
TEST(OutputWithoutAlpha, TransparencyIsLaidOverWhite) {
    testing::TempFolder folder;
    Bitmap picture(FreeImage_Allocate(40, 20, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
    for (int y = 0; y < 20; ++y) {
        BYTE* line = FreeImage_GetScanLine(picture.get(), y);
        for (int x = 0; x < 40; ++x) {
            BYTE* p = line + x * 4;
            const bool hidden = x < 20;  // red under full transparency; blue seen
            p[FI_RGBA_RED] = hidden ? 255 : 0;
            p[FI_RGBA_GREEN] = 0;
            p[FI_RGBA_BLUE] = hidden ? 0 : 255;
            p[FI_RGBA_ALPHA] = hidden ? 0 : 255;
        }
    }
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, picture.get(), (folder / "half.png").c_str()));
    testing::write_heif_picture(folder / "half.avif", {.coding = testing::HeifCoding::av1, .alpha = true});
    for (const auto& [name, format] :
         {std::pair("half.png", format_code::png), std::pair("half.avif", format_code::avif)}) {
        for (const char* output : {"jpg", "bmp"}) {
            ImageJob job = job_for(folder / name, {0, 0, 0, 100}, output, *format_code_of_word(output));
            job.input_format = format;
            const PreparedImage prepared = prepare_image(job);
            ASSERT_EQ(prepared.status, JobStatus::ok) << name << " " << output;
            const Bitmap out = testing::decoded_bitmap(prepared.encoded);
            ASSERT_TRUE(out);
            RGBQUAD left{}, right{};
            const unsigned middle = FreeImage_GetHeight(out.get()) / 2;
            FreeImage_GetPixelColor(out.get(), 3, middle, &left);
            FreeImage_GetPixelColor(out.get(), FreeImage_GetWidth(out.get()) - 4, middle, &right);
            if (std::string(output) == "bmp" && FreeImage_GetBPP(out.get()) == 32) continue;  // the alpha is kept there
            EXPECT_GE(std::min({left.rgbRed, left.rgbGreen, left.rgbBlue}), 245) << name << " " << output;
            EXPECT_LT(std::min({right.rgbRed, right.rgbGreen, right.rgbBlue}), 200) << name << " " << output;
        }
    }
}

}  // namespace
}  // namespace scalora
