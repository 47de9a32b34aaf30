// The progress of a folder run as one line on a terminal: redrawn in place
// before each image and cleared when the folder is done, so that the lines
// written around it are never broken by it.
#pragma once

#include <functional>
#include <string>

namespace scalora {

// "m:ss", or "h:mm:ss" from an hour on, of whole seconds rounded up.
std::string time_left_text(double seconds);
// "3.2": tenths of a second.
std::string seconds_text(double seconds);
// The first `columns` characters of a UTF-8 text, never cutting one in two.
std::string first_columns(const std::string& text, int columns);

class ProgressLine {
public:
    // Seconds on a clock that never goes back.
    using Clock = std::function<double()>;
    // The terminal's width in columns.
    using Width = std::function<int()>;

    // Draws on `fd`, a terminal.
    ProgressLine(int fd, Clock clock, Width width);
    // The terminal's own clock and width.
    explicit ProgressLine(int fd);

    // Before an image of a folder run: `done` images of `total` are behind.
    void draw(const std::string& name, int done, int total);
    // The folder is done: the line goes, and the next folder starts its own timing.
    void folder_ended();
    // Takes the line away, if it is there, before other output.
    void clear();
    // True once a line was drawn.
    bool drawn_once() const { return drawn_once_; }

private:
    void write(const std::string& bytes) const;

    int fd_;
    Clock clock_;
    Width width_;
    bool on_screen_ = false;
    bool drawn_once_ = false;
    bool timing_ = false;  // the folder at hand has started its timing
    double folder_start_ = 0;
};

}  // namespace scalora
