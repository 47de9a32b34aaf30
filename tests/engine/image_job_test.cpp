/*
 * Runs prepare_image on pictures written to a temporary folder and checks the status, sizes,
 * format and depth it answers with. Inputs are gradients, 16-bit ramps, or files with damaged or
 * altered header bytes. job_for turns a path, a sizing rule and an output format into an ImageJob,
 * and the encoded bytes of a result are decoded again, so the checks rest on the picture itself
 * and not just on what the result says of it. The last test gives one job several outputs and
 * checks that their results come back in order, each marked with the job's sequence and path.
 */
#include "engine/pipeline/prepare_image.h"

#include "engine_images.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>

namespace scalora {
namespace {

using testing::read_file;
using testing::TempFolder;
using testing::write_file;

// The output's word and its code are copied into the job separately and not compared, so a caller
// must name the same format in both. Jobs with the same_format word pass the input's code as the
// output code.
ImageJob job_for(const std::filesystem::path& file, std::int16_t input_format, SizingRules sizing,
                 const std::string& extension, std::int16_t output_format, int quality = 0) {
    ImageJob job;
    job.load_path = file.string();
    job.input_format = input_format;
    job.sizing = sizing;
    job.output.extension = extension;
    job.output.format = output_format;
    job.output.quality = quality;
    return job;
}

// The four fields are width, height, longest side and percent, filled by position. A 0 leaves a
// rule out, and four zeros are no rule at all, which prepare_image answers with bad_parameters.
SizingRules width_and_height(int width, int height) { return {width, height, 0, 0}; }
SizingRules longest_side(int size) { return {0, 0, size, 0}; }
SizingRules percent(int value) { return {0, 0, 0, value}; }

// A 16-bit-per-channel bitmap (RGB16 or RGBA16) with a ramp in every channel.
Bitmap deep_colour_bitmap(FREE_IMAGE_TYPE type, int width, int height) {
    // The type fixes the depth, so no bits per pixel are given: three WORDs a pixel for RGB16,
    // four for RGBA16.
    Bitmap bitmap(FreeImage_AllocateT(type, width, height));
    const int channels = type == FIT_RGBA16 ? 4 : 3;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<WORD*>(FreeImage_GetScanLine(bitmap.get(), y));
        // x counts channel samples, not pixels, so neighbouring channels differ by 997. The cast
        // wraps at 65536: in row 0, sample 66 is 65802 and is stored as 266.
        for (int x = 0; x < width * channels; ++x) line[x] = static_cast<WORD>(x * 997 + y * 131);
    }
    return bitmap;
}

// gtest builds a new fixture object for each test, so a test must write its own inputs and cannot
// count on files from another.
class ImageJobTest : public ::testing::Test {
protected:
    TempFolder temp;
};

TEST_F(ImageJobTest, EachOutputFormatIsWrittenAtTheTargetSize) {
    struct Case {
        std::string word;
        std::int16_t code;
        unsigned bits_per_pixel;
    };
    // The JPEG input has no alpha, which gives 24 bits in most rows; an icon is written with 32
    // bits all the same, and a GIF holds a palette of 8.
    const Case cases[] = {
        {"bmp", format_code::bmp, 24}, {"ico", format_code::ico, 32},   {"jpg", format_code::jpeg, 24},
        {"png", format_code::png, 24}, {"tiff", format_code::tiff, 24}, {"gif", format_code::gif, 8},
    };
    testing::write_gradient(temp / "in.jpg", 64, 48);
    for (const Case& c : cases) {
        // With both width and height given, 64x48 is stretched to exactly 32x32 and the
        // proportions are not kept. The square target is what lets the icon row share this sizing.
        const PreparedImage prepared =
            prepare_image(job_for(temp / "in.jpg", format_code::jpeg, width_and_height(32, 32), c.word, c.code));
        ASSERT_EQ(prepared.status, JobStatus::ok) << c.word;
        EXPECT_EQ(prepared.image_size, (ImageSize{64, 48}));
        EXPECT_EQ(prepared.target_size, (ImageSize{32, 32}));
        const auto info = testing::decoded_info(prepared.encoded);
        // ASSERT stops the test here, because the lines below dereference info.
        ASSERT_TRUE(info) << c.word;
        EXPECT_EQ(info->format, c.code) << c.word;
        EXPECT_EQ(info->width, 32) << c.word;
        EXPECT_EQ(info->height, 32) << c.word;
        EXPECT_EQ(info->bits_per_pixel, c.bits_per_pixel) << c.word;
    }
}

TEST_F(ImageJobTest, SameFormatKeepsEachInputFormat) {
    struct Case {
        std::string name;
        std::int16_t code;
    };
    const Case cases[] = {
        {"in.bmp", format_code::bmp}, {"in.ico", format_code::ico},   {"in.jpeg", format_code::jpeg},
        {"in.png", format_code::png}, {"in.tiff", format_code::tiff}, {"in.gif", format_code::gif},
    };
    for (const Case& c : cases) {
        // No format is passed, so the ending of the name decides what is written; it has to agree
        // with the code in the same row.
        testing::write_gradient(temp / c.name, 48, 48);  // icons must be square
        const PreparedImage prepared =
            prepare_image(job_for(temp / c.name, c.code, percent(50), std::string(same_format), c.code));
        ASSERT_EQ(prepared.status, JobStatus::ok) << c.name;
        const auto info = testing::decoded_info(prepared.encoded);
        ASSERT_TRUE(info) << c.name;
        EXPECT_EQ(info->format, c.code) << c.name;
        EXPECT_EQ(info->width, 24) << c.name;
        EXPECT_EQ(info->height, 24) << c.name;
    }
}

TEST_F(ImageJobTest, ShapesKeepTheirProportions) {
    struct Case {
        std::string name;
        int width;
        int height;
        SizingRules sizing;
        ImageSize target;
    };
    // The scale comes from the longer side or the percentage: 48x64 with a longest side of 32 is
    // halved to 24x32, and 400x1 at 200 percent becomes 800x2.
    const Case cases[] = {
        {"portrait.png", 48, 64, longest_side(32), {24, 32}},
        {"square.png", 50, 50, longest_side(20), {20, 20}},
        {"strip.png", 400, 1, percent(200), {800, 2}},
    };
    for (const Case& c : cases) {
        testing::write_gradient(temp / c.name, c.width, c.height);
        const PreparedImage prepared =
            prepare_image(job_for(temp / c.name, format_code::png, c.sizing, "gif", format_code::gif));
        ASSERT_EQ(prepared.status, JobStatus::ok) << c.name;
        const auto info = testing::decoded_info(prepared.encoded);
        ASSERT_TRUE(info);
        EXPECT_EQ((ImageSize{info->width, info->height}), c.target) << c.name;
        EXPECT_EQ(info->bits_per_pixel, 8u) << c.name;
    }
}

TEST_F(ImageJobTest, BitmapsAreConvertedToWhatTheOutputFormatHolds) {
    struct Case {
        const char* what;
        std::string file;
        std::int16_t input;
        std::string word;  // "Same Format" keeps the input's format
        std::int16_t output;
        unsigned bits_per_pixel;
    };
    // The Bitmap made in the argument lives until the end of the statement, so the pointer from
    // get() stays valid for the whole call.
    testing::write_bitmap(temp / "alpha.png", format_code::png, testing::gradient_bitmap(40, 30, 32).get());
    testing::write_bitmap(temp / "deep.png", format_code::png, deep_colour_bitmap(FIT_RGB16, 40, 30).get());
    testing::write_bitmap(temp / "deep_alpha.png", format_code::png, deep_colour_bitmap(FIT_RGBA16, 40, 30).get());
    testing::write_bitmap(temp / "grey.bmp", format_code::bmp, testing::gradient_bitmap(40, 30, 8).get());
    const std::string same(same_format);
    // The depth is that of the whole pixel: 48 is three channels of 16 bits, 32 is four of 8, and
    // 24 is three of 8. A grey JPEG has one channel, hence 8.
    const Case cases[] = {
        {"alpha has no place in a JPEG", "alpha.png", format_code::png, "jpg", format_code::jpeg, 24},
        {"a PNG keeps its alpha", "alpha.png", format_code::png, "png", format_code::png, 32},
        {"so does a BMP", "alpha.png", format_code::png, "bmp", format_code::bmp, 32},
        {"16 bits per channel to JPEG", "deep.png", format_code::png, "jpg", format_code::jpeg, 24},
        {"16 bits per channel stay in a PNG", "deep.png", format_code::png, same, format_code::png, 48},
        {"16 bits per channel with alpha to BMP", "deep_alpha.png", format_code::png, "bmp", format_code::bmp, 32},
        {"16 bits per channel to GIF", "deep.png", format_code::png, "gif", format_code::gif, 8},
        {"greys stay greys in a JPEG", "grey.bmp", format_code::bmp, "jpg", format_code::jpeg, 8},
        {"an icon is always 32 bits", "grey.bmp", format_code::bmp, "ico", format_code::ico, 32},
    };
    for (const Case& c : cases) {
        // The 40x30 inputs are brought to a square because one of the rows writes an icon.
        const PreparedImage prepared =
            prepare_image(job_for(temp / c.file, c.input, width_and_height(20, 20), c.word, c.output));
        ASSERT_EQ(prepared.status, JobStatus::ok) << c.what;
        const auto info = testing::decoded_info(prepared.encoded);
        ASSERT_TRUE(info) << c.what;
        EXPECT_EQ(info->format, c.output) << c.what;
        EXPECT_EQ(info->bits_per_pixel, c.bits_per_pixel) << c.what;
        EXPECT_EQ(info->width, 20) << c.what;
    }
}

TEST_F(ImageJobTest, AGifInputStaysAGifUnderSameFormat) {
    // The rescale turns the palette image into full colour; it is reduced again.
    testing::write_gradient(temp / "in.gif", 60, 40);
    const PreparedImage prepared = prepare_image(
        job_for(temp / "in.gif", format_code::gif, percent(50), std::string(same_format), format_code::gif));
    ASSERT_EQ(prepared.status, JobStatus::ok);
    const auto info = testing::decoded_info(prepared.encoded);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->format, format_code::gif);
    EXPECT_EQ(info->bits_per_pixel, 8u);
    EXPECT_EQ(info->width, 30);
}

