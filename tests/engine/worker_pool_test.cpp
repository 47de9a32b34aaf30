// Image jobs in worker processes: results in order, and a worker that
// crashes, hangs or is missing costs its job only.
#include "engine/worker_pool.h"

#include "engine/worker_protocol.h"
#include "support/temp_folder.h"
#include "support/test_images.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace scalora {
namespace {

using testing::TempFolder;
using testing::write_file;
using testing::write_gradient;

ImageJob job_for(const std::filesystem::path& file, std::int16_t format, int max_size) {
    ImageJob job;
    job.load_path = file.string();
    job.input_format = format;
    job.sizing.MaxSize = max_size;
    job.output.extension = "png";
    job.output.format = format_code::png;
    return job;
}

TEST(WorkerProtocol, JobsAndResultsSurviveTheTrip) {
    ImageJob job = job_for("/pics/a b.jpg", format_code::jpeg, 450);
    job.sizing = {1, -2, 3, 32767};
    job.multi_step = true;
    job.output.extension = "Same Format";
    job.output.save_flags = 128;
    const auto decoded = decode_job(encode_job(job));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(encode_job(*decoded), encode_job(job));

    PreparedImage result;
    result.status = JobStatus::encode_failed;
    result.image_size = {4000, 3000};
    result.target_size = {450, 338};
    result.encoded = std::string("\0\x01\xff", 3);
    const auto back = decode_result(encode_result(result));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->status, result.status);
    EXPECT_EQ(back->image_size, result.image_size);
    EXPECT_EQ(back->target_size, result.target_size);
    EXPECT_EQ(back->encoded, result.encoded);

    // Anything cut short or with bytes to spare is refused.
    const std::string bytes = encode_result(result);
    EXPECT_FALSE(decode_result(bytes.substr(0, bytes.size() - 1)));
    EXPECT_FALSE(decode_result(bytes + "x"));
    EXPECT_FALSE(decode_job(encode_job(job).substr(3)));
}

class WorkerPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        write_gradient(folder / "wide.png", 400, 100);
        write_gradient(folder / "tall.bmp", 60, 300);
    }

    // A stand-in worker program made of a shell script.
    std::filesystem::path script(const std::string& name, const std::string& body) {
        const auto file = folder / name;
        write_file(file, "#!/bin/sh\n" + body + "\n");
        ::chmod(file.c_str(), 0755);
        return file;
    }

    TempFolder folder;
};

TEST_F(WorkerPoolTest, ResultsComeBackInSubmissionOrder) {
    WorkerPool pool(SCALORA_WORKER_PROGRAM, 2);
    const std::vector<std::pair<std::filesystem::path, std::int16_t>> inputs = {
        {folder / "wide.png", format_code::png},
        {folder / "tall.bmp", format_code::bmp},
        {folder / "missing.png", format_code::png},
        {folder / "wide.png", format_code::png}};
    for (int round = 0; round < 3; ++round) {
        for (const auto& [file, format] : inputs) pool.submit(job_for(file, format, 50));
    }
    for (int round = 0; round < 3; ++round) {
        PreparedImage a = pool.next_result();
        PreparedImage b = pool.next_result();
        PreparedImage c = pool.next_result();
        PreparedImage d = pool.next_result();
        EXPECT_EQ(a.status, JobStatus::ok);
        EXPECT_EQ(a.target_size, (ImageSize{50, 12}));
        EXPECT_EQ(b.target_size, (ImageSize{10, 50}));
        EXPECT_EQ(c.status, JobStatus::load_failed);
        EXPECT_EQ(d.encoded, a.encoded);
        // The same job in this process gives the same bytes.
        EXPECT_EQ(a.encoded, prepare_image(job_for(folder / "wide.png", format_code::png, 50)).encoded);
    }
}

TEST_F(WorkerPoolTest, AWorkerThatDiesCostsItsJobOnly) {
    // Reads a little of the job, then crashes as the image library might.
    WorkerPool pool(script("crashing", "head -c 8 >/dev/null; kill -SEGV $$"), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pool.run(job_for(folder / "wide.png", format_code::png, 50)).status, JobStatus::load_failed);
}

TEST_F(WorkerPoolTest, AWorkerThatAnswersNonsenseIsReplaced) {
    WorkerPool pool(script("babbling", "printf 'nonsense-nonsense'; cat >/dev/null"), 1);
    EXPECT_EQ(pool.run(job_for(folder / "wide.png", format_code::png, 50)).status, JobStatus::load_failed);
    EXPECT_EQ(pool.run(job_for(folder / "wide.png", format_code::png, 50)).status, JobStatus::load_failed);
}

TEST_F(WorkerPoolTest, AHangingWorkerIsStoppedAfterTheTimeLimit) {
    WorkerPool pool(script("hanging", "exec sleep 600"), 1);
    pool.job_time_limit = std::chrono::seconds(1);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(pool.run(job_for(folder / "wide.png", format_code::png, 50)).status, JobStatus::load_failed);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

TEST_F(WorkerPoolTest, WithoutAWorkerProgramJobsRunHere) {
    WorkerPool pool(folder / "no-such-worker", 2);
    const PreparedImage result = pool.run(job_for(folder / "wide.png", format_code::png, 50));
    EXPECT_EQ(result.status, JobStatus::ok);
    EXPECT_EQ(result.target_size, (ImageSize{50, 12}));
}

}  // namespace
}  // namespace scalora
