/*
 * Starts a program through the memory probe with no input, its output going to a file in a
 * temporary folder and its errors to another file or to a pseudo-terminal. Once the probe has
 * ended, the files, the terminal text and the wait status are gathered into one result. The probe
 * ends with the same code or signal as the program, so its status can be read as the program's
 * own. Failing to start is an exception, while a program that fails is an ordinary result.
 */
#include "support/run_program.h"

#include "support/temp_folder.h"

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace scalora::testing {

namespace {

// Everything the terminal shows until every program holding it has let go.
std::string read_terminal(int terminal) {
    std::string shown;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(terminal, buffer, sizeof buffer);
        if (got > 0) {
            shown.append(buffer, static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            return shown;  // EIO: the last holder of the other side has closed it
        }
    }
}

ProgramRun run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& working_folder, bool errors_on_terminal) {
    // Removed with its files on return, so everything is read into the result before then.
    TempFolder capture;
    const std::string out_path = (capture / "out").string();
    const std::string err_path = (capture / "err").string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int terminal = -1;    // the side this process reads
    int their_side = -1;  // what the program gets as its standard error
    if (errors_on_terminal) {
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 200;
        if (::openpty(&terminal, &their_side, nullptr, nullptr, &size) != 0) throw std::runtime_error("no terminal");
        // Only as standard error: a copy left open elsewhere would keep the terminal from ending.
        ::fcntl(terminal, F_SETFD, FD_CLOEXEC);
        ::fcntl(their_side, F_SETFD, FD_CLOEXEC);
        // The duplicate does not inherit close-on-exec, so standard error stays open in the
        // program while the original descriptors close.
        posix_spawn_file_actions_adddup2(&actions, their_side, STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    // The program inherits this folder from the probe, so a relative program path is looked up
    // from here.
    posix_spawn_file_actions_addchdir_np(&actions, working_folder.c_str());

    // Started through the probe, which measures the program's peak memory
    // without counting this (larger) process in it.
    const std::string peak_path = (capture / "peak").string();
    // The probe takes the report file first, then the program and its arguments. The argv pointers
    // below point into these strings, so the list must not change once they are taken.
    std::vector<std::string> words{SCALORA_PEAK_MEMORY_PROBE, peak_path, program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawn_error = posix_spawn(&pid, SCALORA_PEAK_MEMORY_PROBE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held its own copy, reading the terminal would never come to an end.
    if (their_side >= 0) ::close(their_side);
    if (spawn_error != 0) {
        if (terminal >= 0) ::close(terminal);
        throw std::runtime_error("cannot start " + program.string());
    }
    std::string shown;
    // Read before waiting: a terminal buffers little, and a program with much to say would block
    // on it and never exit.
    if (terminal >= 0) {
        shown = read_terminal(terminal);
        ::close(terminal);
    }

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {}
    // The probe writes its report only after the program has ended. Status 127 without a report
    // therefore means it could not be started, while 127 with one is the program's own exit code.
    const bool measured = std::filesystem::exists(peak_path);
    if (!measured && WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        throw std::runtime_error("cannot start " + program.string());
    }
    ProgramRun result;
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    // The leading zero lets an empty report read as 0 where stol would throw; "5120\n" still gives
    // 5120.
    if (measured) result.peak_memory_kb = std::stol("0" + read_file(peak_path));
    result.output = read_file(out_path);
    result.errors = errors_on_terminal ? shown : read_file(err_path);
    return result;
}

}  // namespace

ProgramRun run_program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                       const std::filesystem::path& working_folder) {
    return run(program, arguments, working_folder, false);
}

ProgramRun run_program_with_errors_on_terminal(const std::filesystem::path& program,
                                               const std::vector<std::string>& arguments,
                                               const std::filesystem::path& working_folder) {
    return run(program, arguments, working_folder, true);
}

}  // namespace scalora::testing
