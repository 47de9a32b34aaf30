// A size's byte budget: the search for the highest quality that fits, and
// whole pictures made to fit by their quality or their sides.
#include "engine/formats/encoded_header.h"
#include "engine/pipeline/byte_budget.h"
#include "engine/pipeline/prepare_image.h"
#include "engine/pixels/shrunk_sides.h"
#include "engine_images.h"
#include "support/frame_images.h"
#include "support/temp_folder.h"
#include "support/test_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace scalora {
namespace {

using testing::decoded_info;
using testing::TempFolder;
using testing::write_grainy;

// Files whose size grows with the quality as the three curves say; the
// search must find the highest quality that fits, in a few encodes.
TEST(QualitySearch, FindsTheHighestQualityThatFitsInAFewEncodes) {
    struct Curve {
        const char* name;
        std::int64_t (*bytes)(int quality);
    };
    const Curve curves[] = {
        {"photograph",
         [](int q) {
             const double scale = std::max(1.0, q < 50 ? 5000.0 / q : 200.0 - 2 * q);  // the JPEG quantizer's
             return static_cast<std::int64_t>(320'000 * std::pow(scale, -0.45));
         }},
        {"steady", [](int q) { return std::int64_t{2'000} * q; }},
        {"steep at the top", [](int q) { return static_cast<std::int64_t>(1'000 * std::exp(q / 12.0)); }},
    };
    for (const Curve& curve : curves) {
        for (const std::int64_t budget : {60'000LL, 90'000LL, 150'000LL, 190'000LL}) {
            int best = 0;
            for (int q = lowest_budget_quality; q <= 100; ++q) {
                if (curve.bytes(q) <= budget) best = q;
            }
            const int first = first_quality_for(budget, 1'000'000, lowest_budget_quality, 100);
            const QualitySearch found = highest_quality_within(budget, lowest_budget_quality, 100, first, [&](int q) {
                return std::optional<std::string>(std::string(curve.bytes(q), 'x'));
            });
            SCOPED_TRACE(std::string(curve.name) + " at " + std::to_string(budget));
            EXPECT_FALSE(found.encode_failed);
            EXPECT_EQ(found.file.has_value(), best > 0);
            if (best > 0) {
                EXPECT_EQ(found.quality, best);
                EXPECT_EQ(static_cast<std::int64_t>(found.file->size()), curve.bytes(best));
            } else {
                EXPECT_EQ(found.lowest_bytes, curve.bytes(lowest_budget_quality));
            }
            EXPECT_LE(found.encodes, 7);
        }
    }
}

// The sides a budget shrinks to keep the target's proportions, and the run
// takes no others from a worker.
TEST(ShrunkSides, KeepTheProportionsOfTheTarget) {
    EXPECT_EQ(shrunk_sides({450, 300}, 0.9), (ImageSize{405, 270}));
    EXPECT_EQ(shrunk_sides({4000, 10}, 0.01), (ImageSize{40, 1}));
    EXPECT_DOUBLE_EQ(smallest_budget_scale({450, 300}), 16.0 / 300);
    EXPECT_DOUBLE_EQ(smallest_budget_scale({12, 300}), 1.0);
    EXPECT_TRUE(is_shrunk_from({450, 300}, {450, 300}));
    EXPECT_TRUE(is_shrunk_from({405, 270}, {450, 300}));
    EXPECT_TRUE(is_shrunk_from(shrunk_sides({451, 299}, 0.37), {451, 299}));
    EXPECT_TRUE(is_shrunk_from({40, 1}, {4000, 10}));
    EXPECT_FALSE(is_shrunk_from({405, 280}, {450, 300}));  // other proportions
    EXPECT_FALSE(is_shrunk_from({500, 333}, {450, 300}));  // larger
    EXPECT_FALSE(is_shrunk_from({0, 0}, {450, 300}));
}

class ByteBudget : public ::testing::Test {
protected:
    TempFolder temp;

    // A job for the grainy picture `input`, longest side `longest`, as `word`.
    ImageJob job_for(const std::string& input, std::int32_t longest, const std::string& word, std::int16_t format,
                     std::int64_t max_bytes, int quality = 0) const {
        ImageJob job;
        job.load_path = (temp / input).string();
        job.input_format = format_code::png;
        job.sizing.MaxSize = longest;
        job.output.extension = word;
        job.output.format = format;
        job.output.quality = quality;
        job.output.max_bytes = max_bytes;
        return job;
    }
    std::int64_t bytes_at(const std::string& input, std::int32_t longest, const std::string& word, std::int16_t format,
                          int quality) const {
        const PreparedImage prepared = prepare_image(job_for(input, longest, word, format, 0, quality));
        EXPECT_EQ(prepared.status, JobStatus::ok);
        return static_cast<std::int64_t>(prepared.encoded.size());
    }
};

// Where the lowest quality fits and the highest does not, the quality alone
// changes: the file fills the budget to within a tenth, at the planned sides.
TEST_F(ByteBudget, LossyFormatsFillTheBudgetByTheirQuality) {
    write_grainy(temp / "photo.png", 900, 600);
    struct Case {
        const char* word;
        std::int16_t format;
        std::int32_t longest;
        double between;  // where the budget lies from the lowest quality's file to the highest's
        int top = 100;   // the highest lossy quality (JPEG XL is lossless at 100)
    };
    const Case cases[] = {
        {"jpg", format_code::jpeg, 900, 0.2},  {"jpg", format_code::jpeg, 900, 0.6},
        {"jpg", format_code::jpeg, 500, 0.4},  {"jpg", format_code::jpeg, 500, 0.9},
        {"webp", format_code::webp, 900, 0.3}, {"webp", format_code::webp, 500, 0.7},
        {"avif", format_code::avif, 500, 0.5}, {"jxl", format_code::jxl, 500, 0.5, 99},
    };
    for (const Case& c : cases) {
        const std::int64_t lowest = bytes_at("photo.png", c.longest, c.word, c.format, lowest_budget_quality);
        const std::int64_t highest = bytes_at("photo.png", c.longest, c.word, c.format, c.top);
        const auto budget = static_cast<std::int64_t>(lowest + c.between * (highest - lowest));
        SCOPED_TRACE(std::string(c.word) + " " + std::to_string(c.longest) + ": " + std::to_string(budget));
        const PreparedImage prepared = prepare_image(job_for("photo.png", c.longest, c.word, c.format, budget));
        ASSERT_EQ(prepared.status, JobStatus::ok) << prepared.cause;
        EXPECT_LE(static_cast<std::int64_t>(prepared.encoded.size()), budget);
        EXPECT_GE(static_cast<double>(prepared.encoded.size()), 0.9 * static_cast<double>(budget));
        const ImageSize planned = c.longest == 900 ? ImageSize{900, 600} : ImageSize{500, 333};
        EXPECT_EQ(prepared.target_size, planned);
        EXPECT_EQ(encoded_sides(prepared.encoded, c.format), planned);
    }
}

// A size's Quality caps the search: a file that fits at that quality is the
// very file the size writes without a budget, and a smaller budget never
// lifts the quality above it.
TEST_F(ByteBudget, TheSizesQualityCapsTheSearch) {
    write_grainy(temp / "photo.png", 600, 400);
    const PreparedImage plain = prepare_image(job_for("photo.png", 600, "jpg", format_code::jpeg, 0, 50));
    ASSERT_EQ(plain.status, JobStatus::ok);
    const auto size = static_cast<std::int64_t>(plain.encoded.size());
    for (const std::int64_t budget : {size, 2 * size}) {
        const PreparedImage capped = prepare_image(job_for("photo.png", 600, "jpg", format_code::jpeg, budget, 50));
        ASSERT_EQ(capped.status, JobStatus::ok);
        EXPECT_EQ(capped.encoded, plain.encoded) << budget;
    }
    const std::int64_t at_45 = bytes_at("photo.png", 600, "jpg", format_code::jpeg, 45);
    const PreparedImage lower = prepare_image(job_for("photo.png", 600, "jpg", format_code::jpeg, at_45, 50));
    ASSERT_EQ(lower.status, JobStatus::ok);
    EXPECT_EQ(lower.encoded.size(), static_cast<std::size_t>(at_45));  // quality 45, the highest that fits
}

// A format without a quality shrinks its sides until the file fits, in
// the target's proportions; so does a JPEG that is too large at quality 40.
TEST_F(ByteBudget, PngAndAnOverfullJpegShrinkTheirSides) {
    write_grainy(temp / "photo.png", 600, 400);
    struct Case {
        const char* word;
        std::int16_t format;
        int quality;  // the quality whose file the budget is a third of
    };
    for (const Case c : {Case{"png", format_code::png, 0}, Case{"jpg", format_code::jpeg, lowest_budget_quality}}) {
        const std::int64_t budget = bytes_at("photo.png", 600, c.word, c.format, c.quality) / 3;
        SCOPED_TRACE(std::string(c.word) + ": " + std::to_string(budget));
        const PreparedImage prepared = prepare_image(job_for("photo.png", 600, c.word, c.format, budget));
        ASSERT_EQ(prepared.status, JobStatus::ok) << prepared.cause;
        EXPECT_LE(static_cast<std::int64_t>(prepared.encoded.size()), budget);
        EXPECT_LT(prepared.target_size.width, 600);
        EXPECT_GT(prepared.target_size.width, 200);  // about a tenth a step, not far below what fits
        EXPECT_TRUE(is_shrunk_from(prepared.target_size, {600, 400}));
        const std::optional<testing::ImageInfo> info = decoded_info(prepared.encoded);
        ASSERT_TRUE(info);
        EXPECT_EQ((ImageSize{info->width, info->height}), prepared.target_size);
    }
}

// A budget that not even a picture of 16 pixels on its shorter side meets
// fails the target, saying so.
TEST_F(ByteBudget, ABudgetNothingMeetsFailsWithItsCause) {
    write_grainy(temp / "grain.png", 60, 40, true);
    const PreparedImage prepared = prepare_image(job_for("grain.png", 60, "png", format_code::png, 1000));
    EXPECT_EQ(prepared.status, JobStatus::encode_failed);
    EXPECT_TRUE(prepared.encoded.empty());
    EXPECT_NE(prepared.cause.find("1 KB"), std::string::npos) << prepared.cause;
    EXPECT_NE(prepared.cause.find("24\xC3\x97"
                                  "16"),
              std::string::npos)
        << prepared.cause;
}

// An animation is not made smaller: one over its budget fails, saying why,
// and one within it is written whole.
TEST_F(ByteBudget, AnAnimationOverItsBudgetFails) {
    testing::write_frames(temp / "moving.gif", {{64, 48, {200, 0, 0}, 100}, {64, 48, {0, 200, 0}, 100}}, 64, 48);
    ImageJob job = job_for("moving.gif", 64, "gif", format_code::gif, 100);
    job.input_format = format_code::gif;
    const PreparedImage over = prepare_image(job);
    EXPECT_EQ(over.status, JobStatus::encode_failed);
    EXPECT_TRUE(over.encoded.empty());
    EXPECT_NE(over.cause.find("animation"), std::string::npos) << over.cause;
    job.output.max_bytes = 100'000;
    const PreparedImage within = prepare_image(job);
    ASSERT_EQ(within.status, JobStatus::ok) << within.cause;
    EXPECT_LE(within.encoded.size(), 100'000u);
}

}  // namespace
}  // namespace scalora
