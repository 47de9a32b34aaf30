// The progress line of a folder run on a terminal: what it draws, how it is
// redrawn and taken away, and the time it says is left.
#include "startup/progress_line.h"

#include <gtest/gtest.h>

#include <array>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace scalora {
namespace {

TEST(ProgressLineTexts, TimeLeftIsWholeSecondsRoundedUp) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "0:00"},     {0.2, "0:01"},     {59, "0:59"},      {59.5, "1:00"}, {61, "1:01"},
        {3599, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"}, {-3, "0:00"},  // a clock that stepped back says nothing odd
    };
    for (const auto& c : cases) EXPECT_EQ(time_left_text(c.seconds), c.text) << c.seconds;
}

TEST(ProgressLineTexts, SecondsInTenths) {
    EXPECT_EQ(seconds_text(0), "0.0");
    EXPECT_EQ(seconds_text(3.24), "3.2");
    EXPECT_EQ(seconds_text(12.06), "12.1");
}

TEST(ProgressLineTexts, FirstColumnsNeverCutACharacter) {
    const struct {
        std::string text;
        int columns;
        std::string expected;
    } cases[] = {
        {"photo.jpg", 20, "photo.jpg"},
        {"photo.jpg", 5, "photo"},
        {"photo.jpg", 0, ""},
        {"\xc3\xa9t\xc3\xa9.jpg", 2, "\xc3\xa9t"},        // été.jpg: two characters, three bytes
        {"\xe6\x97\xa5\xe6\x9c\xac", 1, "\xe6\x97\xa5"},  // 日本: one character
    };
    for (const auto& c : cases) EXPECT_EQ(first_columns(c.text, c.columns), c.expected) << c.text;
}

// A progress line drawing into a pipe, on a clock the test moves.
class DrawnLine : public ::testing::Test {
protected:
    static std::array<int, 2> make_pipe() {
        std::array<int, 2> ends{-1, -1};
        if (::pipe2(ends.data(), O_NONBLOCK) != 0) ADD_FAILURE() << "no pipe";
        return ends;
    }
    void TearDown() override {
        ::close(fds[0]);
        ::close(fds[1]);
    }

    std::string drawn() {
        std::string bytes;
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(got));
        return bytes;
    }

    std::array<int, 2> fds = make_pipe();
    double now = 100;
    int columns = 80;
    ProgressLine line{fds[1], [this] { return now; }, [this] { return columns; }};
};

TEST_F(DrawnLine, RedrawnInPlaceWithTheTimeLeftOnceAnImageIsDone) {
    line.draw("a.jpg", 0, 4);
    EXPECT_EQ(drawn(), "\r0 of 4 images done: a.jpg\x1b[K");
    now += 2;  // the first image took 2 seconds: 3 more are about 6
    line.draw("b.jpg", 1, 4);
    EXPECT_EQ(drawn(), "\r1 of 4 images done, 0:06 left: b.jpg\x1b[K");
    now += 2;
    line.draw("c.jpg", 2, 4);
    EXPECT_EQ(drawn(), "\r2 of 4 images done, 0:04 left: c.jpg\x1b[K");
}

TEST_F(DrawnLine, ClearedOnlyWhenItIsThere) {
    line.clear();
    EXPECT_EQ(drawn(), "");
    line.draw("a.jpg", 0, 2);
    drawn();
    line.clear();
    EXPECT_EQ(drawn(), "\r\x1b[K");
    line.clear();
    EXPECT_EQ(drawn(), "");
}

TEST_F(DrawnLine, EachFolderTimesItself) {
    line.draw("a.jpg", 0, 2);
    now += 50;
    line.folder_ended();
    EXPECT_EQ(drawn(), "\r0 of 2 images done: a.jpg\x1b[K\r\x1b[K");
    // The next folder starts now: the 50 seconds of the last one do not count.
    line.draw("x.jpg", 0, 3);
    now += 1;
    line.draw("y.jpg", 1, 3);
    EXPECT_EQ(drawn(), "\r0 of 3 images done: x.jpg\x1b[K\r1 of 3 images done, 0:02 left: y.jpg\x1b[K");
}

TEST_F(DrawnLine, ALongNameIsCutToTheTerminalsWidth) {
    columns = 30;
    line.draw("a_very_long_name_of_a_holiday_photo.jpg", 0, 9);
    // 29 columns: a line as wide as the terminal would wrap on some of them.
    EXPECT_EQ(drawn(), "\r0 of 9 images done: a_very_lo\x1b[K");
}

// A dumb terminal gets no escape codes: the rest of the line is blanked.
TEST_F(DrawnLine, ADumbTerminalGetsBlanksInsteadOfEscapeCodes) {
    columns = 30;
    ProgressLine dumb{fds[1], [this] { return now; }, [this] { return columns; }, false};
    dumb.draw("a.jpg", 0, 2);
    const std::string text = "0 of 2 images done: a.jpg";
    EXPECT_EQ(drawn(), "\r" + text + std::string(29 - text.size(), ' '));
    dumb.clear();
    EXPECT_EQ(drawn(), "\r" + std::string(29, ' ') + "\r");
}

}  // namespace
}  // namespace scalora