TEST_F(ImageJobTest, TheQualityReachesTheEncoder) {
    testing::write_gradient(temp / "in.png", 200, 200);
    // The lambda returns a value, so it must use EXPECT: a failing ASSERT returns without one and
    // would not compile here.
    const auto encoded_size = [&](int quality) {
        const PreparedImage prepared =
            prepare_image(job_for(temp / "in.png", format_code::png, percent(100), "jpg", format_code::jpeg, quality));
        EXPECT_EQ(prepared.status, JobStatus::ok);
        return prepared.encoded.size();
    };
    EXPECT_GT(encoded_size(100), encoded_size(0));  // the best quality keeps more detail than the default
}

TEST_F(ImageJobTest, FilesThatCannotBeReadFailToLoad) {
    write_file(temp / "garbage.jpg", "this is no picture at all");
    // A format the program does not read, under a name it takes.
    const Bitmap targa = testing::gradient_bitmap(10, 10, 24);
    // The format is passed apart from the name, so the file holds a Targa picture behind a .jpg
    // ending.
    testing::write_bitmap(temp / "targa_inside.jpg", FIF_TARGA, targa.get());
    write_file(temp / "empty.gif", "");
    // The signature is right, but the file ends inside the logical screen descriptor, before the
    // height.
    write_file(temp / "truncated.gif", "GIF89a\x0a\x00");
    // The file missing.jpg is deliberately not written above; a path without a file must give the
    // same answer as unreadable content.
    for (const char* name : {"garbage.jpg", "targa_inside.jpg", "missing.jpg"}) {
        const PreparedImage prepared =
            prepare_image(job_for(temp / name, format_code::jpeg, percent(50), "jpg", format_code::jpeg));
        EXPECT_EQ(prepared.status, JobStatus::load_failed) << name;
        EXPECT_EQ(prepared.image_size, (ImageSize{0, 0})) << name;
        EXPECT_TRUE(prepared.encoded.empty()) << name;
    }
    for (const char* name : {"empty.gif", "truncated.gif"}) {
        const PreparedImage prepared =
            prepare_image(job_for(temp / name, format_code::gif, percent(50), "gif", format_code::gif));
        EXPECT_EQ(prepared.status, JobStatus::load_failed) << name;
    }
}

