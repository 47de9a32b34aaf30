// Image jobs in worker processes: results in order, and a worker that
// crashes, hangs or is missing costs its job only.
#include "engine/worker/worker_pool.h"

#include "engine/pipeline/prepare_image.h"
#include "engine/worker/read_in_time.h"
#include "engine/worker/worker_environment.h"
#include "engine/worker/worker_protocol.h"
#include "support/child_processes.h"
#include "support/heif_grid.h"
#include "support/heif_images.h"
#include "support/image_jobs.h"
#include "support/temp_folder.h"
#include "support/test_images.h"
#include "support/webp_frames.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/ioctl.h>
#include <vector>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace scalora {
namespace {

using testing::job_for;
using testing::read_file;
using testing::TempFolder;
using testing::write_file;
using testing::write_gradient;

TEST(WorkerProtocol, JobsAndResultsSurviveTheTrip) {
    ImageJob job = job_for("/pics/a b.jpg", format_code::jpeg, 450);
    job.sequence = 77;
    job.memory_limit = std::int64_t{5} << 30;
    job.sizing = {1, -2, 3, 32767};
    job.multi_step = true;
    job.decoding_threads = 3;
    job.output.extension = "Same Format";
    job.output.quality = 55;
    job.output.enlarge = false;
    job.output.metadata = MetadataMode::no_location;
    const auto decoded = decode_job(encode_job(job));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->sequence, 77u);
    EXPECT_EQ(decoded->memory_limit, job.memory_limit);
    EXPECT_EQ(decoded->decoding_threads, 3);
    EXPECT_EQ(encode_job(*decoded), encode_job(job));
    EXPECT_EQ(decoded->output.quality, 55);
    EXPECT_FALSE(decoded->output.enlarge);
    EXPECT_EQ(decoded->output.metadata, MetadataMode::no_location);

    PreparedImage result;
    result.sequence = 77;
    result.load_path = "/pics/a b.jpg";
    result.status = JobStatus::encode_failed;
    result.image_size = {4000, 3000};
    result.target_size = {450, 338};
    result.encoded = std::string("\0\x01\xff", 3);
    result.cause = "TIFF directory is damaged";
    result.metadata_lost = "Size of XMP JPEG segment is larger than 65535 bytes";
    const auto back = decode_result(encode_result(result));
    ASSERT_TRUE(back);
    EXPECT_TRUE(is_result_of(*back, 77, "/pics/a b.jpg"));
    EXPECT_FALSE(is_result_of(*back, 78, "/pics/a b.jpg"));
    EXPECT_FALSE(is_result_of(*back, 77, "/pics/a b.png"));
    EXPECT_EQ(back->status, result.status);
    EXPECT_EQ(back->image_size, result.image_size);
    EXPECT_EQ(back->target_size, result.target_size);
    EXPECT_EQ(back->encoded, result.encoded);
    EXPECT_EQ(back->cause, result.cause);
    EXPECT_EQ(back->metadata_lost, result.metadata_lost);

    // Anything cut short or with bytes to spare is refused.
    const std::string bytes = encode_result(result);
    EXPECT_FALSE(decode_result(bytes.substr(0, bytes.size() - 1)));
    EXPECT_FALSE(decode_result(bytes + "x"));
    EXPECT_FALSE(decode_job(encode_job(job).substr(3)));
}

