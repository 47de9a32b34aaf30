#include "startup/command_line.h"

#include "engine/run/core.h"
#include "engine/run/folder_target.h"
#include "engine/run/folder_tree.h"
#include "engine/run/messages.h"
#include "engine/run/planned_sides.h"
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

// Ends the switches, as in most programs: what follows is a target even when
// it looks like a switch or an option.
constexpr std::string_view end_of_switches = "--";

std::string upper_cased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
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
    if (!is_existing_file(image_name)) {
        console.write_error(message::no_such_file(image_name) + line_end);
        return false;
    }
    std::string front;
    if (core.chk_imagefile(image_name, front, true) == -1) {
        console.write_error(message::not_an_image_file(image_name) + line_end);
        return false;
    }
    return true;
}

// Resizes a folder target: the folder, or with /RECURSE the folders of its
// tree, each as a folder run of its own. True when every picture was handled.
bool resize_folder_target(Core& core, const Console& console, ResizeRun& run, const std::string& folder, bool recurse) {
    const auto [all_handled, any_images] = resize_folder_target(core, run, folder, recurse, stop_signal_caught);
    // Said, but not a failure: nothing in it was left undone.
    if (!any_images && all_handled && !stop_signal_caught()) {
        console.write_error(message::no_image_files_in(folder) + line_end);
    }
    return all_handled;
}

// The targets of the command line as the run takes them: image files, and
// the folders (with /RECURSE every folder of each tree) that hold pictures.
std::vector<RunTarget> run_targets(const Core& core, const std::vector<std::string>& arguments, std::size_t first,
                                   bool recurse) {
    std::vector<RunTarget> targets;
    for (std::size_t i = first; i < arguments.size(); ++i) {
        const std::string& piece = arguments[i];
        if (piece.empty()) continue;
        std::error_code error;
        if (!std::filesystem::is_directory(piece, error)) {
            targets.push_back({piece, false, {}});
            continue;
        }
        const std::vector<RunTarget> folders = folder_run_targets(piece, core.new_size, recurse, core.further_sizes);
        targets.insert(targets.end(), folders.begin(), folders.end());
    }
    return targets;
}