// Little-endian and big-endian patches of an image file's header bytes.
void patch(const std::filesystem::path& file, std::size_t offset, std::initializer_list<unsigned char> bytes) {
    std::string content = read_file(file);
    // The bytes are overwritten in place, so the file keeps its length. at() throws if an offset
    // lies past the end, which fails the test instead of writing outside the string.
    for (unsigned char byte : bytes) content.at(offset++) = static_cast<char>(byte);
    write_file(file, content);
}

// The CRC-32 that PNG chunks carry, worked out bit by bit: it starts from all ones and is inverted
// at the end, so empty data gives 0.
std::uint32_t crc32_of(std::string_view data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    // Taking each char as unsigned keeps bytes from 0x80 up from being sign-extended into the
    // upper bits of crc.
    for (unsigned char byte : data) {
        crc ^= byte;
        // 0u - (crc & 1u) is a mask, all ones when the lowest bit is set and 0 otherwise, so the
        // polynomial is applied just when a 1 is shifted out. A crc of 1 becomes 0xEDB88320, a crc
        // of 2 becomes 1.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

TEST_F(ImageJobTest, HugeDeclaredSidesAreRefusedBeforeDecoding) {
    // 40000 = 0x9C40
    testing::write_gradient(temp / "wide.bmp", 20, 10);
    // The width follows the 14 bytes of the file header and the 4 of biSize, lowest byte first.
    patch(temp / "wide.bmp", 18, {0x40, 0x9C, 0x00, 0x00});  // biWidth

    testing::write_gradient(temp / "tall.gif", 20, 10);
    // Six bytes of signature and two of screen width come before the height.
    patch(temp / "tall.gif", 8, {0x40, 0x9C});  // logical screen height

    // A GIF whose logical screen is 1x1 but whose first frame, after an
    // extension block, is 40000 wide.
    static const char frame_gif[] =
        "GIF89a\x01\x00\x01\x00\x00\x00\x00"        // screen 1x1, no colour table
        "\x21\xF9\x04\x00\x00\x00\x00\x00"          // graphic control extension
        "\x2C\x00\x00\x00\x00\x40\x9C\x01\x00\x00"  // frame 40000x1
        "\x02\x02\x44\x01\x00\x3B";
    // The length is given because the array is full of zero bytes, and a plain C string would end
    // at the first of them. The 1 taken off is the literal's own terminator.
    write_file(temp / "frame.gif", std::string_view(frame_gif, sizeof frame_gif - 1));

    testing::write_gradient(temp / "wide.png", 20, 10);
    // The width comes after 8 bytes of signature, 4 of chunk length and 4 of chunk type.
    patch(temp / "wide.png", 16, {0x00, 0x00, 0x9C, 0x40});  // IHDR width, big-endian
    const std::string png = read_file(temp / "wide.png");
    // Must be computed after the width is patched. The checksum covers the chunk type and its 13
    // data bytes, 17 from offset 12, and is stored right behind them at 29. With a stale one the
    // file could be refused as damaged rather than as too large.
    const std::uint32_t crc = crc32_of(std::string_view(png).substr(12, 17));
    patch(temp / "wide.png", 29,
          {static_cast<unsigned char>(crc >> 24), static_cast<unsigned char>(crc >> 16),
           static_cast<unsigned char>(crc >> 8), static_cast<unsigned char>(crc)});

    const std::pair<const char*, std::int16_t> files[] = {{"wide.bmp", format_code::bmp},
                                                          {"tall.gif", format_code::gif},
                                                          {"frame.gif", format_code::gif},
                                                          {"wide.png", format_code::png}};
    for (const auto& [name, code] : files) {
        // One percent of 40000 is 400, well within bounds, so too_large can come only from the
        // sides the file declares and not from the target.
        const PreparedImage prepared = prepare_image(job_for(temp / name, code, percent(1), "png", format_code::png));
        EXPECT_EQ(prepared.status, JobStatus::too_large) << name;
        EXPECT_EQ(prepared.image_size, (ImageSize{0, 0})) << name;
    }
}

TEST_F(ImageJobTest, ProblemsAfterLoadingAreTold) {
    testing::write_gradient(temp / "in.png", 64, 48);
    struct Case {
        const char* what;
        const char* file;
        SizingRules sizing;
        std::string word;
        std::int16_t output;
        JobStatus status;
    };
    // The input is 64x48. A height of 30000 alone makes the width follow to 40000, above 32767; a
    // longest side of 32 gives 32x24, which is not square and so fails as an icon.
    const Case cases[] = {
        {"no sizing rule", "in.png", {0, 0, 0, 0}, "png", format_code::png, JobStatus::bad_parameters},
        {"a target side above 32767", "in.png", {0, 30000, 0, 0}, "png", format_code::png, JobStatus::too_large},
        {"an icon that is not square", "in.png", longest_side(32), "ico", format_code::ico, JobStatus::encode_failed},
    };
    for (const Case& c : cases) {
        const PreparedImage prepared =
            prepare_image(job_for(temp / c.file, format_code::png, c.sizing, c.word, c.output));
        EXPECT_EQ(prepared.status, c.status) << c.what;
        EXPECT_TRUE(prepared.encoded.empty()) << c.what;
    }
}

// Greys of 16 bits, which FreeImage's 32-bit conversion does not take, and a
// strip whose short side would round to nothing.
TEST_F(ImageJobTest, UnusualInputsBecomeIconsAndThinStrips) {
    Bitmap grey(FreeImage_AllocateT(FIT_UINT16, 48, 40));
    for (unsigned y = 0; y < 40; ++y) {
        auto* line = reinterpret_cast<WORD*>(FreeImage_GetScanLine(grey.get(), static_cast<int>(y)));
        // The highest value is 47 * 1300 + 39 * 17 = 61763, so this ramp fits a WORD without
        // wrapping.
        for (unsigned x = 0; x < 48; ++x) line[x] = static_cast<WORD>(x * 1300 + y * 17);
    }
    // A failed save stops the test here; otherwise it would show up later as a load failure.
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, grey.get(), (temp / "grey16.png").c_str(), 0));
    ASSERT_TRUE(FreeImage_Save(FIF_TIFF, grey.get(), (temp / "grey16.tiff").c_str(), 0));
    testing::write_gradient(temp / "strip.png", 1000, 1);
    struct Case {
        const char* file;
        std::int16_t input;
        SizingRules sizing;
        std::string word;
        std::int16_t output;
        ImageSize target;
    };
    // For the strip, 1 * 450 / 1000 is 0.45, which would round to 0; the short side is held at 1
    // instead.
    const Case cases[] = {
        {"grey16.png", format_code::png, width_and_height(32, 32), "ico", format_code::ico, {32, 32}},
        {"grey16.tiff", format_code::tiff, width_and_height(32, 32), "ico", format_code::ico, {32, 32}},
        {"strip.png", format_code::png, longest_side(450), "png", format_code::png, {450, 1}},
    };
    for (const Case& c : cases) {
        const PreparedImage prepared = prepare_image(job_for(temp / c.file, c.input, c.sizing, c.word, c.output));
        ASSERT_EQ(prepared.status, JobStatus::ok) << c.file;
        EXPECT_EQ(prepared.target_size, c.target) << c.file;
        // The name has no ending, so the format read back must come from the content. Each round
        // writes over the file of the one before.
        write_file(temp / "out", prepared.encoded);
        const auto info = testing::read_image_info(temp / "out");
        ASSERT_TRUE(info) << c.file;
        EXPECT_EQ(info->width, c.target.width) << c.file;
        EXPECT_EQ(info->height, c.target.height) << c.file;
        EXPECT_EQ(info->format, c.output) << c.file;
    }
}

}  // namespace
}  // namespace scalora

