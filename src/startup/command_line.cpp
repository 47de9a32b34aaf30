#include "startup/command_line.h"

#include "engine/run/core.h"
#include "engine/run/messages.h"
#include "engine/run/resize_run.h"
#include "engine/run/stop_signals.h"
#include "profiles/file_io.h"
#include "profiles/number_text.h"
#include "startup/console_output.h"
#include "startup/progress_line.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <limits>

namespace scalora {

namespace fs = std::filesystem;

namespace {

std::string upper_cased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool ends_with_jpg(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ending = name.substr(name.size() - 4);
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending == ".jpg";
}

bool file_exists(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return fs::exists(status) && !fs::is_directory(status);
}

// One side of a height-by-width argument: one or more digits and nothing
// else, from 1 to the largest 16-bit size (a larger number is no size rather
// than a silently smaller one).
std::optional<int> side_of(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    constexpr int largest = std::numeric_limits<std::int16_t>::max();
    int value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = std::min(value * 10 + (c - '0'), largest + 1);
    }
    if (value < 1 || value > largest) return std::nullopt;
    return value;
}

// The ad-hoc profile of a height-by-width argument: a fixed size, each
// input's own format, and the output in the input's place.
SizeProfile ad_hoc_profile(const SizeArgument& size) {
    SizeProfile profile;
    profile.Name = "Whatever";
    profile.Height = size.height;
    profile.Width = size.width;
    profile.extension = std::string(same_format);
    profile.ReplaceOrig = true;
    return profile;
}

// True when the argument names an existing file with an accepted image
// ending; otherwise says why.
bool chk_image_arg(Core& core, const Console& console, const std::string& image_name) {
    if (!file_exists(image_name)) {
        console.write_console(message::no_such_file(image_name) + line_end);
        return false;
    }
    std::string front;
    if (core.chk_imagefile(image_name, front, true) == -1) {
        console.write_console(message::not_an_image_file(image_name) + line_end);
        return false;
    }
    return true;
}

// The targets of the command line as the run takes them: image files, and
// folders that hold ".jpg" files.
std::vector<RunTarget> run_targets(const std::vector<std::string>& arguments, std::size_t first) {
    std::vector<RunTarget> targets;
    for (std::size_t i = first; i < arguments.size(); ++i) {
        const std::string& piece = arguments[i];
        if (piece.empty()) continue;
        const int jpg_files = count_jpg_files(piece);
        if (jpg_files == no_such_folder) targets.push_back({piece, false});
        if (jpg_files > 0) targets.push_back({piece, true});
    }
    return targets;
}

// The dry run: one line a target, nothing written; the status is the one
// the real run would end with, as far as the plan can tell.
int print_plan(Core& core, Console& console, const std::vector<std::string>& arguments, std::size_t first,
               const RunPlan& plan) {
    bool all_handled = true;
    for (std::size_t i = first; i < arguments.size(); ++i) {
        if (count_jpg_files(arguments[i]) == unreadable_folder) {
            core.show_message(message::could_not_read_folder(arguments[i]));
            all_handled = false;
        }
    }
    console.silent = false;  // the plan is what was asked for
    for (const PlannedTarget& target : plan.targets()) {
        console.write_console(dry_run_line(target) + line_end);
        if (target.action == PlannedAction::skip) all_handled = false;
    }
    return all_handled ? exit_status::handled : exit_status::target_failed;
}

}  // namespace

bool check_switch(const std::string& text, Switches& switches) {
    const std::string upper = upper_cased(text);
    if (upper == "/SILENT" || upper == "-SILENT") {
        switches.silent = true;
        return true;
    }
    if (upper == "/FORCE" || upper == "-FORCE") {
        switches.force = true;
        return true;
    }
    if (upper == "/DRYRUN" || upper == "-DRYRUN" || text == "--dry-run") {
        switches.dry_run = true;
        return true;
    }
    return false;
}

std::optional<SizeArgument> parse_size_arg(const std::string& text) {
    // Exactly digits, "x" or "X", digits: a file name such as "8x8 holiday.jpg"
    // or "10x10x10" is no size.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    const std::optional<int> height = side_of(std::string_view(text).substr(0, x));
    const std::optional<int> width = side_of(std::string_view(text).substr(x + 1));
    if (!height || !width) return std::nullopt;
    return SizeArgument{static_cast<std::int16_t>(*height), static_cast<std::int16_t>(*width)};
}