// The dry run: one line a target, nothing written; the status is the one
// the real run would end with, as far as the plan can tell. Folders that
// cannot be read, or hold no picture, are said as the real run says them.
int print_plan(Core& core, Console& console, const std::vector<std::string>& arguments, std::size_t first, bool recurse,
               const RunPlan& plan) {
    bool all_handled = true;
    for (std::size_t i = first; i < arguments.size(); ++i) {
        std::error_code error;
        if (arguments[i].empty() || !std::filesystem::is_directory(arguments[i], error)) continue;
        bool any_images = false;
        for (const FolderToResize& found :
             folders_to_resize(arguments[i], core.new_size, recurse, core.further_sizes)) {
            if (found.images == unreadable_folder) {
                core.show_message(message::could_not_read_folder(found.path));
                all_handled = false;
            }
            any_images = any_images || found.images > 0;
        }
        if (!any_images && all_handled) console.write_error(message::no_image_files_in(arguments[i]) + line_end);
    }
    console.silent = false;  // the plan is what was asked for
    for (const PlannedTarget& target : plan.targets()) {
        for (std::size_t size = 0; size <= target.further_outputs.size(); ++size) {
            const PlannedTarget one = target_of_output(target, size);
            const SizeProfile& profile = size == 0 ? core.new_size : core.further_sizes.at(size - 1);
            const bool writes = one.action != PlannedAction::skip && one.action != PlannedAction::keep &&
                                one.action != PlannedAction::ask;
            console.write_console(dry_run_line(one, writes ? planned_sides(profile, one.input) : std::nullopt,
                                               writes ? planned_max_bytes(profile) : 0) +
                                  line_end);
            if (one.action == PlannedAction::skip) all_handled = false;
        }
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
    if (upper == "/RECURSE" || upper == "-RECURSE" || upper == "--RECURSIVE") {
        switches.recurse = true;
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
    bool switches_ended = false;
    for (; p < arguments.size(); ++p) {
        const std::string& piece = arguments[p];
        if (piece.empty()) continue;
        if (piece == end_of_switches && !switches_ended) {
            switches_ended = true;
            continue;
        }
        scan.size_number = settings.FindOption(piece, "");
        if (!scan.size_number.empty()) {
            scan.size_piece = piece;
            break;
        }
        if (!switches_ended && check_switch(piece, scan.switches)) continue;
        if ((scan.size_argument = parse_size_arg(piece))) {
            scan.size_number = "cmd";
            scan.size_piece = piece;
            break;
        }
        scan.outcome = CommandLineScan::Outcome::bad_option;
        scan.bad_piece = piece;
        return scan;
    }
    // Behind the size, every switch up to the first target is a switch,
    // however many there are and in whatever order: a dry-run switch taken
    // for a file would let the run write for real. Behind a named size, so
    // is the option of another named size.
    // "--" ends them: everything after it is a target.
    while (!switches_ended && p + 1 < arguments.size()) {
        const std::string& next = arguments[p + 1];
        if (check_switch(next, scan.switches)) {
            ++p;
            continue;
        }
        const std::string further = scan.size_argument || next.empty() ? "" : settings.FindOption(next, "");
        if (further.empty()) break;
        const bool named_before =
            further == scan.size_number || std::find(scan.further_size_numbers.begin(), scan.further_size_numbers.end(),
                                                     further) != scan.further_size_numbers.end();
        if (!named_before) scan.further_size_numbers.push_back(further);
        scan.size_piece = next;
        ++p;
    }
    if (p + 1 < arguments.size() && arguments[p + 1] == end_of_switches) ++p;
    scan.outcome = scan.size_number.empty() ? CommandLineScan::Outcome::no_size : CommandLineScan::Outcome::size_found;
    scan.first_target = p + 1;
    return scan;
}

int run_batch(Core& core, Console& console, const std::vector<std::string>& arguments) {
    const CommandLineScan scan = scan_command_line(arguments, core.settings);
    if (scan.outcome == CommandLineScan::Outcome::bad_option) {
        console.write_error(message::bad_option(scan.bad_piece) + line_end + message::try_help() + line_end);
        return exit_status::bad_command;
    }
    if (scan.outcome == CommandLineScan::Outcome::no_size) {
        console.write_error(message::no_resizing_targets() + line_end);
        return exit_status::bad_command;
    }
    const bool any_target = std::any_of(arguments.begin() + static_cast<std::ptrdiff_t>(scan.first_target),
                                        arguments.end(), [](const std::string& piece) { return !piece.empty(); });
    if (!any_target) {
        console.write_error(message::nothing_after_size(scan.size_piece) + line_end + message::try_help() + line_end);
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
        // Several sizes, and the sizes their With= names, are one run.
        std::vector<std::string> sizes{scan.size_number};
        sizes.insert(sizes.end(), scan.further_size_numbers.begin(), scan.further_size_numbers.end());
        core.get_sizes(sizes, [&console](const std::string& warning) { console.write_error(warning + line_end); });
    }

    const auto started = std::chrono::steady_clock::now();
    ResizeRun run(core, options);
    // The whole run is planned before the first file is written.
    run.plan(run_targets(core, arguments, scan.first_target, scan.switches.recurse));
    // A stop while the plan is made ends the run as any stop does.
    if (scan.switches.dry_run && !stop_signal_caught()) {
        return print_plan(core, console, arguments, scan.first_target, scan.switches.recurse, run.run_plan());
    }
    bool all_handled = true;
    // Files named one after another run together, on every worker, as a
    // folder's images do; a folder between them ends the list.
    std::vector<std::string> files;
    const auto resize_files = [&] {
        std::vector<std::string> images;
        for (const std::string& file : files) {
            if (chk_image_arg(core, console, file)) {
                images.push_back(file);
            } else {
                all_handled = false;
            }
        }
        files.clear();
        if (images.empty() || stop_signal_caught()) return;
        const int total = static_cast<int>(images.size());
        console.show_progress(images.front(), 0, total);
        all_handled = run.resize_images(images, [&](std::size_t next) {
            if (stop_signal_caught()) run.request_stop();
            console.show_progress(images[next], static_cast<int>(next), total);
        }) && all_handled;
        console.end_progress();
    };
    for (std::size_t i = scan.first_target; i < arguments.size() && !stop_signal_caught(); ++i) {
        const std::string& piece = arguments[i];
        if (piece.empty()) continue;
        std::error_code error;
        if (std::filesystem::is_directory(piece, error)) {
            resize_files();
            all_handled = resize_folder_target(core, console, run, piece, scan.switches.recurse) && all_handled;
        } else {
            files.push_back(piece);
        }
    }
    resize_files();
    const bool stopped = stop_signal_caught();
    // Stopped by a signal: reported as a stop from the window is.
    if (stopped) core.show_message(message::resizing_canceled(run.summary().saved));
    const RunSummary summary = run.summary();
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started;
    console.write_closing_line(
        // The console's closing line counts an output skipped for a clash
        // among the failed, as its exit status does.
        message::run_summary(summary.saved, summary.kept, summary.failed + summary.skipped,
                             seconds_text(seconds.count())));
    if (stopped) return exit_status::target_failed;
    return all_handled ? exit_status::handled : exit_status::target_failed;
}

}  // namespace scalora
