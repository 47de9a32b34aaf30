// Console output of the command-line program: message lines on standard
// output (hushed by the silent switch) and message boxes on standard error.
#pragma once

#include "engine/frontend.h"

#include <string>
#include <string_view>

namespace scalora {

class Console {
public:
    Console(int output_fd, int error_fd) : output_fd_(output_fd), error_fd_(error_fd) {}

    // Set from the silent switch once the size is known; hushes write_console.
    bool silent = false;

    // Writes the text unchanged, in one write call, unless silent. True when
    // written or hushed. A failed or short write is not retried.
    bool write_console(std::string_view text) const;
    // A message box of the console program: a line on standard error, never hushed.
    void write_box(std::string_view text) const;

private:
    int output_fd_;
    int error_fd_;
};

// The engine's front end in batch mode.
class ConsoleFrontend final : public Frontend {
public:
    explicit ConsoleFrontend(const Console& console) : console_(console) {}

    void show_message(const std::string& text) override;
    void message_box(const std::string& text) override;
    // Batch runs never ask: existing outputs are kept unless replacing is forced.
    ReplaceAnswer ask_replace(const std::string& output_path) override;

private:
    const Console& console_;
};

}  // namespace scalora
