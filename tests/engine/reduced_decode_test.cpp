// Decoding a JPEG at a reduced scale when its target is far smaller: which
// scale is chosen, what the loader gives back, and that the outputs stay as
// good as those of a full decode.
#include "engine/formats/image_header.h"
#include "engine/pipeline/prepare_image.h"
#include "engine/formats/image_loading.h"
#include "profiles/image_formats.h"

#include "engine_images.h"
#include "support/heif_images.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "support/test_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <vector>

namespace scalora {
namespace {

using testing::TempFolder;

SizingRules longest_side(int size) { return {0, 0, size, 0}; }
SizingRules percent(int value) { return {0, 0, 0, value}; }

TEST(JpegDecodeScale, LargestDivisorThatStillReachesTheTarget) {
    struct Case {
        ImageSize image;
        ImageSize target;
        int scale;
    };
    const Case cases[] = {
        {{3840, 2400}, {450, 281}, 4},  // 960x600; 1/8 would give 480x300, under 675x422
        {{3840, 2400}, {100, 63}, 8},   // 480x300
        {{3840, 2400}, {320, 200}, 8},  // 480x300 is exactly 1.5 times
        {{3840, 2400}, {321, 200}, 4},  // one pixel more and 1/8 falls short
        {{3840, 2400}, {960, 600}, 4},  // 1/4 may give exactly the target
        {{3840, 2400}, {961, 600}, 2},
        {{3840, 2400}, {1920, 1200}, 2},  // half size: halving gives exactly the target
        {{3640, 2400}, {1820, 1200}, 2},
        {{3840, 2400}, {1921, 1200}, 1},  // more than half: every pixel is needed
        {{1000, 800}, {250, 200}, 4},     // 250x200 exactly
        {{1000, 800}, {251, 200}, 2},     // one pixel more and 1/4 falls short
        {{1001, 333}, {250, 83}, 4},      // the decoder rounds up: 251x84
        {{1001, 333}, {100, 33}, 4},      // 1/8 gives 126x42, under 150x50
        {{2400, 3840}, {281, 450}, 4},    // portrait alike
        {{4000, 100}, {400, 10}, 4},      // 1/8 gives 500x13, under 15 high
        {{64, 48}, {200, 150}, 1},        // enlarging
    };
    for (const Case& c : cases) {
        EXPECT_EQ(jpeg_decode_scale(c.image, c.target), c.scale)
            << c.image.width << "x" << c.image.height << " to " << c.target.width << "x" << c.target.height;
    }
}

// The sides are read from the frame header without the decoder, which would
// read every scan of a progressive file first; the decoder's own reading of
// the header is the reference.
TEST(JpegHeader, SidesAreThoseTheDecoderReads) {
    TempFolder temp;
    const Bitmap picture = testing::gradient_bitmap(321, 123, 24);
    const Bitmap grey = testing::gradient_bitmap(77, 1000, 8);
    struct Case {
        const char* file;
        FIBITMAP* bitmap;
        int flags;
    };
    const Case cases[] = {
        {"baseline.jpg", picture.get(), 0},
        {"progressive.jpg", picture.get(), JPEG_PROGRESSIVE},
        {"grey.jpg", grey.get(), 0},
        {"optimised.jpg", grey.get(), JPEG_OPTIMIZE | JPEG_PROGRESSIVE},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(FreeImage_Save(FIF_JPEG, c.bitmap, (temp / c.file).c_str(), c.flags));
        const Bitmap header(FreeImage_Load(FIF_JPEG, (temp / c.file).c_str(), FIF_LOAD_NOPIXELS));
        ASSERT_TRUE(header);
        const ImageSize expected{static_cast<std::int32_t>(FreeImage_GetWidth(header.get())),
                                 static_cast<std::int32_t>(FreeImage_GetHeight(header.get()))};
        EXPECT_EQ(read_declared_size((temp / c.file).string(), format_code::jpeg), expected) << c.file;
    }
}

TEST(JpegHeader, MarkersBeforeTheFrameAreWalked) {
    using namespace std::string_literals;
    TempFolder temp;
    const std::string soi = "\xFF\xD8"s;
    const std::string comment = "\xFF\xFE\x00\x06"s + "abcd";                           // a comment segment
    const std::string restart = "\xFF\xD0"s;                                            // a marker without a length
    const std::string frame = "\xFF\xC2\x00\x0B\x08\x01\x2C\x02\x58\x01\x01\x11\x00"s;  // 600x300
    struct Case {
        const char* name;
        std::string content;
        std::optional<ImageSize> sides;
    };
    const Case cases[] = {
        {"frame first", soi + frame, ImageSize{600, 300}},
        {"after a comment and fill bytes", soi + comment + "\xFF\xFF"s + frame, ImageSize{600, 300}},
        {"after a restart marker and stray bytes", soi + restart + "xy" + frame, ImageSize{600, 300}},
        {"scan before any frame", soi + "\xFF\xDA\x00\x02"s + frame, std::nullopt},
        {"end of image before any frame", soi + "\xFF\xD9"s + frame, std::nullopt},
        {"cut inside the frame header", soi + frame.substr(0, 7), std::nullopt},
        {"a length below its own two bytes", soi + "\xFF\xFE\x00\x01"s + frame, std::nullopt},
        {"no start of image", frame, std::nullopt},
    };
    for (const Case& c : cases) {
        testing::write_file(temp / "made.jpg", c.content);
        EXPECT_EQ(read_declared_size((temp / "made.jpg").string(), format_code::jpeg), c.sides) << c.name;
    }
}

class ReducedLoadTest : public ::testing::Test {
protected:
    TempFolder temp;
};

TEST_F(ReducedLoadTest, BitmapIsDecodedReducedAndFullSizeIsKept) {
    struct Case {
        std::string file;
        std::int16_t format;
        ImageSize image;
        SizingRules rules;
        ImageSize decoded;
    };
    const Case cases[] = {
        {"odd.jpg", format_code::jpeg, {1001, 333}, longest_side(100), {251, 84}},
        {"odd.jpg", format_code::jpeg, {1001, 333}, longest_side(250), {251, 84}},
        {"odd.jpg", format_code::jpeg, {1001, 333}, longest_side(252), {501, 167}},
        {"odd.jpg", format_code::jpeg, {1001, 333}, percent(50), {501, 167}},
        {"odd.jpg", format_code::jpeg, {1001, 333}, percent(51), {1001, 333}},
        {"tall.jpeg", format_code::jpeg, {300, 1700}, longest_side(100), {38, 213}},
        {"tall.jpeg", format_code::jpeg, {300, 1700}, {0, 0, 0, 0}, {300, 1700}},  // no rule: read whole
        {"wide.png", format_code::png, {1600, 1200}, longest_side(100), {1600, 1200}},
    };
    for (const Case& c : cases) {
        testing::write_gradient(temp / c.file, c.image.width, c.image.height);
        const LoadedImage loaded = load_image_for_resize((temp / c.file).string(), c.format, c.rules);
        ASSERT_EQ(loaded.status, LoadStatus::ok) << c.file;
        EXPECT_EQ(loaded.full_size, c.image) << c.file;
        EXPECT_EQ(FreeImage_GetWidth(loaded.bitmap.get()), static_cast<unsigned>(c.decoded.width)) << c.file;
        EXPECT_EQ(FreeImage_GetHeight(loaded.bitmap.get()), static_cast<unsigned>(c.decoded.height)) << c.file;
    }
}

TEST_F(ReducedLoadTest, TargetComesFromTheFullSize) {
    testing::write_gradient(temp / "odd.jpg", 1001, 333);
    ImageJob job;
    job.load_path = (temp / "odd.jpg").string();
    job.input_format = format_code::jpeg;
    job.sizing = longest_side(100);
    job.multi_step = true;
    job.output.extension = "png";
    job.output.format = format_code::png;
    for (const Decoding decoding : {Decoding::reduced_when_possible, Decoding::full}) {
        const PreparedImage prepared = prepare_image(job, decoding);
        ASSERT_EQ(prepared.status, JobStatus::ok);
        EXPECT_EQ(prepared.image_size, (ImageSize{1001, 333}));
        EXPECT_EQ(prepared.target_size, (ImageSize{100, 33}));
        const auto info = testing::decoded_info(prepared.encoded);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->width, 100);
        EXPECT_EQ(info->height, 33);
    }
}

TEST_F(ReducedLoadTest, JpegCutShortIsRefusedAtAReducedScaleToo) {
    testing::write_gradient(temp / "whole.jpg", 1600, 1200);
    const std::string whole = testing::read_file(temp / "whole.jpg");
    testing::write_file(temp / "cut.jpg", whole.substr(0, whole.size() / 2));
    const SizingRules thumbnail = longest_side(100);  // 1/8 would do
    EXPECT_EQ(load_image_for_resize((temp / "whole.jpg").string(), format_code::jpeg, thumbnail).status,
              LoadStatus::ok);
    EXPECT_EQ(load_image_for_resize((temp / "cut.jpg").string(), format_code::jpeg, thumbnail).status,
              LoadStatus::unreadable);
}

// The 24-bit pixels of an encoded image.
Bitmap decoded_bitmap(const std::string& content) {
    std::string copy = content;  // the library's memory stream takes a writable buffer
    const MemoryStream memory(
        FreeImage_OpenMemory(reinterpret_cast<BYTE*>(copy.data()), static_cast<DWORD>(copy.size())));
    const Bitmap bitmap(FreeImage_LoadFromMemory(FreeImage_GetFileTypeFromMemory(memory.get(), 0), memory.get(), 0));
    return bitmap ? Bitmap(FreeImage_ConvertTo24Bits(bitmap.get())) : nullptr;
}

// Peak signal-to-noise ratio of two equally sized 24-bit bitmaps over all
// their colour samples, in decibels; infinite when they are equal.
double psnr(FIBITMAP* first, FIBITMAP* second) {
    const unsigned width = FreeImage_GetWidth(first);
    const unsigned height = FreeImage_GetHeight(first);
    double squared_error = 0;
    for (unsigned y = 0; y < height; ++y) {
        const BYTE* a = FreeImage_GetScanLine(first, y);
        const BYTE* b = FreeImage_GetScanLine(second, y);
        for (unsigned i = 0; i < width * 3; ++i) {
            const double difference = static_cast<double>(a[i]) - b[i];
            squared_error += difference * difference;
        }
    }
    if (squared_error == 0) return std::numeric_limits<double>::infinity();
    const double mean_squared_error = squared_error / (static_cast<double>(width) * height * 3);
    return 10 * std::log10(255.0 * 255.0 / mean_squared_error);
}

// Photographs from the ukui-wallpapers package (3840x2400 and 3640x2400).
std::vector<std::filesystem::path> photographs() {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/usr/share/backgrounds", error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().extension() == ".jpg") found.push_back(entry->path());
    }
    return found;
}

