// A worker whose answer is damaged, of other sides than planned, or never
// finished: the console program writes nothing from it, and a stop still
// ends the run at once.
#include "copied_program.h"
#include "support/run_program.h"
#include "support/test_images.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace scalora {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;
using testing::read_file;
using testing::write_file;
using testing::write_gradient;

// A file's bytes and the inode that holds them.
struct FileState {
    std::string bytes;
    ino_t inode = 0;
    bool operator==(const FileState&) const = default;
};

FileState state_of(const fs::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) return {};
    return {read_file(file), status.st_ino};
}

class FaultyWorker : public testing::CopiedProgram {
protected:
    // The program's worker replaced by one that spoils its answers as `fault` says.
    void use_worker(const std::string& fault) {
        fs::remove(app / "scalora-worker");
        write_file(app / "scalora-worker", "#!/bin/sh\nexec '" + std::string(SCALORA_FAULTY_WORKER) + "' " + fault +
                                               " '" + pid_file.string() + "'\n");
        fs::permissions(app / "scalora-worker", fs::perms::owner_all);
    }

    // The worker's process id, once it has started.
    pid_t worker_pid() {
        for (int waited = 0; waited < 1000; ++waited) {
            std::ifstream file(pid_file);
            pid_t pid = 0;
            if (file >> pid && pid > 0) return pid;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    fs::path pid_file = root / "worker.pid";
};

// The answer frames well but is no whole file, or is a whole file of other
// sides than the size asks for: nothing is written over the originals.
TEST_F(FaultyWorker, AnAnswerThatIsNotThePlannedPictureIsNotWritten) {
    struct Case {
        const char* fault;
        std::vector<std::string> files;
        const char* cause;
    };
    const char* damaged = "the worker's answer was damaged";
    const char* other_sides = "the worker's answer has other sides than planned";
    const std::vector<Case> cases = {
        {"damaged-tail", {"a.jpg"}, damaged},
        {"damaged-tail", {"a.png"}, damaged},
        {"damaged-tail", {"a.gif"}, damaged},
        {"wrong-sides", {"a.jpg", "b.png", "c.bmp"}, other_sides},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + " " + c.files.front());
        fs::remove_all(pics);
        fs::create_directories(pics);
        use_worker(c.fault);
        std::vector<std::string> arguments{"400x600"};
        std::string expected_errors;
        std::vector<FileState> before;
        for (const std::string& name : c.files) {
            write_gradient(pics / name, 1000, 800);
            before.push_back(state_of(pics / name));
            arguments.push_back(name);
            expected_errors += "Could not resize " + name + ": " + c.cause + "\n";
        }
        const ProgramRun result = run(arguments);
        EXPECT_EQ(result.errors, expected_errors);
        EXPECT_EQ(result.exit_status, 1);
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            EXPECT_TRUE(state_of(pics / c.files[i]) == before[i]) << c.files[i] << " was changed";
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(pics), {}), static_cast<long>(c.files.size()));
    }
}

// A worker that stops halfway through its answer, or sends it a byte at a
// time, leaves the program listening: Ctrl-C still ends the run within
// moments, its worker killed and nothing written.
TEST_F(FaultyWorker, CtrlCEndsARunWhoseWorkerStoppedHalfway) {
    write_gradient(pics / "a.jpg", 1000, 800);
    const FileState before = state_of(pics / "a.jpg");
    for (const char* fault : {"half-answer", "trickle"}) {
        SCOPED_TRACE(fault);
        use_worker(fault);
        fs::remove(pid_file);
        const fs::path errors = root / "errors.txt";
        const pid_t program = ::fork();
        ASSERT_GE(program, 0);
        if (program == 0) {
            if (::chdir(pics.c_str()) != 0) ::_exit(127);
            const int out = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, STDERR_FILENO);
            const std::string path = (app / "scalora2").string();
            ::execl(path.c_str(), "scalora2", "400x600", "a.jpg", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const pid_t worker = worker_pid();
        ASSERT_GT(worker, 0);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ::kill(program, SIGINT);
        const auto signalled = std::chrono::steady_clock::now();
        int status = 0;
        while (::waitpid(program, &status, WNOHANG) == 0 &&
               std::chrono::steady_clock::now() - signalled < std::chrono::seconds(3)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (::waitpid(program, &status, WNOHANG) == 0) {
            ::kill(program, SIGKILL);
            ::waitpid(program, &status, 0);
            ::kill(worker, SIGKILL);
            ADD_FAILURE() << "the run went on after Ctrl-C";
            continue;
        }
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(read_file(errors), "Resizing canceled!\n 0 images resized.\n");
        EXPECT_TRUE(state_of(pics / "a.jpg") == before) << "a.jpg was changed";
        EXPECT_EQ(std::distance(fs::directory_iterator(pics), {}), 1);
        // The program killed and waited for its worker, so it is gone.
        const bool gone = ::kill(worker, 0) != 0 && errno == ESRCH;
        EXPECT_TRUE(gone) << "the worker still runs";
        if (!gone) ::kill(worker, SIGKILL);
    }
}

}  // namespace
}  // namespace scalora
