// Runs a program as a person would from a shell, and collects what it did.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace scalora::testing {

struct ProgramRun {
    int exit_status = -1;     // the exit code, or -1 when the program did not exit normally
    int signal = 0;           // the signal that ended the program, if one did
    long peak_memory_kb = 0;  // the largest resident size of the program and of the children it waited for
    std::string output;       // standard output, byte for byte
    std::string errors;       // standard error
};

ProgramRun run_program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                       const std::filesystem::path& working_folder);

// The same, with standard error on a terminal of 200 columns (standard output
// still goes to a file). `errors` holds what the terminal was sent, after the
// terminal's own line-end handling ("\n" arrives as "\r\n").
ProgramRun run_program_with_errors_on_terminal(const std::filesystem::path& program,
                                               const std::vector<std::string>& arguments,
                                               const std::filesystem::path& working_folder);

}  // namespace scalora::testing