struct QualitySize {
    const char* name;
    SizingRules rules;
    bool multi_step;
};

// The output of the reduced decode against that of the full decode, as
// JPEGs at their best quality: at least 38 dB apart.
void expect_as_good_as_the_full_decode(const std::filesystem::path& picture, std::int16_t format,
                                       const QualitySize& size) {
    constexpr double least_psnr = 38.0;
    ImageJob job;
    job.load_path = picture.string();
    job.input_format = format;
    job.sizing = size.rules;
    job.multi_step = size.multi_step;
    job.output.extension = "jpg";
    job.output.format = format_code::jpeg;
    job.output.quality = 100;
    const PreparedImage reduced = prepare_image(job, Decoding::reduced_when_possible);
    const PreparedImage full = prepare_image(job, Decoding::full);
    ASSERT_EQ(reduced.status, JobStatus::ok) << picture << ", " << size.name;
    ASSERT_EQ(full.status, JobStatus::ok) << picture << ", " << size.name;
    EXPECT_EQ(reduced.image_size, full.image_size) << picture << ", " << size.name;
    const Bitmap reduced_pixels = decoded_bitmap(reduced.encoded);
    const Bitmap full_pixels = decoded_bitmap(full.encoded);
    ASSERT_TRUE(reduced_pixels && full_pixels) << picture << ", " << size.name;
    ASSERT_EQ(FreeImage_GetWidth(reduced_pixels.get()), FreeImage_GetWidth(full_pixels.get()));
    ASSERT_EQ(FreeImage_GetHeight(reduced_pixels.get()), FreeImage_GetHeight(full_pixels.get()));
    const double decibels = psnr(reduced_pixels.get(), full_pixels.get());
    EXPECT_GE(decibels, least_psnr) << picture << ", " << size.name;
    std::cout << picture.filename().string() << ", " << size.name << ": " << decibels << " dB\n";
}

