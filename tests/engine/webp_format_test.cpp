// WebP through the engine: read, and written at the size's quality (90
// when it names none) with its transparency kept.
#include "engine/formats/webp_format.h"

#include "engine/pipeline/prepare_image.h"
#include "engine/formats/image_loading.h"
#include "engine_images.h"
#include "support/temp_folder.h"
#include "support/webp_frames.h"

#include <gtest/gtest.h>

#include <cstring>

namespace scalora {
namespace {

using testing::TempFolder;

// Builds the job the tests here start from, and each test then changes only the fields it is
// about. A quality of 0 stands for a size that names none.
ImageJob webp_job(const std::filesystem::path& file, std::int16_t input_format, int quality) {
    ImageJob job;
    job.load_path = file.string();
    job.input_format = input_format;
    // The third number limits the longer side and the fourth is a percentage. A 200x100 picture
    // comes out 50x25, and a 60x40 one 50x33.
    job.sizing = {0, 0, 50, 0};
    job.output.extension = "webp";
    job.output.format = format_code::webp;
    job.output.quality = quality;
    return job;
}

// Decodes WebP bytes held in memory. Bytes that do not decode give an empty Bitmap, so callers
// assert the result before they touch its pixels.
Bitmap decoded(const std::string& content) {
    // FreeImage takes a writable pointer and reads the buffer in place, hence a copy that must
    // outlive the stream. Declared first, it is destroyed last.
    std::string copy = content;
    const MemoryStream memory(
        FreeImage_OpenMemory(reinterpret_cast<BYTE*>(copy.data()), static_cast<DWORD>(copy.size())));
    return Bitmap(FreeImage_LoadFromMemory(FIF_WEBP, memory.get(), 0));
}

TEST(WebpFormat, AMissingQualityMeansNinetyAndOthersAreKeptInRange) {
    EXPECT_EQ(webp_save_flags(std::nullopt), 90);
    EXPECT_EQ(webp_save_flags(90), 90);
    EXPECT_EQ(webp_save_flags(1), 1);
    EXPECT_EQ(webp_save_flags(100), 100);
    // The range is 1 to 100, and a number outside it moves to the nearer end. A flag of 0 would be
    // FreeImage's WEBP_DEFAULT, its own choice of quality. Here 0 is a number given, unlike the 0
    // of a job, which means none and ends as 90.
    EXPECT_EQ(webp_save_flags(0), 1);
    EXPECT_EQ(webp_save_flags(250), 100);
}

TEST(WebpFormat, TheQualityReachesTheEncoder) {
    TempFolder temp;
    testing::write_gradient(temp / "in.png", 400, 300);
    // Encodes the same picture at one quality and gives the length of the file, which shows
    // whether the number was used at all.
    const auto size_at = [&](std::optional<int> quality) {
        const PreparedImage result = prepare_image(webp_job(temp / "in.png", format_code::png, quality.value_or(0)));
        EXPECT_EQ(result.status, JobStatus::ok);
        return result.encoded.size();
    };
    const PreparedImage at_default = prepare_image(webp_job(temp / "in.png", format_code::png, 0));
    const PreparedImage at_ninety = prepare_image(webp_job(temp / "in.png", format_code::png, 90));
    // Byte for byte equality holds only if a job of quality 0 is encoded with the same settings as
    // one of 90.
    EXPECT_EQ(at_default.encoded, at_ninety.encoded);
    EXPECT_LT(size_at(5), size_at(50));
    EXPECT_LT(size_at(50), size_at(100));
}

TEST(WebpFormat, TransparencyIsKeptThroughAResize) {
    TempFolder temp;
    const Bitmap source = testing::gradient_bitmap(200, 100, 32);
    testing::write_bitmap(temp / "in.png", format_code::png, source.get());
    const PreparedImage result = prepare_image(webp_job(temp / "in.png", format_code::png, 0));
    ASSERT_EQ(result.status, JobStatus::ok);
    const Bitmap output = decoded(result.encoded);
    ASSERT_TRUE(output);
    EXPECT_EQ(FreeImage_GetWidth(output.get()), 50u);
    EXPECT_EQ(FreeImage_GetHeight(output.get()), 25u);
    // The loop below steps four bytes a pixel, so a 24-bit picture has to stop the test here
    // instead of being read past its rows.
    ASSERT_EQ(FreeImage_GetBPP(output.get()), 32u);
    // The source's alpha varies; so must the output's.
    BYTE lowest = 255;
    BYTE highest = 0;
    for (unsigned y = 0; y < FreeImage_GetHeight(output.get()); ++y) {
        // Scan lines run from the bottom up, which makes no difference to a minimum and a maximum.
        const BYTE* row = FreeImage_GetScanLine(output.get(), static_cast<int>(y));
        for (unsigned x = 0; x < FreeImage_GetWidth(output.get()); ++x) {
            lowest = std::min(lowest, row[4 * x + FI_RGBA_ALPHA]);
            highest = std::max(highest, row[4 * x + FI_RGBA_ALPHA]);
        }
    }
    // An output made opaque would have a lowest alpha of 255, and one made fully transparent a
    // highest of 0. The wide margins leave room for what the resize smooths away at both ends.
    EXPECT_LT(lowest, 64);
    EXPECT_GT(highest, 192);
}

TEST(WebpFormat, AWebpIsReadAndAPaletteImageWrittenAsOne) {
    TempFolder temp;
    testing::write_gradient(temp / "in.webp", 120, 80);
    const LoadedImage loaded = load_image((temp / "in.webp").string(), format_code::webp);
    ASSERT_EQ(loaded.status, LoadStatus::ok);
    EXPECT_EQ(loaded.full_size, (ImageSize{120, 80}));

    // A GIF has a palette, which WebP's encoder does not take, so its colours must be expanded on
    // the way to the output.
    testing::write_gradient(temp / "in.gif", 120, 80);
    const PreparedImage from_gif = prepare_image(webp_job(temp / "in.gif", format_code::gif, 0));
    ASSERT_EQ(from_gif.status, JobStatus::ok);
    const Bitmap output = decoded(from_gif.encoded);
    ASSERT_TRUE(output);
    EXPECT_EQ(FreeImage_GetWidth(output.get()), 50u);
}

// Under "Same Format" a lossless WebP is written lossless, with every pixel
// kept, unless the size sets a quality; a lossy one stays lossy.
TEST(WebpFormat, ALosslessWebpStaysLossless) {
    TempFolder temp;
    const Bitmap source = testing::gradient_bitmap(120, 80, 24);
    ASSERT_TRUE(FreeImage_Save(FIF_WEBP, source.get(), (temp / "lossless.webp").c_str(), WEBP_LOSSLESS));
    ASSERT_TRUE(FreeImage_Save(FIF_WEBP, source.get(), (temp / "lossy.webp").c_str(), 90));
    // The detector is tried on files of known kind first, since the cases below judge the outputs
    // by it.
    EXPECT_TRUE(webp_is_lossless(testing::read_file(temp / "lossless.webp")));
    EXPECT_FALSE(webp_is_lossless(testing::read_file(temp / "lossy.webp")));
    testing::write_gradient(temp / "photo.png", 20, 20);
    // A PNG loses nothing either, but the answer is about WebP files only.
    EXPECT_FALSE(webp_is_lossless(testing::read_file(temp / "photo.png")));

    struct Case {
        const char* input;
        int quality;  // the size's Quality=, 0 for none
        bool lossless;
    };
    for (const Case c :
         {Case{"lossless.webp", 0, true}, Case{"lossless.webp", 80, false}, Case{"lossy.webp", 0, false}}) {
        ImageJob job = webp_job(temp / c.input, format_code::webp, c.quality);
        job.output.extension = std::string(same_format);
        // The job carries the choice apart from the quality: a size without a quality follows its
        // input, and a size with one asks for lossy output.
        job.output.lossless = c.quality == 0 ? Lossless::like_input : Lossless::no;
        // 100 percent in place of the limit of 50 keeps the picture at 120x80, so that its pixels
        // can be compared one to one with the source.
        job.sizing = {0, 0, 0, 100};
        const PreparedImage result = prepare_image(job);
        ASSERT_EQ(result.status, JobStatus::ok) << c.input;
        testing::write_file(temp / "out.webp", result.encoded);
        EXPECT_EQ(webp_is_lossless(testing::read_file(temp / "out.webp")), c.lossless)
            << c.input << " quality " << c.quality;
        if (!c.lossless) continue;
        const Bitmap output = decoded(result.encoded);
        ASSERT_TRUE(output);
        // The decoded picture may carry an alpha channel; both sides need three bytes a pixel for
        // the rows to compare.
        const Bitmap colours(FreeImage_ConvertTo24Bits(output.get()));
        for (int y = 0; y < 80; ++y) {
            ASSERT_EQ(
                std::memcmp(FreeImage_GetScanLine(colours.get(), y), FreeImage_GetScanLine(source.get(), y), 120 * 3),
                0)
                << "row " << y;
        }
    }
}

// An animated WebP written again as a WebP keeps every frame, its timing and
// its number of plays; lossless frames stay lossless unless the size sets a
// quality. Another format gets the first frame.
TEST(WebpFormat, AnAnimationKeepsEveryFrame) {
    using testing::Colour;
    using testing::WebpFrame;
    TempFolder temp;
    const std::vector<WebpFrame> frames = {{{255, 0, 0}, 100}, {{0, 255, 0}, 200}, {{0, 0, 255}, 300}};
    testing::write_file(temp / "anim.webp", testing::webp_animation(60, 40, frames, 3, true));
    // Quality 0 lets the frames stay lossless, and 80 forces them to lossy. Size, timing and plays
    // must be the same either way.
    for (const int quality : {0, 80}) {
        ImageJob job = webp_job(temp / "anim.webp", format_code::webp, quality);
        job.output.extension = std::string(same_format);
        job.output.lossless = quality == 0 ? Lossless::like_input : Lossless::no;
        const PreparedImage result = prepare_image(job);
        ASSERT_EQ(result.status, JobStatus::ok) << quality;
        EXPECT_EQ(result.image_size, (ImageSize{60, 40}));
        const testing::ShownWebp shown = testing::shown_webp(result.encoded);
        EXPECT_EQ(shown.width, 50);
        EXPECT_EQ(shown.height, 33);
        EXPECT_EQ(shown.loops, 3);
        EXPECT_EQ(shown.lossless, quality == 0);
        // Stops the test on a lost or added frame, as the loop indexes both lists by the same
        // number.
        ASSERT_EQ(shown.frames.size(), frames.size()) << quality;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(shown.frames[i].duration_ms, frames[i].duration_ms) << "frame " << i;
            const Colour& colour = shown.frames[i].colour;
            const Colour& wanted = frames[i].colour;
            // Lossy frames do not give back exact colours, so each channel may be off by 8. The
            // frames are pure red, green and blue, so a swapped pair would still miss by far.
            EXPECT_NEAR(colour.red, wanted.red, 8) << "frame " << i;
            EXPECT_NEAR(colour.green, wanted.green, 8) << "frame " << i;
            EXPECT_NEAR(colour.blue, wanted.blue, 8) << "frame " << i;
        }
    }

