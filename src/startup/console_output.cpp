/*
 * Writes the batch program's text to two file descriptors and keeps the progress line from mixing
 * with it. Text that is not hushed first has the progress line taken away, then goes straight to
 * the descriptor in one call. The engine's messages and progress arrive through the front end,
 * which forwards them to the console it was given.
 */
#include "startup/console_output.h"

#include "profiles/file_io.h"

#include <unistd.h>

namespace scalora {

Console::Console(int output_fd, int error_fd) : output_fd_(output_fd), error_fd_(error_fd) {
    // Decided once, here: with a pipe or file progress_ stays empty, and the later progress calls
    // do nothing.
    if (::isatty(error_fd) == 1) progress_.emplace(error_fd);
}

bool Console::write_console(std::string_view text) const {
    if (silent) return true;
    clear_progress();
    // A failed write gives -1 and a short one a smaller count, so both compare unequal and return
    // false.
    return ::write(output_fd_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

bool Console::write_error(std::string_view text) const {
    if (silent) return true;
    clear_progress();
    return ::write(error_fd_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void Console::write_box(std::string_view text) const {
    clear_progress();
    // Joined first, so that a single write carries the text and its line end.
    const std::string line = std::string(text) + line_end;
    [[maybe_unused]] const ssize_t written = ::write(error_fd_, line.data(), line.size());
}

void Console::show_progress(const std::string& name, int done, int total) {
    if (progress_ && !silent) progress_->draw(name, done, total);
}

void Console::end_progress() {
    if (progress_) progress_->folder_ended();
}

void Console::write_closing_line(std::string_view text) const {
    // write_box ignores the silent switch, so it has to be checked here.
    if (!progress_ || silent) return;
    write_box(text);
}

void Console::clear_progress() const {
    if (progress_) progress_->clear();
}

// What the engine says in a batch run is about images and folders that
// failed; the results are the files themselves.
void ConsoleFrontend::show_message(const std::string& text) { console_.write_error(text + line_end); }

void ConsoleFrontend::message_box(const std::string& text) { console_.write_box(text); }

ReplaceAnswer ConsoleFrontend::ask_replace(const std::string& /*output_path*/) { return ReplaceAnswer::no; }

void ConsoleFrontend::folder_progress(const std::string& name, int counter, int total) {
    console_.show_progress(name, counter, total);
}

void ConsoleFrontend::folder_run_ended() { console_.end_progress(); }

}  // namespace scalora
