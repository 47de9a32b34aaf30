// Animated GIFs and TIFF files of several pages: written again in their own
// format they keep every picture, in another format the first one, and an
// original is never replaced by less than all of its pictures.
#include "engine/pipeline/multi_frame.h"

#include "engine_fixture.h"
#include "engine_images.h"
#include "support/frame_images.h"

#include <array>

#include <unistd.h>

namespace scalora {
namespace {

using testing::Colour;
using testing::FrameInfo;
using testing::FrameLook;
using testing::read_file;
using testing::read_frames;
using testing::shown_colour;
using testing::write_file;
using testing::write_frames;

constexpr Colour red{255, 0, 0};
constexpr Colour green{0, 255, 0};
constexpr Colour blue{0, 0, 255};

// Three frames of 60x40 in three colours, 20, 30 and 40 hundredths apart.
std::vector<FrameLook> three_frames() { return {{60, 40, red, 200}, {60, 40, green, 300}, {60, 40, blue, 400}}; }

class MultiFrame : public testing::EngineTest {
protected:
    void SetUp() override { std::filesystem::create_directory(temp / "pics"); }

    // As `scalora2 400x600`: 600 wide, 400 high, the input's format, in place.
    bool resize_in_place(const std::string& relative) {
        core.new_size.Width = 600;
        core.new_size.Height = 400;
        core.new_size.extension = std::string(same_format);
        core.in_batch = true;
        return new_run({.replace_all = true}).resize_image(path(relative));
    }
};

TEST_F(MultiFrame, InPlaceEveryFrameAndPageIsResized) {
    write_frames(temp / "pics/anim.gif", three_frames(), 60, 40);
    write_frames(temp / "pics/multi.tiff", three_frames());

    EXPECT_TRUE(resize_in_place("pics/anim.gif"));
    EXPECT_TRUE(resize_in_place("pics/multi.tiff"));

    EXPECT_TRUE(frontend.messages.empty());
    EXPECT_EQ(read_frames(temp / "pics/anim.gif"),
              (std::vector<FrameInfo>{{600, 400, 200}, {600, 400, 300}, {600, 400, 400}}));
    EXPECT_EQ(read_frames(temp / "pics/multi.tiff"),
              (std::vector<FrameInfo>{{600, 400, {}}, {600, 400, {}}, {600, 400, {}}}));
    EXPECT_EQ(listing("pics"), (std::vector<std::string>{"anim.gif", "multi.tiff"}));
}

TEST_F(MultiFrame, EachFrameKeepsItsOwnPicture) {
    write_frames(temp / "pics/anim.gif", three_frames(), 60, 40);
    write_frames(temp / "pics/multi.tiff", three_frames());
    ASSERT_TRUE(resize_in_place("pics/anim.gif"));
    ASSERT_TRUE(resize_in_place("pics/multi.tiff"));
    const std::array colours{red, green, blue};
    for (const char* name : {"pics/anim.gif", "pics/multi.tiff"}) {
        for (int index = 0; index < 3; ++index) {
            EXPECT_EQ(shown_colour(temp / name, index, 300, 200), colours[index]) << name << " frame " << index;
        }
    }
}

TEST_F(MultiFrame, GifFramesArePlayedOntoTheWholeCanvas) {
    // The second frame covers only the middle of the canvas; a viewer shows
    // the first frame's red around it, and so must the resized frame.
    write_frames(temp / "pics/anim.gif", {{60, 40, red, 100}, {20, 20, blue, 100, 20, 10}}, 60, 40);
    ASSERT_TRUE(resize_in_place("pics/anim.gif"));
    EXPECT_EQ(read_frames(temp / "pics/anim.gif"), (std::vector<FrameInfo>{{600, 400, 100}, {600, 400, 100}}));
    EXPECT_EQ(shown_colour(temp / "pics/anim.gif", 1, 20, 20), red);
    EXPECT_EQ(shown_colour(temp / "pics/anim.gif", 1, 300, 200), blue);
}

TEST_F(MultiFrame, TheNumberOfPlaysIsKept) {
    for (const int plays : {0, 1, 3}) {
        write_frames(temp / "pics/anim.gif", three_frames(), 60, 40, plays);
        ASSERT_TRUE(resize_in_place("pics/anim.gif"));
        EXPECT_EQ(testing::gif_plays(temp / "pics/anim.gif"), plays);
    }
}

TEST_F(MultiFrame, EachPageIsSizedFromItsOwnSides) {
    write_frames(temp / "pics/multi.tiff", {{60, 40, red}, {40, 80, green}});
    core.new_size.MaxSize = 120;
    core.new_size.extension = std::string(same_format);
    ASSERT_TRUE(new_run({.replace_all = true}).resize_image(path("pics/multi.tiff")));
    EXPECT_EQ(read_frames(temp / "pics/multi.tiff"), (std::vector<FrameInfo>{{120, 80, {}}, {60, 120, {}}}));
}

TEST_F(MultiFrame, AFormatOfOnePictureGetsTheFirstFrame) {
    write_frames(temp / "pics/anim.gif", three_frames(), 60, 40);
    write_frames(temp / "pics/multi.tiff", three_frames());
    core.new_size.Width = 600;
    core.new_size.Height = 400;
    for (const char* word : {"png", "bmp", "jpg"}) {
        core.new_size.extension = word;
        ASSERT_TRUE(new_run().resize_image(path("pics/anim.gif"))) << word;
        ASSERT_TRUE(new_run().resize_image(path("pics/multi.tiff"))) << word;
        for (const std::string name : {"anim", "multi"}) {
            const auto file = temp / "pics" / (name + "." + word);
            const auto info = testing::read_image_info(file);
            ASSERT_TRUE(info) << file;
            EXPECT_EQ(info->format, *format_code_of_word(word));
            EXPECT_EQ(info->width, 600);
            EXPECT_EQ(info->height, 400);
            // The first frame's red, not a later one's (a JPEG's colours are near only).
            if (std::string(word) != "jpg") {
                EXPECT_EQ(shown_colour(file, 0, 300, 200), red) << file;
            }
        }
    }
    EXPECT_TRUE(frontend.messages.empty());
}

// A first frame that covers only part of its canvas, as a viewer shows it:
// in its place on the whole canvas, transparent around it. At the canvas's
// own size and at half of it; in formats that keep transparency.
TEST_F(MultiFrame, AFormatOfOnePictureGetsTheFirstFrameOnItsCanvas) {
    write_frames(temp / "pics/anim.gif", {{30, 40, red, 100, 10, 50}, {100, 100, blue, 100}}, 100, 100);
    for (const int side : {100, 50}) {
        core.new_size.Width = side;
        core.new_size.Height = side;
        for (const char* word : {"png", "tiff", "ico", "bmp"}) {
            core.new_size.extension = word;
            ASSERT_TRUE(new_run({.replace_all = true}).resize_image(path("pics/anim.gif"))) << word;
            const auto file = temp / "pics" / (std::string("anim.") + word);
            const auto info = testing::read_image_info(file);
            ASSERT_TRUE(info) << file;
            EXPECT_EQ(info->width, side) << file;
            EXPECT_EQ(info->height, side) << file;
            const auto at = [&](int x, int y) { return std::array{x * side / 100, y * side / 100}; };
            for (const auto [x, y] : {at(24, 70), at(14, 54), at(36, 86)}) {
                EXPECT_EQ(shown_colour(file, 0, x, y), red) << file << " at " << x << "," << y;
                EXPECT_EQ(testing::shown_alpha(file, 0, x, y), 255) << file << " at " << x << "," << y;
            }
            for (const auto [x, y] : {at(4, 4), at(60, 70), at(24, 30), at(24, 96)}) {
                EXPECT_EQ(testing::shown_alpha(file, 0, x, y), 0) << file << " at " << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(frontend.messages.empty());
}

// The transparent parts of a GIF written again as a GIF stay transparent,
// in a single picture and in each frame of an animation.
TEST_F(MultiFrame, TransparencyIsKeptInAGif) {
    write_frames(temp / "pics/still.gif", {{60, 40, red, 0, 0, 0, true}}, 60, 40);
    write_frames(temp / "pics/anim.gif", {{60, 40, red, 100, 0, 0, true}, {60, 40, blue, 100, 0, 0, true}}, 60, 40);
    ASSERT_TRUE(resize_in_place("pics/still.gif"));
    ASSERT_TRUE(resize_in_place("pics/anim.gif"));
    EXPECT_EQ(read_frames(temp / "pics/anim.gif").size(), 2U);
    const std::array colours{red, blue};
    for (const auto& [name, count] : {std::pair{"pics/still.gif", 1}, std::pair{"pics/anim.gif", 2}}) {
        for (int index = 0; index < count; ++index) {
            EXPECT_EQ(shown_colour(temp / name, index, 100, 200), colours[index]) << name << " frame " << index;
            EXPECT_EQ(testing::shown_alpha(temp / name, index, 100, 200), 255) << name << " frame " << index;
            EXPECT_EQ(testing::shown_alpha(temp / name, index, 500, 200), 0) << name << " frame " << index;
        }
    }
}

TEST_F(MultiFrame, AFileOfOnePictureStaysOnePicture) {
    write_frames(temp / "pics/still.gif", {{60, 40, red, 0}}, 60, 40);
    write_frames(temp / "pics/still.tiff", {{60, 40, red}});
    ASSERT_TRUE(resize_in_place("pics/still.gif"));
    ASSERT_TRUE(resize_in_place("pics/still.tiff"));
    EXPECT_EQ(read_frames(temp / "pics/still.gif").size(), 1U);
    EXPECT_EQ(read_frames(temp / "pics/still.tiff"), (std::vector<FrameInfo>{{600, 400, {}}}));
}

// Writes half of what it is given and fails, as a full disk would.
class FailingSink final : public ContentSink {
public:
    bool write_all(int fd, std::string_view data) override {
        const std::string_view half = data.substr(0, data.size() / 2);
        [[maybe_unused]] const ssize_t written = ::write(fd, half.data(), half.size());
        return false;
    }
};

TEST_F(MultiFrame, AnOriginalThatCannotBeRewrittenWhollyIsKept) {
    write_frames(temp / "pics/anim.gif", three_frames(), 60, 40);
    const std::string original = read_file(temp / "pics/anim.gif");
    FailingSink sink;
    core.output_sink = &sink;
    EXPECT_FALSE(resize_in_place("pics/anim.gif"));
    EXPECT_EQ(frontend.messages,
              std::vector<std::string>{"Could not save " + path("pics/anim.gif") + ": the file could not be written"});
    EXPECT_EQ(read_file(temp / "pics/anim.gif"), original);
    EXPECT_EQ(listing("pics"), std::vector<std::string>{"anim.gif"});
}

// The frames encoder, where a frame the format cannot hold would otherwise
// be left out without a word.
TEST(FrameEncoder, AFrameTheFormatRefusesMeansNoFile) {
    FrameEncoder encoder(format_code::gif);
    const Bitmap palette = testing::gradient_bitmap(8, 8, 8);
    const Bitmap full_colour = testing::gradient_bitmap(8, 8, 24);  // a GIF holds palettes only
    EXPECT_TRUE(encoder.add(palette.get()));
    EXPECT_FALSE(encoder.add(full_colour.get()));
    EXPECT_FALSE(encoder.add(palette.get()));  // nor any after it
    EXPECT_EQ(encoder.finish(0), std::nullopt);
}

TEST(FrameEncoder, EveryFrameAddedIsInTheFile) {
    for (const std::int16_t format : {format_code::gif, format_code::tiff}) {
        FrameEncoder encoder(format);
        const Bitmap frame = testing::gradient_bitmap(8, 6, 8);
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(encoder.add(frame.get()));
        const std::optional<std::string> content = encoder.finish(0);
        ASSERT_TRUE(content);
        testing::TempFolder temp;
        write_file(temp / "out", *content);
        EXPECT_EQ(read_frames(temp / "out").size(), 4U) << format;
    }
}

// A GIF of `count` frames of 1x1 at the corner of a canvas of `side` x
// `side`: a few bytes, yet each frame is played onto the whole canvas. The
// frame numbered `damaged` gets an LZW code size the decoder cannot take.
std::string tiny_frames(int count, int side, int damaged = -1) {
    std::string gif = "GIF89a";
    for (int i = 0; i < 2; ++i) {
        gif += static_cast<char>(side & 0xFF);
        gif += static_cast<char>(side >> 8);
    }
    gif += std::string("\x80\x00\x00", 3);              // a global table of two colours
    gif += std::string("\xFF\x00\x00\x00\x00\xFF", 6);  // red, blue
    for (int i = 0; i < count; ++i) {
        gif += std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);  // 1x1 at the corner
        gif += i == damaged ? '\x0C' : '\x02';                               // the LZW code size
        gif += std::string("\x02\x44\x01\x00", 4);                           // clear, index 0, end
    }
    gif += '\x3B';
    return gif;
}

// One frame of a GIF written by hand, so that its disposal, its
// transparent index and its control block are exactly as a test needs them.
struct HandFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int index = 0;         // every pixel's colour index
    int disposal = 1;      // 1 leave, 2 restore the background, 3 restore what was before
    int transparent = -1;  // the transparent index, or none
    bool control = true;   // a frame without a control block has no disposal and no transparency
};

// A GIF on a canvas of `side` x `side` with a global table of white (the
// background), red, green and blue. Each frame's LZW data starts the table
// afresh every two pixels, so that its codes stay three bits wide.
std::string hand_made_gif(int side, const std::vector<HandFrame>& frames) {
    const auto little = [](int value) {
        return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    };
    std::string gif = "GIF89a" + little(side) + little(side) + std::string("\x81\x00\x00", 3);
    gif += std::string("\xFF\xFF\xFF\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 12);
    gif += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);  // played for ever
    for (const HandFrame& frame : frames) {
        if (frame.control) {
            const int packed = (frame.disposal << 2) | (frame.transparent >= 0 ? 1 : 0);
            gif += std::string("\x21\xF9\x04", 3) + static_cast<char>(packed) + little(10) +
                   static_cast<char>(std::max(frame.transparent, 0)) + '\0';
        }
        gif += '\x2C' + little(frame.left) + little(frame.top) + little(frame.width) + little(frame.height) + '\0';
        gif += '\x02';  // the LZW code size
        std::vector<int> codes;
        const int pixels = frame.width * frame.height;
        for (int i = 0; i < pixels; ++i) {
            if (i % 2 == 0) codes.push_back(4);  // clear
            codes.push_back(frame.index);
        }
        codes.push_back(5);  // end
        std::string data;
        unsigned bits = 0;
        int held = 0;
        for (const int code : codes) {
            bits |= static_cast<unsigned>(code) << held;
            held += 3;
            while (held >= 8) {
                data += static_cast<char>(bits & 0xFF);
                bits >>= 8;
                held -= 8;
            }
        }
        if (held > 0) data += static_cast<char>(bits & 0xFF);
        for (std::size_t at = 0; at < data.size(); at += 255) {
            const std::string block = data.substr(at, 255);
            gif += static_cast<char>(block.size()) + block;
        }
        gif += '\0';
    }
    return gif + '\x3B';
}

// A canvas of 40 x 40 played frame by frame: red all over, then green on the
// top left quarter with the disposal of the row, then blue on the bottom
// right quarter, then a frame wholly of its transparent index. What each of
// the last three shows, at the centre of each quarter, is what a viewer
// shows: the disposal of each frame takes effect before the next is drawn.
TEST_F(MultiFrame, GifFramesAreDisposedOfAsTheySay) {
    constexpr int red_index = 1;
    constexpr int green_index = 2;
    constexpr int blue_index = 3;
    const std::optional<Colour> clear;  // transparent: what the background disposal leaves
    struct Case {
        const char* name;
        HandFrame first;
        HandFrame second;
        // Per frame shown (the second, third, fourth): top left, top right, bottom left, bottom right.
        std::array<std::array<std::optional<Colour>, 4>, 3> shown;
    };
    const HandFrame red_canvas{0, 0, 40, 40, red_index};
    const std::vector<Case> cases{
        {"left in place",
         red_canvas,
         {0, 0, 20, 20, green_index, 1},
         {{{green, red, red, red}, {green, red, red, blue}, {green, red, red, blue}}}},
        {"no disposal given",
         red_canvas,
         {0, 0, 20, 20, green_index, 0},
         {{{green, red, red, red}, {green, red, red, blue}, {green, red, red, blue}}}},
        {"no control block: left in place",
         red_canvas,
         {0, 0, 20, 20, green_index, 0, -1, false},
         {{{green, red, red, red}, {green, red, red, blue}, {green, red, red, blue}}}},
        {"restored to the background",
         red_canvas,
         {0, 0, 20, 20, green_index, 2},
         {{{green, red, red, red}, {clear, red, red, blue}, {clear, red, red, blue}}}},
        {"restored to what was before",
         red_canvas,
         {0, 0, 20, 20, green_index, 3},
         {{{green, red, red, red}, {red, red, red, blue}, {red, red, red, blue}}}},
        {"a whole canvas restored to the background",
         {0, 0, 40, 40, red_index, 2},
         {0, 0, 20, 20, green_index, 1},
         {{{green, clear, clear, clear}, {green, clear, clear, blue}, {green, clear, clear, blue}}}},
        {"transparent pixels show what lies below",
         red_canvas,
         {0, 0, 20, 20, green_index, 1, green_index},
         {{{red, red, red, red}, {red, red, red, blue}, {red, red, red, blue}}}},
    };
    for (const Case& c : cases) {
        const std::vector<HandFrame> frames{
            c.first, c.second, {20, 20, 20, 20, blue_index, 1}, {0, 0, 40, 40, 0, 1, 0}};
        write_file(temp / "pics/anim.gif", hand_made_gif(40, frames));
        ASSERT_TRUE(resize_in_place("pics/anim.gif")) << c.name;
        ASSERT_EQ(read_frames(temp / "pics/anim.gif").size(), 4U) << c.name;
        // The canvas is 600 x 400 now: a quarter's centre is 150 or 450 across, 100 or 300 down.
        const std::array<std::pair<int, int>, 4> centres{{{150, 100}, {450, 100}, {150, 300}, {450, 300}}};
        for (int frame = 1; frame < 4; ++frame) {
            for (std::size_t quarter = 0; quarter < centres.size(); ++quarter) {
                const auto [x, y] = centres[quarter];
                const std::optional<Colour>& expected = c.shown[static_cast<std::size_t>(frame - 1)][quarter];
                const auto where =
                    std::string(c.name) + ", frame " + std::to_string(frame) + ", quarter " + std::to_string(quarter);
                if (expected) {
                    EXPECT_EQ(testing::shown_alpha(temp / "pics/anim.gif", frame, x, y), 255) << where;
                    EXPECT_EQ(shown_colour(temp / "pics/anim.gif", frame, x, y), expected) << where;
                } else {
                    EXPECT_EQ(testing::shown_alpha(temp / "pics/anim.gif", frame, x, y), 0) << where;
                }
            }
        }
    }
}

TEST_F(MultiFrame, ADamagedLaterFrameFailsTheWholeImage) {
    // The first frame alone would load well.
    write_file(temp / "pics/anim.gif", tiny_frames(3, 100, 2));
    EXPECT_FALSE(resize_in_place("pics/anim.gif"));
    EXPECT_EQ(frontend.messages, std::vector<std::string>{path("pics/anim.gif") +
                                                          " not a valid image file: its frames could not be read"});
    EXPECT_EQ(read_file(temp / "pics/anim.gif"), tiny_frames(3, 100, 2));
}

TEST_F(MultiFrame, FramesTogetherMustFitThePixelBudget) {
    // One 16384x16384 canvas is the most a single image may have; two are too many.
    write_file(temp / "pics/bomb.gif", tiny_frames(2, 16384));
    write_file(temp / "pics/fits.gif", tiny_frames(2, 100));
    EXPECT_FALSE(resize_in_place("pics/bomb.gif"));
    EXPECT_EQ(frontend.messages, std::vector<std::string>{path("pics/bomb.gif") + " is too large to resize"});
    EXPECT_TRUE(resize_in_place("pics/fits.gif"));
    EXPECT_EQ(read_frames(temp / "pics/fits.gif").size(), 2U);

    // So must the resized frames: three of 10000x10000 are too many.
    frontend.messages.clear();
    write_frames(temp / "pics/multi.tiff", three_frames());
    core.new_size.Width = 10000;
    core.new_size.Height = 10000;
    EXPECT_FALSE(new_run({.replace_all = true}).resize_image(path("pics/multi.tiff")));
    EXPECT_EQ(frontend.messages, std::vector<std::string>{path("pics/multi.tiff") + " is too large to resize"});
    EXPECT_EQ(read_frames(temp / "pics/multi.tiff").size(), 3U);
}

}  // namespace
}  // namespace scalora