    ImageJob png_job = webp_job(temp / "anim.webp", format_code::webp, 0);
    png_job.output.extension = "png";
    png_job.output.format = format_code::png;
    const PreparedImage first = prepare_image(png_job);
    ASSERT_EQ(first.status, JobStatus::ok);
    const Bitmap picture = testing::decoded_bitmap(first.encoded);
    ASSERT_TRUE(picture);
    RGBQUAD centre{};
    // The output is 50x33, so row 16 is the middle one whether counted from the top or the bottom.
    ASSERT_TRUE(FreeImage_GetPixelColor(picture.get(), 25, 16, &centre));
    // Red is the first frame's colour and blue the last's. PNG loses nothing, so the values are
    // exact.
    EXPECT_EQ(centre.rgbRed, 255);
    EXPECT_EQ(centre.rgbBlue, 0);
}

// A picture of one frame gets an animated WebP's first frame in its place on
// the whole canvas, transparent around it.
TEST(WebpFormat, TheFirstFrameIsShownOnItsCanvas) {
    TempFolder temp;
    // The canvas is 40x30 and the red first frame 10x6, placed at 20,10: it covers columns 20 to
    // 29 and rows 10 to 15.
    testing::write_file(temp / "anim.webp",
                        testing::webp_with_placed_first_frame(40, 30, 20, 10, 10, 6, {255, 0, 0}, {0, 0, 255}));
    const LoadedImage loaded = load_image((temp / "anim.webp").string(), format_code::webp);
    ASSERT_EQ(loaded.status, LoadStatus::ok);
    EXPECT_EQ(loaded.full_size, (ImageSize{40, 30}));
    ASSERT_EQ(FreeImage_GetWidth(loaded.bitmap.get()), 40u);
    ASSERT_EQ(FreeImage_GetHeight(loaded.bitmap.get()), 30u);
    const auto pixel = [&](int x, int y) {  // counted from the top
        RGBQUAD value{};
        // FreeImage counts rows from the bottom: row 10 from the top of 30 is its row 19.
        FreeImage_GetPixelColor(loaded.bitmap.get(), x, 29 - y, &value);
        return value;
    };
    // This is the frame's top left pixel, so a frame placed even one pixel too far right or down
    // fails here.
    EXPECT_EQ(pixel(20, 10).rgbRed, 255);
    EXPECT_EQ(pixel(20, 10).rgbReserved, 255);
    // The last two points lie on either side of the frame, where the canvas must have an alpha of
    // 0.
    EXPECT_EQ(pixel(2, 2).rgbReserved, 0);
    EXPECT_EQ(pixel(35, 25).rgbReserved, 0);
}

}  // namespace
}  // namespace scalora