// Every key of the output options crosses, each apart from the others, and
// a number that names no value of a key is refused.
TEST(WorkerProtocol, EveryOutputOptionCrosses) {
    ImageJob job = job_for("/pics/anim.webp", format_code::webp, 450);
    job.output.extension = "Same Format";
    job.output.format = format_code::webp;
    job.output.quality = 81;
    job.output.lossless = Lossless::like_animated_input;
    job.output.max_bytes = std::int64_t{3} << 32;
    job.output.progressive = true;
    job.output.chroma_subsampling = ChromaSubsampling::half_across;
    job.output.filter = "lanczos3";
    job.output.sharpen = "strong";
    job.output.enlarge = false;
    job.output.metadata = MetadataMode::none;
    job.output.fit = FitChoice::pad;
    job.output.gravity = GravityChoice::attention;
    job.output.background = {0x0a0b0c, true};
    const auto decoded = decode_job(encode_job(job));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->output, job.output);

    // The defaults cross as themselves, and are not what was set above.
    const ImageJob plain = job_for("/pics/anim.webp", format_code::webp, 450);
    ASSERT_NE(plain.output, job.output);
    EXPECT_EQ(decode_job(encode_job(plain))->output, plain.output);

    // The lossless key lies after the extension, the format and the quality.
    std::string bytes = encode_job(job);
    const std::size_t lossless_at = bytes.find("Same Format") + 11 + 2 * sizeof(std::int64_t);
    const std::int64_t unknown = 7;
    bytes.replace(lossless_at, sizeof unknown, reinterpret_cast<const char*>(&unknown), sizeof unknown);
    EXPECT_FALSE(decode_job(bytes));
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
    result.cause = "no cause, yet it crosses";
    result.metadata_lost = "Exiv2's words";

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
    EXPECT_EQ(back->cause, result.cause);
    EXPECT_EQ(back->metadata_lost, result.metadata_lost);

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

// A job's further outputs cross after its own fields, which a job of one
// output still ends with; its answer is one frame for each output.
TEST(WorkerProtocol, FurtherOutputsAndTheirResultsCross) {
    ImageJob job = job_for("/pics/a.jpg", format_code::jpeg, 450);
    const std::string one_output = encode_job(job);
    FurtherOutput thumb{{0, 0, 100, 0}, true, {}};
    thumb.output.extension = "webp";
    thumb.output.format = format_code::webp;
    thumb.output.quality = 70;
    job.further_outputs = {thumb, {{0, 0, 0, 50}, false, {}}};
    const std::string bytes = encode_job(job);
    EXPECT_EQ(bytes.substr(0, one_output.size()), one_output);
    const auto decoded = decode_job(bytes);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->further_outputs.size(), 2u);
    EXPECT_EQ(decoded->further_outputs[0].sizing.MaxSize, 100);
    EXPECT_TRUE(decoded->further_outputs[0].multi_step);
    EXPECT_EQ(decoded->further_outputs[0].output, thumb.output);
    EXPECT_EQ(decoded->further_outputs[1].sizing.percentage, 50);
    EXPECT_EQ(encode_job(*decoded), bytes);
    EXPECT_FALSE(decode_job(bytes.substr(0, bytes.size() - 1)));

    PreparedImage result;
    result.sequence = 5;
    result.status = JobStatus::ok;
    result.encoded = "first";
    for (const std::string encoded : {"second", "third"}) {
        PreparedImage further = result;
        further.encoded = encoded;
        result.further_results.push_back(further);
    }
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    EXPECT_TRUE(write_result_frame(fds[1], result));
    ::close(fds[1]);
    const auto back = read_result_frame(fds[0], largest_result_frame, {}, 2);
    ::close(fds[0]);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->encoded, "first");
    ASSERT_EQ(back->further_results.size(), 2u);
    EXPECT_EQ(back->further_results[0].encoded, "second");
    EXPECT_EQ(back->further_results[1].encoded, "third");

    // An answer without every further result it was asked for is none.
    ASSERT_EQ(::pipe(fds), 0);
    EXPECT_TRUE(write_result_frame(fds[1], result));
    ::close(fds[1]);
    EXPECT_FALSE(read_result_frame(fds[0], largest_result_frame, {}, 3));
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