int count_jpg_files(const std::string& folder_name) {
    std::error_code error;
    if (folder_name.empty() || !fs::is_directory(folder_name, error)) return no_such_folder;
    int count = 0;
    fs::directory_iterator it(folder_name, error);
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        std::error_code type_error;
        if (it->is_directory(type_error) || !ends_with_jpg(it->path().filename().string())) continue;
        if (count < std::numeric_limits<std::int16_t>::max()) ++count;
    }
    // A folder that cannot be read is not one without pictures.
    return error ? unreadable_folder : count;
}

ProgramRequest program_request(const std::vector<std::string>& arguments) {
    if (arguments.size() == 1 && (arguments[0] == "?" || arguments[0] == "-?")) return ProgramRequest::usage;
    if (arguments.empty()) return ProgramRequest::run;
    // The long forms people try first; only in front, so that behind a size
    // a file of that name is still a target.
    if (arguments[0] == "--help" || arguments[0] == "-help") return ProgramRequest::usage;
    if (arguments[0] == "--version") return ProgramRequest::version;
    return ProgramRequest::run;
}

CommandLineScan scan_command_line(const std::vector<std::string>& arguments, const Settings& settings) {
    CommandLineScan scan;
    std::size_t p = 0;
    for (; p < arguments.size(); ++p) {
        const std::string& piece = arguments[p];
        if (piece.empty()) continue;
        scan.size_number = settings.FindOption(piece, "");
        if (!scan.size_number.empty()) break;
        if (check_switch(piece, scan.switches)) continue;
        if ((scan.size_argument = parse_size_arg(piece))) {
            scan.size_number = "cmd";
            break;
        }
        scan.outcome = CommandLineScan::Outcome::bad_option;
        scan.bad_piece = piece;
        return scan;
    }
    for (int taken = 0; taken < 2 && p + 1 < arguments.size() && check_switch(arguments[p + 1], scan.switches);
         ++taken) {
        ++p;
    }
    scan.outcome = scan.size_number.empty() ? CommandLineScan::Outcome::no_size : CommandLineScan::Outcome::size_found;
    scan.first_target = p + 1;
    return scan;
}

int run_batch(Core& core, Console& console, const std::vector<std::string>& arguments) {
    const CommandLineScan scan = scan_command_line(arguments, core.settings);
    if (scan.outcome == CommandLineScan::Outcome::bad_option) {
        console.write_console(message::bad_option(scan.bad_piece) + line_end);
        return exit_status::bad_command;
    }
    if (scan.outcome == CommandLineScan::Outcome::no_size) {
        console.write_console(message::no_resizing_targets() + line_end);
        return exit_status::bad_command;
    }
    console.silent = scan.switches.silent;
    RunOptions options;
    options.replace_all = scan.switches.force;
    if (scan.size_argument) {
        // The outputs of a height-by-width size are their inputs, which it
        // replaces; any other existing file is kept as with every size.
        core.new_size = ad_hoc_profile(*scan.size_argument);
        options.replace_inputs = true;
    } else {
        core.get_size(scan.size_number);
    }

    const auto started = std::chrono::steady_clock::now();
    ResizeRun run(core, options);
    // The whole run is planned before the first file is written.
    run.plan(run_targets(arguments, scan.first_target));
    if (scan.switches.dry_run) return print_plan(core, console, arguments, scan.first_target, run.run_plan());
    bool all_handled = true;
    for (std::size_t i = scan.first_target; i < arguments.size() && !stop_signal_caught(); ++i) {
        const std::string& piece = arguments[i];
        if (piece.empty()) continue;
        const int jpg_files = count_jpg_files(piece);
        if (jpg_files == unreadable_folder) {
            core.show_message(message::could_not_read_folder(piece));
            all_handled = false;
        } else if (jpg_files == no_such_folder) {
            all_handled = chk_image_arg(core, console, piece) && run.resize_image(piece) && all_handled;
        } else if (jpg_files > 0) {
            all_handled = run.resize_folder(piece, jpg_files) && all_handled;
        }
    }
    const bool stopped = stop_signal_caught();
    // Stopped by a signal: reported as a stop from the window is.
    if (stopped) core.show_message(message::resizing_canceled(run.summary().saved));
    const RunSummary summary = run.summary();
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started;
    console.write_closing_line(
        message::run_summary(summary.saved, summary.kept, summary.failed, seconds_text(seconds.count())));
    if (stopped) return exit_status::target_failed;
    return all_handled ? exit_status::handled : exit_status::target_failed;
}

}  // namespace scalora
