/*
 * Redraws one terminal row in place, with an estimate of the time left. A draw builds the text,
 * cuts it to the width and writes it after a carriage return, with no line feed, so the next draw
 * lands on the same row. The first draw of a folder starts its timing. Clearing wipes the row but
 * keeps that timing, so output in between does not reset the estimate; only the folder's end does.
 */
#include "startup/progress_line.h"

#include "engine/run/messages.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <sys/ioctl.h>
#include <unistd.h>

namespace scalora {

namespace {

// Back to the start of the line, and everything to its end wiped.
constexpr const char* to_line_start = "\r";
constexpr const char* clear_to_end = "\x1b[K";

double steady_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int terminal_columns(int fd) {
    winsize size{};
    // A terminal may report 0 columns when its size is not known; that falls back to 80, as a
    // failed call does.
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

// A terminal that knows no escape codes says so in TERM.
bool dumb_terminal() {
    const char* term = std::getenv("TERM");
    // The null check comes first because a string_view must not be built from a null pointer.
    return term != nullptr && std::string_view(term) == "dumb";
}

// Characters of a UTF-8 text: its bytes that are not continuation bytes.
int column_count(const std::string& text) {
    // Continuation bytes have the top bits 10, so "é", two bytes long, counts once.
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::string time_left_text(double seconds) {
    // Rounding comes before the split into minutes, so 59.2 becomes 60 and shows as "1:00", never
    // "0:60".
    const long whole = static_cast<long>(std::ceil(std::max(0.0, seconds)));
    char text[32];
    if (whole >= 3600) {
        // 3725 seconds give 1, 62 % 60 = 2 and 5: "1:02:05".
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    }
    return text;
}

std::string seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", std::max(0.0, seconds));
    return text;
}

std::string first_columns(const std::string& text, int columns) {
    int taken = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Each character starts with a byte that is not a continuation byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // The cut waits for the start of the next character, so the last one kept has all its
            // bytes: "aéb" cut to 2 gives "aé", three bytes.
            if (taken == columns) return text.substr(0, i);
            ++taken;
        }
    }
    return text;
}

ProgressLine::ProgressLine(int fd, Clock clock, Width width, bool escape_codes)
    : fd_(fd), clock_(std::move(clock)), width_(std::move(width)), escape_codes_(escape_codes) {}

ProgressLine::ProgressLine(int fd)
    : ProgressLine(
          fd, steady_seconds, [fd] { return terminal_columns(fd); }, !dumb_terminal()) {}

void ProgressLine::draw(const std::string& name, int done, int total) {
    const double now = clock_();
    if (!timing_) {
        timing_ = true;
        folder_start_ = now;
    }
    std::string time_left;
    // The average time per image so far, times the images left: 4 of 10 done in 8 seconds gives 2
    // * 6 = 12, "0:12". With none done there is no average, and the check also avoids dividing by
    // zero.
    if (done > 0 && total > done) time_left = time_left_text((now - folder_start_) / done * (total - done));
    // One column short of the width: a full line would wrap on some terminals.
    const int columns = width_() - 1;
    const std::string text = first_columns(message::folder_progress(done, total, time_left, name), columns);
    write(to_line_start + text + rest_of_line(columns - column_count(text)));
    on_screen_ = true;
}

void ProgressLine::folder_ended() {
    clear();
    timing_ = false;
}

void ProgressLine::clear() {
    if (!on_screen_) return;
    // Blanks leave the cursor at their end, so without escape codes a second return brings it back
    // for the next output.
    write(to_line_start + rest_of_line(width_() - 1) + (escape_codes_ ? "" : to_line_start));
    on_screen_ = false;
}

std::string ProgressLine::rest_of_line(int blank_columns) const {
    if (escape_codes_) return clear_to_end;
    // A negative count turned into size_t would ask for an enormous string.
    return std::string(static_cast<std::size_t>(std::max(0, blank_columns)), ' ');
}

void ProgressLine::write(const std::string& bytes) const {
    [[maybe_unused]] const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
}

}  // namespace scalora