TEST_F(WorkerPoolTest, EachResultNamesItsJob) {
    WorkerPool pool(SCALORA_WORKER_PROGRAM, 2);
    const std::vector<std::pair<std::filesystem::path, std::int16_t>> inputs = {
        {folder / "wide.png", format_code::png},
        {folder / "tall.bmp", format_code::bmp},
        {folder / "missing.png", format_code::png},
        {folder / "wide.png", format_code::png}};
    for (int round = 0; round < 3; ++round) {
        std::vector<JobTicket> tickets;
        for (const auto& [file, format] : inputs) tickets.push_back(pool.submit(job_for(file, format, 50)));
        // Taken out of order, each still answers its own job.
        PreparedImage d = pool.take_result(tickets[3]);
        PreparedImage a = pool.take_result(tickets[0]);
        PreparedImage c = pool.take_result(tickets[2]);
        PreparedImage b = pool.take_result(tickets[1]);
        EXPECT_TRUE(is_result_of(a, tickets[0], (folder / "wide.png").string()));
        EXPECT_TRUE(is_result_of(b, tickets[1], (folder / "tall.bmp").string()));
        EXPECT_TRUE(is_result_of(c, tickets[2], (folder / "missing.png").string()));
        EXPECT_TRUE(is_result_of(d, tickets[3], (folder / "wide.png").string()));
        EXPECT_EQ(a.status, JobStatus::ok);
        EXPECT_EQ(a.target_size, (ImageSize{50, 12}));
        EXPECT_EQ(b.target_size, (ImageSize{10, 50}));
        EXPECT_EQ(c.status, JobStatus::load_failed);
        EXPECT_EQ(d.encoded, a.encoded);
        // The worker gives the bytes the pipeline gives.
        EXPECT_EQ(a.encoded, prepare_image(job_for(folder / "wide.png", format_code::png, 50)).encoded);
    }
    // A ticket the pool does not hold gets a result that answers no job.
    EXPECT_FALSE(is_result_of(pool.take_result(12345), 12345, ""));
}

// Workers start with the program's environment and huge pages for the
// allocator's large blocks, unless the person set that tunable already.
TEST(WorkerEnvironment, AddsHugePagesToTheProgramsOwn) {
    struct Case {
        std::vector<const char*> parent;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {{"HOME=/home/a", "LANG=C"}, {"HOME=/home/a", "LANG=C", "GLIBC_TUNABLES=glibc.malloc.hugetlb=1"}},
        {{"GLIBC_TUNABLES=glibc.malloc.check=0", "X=1"},
         {"GLIBC_TUNABLES=glibc.malloc.check=0:glibc.malloc.hugetlb=1", "X=1"}},
        {{"GLIBC_TUNABLES="}, {"GLIBC_TUNABLES=glibc.malloc.hugetlb=1"}},
        {{"GLIBC_TUNABLES=glibc.malloc.hugetlb=0"}, {"GLIBC_TUNABLES=glibc.malloc.hugetlb=0"}},
        {{}, {"GLIBC_TUNABLES=glibc.malloc.hugetlb=1"}},
    };
    for (Case c : cases) {
        c.parent.push_back(nullptr);
        EXPECT_EQ(worker_environment(c.parent.data()), c.expected);
    }
}

TEST_F(WorkerPoolTest, AWorkerStartsWithTheWorkerEnvironment) {
    const auto seen = folder / "environment";
    ::setenv("SCALORA_TEST_MARK", "kept", 1);
    WorkerPool pool(script("telling", "env >'" + seen.string() + "'; head -c 8 >/dev/null"), 1);
    EXPECT_EQ(pool.run(job_for(folder / "wide.png", format_code::png, 50)).status, JobStatus::worker_failed);
    ::unsetenv("SCALORA_TEST_MARK");
    const std::string environment = testing::read_file(seen);
    EXPECT_NE(environment.find("SCALORA_TEST_MARK=kept\n"), std::string::npos) << environment;
    EXPECT_NE(environment.find("GLIBC_TUNABLES="), std::string::npos) << environment;
    EXPECT_NE(environment.find("glibc.malloc.hugetlb="), std::string::npos) << environment;
}

TEST_F(WorkerPoolTest, AWorkerThatDiesCostsItsJobOnly) {
    // Reads a little of the job, then crashes as the image library might.
    WorkerPool pool(script("crashing", "head -c 8 >/dev/null; kill -SEGV $$"), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pool.run(job_for(folder / "wide.png", format_code::png, 50)).status, JobStatus::worker_failed);
}

TEST_F(WorkerPoolTest, AWorkerThatAnswersNonsenseIsReplaced) {
    WorkerPool pool(script("babbling", "printf 'nonsense-nonsense'; cat >/dev/null"), 1);
    for (int i = 0; i < 2; ++i) {
        const PreparedImage result = pool.run(job_for(folder / "wide.png", format_code::png, 50));
        EXPECT_EQ(result.status, JobStatus::worker_failed);
        EXPECT_EQ(result.cause, "the worker's answer was damaged");
    }
}

