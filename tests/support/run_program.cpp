#include "support/run_program.h"

#include "support/temp_folder.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace scalora::testing {

ProgramRun run_program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                       const std::filesystem::path& working_folder) {
    TempFolder capture;
    const std::string out_path = (capture / "out").string();
    const std::string err_path = (capture / "err").string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, working_folder.c_str());

    // Started through the probe, which measures the program's peak memory
    // without counting this (larger) process in it.
    const std::string peak_path = (capture / "peak").string();
    std::vector<std::string> words{SCALORA_PEAK_MEMORY_PROBE, peak_path, program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawn_error = posix_spawn(&pid, SCALORA_PEAK_MEMORY_PROBE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawn_error != 0) throw std::runtime_error("cannot start " + program.string());

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {}
    const bool measured = std::filesystem::exists(peak_path);
    if (!measured && WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        throw std::runtime_error("cannot start " + program.string());
    }
    ProgramRun run;
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    if (measured) run.peak_memory_kb = std::stol("0" + read_file(peak_path));
    run.output = read_file(out_path);
    run.errors = read_file(err_path);
    return run;
}

}  // namespace scalora::testing
