// Console output of the command-line program: the listing and results on
// standard output, reports of failures on standard error (both hushed by the
// silent switch), and message boxes on standard error, never hushed.
// When standard error is a terminal, a run also shows its progress there,
// and ends with a closing line; pipes and files never see either.
#pragma once

#include "engine/run/frontend.h"
#include "startup/progress_line.h"

#include <optional>
#include <string>
#include <string_view>

namespace scalora {

class Console {
public:
    Console(int output_fd, int error_fd);

    // Set from the silent switch once the size is known; hushes write_console
    // and the progress.
    bool silent = false;

    // Writes the text unchanged, in one write call, unless silent. True when
    // written or hushed. A failed or short write is not retried.
    bool write_console(std::string_view text) const;
    // The same on standard error: a report of something that failed.
    bool write_error(std::string_view text) const;
    // A message box of the console program: a line on standard error, never hushed.
    void write_box(std::string_view text) const;

    // The progress of a folder or a list of files, shown only on a terminal
    // and when not silent.
    void show_progress(const std::string& name, int done, int total);
    void end_progress();
    // The run's closing line, on standard error, when it is a terminal.
    void write_closing_line(std::string_view text) const;

private:
    void clear_progress() const;

    int output_fd_;
    int error_fd_;
    // Only when standard error is a terminal. Mutable: any output takes the
    // line away first, so that it never runs into the line.
    mutable std::optional<ProgressLine> progress_;
};

// The engine's front end in batch mode.
class ConsoleFrontend final : public Frontend {
public:
    explicit ConsoleFrontend(Console& console) : console_(console) {}

    void show_message(const std::string& text) override;
    void message_box(const std::string& text) override;
    // Batch runs never ask: existing outputs are kept unless replacing is forced.
    ReplaceAnswer ask_replace(const std::string& output_path) override;
    void folder_progress(const std::string& name, int counter, int total) override;
    void folder_run_ended() override;

private:
    Console& console_;
};

}  // namespace scalora
