// A worker reads its picture from the descriptor it is given and can touch
// nothing else; and a file that declares far more work than its bytes carry
// is refused before the work is done.
#include "engine/worker/worker_pool.h"

#include "support/child_processes.h"
#include "support/image_jobs.h"
#include "support/temp_folder.h"
#include "support/test_images.h"
#include "support/tiff_bytes.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program. The probe is started with it, so it runs in the
// test's own environment.
extern char** environ;

namespace scalora {
namespace {

using testing::job_for;
using testing::TempFolder;
using testing::write_file;

// The lines of /proc/PID/status of each worker this process started.
std::vector<std::string> status_of_workers() {
    std::vector<std::string> statuses;
    for (const pid_t worker : testing::live_children_running(SCALORA_WORKER_PROGRAM)) {
        // An entry under /proc lasts as long as its process, so callers must ask while their pool
        // still has its workers.
        statuses.push_back(testing::read_file(std::filesystem::path("/proc") / std::to_string(worker) / "status"));
    }
    return statuses;
}

TEST(WorkerSandbox, AWorkerRunsWithoutNewPrivilegesUnderItsSystemCallFilter) {
    TempFolder folder;
    testing::write_gradient(folder / "wide.png", 400, 100);
    WorkerPool pool(SCALORA_WORKER_PROGRAM, 1);
    // A finished job shows that the worker is up and can still do its work with the restrictions
    // in place.
    ASSERT_EQ(pool.run(job_for(folder / "wide.png", format_code::png, 50)).status, JobStatus::ok);
    const std::vector<std::string> statuses = status_of_workers();
    // One worker was asked for, so one child must be found; stopping here also keeps statuses[0]
    // from being read out of an empty list.
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_NE(statuses[0].find("\nNoNewPrivs:\t1\n"), std::string::npos) << statuses[0];
    // In this kernel field 0 means no seccomp, 1 the strict mode and 2 a filter. The line ends on
    // both sides pin the whole value.
    EXPECT_NE(statuses[0].find("\nSeccomp:\t2\n"), std::string::npos) << statuses[0];
}

// The probe enters the worker's sandbox, then does what it is told.
int probe(const std::string& action) {
    std::string program = SCALORA_SANDBOX_PROBE;
    char* argv[] = {program.data(), const_cast<char*>(action.c_str()), nullptr};
    pid_t pid = -1;
    // Callers get the raw wait status, to be taken apart with the W macros, or -1 when nothing was
    // started. On Linux -1 counts neither as exited nor as signaled, so a probe that did not start
    // fails both kinds of check.
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST(WorkerSandbox, NoFileOpensAndNoProgramStartsInside) {
    // It exits 0 when every way it tried to open a file failed.
    const int opened = probe("open");
    EXPECT_TRUE(WIFEXITED(opened) && WEXITSTATUS(opened) == 0) << opened;
    // A refused open returns an error that the probe survives and reports by its exit code. These
    // two calls end the process instead, and SIGSYS is the signal a seccomp filter kills with.
    for (const std::string action : {"exec", "connect"}) {
        const int status = probe(action);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS) << action << ": " << status;
    }
}

// A progressive JPEG whose last scan is repeated until it has `scans`.
std::string jpeg_of_many_scans(int scans) {
    FIBITMAP* grey = FreeImage_Allocate(1024, 1024, 24);
    FIMEMORY* memory = FreeImage_OpenMemory();
    FreeImage_SaveToMemory(FIF_JPEG, grey, memory, JPEG_PROGRESSIVE | 90);
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(memory, &data, &size);
    // The acquired bytes belong to the memory stream, so they are copied before it is closed.
    const std::string file(reinterpret_cast<const char*>(data), size);
    FreeImage_CloseMemory(memory);
    FreeImage_Unload(grey);
    std::vector<std::size_t> starts;
    // FF DA starts a scan. Inside compressed data an FF byte is followed by 00 or a restart
    // marker, so scan data gives no false hits.
    for (std::size_t at = file.find("\xFF\xDA"); at != std::string::npos; at = file.find("\xFF\xDA", at + 2))
        starts.push_back(at);
    const std::size_t end = file.rfind("\xFF\xD9");
    const std::string last = file.substr(starts.back(), end - starts.back());
    std::string hostile = file.substr(0, end);
    // Counting starts at the scans already present: if the encoder wrote 10, asking for 5000
    // appends 4990 copies. They go in before the end marker, which the return puts back.
    for (int i = static_cast<int>(starts.size()); i < scans; ++i) hostile += last;
    return hostile + file.substr(end);
}

// A 16000 x 16000 RGBA picture of 16-bit samples in a few dozen bytes.
std::string png_declaring_more_than_it_holds() {
    // The lengths are spelled out because the literals hold zero bytes, at which a plain
    // conversion would stop. They add up to 8 + 25 + 21 + 12 = 66, the byte count named in the
    // expected cause.
    const std::string chunks = std::string("\x89PNG\r\n\x1a\n", 8) +
                               std::string("\0\0\0\x0dIHDR\0\0\x3e\x80\0\0\x3e\x80\x10\x06\0\0\0\x11\xee\x03\x9d", 25) +
                               std::string("\0\0\0\x09IDAT\x78\xda\x63\0\0\0\x01\0\x01\xb1\x0d\xb6\x93", 21) +
                               std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    return chunks;
}

std::string tiff_of_pages(int count) {
    std::vector<testing::TiffPage> pages(static_cast<std::size_t>(count), testing::TiffPage{1, 1, 3, 8, 0, "\xff\0\0"});
    return testing::tiff_file(pages);
}

TEST(HostileFiles, AreRefusedForWhatTheyDeclareBeforeTheWorkIsDone) {
    struct Case {
        std::string name;
        std::int16_t format;
        std::string content;
        JobStatus status;
        std::string cause;
    };
    // The counts lie well past the limits named in the causes: 10,000 pages against 1000, and 5000
    // scans against 500.
    const std::vector<Case> cases = {
        {"bomb.png", format_code::png, png_declaring_more_than_it_holds(), JobStatus::load_failed,
         "its header declares 16000 x 16000 pixels, more than its 66 bytes can hold"},
        {"pages.tif", format_code::tiff, tiff_of_pages(10'000), JobStatus::load_failed,
         "it holds more than 1000 pages"},
        {"scans.jpg", format_code::jpeg, jpeg_of_many_scans(5000), JobStatus::load_failed,
         "it has more than 500 scans"},
    };
    TempFolder folder;
    // One worker pool serves the cases in turn, so a refusal must leave it able to answer the next
    // job.
    WorkerPool pool(SCALORA_WORKER_PROGRAM, 1);
    for (const Case& c : cases) {
        write_file(folder / c.name, c.content);
        // The clock starts after the file is written, so the ten seconds cover the job alone and
        // not the making of the input.
        const auto start = std::chrono::steady_clock::now();
        const PreparedImage result = pool.run(job_for(folder / c.name, c.format, 100));
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.cause, c.cause) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.name;
    }
}

}  // namespace
}  // namespace scalora
