/*
 * Draws a folder's progress as one line on a descriptor, rewriting it in place with terminal
 * control codes. The first draw of a folder starts its clock, later draws estimate the time left
 * from the pace so far, and folder_ended wipes the line and stops the timing. Clock and width come
 * in as functions, so both are asked afresh on each draw.
 */
#include "startup/progress_line.h"

#include "engine/run/messages.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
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
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

}  // namespace

std::string time_left_text(double seconds) {
    // Rounding up keeps a started second: 59.2 becomes 60 and shows as 1:00, while 3725 shows as
    // 1:02:05.
    const long whole = static_cast<long>(std::ceil(std::max(0.0, seconds)));
    char text[32];
    if (whole >= 3600) {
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

// Cuts before a character's first byte, so a UTF-8 sequence is not split: two columns of "aéb"
// give "aé", three bytes.
std::string first_columns(const std::string& text, int columns) {
    int taken = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Each character starts with a byte that is not a continuation byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (taken == columns) return text.substr(0, i);
            ++taken;
        }
    }
    return text;
}

ProgressLine::ProgressLine(int fd, Clock clock, Width width)
    : fd_(fd), clock_(std::move(clock)), width_(std::move(width)) {}

ProgressLine::ProgressLine(int fd) : ProgressLine(fd, steady_seconds, [fd] { return terminal_columns(fd); }) {}

void ProgressLine::draw(const std::string& name, int done, int total) {
    const double now = clock_();
    if (!timing_) {
        timing_ = true;
        folder_start_ = now;
    }
    std::string time_left;
    // Average time per finished item times those remaining: 3 of 12 done in 6 seconds gives 6 / 3
    // * 9 = 18, shown as 0:18. With none done there is no pace, and the division would be by zero.
    if (done > 0 && total > done) time_left = time_left_text((now - folder_start_) / done * (total - done));
    // One column short of the width: a full line would wrap on some terminals.
    const std::string text = first_columns(message::folder_progress(done, total, time_left, name), width_() - 1);
    // The text goes over the old line before the rest is wiped, which removes the tail of a longer
    // one.
    write(to_line_start + text + clear_to_end);
    on_screen_ = true;
    drawn_once_ = true;
}

void ProgressLine::folder_ended() {
    clear();
    timing_ = false;
}

void ProgressLine::clear() {
    if (!on_screen_) return;
    write(std::string(to_line_start) + clear_to_end);
    on_screen_ = false;
}

void ProgressLine::write(const std::string& bytes) const {
    [[maybe_unused]] const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
}

}  // namespace scalora
