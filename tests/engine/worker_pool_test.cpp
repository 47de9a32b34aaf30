// Image jobs in worker processes: results in order, and a worker that
// crashes, hangs or is missing costs its job only.
#include "engine/worker_pool.h"

#include "engine/worker_protocol.h"
#include "support/temp_folder.h"
#include "support/test_images.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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
    job.output.jpeg_quality = 55;
    job.output.enlarge = false;
    job.output.metadata = MetadataMode::no_location;
    const auto decoded = decode_job(encode_job(job));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(encode_job(*decoded), encode_job(job));
    EXPECT_EQ(decoded->output.jpeg_quality, 55);
    EXPECT_FALSE(decoded->output.enlarge);
    EXPECT_EQ(decoded->output.metadata, MetadataMode::no_location);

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

// A result frame written with its encoded image in place reads back whole,
// also when it is larger than a pipe holds at once, and one cut short is refused.
TEST(WorkerProtocol, ResultFramesCrossAPipe) {
    PreparedImage result;
    result.status = JobStatus::ok;
    result.image_size = {3840, 2400};
    result.target_size = {1920, 1200};
    result.encoded.resize(3 << 20);
    for (std::size_t i = 0; i < result.encoded.size(); ++i) result.encoded[i] = static_cast<char>(i * 7 + i / 4096);

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::optional<PreparedImage> back;
    std::thread reader([&] { back = read_result_frame(fds[0]); });
    EXPECT_TRUE(write_result_frame(fds[1], result));
    reader.join();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->status, result.status);
    EXPECT_EQ(back->image_size, result.image_size);
    EXPECT_EQ(back->target_size, result.target_size);
    EXPECT_TRUE(back->encoded == result.encoded);

    // The same bytes as a frame of encode_result, so either end may use either form.
    std::string framed;
    std::thread collector([&] { framed = read_frame(fds[0], largest_result_frame).value_or(""); });
    EXPECT_TRUE(write_result_frame(fds[1], result));
    collector.join();
    EXPECT_TRUE(framed == encode_result(result));

    const std::string frame = encode_result(result);
    const std::uint64_t claimed = frame.size();
    std::thread cut_writer([&] {
        (void)!::write(fds[1], &claimed, sizeof claimed);
        (void)!::write(fds[1], frame.data(), 100);
        ::close(fds[1]);
    });
    EXPECT_FALSE(read_result_frame(fds[0]));
    cut_writer.join();
    ::close(fds[0]);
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
    // Out of time is out of what the image may cost.
    EXPECT_EQ(pool.run(job_for(folder / "wide.png", format_code::png, 50)).status, JobStatus::too_large);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

// How a worker ends names the fault: its limits on memory and processor
// time mean an image too large to resize, anything else a file that could
// not be read.
TEST_F(WorkerPoolTest, TheWayAWorkerEndsNamesTheFault) {
    struct Case {
        const char* signal;
        JobStatus expected;
    };
    const Case cases[] = {
        {"XCPU", JobStatus::too_large},    // its processor time ran out
        {"KILL", JobStatus::too_large},    // the system ran out of memory
        {"SEGV", JobStatus::load_failed},  // a crash in the library
        {"ABRT", JobStatus::load_failed},  // the C library found its heap damaged
        {"BUS", JobStatus::load_failed},
    };
    for (const Case& c : cases) {
        WorkerPool pool(script(std::string("ends-") + c.signal, std::string("head -c 8 >/dev/null; kill -") +
                                                                     c.signal + " $$"),
                        1);
        EXPECT_EQ(pool.run(job_for(folder / "wide.png", format_code::png, 50)).status, c.expected) << c.signal;
    }
}

#if !defined(__SANITIZE_ADDRESS__)
// The real worker under a small limit on its address space: a picture whose
// decoding needs more is too large, and the next small one still resizes.
// (The address sanitizer's shadow memory cannot live under such a limit.)
TEST_F(WorkerPoolTest, APictureThatNeedsMoreMemoryThanTheWorkerHasIsTooLarge) {
    // The small picture's header made to say 11000 x 11000: the decoder asks
    // for 363 MB before it finds that the data is short.
    std::string png = testing::read_file(folder / "wide.png");
    const auto put_be32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    };
    put_be32(16, 11000);
    put_be32(20, 11000);
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 12; i < 29; ++i) {
        crc ^= static_cast<unsigned char>(png[i]);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    put_be32(29, ~crc);
    write_file(folder / "big.png", png);

    // With room enough the same file is merely unreadable.
    WorkerPool roomy(SCALORA_WORKER_PROGRAM, 1);
    EXPECT_EQ(roomy.run(job_for(folder / "big.png", format_code::png, 50)).status, JobStatus::load_failed);
    WorkerPool limited(script("limited", "ulimit -v 300000; exec '" + std::string(SCALORA_WORKER_PROGRAM) + "'"), 1);
    EXPECT_EQ(limited.run(job_for(folder / "big.png", format_code::png, 50)).status, JobStatus::too_large);
    EXPECT_EQ(limited.run(job_for(folder / "wide.png", format_code::png, 50)).status, JobStatus::ok);
}
#endif

TEST_F(WorkerPoolTest, WithoutAWorkerProgramJobsRunHere) {
    WorkerPool pool(folder / "no-such-worker", 2);
    const PreparedImage result = pool.run(job_for(folder / "wide.png", format_code::png, 50));
    EXPECT_EQ(result.status, JobStatus::ok);
    EXPECT_EQ(result.target_size, (ImageSize{50, 12}));
}

}  // namespace
}  // namespace scalora
