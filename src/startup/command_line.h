// The console program's command line: a size (an option such as -t, or a
// height-by-width argument such as 400x600), the silent and force switches,
// then the image files and folders to resize.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace scalora {

class Console;
class Core;
class Settings;

namespace exit_status {
inline constexpr int handled = 0;        // every target was handled
inline constexpr int target_failed = 1;  // at least one target could not be resized
inline constexpr int bad_command = 2;    // a bad option, no size, or the wrong program
}  // namespace exit_status

// What the command line asks for instead of a run: the usage listing ("?"
// or "-?" as the whole command line, "--help" or "-help" as the first
// argument) or the version ("--version" as the first argument).
enum class ProgramRequest { run, usage, version };
ProgramRequest program_request(const std::vector<std::string>& arguments);

// What the switches ask for.
struct Switches {
    bool silent = false;
    bool force = false;
    bool recurse = false;  // a folder target stands for every folder below it too
    bool dry_run = false;  // print the plan, write nothing
};

// Recognises "/SILENT", "-SILENT", "/FORCE", "-FORCE", "/RECURSE", "-RECURSE",
// "/DRYRUN" and "-DRYRUN" in any letter case, and "--recursive" and
// "--dry-run".
bool check_switch(const std::string& text, Switches& switches);

// The height and width of a height-by-width argument: exactly digits, "x" or
// "X", digits, with nothing before, between or after; each number at least 1
// and at most 32767 ("400x600x9" and "8x8 a.jpg" are no sizes).
struct SizeArgument {
    std::int16_t height = 0;
    std::int16_t width = 0;
};
std::optional<SizeArgument> parse_size_arg(const std::string& text);

// What the start of the command line says: the size (or several named
// sizes, one option after another), the switches, and where the targets begin.
struct CommandLineScan {
    enum class Outcome { size_found, bad_option, no_size } outcome = Outcome::no_size;
    std::string size_number;                        // the size's settings section, or "cmd"
    std::vector<std::string> further_size_numbers;  // the sections of the named sizes after the first, each once
    std::optional<SizeArgument> size_argument;      // set for "cmd"
    Switches switches;
    std::string bad_piece;         // the piece that is no option, for bad_option
    std::string size_piece;        // the piece that gave the size (the last of several)
    std::size_t first_target = 0;  // index of the first target piece
};

// Switches may come before the size and right after it, any number of them
// in any order; an empty piece is skipped before the size and ends the
// switches after it. Behind a named size, the options of further named sizes
// may come among those switches; a height-by-width size stands alone. "--" ends the switches: before the size, the next piece
// is the size; after it, everything that follows is a target.
CommandLineScan scan_command_line(const std::vector<std::string>& arguments, const Settings& settings);

// Runs a batch: finds the size and switches, then resizes each target. A
// caught stop signal ends it after the file at hand, with the count of
// images resized and the status target_failed.
// `arguments` are the program's arguments, one piece each. Returns the exit status.
int run_batch(Core& core, Console& console, const std::vector<std::string>& arguments);

}  // namespace scalora
