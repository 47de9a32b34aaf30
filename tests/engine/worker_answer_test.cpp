// A worker's answer is written only when it is the picture its job plans: a
// whole file of the planned format, of the planned sides.
#include "engine/formats/encoded_structure.h"
#include "engine/pipeline/prepare_image.h"
#include "engine/worker/answer_sides.h"
#include "support/temp_folder.h"
#include "support/test_images.h"

#include <gtest/gtest.h>

#include <string>

namespace scalora {
namespace {

// The program's own output of a 90x90 picture in `format` (an icon is square), sized to 45.
std::string output_in(const testing::TempFolder& folder, const char* word, std::int16_t format) {
    testing::write_gradient(folder / "input.png", 90, 90);
    ImageJob job;
    job.load_path = (folder / "input.png").string();
    job.input_format = format_code::png;
    job.sizing.Width = 45;
    job.output.extension = word;
    job.output.format = format;
    const PreparedImage result = prepare_image(job);
    EXPECT_EQ(result.status, JobStatus::ok) << word;
    return result.encoded;
}

// Each output format, whole, then cut short or with a byte to spare, and
// with its last quarter overwritten where its structure shows that.
TEST(WorkerAnswers, AnOutputIsWholeOnlyToItsEnd) {
    testing::TempFolder folder;
    struct Case {
        const char* word;
        std::int16_t format;
        bool spare_byte_seen;   // a TIFF's directories may lie anywhere
        bool zeroed_tail_seen;  // rows and bitstreams declare no length of their own
    };
    const Case cases[] = {
        {"jpg", format_code::jpeg, true, true},   {"png", format_code::png, true, true},
        {"gif", format_code::gif, true, true},    {"tiff", format_code::tiff, false, true},
        {"webp", format_code::webp, true, false}, {"bmp", format_code::bmp, true, false},
        {"ico", format_code::ico, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const std::string whole = output_in(folder, c.word, c.format);
        ASSERT_FALSE(whole.empty());
        EXPECT_TRUE(encoded_is_whole(whole, c.format));
        EXPECT_FALSE(encoded_is_whole(whole.substr(0, whole.size() - 1), c.format));
        EXPECT_FALSE(encoded_is_whole(whole.substr(0, whole.size() / 2), c.format));
        EXPECT_FALSE(encoded_is_whole("", c.format));
        EXPECT_EQ(encoded_is_whole(whole + '\0', c.format), !c.spare_byte_seen);
        std::string zeroed = whole;
        zeroed.replace(zeroed.size() - zeroed.size() / 4, zeroed.size() / 4, zeroed.size() / 4, '\0');
        EXPECT_EQ(encoded_is_whole(zeroed, c.format), !c.zeroed_tail_seen);
        // Another format's file is not whole as this one.
        const std::int16_t other = c.format == format_code::png ? format_code::jpeg : format_code::png;
        EXPECT_FALSE(encoded_is_whole(whole, other));
    }
}

// The sides an answer claims, checked against the job's size and against
// what the input's header declared.
TEST(WorkerAnswers, AnAnswerMustClaimThePlannedSides) {
    ImageJob job;
    job.sizing.MaxSize = 100;
    const auto answer = [](ImageSize seen, ImageSize target) {
        PreparedImage result;
        result.status = JobStatus::ok;
        result.image_size = seen;
        result.target_size = target;
        return result;
    };
    const DeclaredInput upright{{400, 300}, 1};
    const DeclaredInput turned{{400, 300}, 6};  // stored on its side
    const DeclaredInput either{{400, 300}, std::nullopt};
    struct Case {
        PreparedImage answer;
        std::optional<DeclaredInput> input;
        bool planned;
    };
    const Case cases[] = {
        {answer({400, 300}, {100, 75}), upright, true},
        {answer({400, 300}, {107, 75}), upright, false},       // drawn wider than asked
        {answer({400, 300}, {107, 75}), std::nullopt, false},  // no header needed to see that
        {answer({428, 300}, {100, 70}), upright, false},       // a picture other than the file's
        {answer({428, 300}, {100, 70}), std::nullopt, true},   // which only its header tells
        {answer({300, 400}, {75, 100}), turned, true},
        {answer({400, 300}, {100, 75}), turned, false},  // not turned as its Exif says
        {answer({300, 400}, {75, 100}), either, true},
        {answer({400, 300}, {100, 75}), either, true},
        {answer({300, 300}, {100, 100}), either, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.answer.image_size.width) + "x" + std::to_string(c.answer.image_size.height) +
                     " -> " + std::to_string(c.answer.target_size.width) + "x" +
                     std::to_string(c.answer.target_size.height));
        EXPECT_EQ(answer_has_planned_sides(c.answer, job, c.input), c.planned);
    }
    // A picture that fits and is not to be enlarged keeps its own sides.
    job.output.enlarge = false;
    EXPECT_TRUE(answer_has_planned_sides(answer({80, 60}, {80, 60}), job, DeclaredInput{{80, 60}, 1}));
    EXPECT_FALSE(answer_has_planned_sides(answer({80, 60}, {100, 75}), job, DeclaredInput{{80, 60}, 1}));

    // Each further output is held to its own size; one that failed is not asked.
    job.output.enlarge = true;
    job.further_outputs = {{{0, 0, 40, 0}, false, {}}};
    PreparedImage both = answer({400, 300}, {100, 75});
    both.further_results = {answer({400, 300}, {40, 30})};
    EXPECT_TRUE(answer_has_planned_sides(both, job, upright));
    both.further_results[0].target_size = {100, 75};
    EXPECT_FALSE(answer_has_planned_sides(both, job, upright));
    both.further_results[0].status = JobStatus::encode_failed;
    EXPECT_TRUE(answer_has_planned_sides(both, job, upright));
}

// A size with a byte budget may shrink its pictures below the planned
// sides, in their proportions; no other size may, and none may grow them.
TEST(WorkerAnswers, ABudgetedSizeMayAnswerSmallerSidesInProportion) {
    ImageJob job;
    job.sizing.MaxSize = 450;
    PreparedImage result;
    result.status = JobStatus::ok;
    result.image_size = {900, 600};
    const DeclaredInput declared{{900, 600}, 1};
    struct Case {
        ImageSize answered;
        bool with_budget;
        bool without_budget;
    };
    const Case cases[] = {
        {{450, 300}, true, true},   {{405, 270}, true, false},  {{24, 16}, true, false},
        {{405, 300}, false, false}, {{500, 333}, false, false},
    };
    for (const Case& c : cases) {
        result.target_size = c.answered;
        job.output.max_bytes = 300'000;
        EXPECT_EQ(answer_has_planned_sides(result, job, declared), c.with_budget) << c.answered.width;
        job.output.max_bytes = 0;
        EXPECT_EQ(answer_has_planned_sides(result, job, declared), c.without_budget) << c.answered.width;
    }
}

}  // namespace
}  // namespace scalora
