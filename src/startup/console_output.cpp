#include "startup/console_output.h"

#include "profiles/file_io.h"

#include <unistd.h>

namespace scalora {

bool Console::write_console(std::string_view text) const {
    if (silent) return true;
    return ::write(output_fd_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void Console::write_box(std::string_view text) const {
    const std::string line = std::string(text) + line_end;
    [[maybe_unused]] const ssize_t written = ::write(error_fd_, line.data(), line.size());
}

void ConsoleFrontend::show_message(const std::string& text) { console_.write_console(text + line_end); }

void ConsoleFrontend::message_box(const std::string& text) { console_.write_box(text); }

ReplaceAnswer ConsoleFrontend::ask_replace(const std::string& /*output_path*/) { return ReplaceAnswer::no; }

}  // namespace scalora
