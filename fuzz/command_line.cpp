// The console program's option scan on any argument list, against the
// default settings. Input: the arguments, one per line.
#include "fuzz_support.h"
#include "profiles/default_settings.h"
#include "profiles/ini_file.h"
#include "profiles/settings.h"
#include "startup/command_line.h"

#include <fstream>
#include <sstream>

namespace {

using namespace scalora;
using fuzzing::check;

// Writes the default settings to a file and keeps the same text in memory, so that the end of each
// run can tell whether the file was changed. The stream closes with the constructor, so the file
// is complete before `Settings` is given its path.
struct DefaultSettings {
    DefaultSettings()
        : file(fuzzing::scratch_folder() / "scalora.ini"), content(get_ini_file(fuzzing::scratch_folder())) {
        std::ofstream stream(file, std::ios::binary | std::ios::trunc);
        stream << content;
    }
    std::filesystem::path file;
    std::string content;
};

// Read in binary, as the file was written, so that the comparison is byte for byte.
std::string file_content(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream content;
    content << stream.rdbuf();
    return content.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Made once, on the first run, and shared by the later ones. They rely on the file staying as
    // written, which the last check of each run confirms.
    static const DefaultSettings defaults;
    // Empty input still gives one argument, an empty one.
    const std::vector<std::string> arguments = fuzzing::split_lines(fuzzing::as_text(data, size));
    if (arguments.size() > 64) return 0;  // long lists only repeat the same steps
    const Settings settings(defaults.file);

    // Each piece goes to both parsers on its own, wherever it stands in the list and whatever the
    // full scan makes of it.
    for (const std::string& piece : arguments) {
        if (const std::optional<SizeArgument> size_argument = parse_size_arg(piece)) {
            check(size_argument->height >= 1 && size_argument->width >= 1, "a size argument has sides of at least 1");
        }
        // Fresh for each piece, so that a switch set by an earlier piece cannot count for this
        // one.
        Switches switches;
        const bool is_switch = check_switch(piece, switches);
        check(is_switch == (switches.silent || switches.force || switches.recurse),
              "a switch sets exactly what it names");
    }

    const CommandLineScan scan = scan_command_line(arguments, settings);
    switch (scan.outcome) {
        case CommandLineScan::Outcome::size_found:
            // `first_target` may equal the number of arguments: with three arguments and the size
            // last it is 3, meaning no targets follow. It is at least 1 because the size itself
            // takes a place before them.
            check(scan.first_target >= 1 && scan.first_target <= arguments.size(), "targets follow the size");
            check(!scan.size_number.empty(), "a found size names its section");
            check(!scan.size_piece.empty(), "a found size names the piece it came from");
            // "cmd" marks a size typed on the command line, which carries its own measures. Any
            // other section must exist in the settings under a non-empty name.
            check((scan.size_number == "cmd") == scan.size_argument.has_value(), "cmd goes with a size argument");
            if (scan.size_number != "cmd") {
                check(!settings.GetProfileString(scan.size_number, "Name").empty(), "a found size is a named slot");
            }
            break;
        case CommandLineScan::Outcome::bad_option: {
            check(!scan.bad_piece.empty(), "a bad option is a non-empty piece");
            // Compared by text, so the check holds whichever of several equal pieces was the bad
            // one.
            bool is_a_piece = false;
            for (const std::string& piece : arguments) is_a_piece = is_a_piece || piece == scan.bad_piece;
            check(is_a_piece, "the bad option is one of the pieces");
            break;
        }
        case CommandLineScan::Outcome::no_size: check(scan.size_number.empty(), "no size, no section"); break;
    }
    check(file_content(defaults.file) == defaults.content, "reading the command line writes no settings");
    return 0;
}
