// Why an image job failed travels with its result: the decoder's or the
// encoder's own words, said after the message of old.
#include "engine/pipeline/prepare_image.h"
#include "engine/run/messages.h"
#include "support/heif_images.h"
#include "support/temp_folder.h"
#include "support/test_images.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace scalora {
namespace {

using testing::read_file;
using testing::TempFolder;
using testing::write_file;
using testing::write_gradient;

// Fills a job as prepare_image takes it, with no run or pool around it. `format` is what the job
// claims the input to be, whatever the file holds, and a test may still change the MaxSize of 50
// afterwards.
ImageJob job_for(const std::filesystem::path& file, std::int16_t format, const std::string& output = "png") {
    ImageJob job;
    job.load_path = file.string();
    job.input_format = format;
    job.sizing.MaxSize = 50;
    job.output.extension = output;
    // An output word with no format code gives none here, where value() would throw.
    job.output.format = format_code_of_word(output).value_or(format_code::none);
    return job;
}

// The first `part` of a file made by `make`.
void write_cut(const std::filesystem::path& file, const std::function<void()>& make, double part) {
    // `make` has to write to the same `file`, because its bytes are read back from there and the
    // file is then written again with only their start. The length is rounded down: half of 1001
    // bytes keeps 500.
    make();
    const std::string whole = read_file(file);
    write_file(file, whole.substr(0, static_cast<std::size_t>(static_cast<double>(whole.size()) * part)));
}

TEST(FailureCause, AFileThatCannotBeReadSaysWhy) {
    TempFolder folder;
    struct Case {
        const char* name;
        std::int16_t format;
        std::function<void(const std::filesystem::path&)> make;
    };
    // The first file holds no picture at all. The cut ones begin as real files of their format and
    // end early, so a decoder meets a good start before the data runs out.
    const Case cases[] = {
        {"text.jpg", format_code::jpeg, [](const auto& file) { write_file(file, "no picture"); }},
        {"cut.png", format_code::png,
         [](const auto& file) {
             write_cut(
                 file, [&] { write_gradient(file, 200, 100); }, 0.6);
         }},
        {"cut.jpg", format_code::jpeg,
         [](const auto& file) {
             write_cut(
                 file, [&] { write_gradient(file, 200, 100); }, 0.5);
         }},
        {"cut.heic", format_code::heif,
         [](const auto& file) {
             write_cut(
                 file, [&] { testing::write_heif_picture(file, {}); }, 0.7);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(folder / c.name);
        const PreparedImage result = prepare_image(job_for(folder / c.name, c.format));
        EXPECT_EQ(result.status, JobStatus::load_failed);
        EXPECT_FALSE(result.cause.empty());
        // Nothing of a decoder's line ends or padding reaches the message.
        EXPECT_EQ(result.cause.find('\n'), std::string::npos) << result.cause;
        EXPECT_NE(result.cause.back(), ' ') << result.cause;
    }
}

TEST(FailureCause, AnOutputTheLibraryCannotSaveSaysWhy) {
    TempFolder folder;
    write_gradient(folder / "flat.png", 200, 100);
    // The input itself can be loaded and scaled. Only saving it as ico fails, and encode_failed
    // tells that apart from load_failed and resize_failed.
    ImageJob job = job_for(folder / "flat.png", format_code::png, "ico");
    job.sizing.MaxSize = 32;
    const PreparedImage result = prepare_image(job);
    EXPECT_EQ(result.status, JobStatus::encode_failed);
    EXPECT_FALSE(result.cause.empty());
}

// Each message keeps its words and gains the cause; without one it is as before.
TEST(FailureCause, TheMessageOfOldComesFirst) {
    // The names all differ, so each expected text shows which one its message uses: the bare image
    // when it is too large or too slow, the load path when resizing or the worker failed, the
    // output path when saving failed.
    const std::string image = "a.jpg";
    const std::string load = "pics/a.jpg";
    const std::string output = "pics/web_small/a.jpg";
    const std::string load_failure = "a.jpg not a valid image file";
    struct Case {
        JobStatus status;
        std::string words;
    };
    const Case cases[] = {
        {JobStatus::load_failed, load_failure},
        {JobStatus::not_an_image, "a.jpg not a valid image file"},
        {JobStatus::too_large, "a.jpg is too large to resize"},
        {JobStatus::resize_failed, "Could not resize pics/a.jpg"},
        {JobStatus::encode_failed, "Could not save pics/web_small/a.jpg"},
        {JobStatus::too_slow, "a.jpg took too long to resize"},
        {JobStatus::worker_failed, "Could not resize pics/a.jpg"},
    };
    for (const Case& c : cases) {
        // An empty cause must not leave a colon behind. With a cause, "Could not resize
        // pics/a.jpg" becomes "Could not resize pics/a.jpg: the reason".
        EXPECT_EQ(message::job_failure(c.status, {image, load, output, load_failure, ""}), c.words);
        EXPECT_EQ(message::job_failure(c.status, {image, load, output, load_failure, "the reason"}),
                  c.words + ": the reason");
    }
}

}  // namespace
}  // namespace scalora