namespace scalora {
namespace {

// One job of several outputs: the picture is decoded once, large enough for
// the largest of them, and each output is made from that decode with its own
// sizing and format, as a job of its own would make it.
TEST_F(ImageJobTest, AJobOfThreeOutputsAnswersWithThreeResults) {
    testing::write_gradient(temp / "in.jpg", 1600, 1200);
    ImageJob job = job_for(temp / "in.jpg", format_code::jpeg, longest_side(100), "jpg", format_code::jpeg);
    FurtherOutput large{longest_side(800), false, {}};
    large.output.extension = "png";
    large.output.format = format_code::png;
    FurtherOutput half{percent(50), true, {}};
    half.output.extension = "bmp";
    half.output.format = format_code::bmp;
    // The order matters: further_results answers in the order of this list, while the job's own
    // output is the outer result.
    job.further_outputs = {large, half};
    // Any number other than the default would do; it is checked below in the results of both the
    // good and the bad picture.
    job.sequence = 7;
    const PreparedImage prepared = prepare_image(job);
    ASSERT_EQ(prepared.status, JobStatus::ok);
    // Checked before the table below takes the addresses of elements 0 and 1.
    ASSERT_EQ(prepared.further_results.size(), 2u);
    struct Expected {
        const PreparedImage* result;
        std::int16_t format;
        ImageSize sides;
    };
    // Sizes are reckoned from the 1600x1200 original, whatever size it was decoded at: a longest
    // side of 100 gives 100x75, and 50 percent gives 800x600, the same as a longest side of 800.
    const Expected expected[] = {
        {&prepared, format_code::jpeg, {100, 75}},
        {&prepared.further_results[0], format_code::png, {800, 600}},
        {&prepared.further_results[1], format_code::bmp, {800, 600}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.format);
        EXPECT_EQ(e.result->status, JobStatus::ok);
        EXPECT_TRUE(is_result_of(*e.result, 7, job.load_path));
        EXPECT_EQ(e.result->image_size, (ImageSize{1600, 1200}));
        EXPECT_EQ(e.result->target_size, e.sides);
        const auto info = testing::decoded_info(e.result->encoded);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->format, e.format);
        EXPECT_EQ((ImageSize{static_cast<std::int32_t>(info->width), static_cast<std::int32_t>(info->height)}),
                  e.sides);
        // Results nest one level deep: the outer one holds the others, and those hold none.
        if (e.result != &prepared) {
            EXPECT_TRUE(e.result->further_results.empty());
        }
    }
    // A picture that cannot be read fails every output, each once.
    testing::write_file(temp / "bad.jpg", "not a picture");
    // The rest of the job is kept, so the same three outputs and sequence 7 are asked of a file
    // that cannot be decoded.
    job.load_path = (temp / "bad.jpg").string();
    const PreparedImage bad = prepare_image(job);
    EXPECT_EQ(bad.status, JobStatus::load_failed);
    ASSERT_EQ(bad.further_results.size(), 2u);
    for (const PreparedImage& further : bad.further_results) {
        EXPECT_EQ(further.status, JobStatus::load_failed);
        // A failed result must still carry the sequence and path, so that it can be matched to its
        // job.
        EXPECT_TRUE(is_result_of(further, 7, job.load_path));
    }
}

}  // namespace
}  // namespace scalora