TEST_F(WorkerPoolTest, AHangingWorkerIsStoppedAfterTheTimeLimit) {
    WorkerPool pool(script("hanging", "exec sleep 600"), 1);
    pool.job_time_limit = std::chrono::seconds(1);
    const auto started = std::chrono::steady_clock::now();
    // Said as a picture that took too long, not as one too large.
    EXPECT_EQ(pool.run(job_for(folder / "wide.png", format_code::png, 50)).status, JobStatus::too_slow);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

// A worker that sends its answer a byte at a time is stopped when its job's
// time is up: each byte that comes does not put the limit off.
TEST_F(WorkerPoolTest, AnAnswerTrickledOutIsStoppedAfterTheTimeLimit) {
    // A frame announced as 1000 bytes, then an "x" every fifth of a second.
    WorkerPool pool(script("trickling",
                           "head -c 8 >/dev/null; printf '\\350\\003\\0\\0\\0\\0\\0\\0'; "
                           "for i in $(seq 100); do printf x; sleep 0.2; done"),
                    1);
    pool.job_time_limit = std::chrono::seconds(1);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(pool.run(job_for(folder / "wide.png", format_code::png, 50)).status, JobStatus::too_slow);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

// How a worker ends names the fault: its limit on memory means an image too
// large to resize, its limit on processor time one that took too long;
// anything else is the worker's own fault, said with how it ended.
TEST_F(WorkerPoolTest, TheWayAWorkerEndsNamesTheFault) {
    struct Case {
        const char* name;
        const char* ending;
        JobStatus expected;
        const char* cause;
    };
    const Case cases[] = {
        {"XCPU", "kill -XCPU $$", JobStatus::too_slow, "the worker stopped: killed by signal 24"},
        {"KILL", "kill -KILL $$", JobStatus::too_large, "the worker stopped: killed by signal 9"},
        {"SEGV", "kill -SEGV $$", JobStatus::worker_failed, "the worker stopped: killed by signal 11"},
        {"ABRT", "kill -ABRT $$", JobStatus::worker_failed, "the worker stopped: killed by signal 6"},
        {"BUS", "kill -BUS $$", JobStatus::worker_failed, "the worker stopped: killed by signal 7"},
        // A call outside the sandbox: the decoder was led astray by its file.
        {"SYS", "kill -SYS $$", JobStatus::load_failed,
         "the worker stopped: killed by signal 31 (Bad system call): its decoder"},
        {"exit", "exit 3", JobStatus::worker_failed, "the worker stopped: exit status 3"},
    };
    for (const Case& c : cases) {
        WorkerPool pool(script(std::string("ends-") + c.name, std::string("head -c 8 >/dev/null; ") + c.ending), 1);
        const PreparedImage result = pool.run(job_for(folder / "wide.png", format_code::png, 50));
        EXPECT_EQ(result.status, c.expected) << c.name;
        EXPECT_TRUE(result.cause.starts_with(c.cause)) << c.name << ": " << result.cause;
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
    // Bytes enough after its end that the header is not refused for
    // declaring more than the file could hold.
    png += std::string(400 * 1024, '\0');
    write_file(folder / "big.png", png);

    // With room enough the same file is merely unreadable.
    WorkerPool roomy(SCALORA_WORKER_PROGRAM, 1);
    EXPECT_EQ(roomy.run(job_for(folder / "big.png", format_code::png, 50)).status, JobStatus::load_failed);
    WorkerPool limited(script("limited", "ulimit -v 300000; exec '" + std::string(SCALORA_WORKER_PROGRAM) + "'"), 1);
    EXPECT_EQ(limited.run(job_for(folder / "big.png", format_code::png, 50)).status, JobStatus::too_large);
    EXPECT_EQ(limited.run(job_for(folder / "wide.png", format_code::png, 50)).status, JobStatus::ok);
}
#endif

TEST_F(WorkerPoolTest, AWorkerProgramThatCannotStartIsSaidOnceAndNoJobRunsHere) {
    write_file(folder / "not-executable", "#!/bin/sh\nexit 0\n");
    for (const std::filesystem::path& program : {folder / "no-such-worker", folder / "not-executable"}) {
        SCOPED_TRACE(program);
        WorkerPool pool(program, 2);
        std::vector<std::string> said;
        pool.on_start_failure = [&](const std::filesystem::path& worker) { said.push_back(worker.string()); };
        for (int i = 0; i < 3; ++i) {
            const PreparedImage result = pool.run(job_for(folder / "wide.png", format_code::png, 50));
            EXPECT_EQ(result.status, JobStatus::worker_failed);
            EXPECT_TRUE(result.cause.starts_with("the worker could not be started: ")) << result.cause;
            EXPECT_TRUE(result.encoded.empty());
        }
        EXPECT_EQ(said, std::vector<std::string>{program.string()});
    }
}

// One fault, made at one step of taking a result from a worker, and what
// the job is then said to have failed by.
struct TakingFault {
    const char* step;
    std::function<void()> before_read;
    std::function<void(std::optional<PreparedImage>&)> after_read;
    JobStatus reported;
    const char* cause;
};

std::vector<TakingFault> taking_faults() {
    const JobStatus worker = JobStatus::worker_failed;
    const char* damaged = "the worker's answer was damaged";
    return {
        {"no memory to read", [] { throw std::bad_alloc(); }, nullptr, worker,
         "the worker's answer could not be taken: std::bad_alloc"},
        {"the read fails", nullptr, [](auto& result) { result.reset(); }, worker, damaged},
        {"no memory once read", nullptr, [](auto&) { throw std::bad_alloc(); }, worker,
         "the worker's answer could not be taken: std::bad_alloc"},
        {"another job's sequence", nullptr, [](auto& result) { result->sequence += 1; }, worker, damaged},
        {"another job's file", nullptr, [](auto& result) { result->load_path += "x"; }, worker, damaged},
    };
}

TEST_F(WorkerPoolTest, AFaultWhileTakingAResultFailsThatJobAlone) {
    write_gradient(folder / "square.gif", 80, 80);
    const std::vector<std::pair<std::string, ImageSize>> inputs = {
        {"wide.png", {50, 12}}, {"tall.bmp", {10, 50}}, {"square.gif", {50, 50}}, {"wide.png", {50, 12}}};
    for (const TakingFault& fault : taking_faults()) {
        for (const int workers : {1, 2}) {
            SCOPED_TRACE(std::string(fault.step) + ", workers: " + std::to_string(workers));
            WorkerPool pool(SCALORA_WORKER_PROGRAM, workers);
            int taken = 0;  // the fault strikes the second result taken from a worker
            pool.before_read = [&] {
                if (++taken == 2 && fault.before_read) fault.before_read();
            };
            pool.after_read = [&](std::optional<PreparedImage>& result) {
                if (taken == 2 && fault.after_read) fault.after_read(result);
            };
            std::vector<JobTicket> tickets;
            for (const auto& [name, size] : inputs) {
                const std::int16_t format = name.ends_with(".png")   ? format_code::png
                                            : name.ends_with(".bmp") ? format_code::bmp
                                                                     : format_code::gif;
                tickets.push_back(pool.submit(job_for(folder / name, format, 50)));
            }
            int failed = 0;
            for (std::size_t i = 0; i < inputs.size(); ++i) {
                const PreparedImage result = pool.take_result(tickets[i]);
                ASSERT_TRUE(is_result_of(result, tickets[i], (folder / inputs[i].first).string()));
                if (result.status == JobStatus::ok) {
                    EXPECT_EQ(result.target_size, inputs[i].second);
                } else {
                    EXPECT_EQ(result.status, fault.reported);
                    EXPECT_EQ(result.cause, fault.cause);
                    EXPECT_TRUE(result.encoded.empty());
                    ++failed;
                }
            }
            EXPECT_EQ(failed, 1);
            // The pool goes on with the right pictures.
            const PreparedImage next = pool.run(job_for(folder / "tall.bmp", format_code::bmp, 50));
            EXPECT_EQ(next.status, JobStatus::ok);
            EXPECT_EQ(next.target_size, (ImageSize{10, 50}));
        }
    }
}

TEST_F(WorkerPoolTest, JobsThatDoNotFitTogetherRunOneAtATime) {
    const std::vector<std::pair<std::filesystem::path, std::int16_t>> inputs = {
        {folder / "wide.png", format_code::png},
        {folder / "tall.bmp", format_code::bmp},
        {folder / "wide.png", format_code::png},
        {folder / "tall.bmp", format_code::bmp}};
    std::int64_t largest_need = 0;
    for (const auto& [file, format] : inputs) {
        const std::optional<std::int64_t> need = estimated_job_memory(job_for(file, format, 50));
        ASSERT_TRUE(need);
        largest_need = std::max(largest_need, *need);
    }
    // The same jobs under a budget that holds two of them and under one that
    // holds one and a half.
    for (const auto& [budget, together] : {std::pair{2 * largest_need, 2}, std::pair{largest_need * 3 / 2, 1}}) {
        SCOPED_TRACE(together);
        WorkerPool pool(SCALORA_WORKER_PROGRAM, 2, budget);
        std::vector<JobTicket> tickets;
        for (const auto& [file, format] : inputs) tickets.push_back(pool.submit(job_for(file, format, 50)));
        for (const JobTicket ticket : tickets) EXPECT_EQ(pool.take_result(ticket).status, JobStatus::ok);
        EXPECT_EQ(pool.most_jobs_at_once(), together);
    }
}

// How many of the live workers this process started map libheif.
int workers_with_libheif() {
    int count = 0;
    for (const pid_t worker : testing::live_children_running(SCALORA_WORKER_PROGRAM)) {
        const std::string maps = read_file(std::filesystem::path("/proc") / std::to_string(worker) / "maps");
        if (maps.find("libheif") != std::string::npos) ++count;
    }
    return count;
}

// A worker loads libheif and libjxl only for a job that reads or writes
// HEIF, AVIF or JPEG XL: one that has not is started again with them, and
// a picture is taken for what its content is, whatever its name.
TEST_F(WorkerPoolTest, OnlyAJobOfHeifOrJpegXlLoadsTheirLibraries) {
    write_gradient(folder / "photo.jpg", 120, 80);
    testing::write_heif_picture(folder / "phone.jpg", {});  // a HEIC named as a JPEG
    {
        WorkerPool pool(SCALORA_WORKER_PROGRAM, 1);
        EXPECT_EQ(pool.take_result(pool.submit(job_for(folder / "photo.jpg", format_code::jpeg, 40))).status,
                  JobStatus::ok);
        EXPECT_EQ(workers_with_libheif(), 0);
        const PreparedImage phone = pool.take_result(pool.submit(job_for(folder / "phone.jpg", format_code::jpeg, 40)));
        EXPECT_EQ(phone.status, JobStatus::ok) << phone.cause;
        EXPECT_EQ(workers_with_libheif(), 1);
        ImageJob to_jxl = job_for(folder / "photo.jpg", format_code::jpeg, 40);
        to_jxl.output.format = format_code::jxl;
        to_jxl.output.extension = "jxl";
        EXPECT_EQ(pool.take_result(pool.submit(to_jxl)).status, JobStatus::ok);
    }
    // Workers started ahead of a run have the libraries as its jobs' names ask.
    WorkerPool pool(SCALORA_WORKER_PROGRAM, 3);
    pool.expect_jobs(3, 2);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (workers_with_libheif() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(workers_with_libheif(), 2);
}

// The sides of a HEIC are not read outside a worker; its job still leaves
// room for the other workers.
TEST_F(WorkerPoolTest, PhonePhotographsShareTheBudgetWithoutTheirHeaderRead) {
    WorkerPool pool(SCALORA_WORKER_PROGRAM, 2);
    std::vector<JobTicket> tickets;
    for (const char* name : {"a.heic", "b.heic", "c.heic"}) {
        testing::write_heif_picture(folder / name, {});
        tickets.push_back(pool.submit(job_for(folder / name, format_code::heif, 32)));
    }
    for (const JobTicket ticket : tickets) EXPECT_EQ(pool.take_result(ticket).status, JobStatus::ok);
    EXPECT_EQ(pool.most_jobs_at_once(), 2);
}

#if !defined(__SANITIZE_ADDRESS__)  // the address sanitizer needs a worker without a memory limit
// A HEIC's sides are not read outside a worker, so its worker alone holds it
// to its share of the budget: a share too small for the picture refuses it
// soon, however many threads decode its tiles, and a large one decodes it
// whole.
TEST_F(WorkerPoolTest, ATiledHeicIsHeldToItsShareOfTheBudget) {
    write_file(folder / "tiled.heic", testing::encode_heif_grid(3024, 4032, 512));
    struct Case {
        std::int64_t budget;
        int threads;
        bool fits;
    };
    constexpr std::int64_t mebibyte = std::int64_t{1} << 20;
    for (const Case c :
         {Case{16 * mebibyte, 0, false}, Case{16 * mebibyte, 15, false}, Case{512 * mebibyte, 15, true}}) {
        SCOPED_TRACE(::testing::Message() << c.budget / mebibyte << " MB, " << c.threads << " threads");
        WorkerPool pool(SCALORA_WORKER_PROGRAM, 1, c.budget);
        pool.job_time_limit = std::chrono::seconds(60);
        ImageJob job = job_for(folder / "tiled.heic", format_code::heif, 400);
        job.decoding_threads = c.threads;
        const JobStatus status = pool.run(job).status;
        if (c.fits) {
            EXPECT_EQ(status, JobStatus::ok);
        } else {
            // Called too large, or unreadable when libheif lost the cause, or
            // a worker that stopped when libde265 aborted for want of memory.
            EXPECT_TRUE(status == JobStatus::too_large || status == JobStatus::load_failed ||
                        status == JobStatus::worker_failed);
        }
    }
}
#endif

TEST_F(WorkerPoolTest, AJobLargerThanTheWholeBudgetIsTooLarge) {
    const ImageJob job = job_for(folder / "wide.png", format_code::png, 50);
    const std::int64_t need = estimated_job_memory(job).value();
    WorkerPool pool(SCALORA_WORKER_PROGRAM, 2, need - 1);
    EXPECT_EQ(pool.run(job).status, JobStatus::too_large);
    EXPECT_EQ(pool.most_jobs_at_once(), 0);  // no worker was troubled with it
    WorkerPool roomy(SCALORA_WORKER_PROGRAM, 2, need);
    EXPECT_EQ(roomy.run(job).status, JobStatus::ok);
}

// A camera's progressive JPEG decodes from every coefficient of the picture
// whatever its scale, and may carry megabytes of extended XMP. Its worker,
// held to the estimate, must have room for both.
TEST_F(WorkerPoolTest, AProgressivePhotographWithLargeMetadataFitsItsEstimate) {
    const auto photo = folder / "photo.jpg";
    write_gradient(photo, 3840, 2400, JPEG_PROGRESSIVE | JPEG_SUBSAMPLING_444);
    std::string bytes = read_file(photo);
    std::string segments;
    const std::string header("http://ns.adobe.com/xmp/extension/\0", 35);
    for (int i = 0; i < 110; ++i) {
        const std::string payload = header + std::string(65000 - header.size(), static_cast<char>('a' + i % 26));
        const std::size_t length = payload.size() + 2;
        segments += {'\xFF', '\xE1', static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
        segments += payload;
    }
    bytes.insert(2, segments);  // after the start-of-image marker
    write_file(photo, bytes);

    WorkerPool pool(SCALORA_WORKER_PROGRAM, 1);
    const PreparedImage result = pool.run(job_for(photo, format_code::jpeg, 450));
    EXPECT_EQ(result.status, JobStatus::ok);
    EXPECT_EQ(std::pair(result.image_size.width, result.image_size.height), std::pair(3840, 2400));
    EXPECT_FALSE(result.encoded.empty());
}

TEST(JobMemory, GrowsWithTheSidesTheDepthAndTheTarget) {
    TempFolder folder;
    write_gradient(folder / "small.png", 100, 100);
    write_gradient(folder / "large.png", 400, 400);
    const auto need = [&](const char* name, int max_size) {
        return estimated_job_memory(job_for(folder / name, format_code::png, max_size)).value();
    };
    // 400x400 at 4 bytes, twice, and the 50x50 target three times over the
    // decoders' 32 MiB, with four copies of the file.
    EXPECT_EQ(need("large.png", 50),
              (std::int64_t{32} << 20) + 2 * 400 * 400 * 4 + 3 * 50 * 50 * 4 +
                  4 * static_cast<std::int64_t>(std::filesystem::file_size(folder / "large.png")));
    EXPECT_LT(need("small.png", 50), need("large.png", 50));
    EXPECT_LT(need("large.png", 50), need("large.png", 4000));
    EXPECT_FALSE(estimated_job_memory(job_for(folder / "missing.png", format_code::png, 50)));
}

// An animated WebP is played onto its whole canvas, which its first frame
// may not cover.
TEST(JobMemory, AnAnimatedWebpCountsItsWholeCanvas) {
    TempFolder folder;
    write_file(folder / "anim.webp",
               testing::webp_with_placed_first_frame(400, 300, 20, 10, 10, 6, {255, 0, 0}, {0, 0, 255}));
    EXPECT_EQ(estimated_job_memory(job_for(folder / "anim.webp", format_code::webp, 40)).value(),
              (std::int64_t{32} << 20) + 2 * 400 * 300 * 4 + 3 * 40 * 30 * 4 +
                  4 * static_cast<std::int64_t>(std::filesystem::file_size(folder / "anim.webp")));
}

// A read that never gets its bytes (a pipe whose writer never writes, as a
// hung file system would leave it) is given up when its time is up; one that
// gets them in time gives them.
TEST(ReadInTime, AReadThatNeverEndsIsGivenUp) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const int from = ends[0];
    const auto read_pipe = [from]() -> std::optional<std::string> {
        char bytes[16];
        const ssize_t got = ::read(from, bytes, sizeof bytes);
        if (got <= 0) return std::nullopt;
        return std::string(bytes, static_cast<std::size_t>(got));
    };
    EXPECT_EQ(read_in_time(read_pipe, std::chrono::milliseconds(200)), std::nullopt);

    // The reader left behind ends once bytes come; the next read gets its own.
    ASSERT_EQ(::write(ends[1], "late", 4), 4);
    int waiting = 4;
    for (int tries = 0; tries < 500 && waiting > 0; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(::ioctl(from, FIONREAD, &waiting), 0);
    }
    ASSERT_EQ(waiting, 0);
    ASSERT_EQ(::write(ends[1], "header", 6), 6);
    EXPECT_EQ(read_in_time(read_pipe, std::chrono::seconds(5)), std::optional<std::string>("header"));
    ::close(ends[1]);
    ::close(ends[0]);
}

TEST(ReadInTime, AReadThatThrowsGivesNothing) {
    EXPECT_EQ(
        read_in_time([]() -> std::optional<std::string> { throw std::runtime_error("no"); }, std::chrono::seconds(5)),
        std::nullopt);
}

TEST(MemoryBudget, ComesFromTheOptionsOrIsHalfThePhysicalMemory) {
    TempFolder folder;
    const Settings settings(folder / "scalora.ini");
    const std::int64_t half = default_memory_budget();
    EXPECT_GT(half, 0);
    EXPECT_EQ(memory_budget_from(settings), half);
    const std::vector<std::pair<std::string, std::int64_t>> cases = {{"512", std::int64_t{512} << 20},
                                                                     {" 64 ", std::int64_t{64} << 20},
                                                                     {"0", half},
                                                                     {"-5", half},
                                                                     {"lots", half},
                                                                     {"12MB", half},
                                                                     {"", half}};
    for (const auto& [text, budget] : cases) {
        SCOPED_TRACE(text);
        settings.WriteProfileString("Options", "MemoryLimitMB", text);
        EXPECT_EQ(memory_budget_from(settings), budget);
        // A value that is there and is no limit is said, naming it.
        std::vector<std::string> said;
        EXPECT_EQ(memory_budget_from(settings, [&](const std::string& line) { said.push_back(line); }), budget);
        const std::string trimmed = text == " 64 " ? "64" : text;
        const bool bad = budget == half && !trimmed.empty();
        EXPECT_EQ(said, bad ? std::vector<std::string>{bad_memory_limit_message(trimmed)} : std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace scalora