TEST(ReducedDecodeQuality, PhotographsMatchTheFullDecode) {
    const std::vector<std::filesystem::path> pictures = photographs();
    ASSERT_FALSE(pictures.empty()) << "no photographs in /usr/share/backgrounds: install ukui-wallpapers";
    // The sizes of the folder runs, and two where the decoder's scale is
    // closest to the target: 1/4 at 1.01 and 1.07 times it, 1/8 at 1.5 and
    // 1.6 times it.
    const QualitySize sizes[] = {
        {"longest side 450", longest_side(450), false},
        {"thumbnail, longest side 100 in steps", longest_side(100), true},
        {"half size", percent(50), false},
        {"longest side 900", longest_side(900), false},
        {"longest side 300", longest_side(300), false},
    };
    for (const auto& picture : pictures) {
        for (const QualitySize& size : sizes) expect_as_good_as_the_full_decode(picture, format_code::jpeg, size);
    }
}

// A HEIC is averaged down as it leaves the decoder, before anything else;
// a turned one is turned after that. Made from two of the photographs at
// 1920x1200 (x265 at its fastest), one also turned a quarter by its container.
TEST(ReducedDecodeQuality, PhonePhotographsMatchTheFullDecode) {
    std::vector<std::filesystem::path> pictures = photographs();
    ASSERT_FALSE(pictures.empty()) << "no photographs in /usr/share/backgrounds: install ukui-wallpapers";
    pictures.resize(std::min<std::size_t>(pictures.size(), 2));
    TempFolder folder;
    std::vector<std::filesystem::path> phones;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const auto smaller = folder / ("photo" + std::to_string(i) + ".jpg");
        const auto phone = folder / ("photo" + std::to_string(i) + ".heic");
        const testing::ProgramRun shrunk = testing::run_program(
            "/usr/bin/convert", {pictures[i].string(), "-resize", "1920x1200!", smaller.string()}, folder.path());
        ASSERT_EQ(shrunk.exit_status, 0) << shrunk.errors;
        const testing::ProgramRun encoded = testing::run_program(
            "/usr/bin/heif-enc", {"-q", "80", "-p", "preset=ultrafast", smaller.string(), "-o", phone.string()},
            folder.path());
        ASSERT_EQ(encoded.exit_status, 0) << encoded.errors;
        phones.push_back(phone);
    }
    const auto turned = folder / "turned.heic";
    testing::write_file(turned,
                        testing::with_primary_properties(testing::read_file(phones[0]), {testing::heif_rotation(1)}));
    phones.push_back(turned);
    const QualitySize sizes[] = {
        {"longest side 450", longest_side(450), false},
        {"thumbnail, longest side 100 in steps", longest_side(100), true},
        {"longest side 300", longest_side(300), false},
        {"longest side 700", longest_side(700), false},
    };
    for (const auto& phone : phones) {
        for (const QualitySize& size : sizes) expect_as_good_as_the_full_decode(phone, format_code::heif, size);
    }
}

}  // namespace
}  // namespace scalora
