// The progress of a run as one line on a terminal: redrawn in place before
// each image and cleared when the folder or list is done, so that the lines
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

    // Draws on `fd`, a terminal; without `escape_codes` (a dumb terminal) the
    // rest of the line is wiped with blanks instead.
    ProgressLine(int fd, Clock clock, Width width, bool escape_codes = true);
    // The terminal's own clock and width; escape codes unless TERM is "dumb".
    explicit ProgressLine(int fd);

    // Before an image of a folder run: `done` images of `total` are behind.
    void draw(const std::string& name, int done, int total);
    // The folder is done: the line goes, and the next folder starts its own timing.
    void folder_ended();
    // Takes the line away, if it is there, before other output.
    void clear();

private:
    void write(const std::string& bytes) const;
    // What wipes the line after `text`: an escape code, or blanks.
    std::string rest_of_line(int blank_columns) const;

    int fd_;
    Clock clock_;
    Width width_;
    bool escape_codes_;
    bool on_screen_ = false;
    bool timing_ = false;  // the folder at hand has started its timing
    double folder_start_ = 0;
};

}  // namespace scalora
