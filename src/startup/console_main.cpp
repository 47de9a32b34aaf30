#include "startup/console_main.h"

#include "engine/run/core.h"
#include "engine/run/messages.h"
#include "engine/run/stop_signals.h"
#include "engine/worker/run_timeline.h"
#include "engine/worker/usable_cores.h"
#include "engine/worker/worker_pool.h"
#include "profiles/file_io.h"
#include "startup/command_line.h"
#include "startup/console_output.h"
#include "startup/program_start.h"
#include "startup/program_version.h"
#include "startup/usage_listing.h"

#include <csignal>
#include <unistd.h>

namespace scalora {

int console_main(int argc, char** argv) {
    note_on_timeline("start");
    // A reader that goes away (a pipe into head) must not end a run half-way.
    std::signal(SIGPIPE, SIG_IGN);

    Console console(STDOUT_FILENO, STDERR_FILENO);
    // The version needs no settings: asking for it leaves the data folder alone.
    if (argc > 1 && program_request({argv[1]}) == ProgramRequest::version) {
        console.write_console(std::string("scalora2 ") + program_version + line_end);
        return exit_status::handled;
    }
    const auto start = start_program(true, argc, argv, [&](const std::string& text) { console.write_box(text); });
    if (!start) return exit_status::bad_command;

    ConsoleFrontend frontend(console);
    // One worker per core, so folder runs keep them all busy, within one
    // memory budget for the whole run.
    const Settings settings = start->settings();
    WorkerPool workers(
        start->program_folder / "scalora-worker", usable_cores(),
        memory_budget_from(settings, [&frontend](const std::string& text) { frontend.message_box(text); }));
    // Ctrl-C or SIGTERM ends the run at once: busy workers are killed.
    workers.stop_requested = [] { return stop_signal_caught(); };
    workers.on_start_failure = [&frontend](const std::filesystem::path& program) {
        frontend.message_box(message::could_not_start(program.string()));
    };
    Core core(settings, frontend, workers);
    core.in_batch = true;
    if (program_request(start->arguments) == ProgramRequest::usage) {
        // "?" and "-?" give the listing alone, as they always have.
        const bool long_help = start->arguments[0] == "--help" || start->arguments[0] == "-help";
        console.write_console((long_help ? help_text(core.settings) : usage_text(core.settings)) + line_end);
        return exit_status::handled;
    }
    catch_stop_signals();
    return run_batch(core, console, start->arguments);
}

}  // namespace scalora
