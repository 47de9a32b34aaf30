// A size with both a width and a height fitted to its box by the console
// program: stretched as ever, cropped to cover it or padded to fill it, on
// pictures drawn by ImageMagick.
#include "profiles/settings.h"
#include "copied_program.h"
#include "support/frame_images.h"
#include "support/run_program.h"
#include "support/webp_frames.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace scalora {
namespace {

namespace fs = std::filesystem;
using testing::Colour;
using testing::ProgramRun;
using testing::read_file;
using testing::shown_alpha;
using testing::shown_colour;

const fs::path imagemagick = "/usr/bin/convert";

class BoxFitProgram : public testing::CopiedProgram {
protected:
    void SetUp() override {
        CopiedProgram::SetUp();
        add_size_by_hand("Name=Box\nWidth=1080\nHeight=1080\nImageType=png\nSubFolder=box\n", "-x");
    }

    void set(const char* key, const std::string& value) {
        Settings(app / "scalora.ini").WriteProfileString("Size07", key, value);
    }

    void draw(const std::vector<std::string>& arguments) {
        const ProgramRun drawn = testing::run_program(imagemagick, arguments, pics);
        ASSERT_EQ(drawn.exit_status, 0) << drawn.errors;
    }

    // A black circle of 800 pixels across in the middle of a white 3:2
    // picture, as "PNG24:circle.png" names it (8-bit RGB) or in 16-bit grey.
    void draw_circle(const std::string& name) {
        draw({"-size", "1500x1000", "xc:white", "-fill", "black", "-draw", "circle 750,500 750,100", name});
    }
};

struct Unload {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Picture = std::unique_ptr<FIBITMAP, Unload>;

// A picture file in 24 bits, its rows from the bottom up; null when it cannot be read.
Picture rgb_picture(const fs::path& file) {
    const Picture loaded(FreeImage_Load(FreeImage_GetFileType(file.c_str(), 0), file.c_str(), 0));
    return Picture(loaded ? FreeImage_ConvertTo24Bits(loaded.get()) : nullptr);
}

// Calls `visit(x, y, red, green, blue)` for each pixel of a picture file.
template <typename Visit>
void each_pixel(const fs::path& file, Visit visit) {
    const Picture picture = rgb_picture(file);
    if (!picture) return;
    const int height = static_cast<int>(FreeImage_GetHeight(picture.get()));
    for (int y = 0; y < height; ++y) {
        const BYTE* row = FreeImage_GetScanLine(picture.get(), height - 1 - y);
        for (int x = 0; x < static_cast<int>(FreeImage_GetWidth(picture.get())); ++x) {
            visit(x, y, row[3 * x + FI_RGBA_RED], row[3 * x + FI_RGBA_GREEN], row[3 * x + FI_RGBA_BLUE]);
        }
    }
}

struct Extent {
    int width = 0;
    int height = 0;
};

// The sides of the box around the dark pixels of a picture file.
Extent dark_extent(const fs::path& file) {
    int left = INT32_MAX, right = -1, top = INT32_MAX, bottom = -1;
    each_pixel(file, [&](int x, int y, int red, int green, int blue) {
        if (red + green + blue >= 3 * 128) return;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    });
    return right < 0 ? Extent{} : Extent{right - left + 1, bottom - top + 1};
}

bool near(Colour shown, Colour expected, int tolerance) {
    return std::abs(shown.red - expected.red) <= tolerance && std::abs(shown.green - expected.green) <= tolerance &&
           std::abs(shown.blue - expected.blue) <= tolerance;
}

// Every fit into JPEG and PNG writes the box's sides; a crop and a pad keep
// the circle round (864 and 576 pixels across, 800 times 1.08 and 0.72), a
// stretch makes it an ellipse.
TEST_F(BoxFitProgram, EachFitWritesTheBoxAndOnlyAStretchDistorts) {
    draw_circle("PNG24:circle.png");
    struct Case {
        const char* fit;
        Extent circle;
    };
    for (const char* format : {"jpg", "png"}) {
        for (const Case& c : {Case{"Stretch", {576, 864}}, Case{"Crop", {864, 864}}, Case{"Pad", {576, 576}}}) {
            SCOPED_TRACE(std::string(c.fit) + " into " + format);
            set("ImageType", format);
            set("Fit", c.fit);
            const ProgramRun result = run({"-x", "circle.png"});
            ASSERT_EQ(result.exit_status, 0) << result.errors;
            const fs::path written = pics / "box" / (std::string("circle.") + format);
            EXPECT_EQ(size_of(written), std::pair(1080, 1080));
            const Extent circle = dark_extent(written);
            EXPECT_NEAR(circle.width, c.circle.width, 2);
            EXPECT_NEAR(circle.height, c.circle.height, 2);
            if (std::string(c.fit) != "Stretch") {
                EXPECT_LE(std::abs(circle.width - circle.height), 1);
            }
            fs::remove(written);
        }
    }
}

// The margins of a pad take the background: a colour, or no colour at all
// where the format holds alpha; white by default and in a JPEG. A picture in
// 16-bit grey takes colour margins too.
TEST_F(BoxFitProgram, APadFillsTheMarginsWithTheBackground) {
    draw_circle("PNG24:circle.png");
    draw_circle("grey.png");
    set("Fit", "Pad");
    struct Case {
        const char* background;
        const char* format;
        Colour corner;
        int alpha;
        const char* input = "circle";
    };
    const Colour white{255, 255, 255};
    const Colour red{255, 0, 0};
    for (const Case& c :
         {Case{"", "png", white, 255}, Case{"#ff0000", "png", red, 255}, Case{"transparent", "png", {}, 0},
          Case{"", "jpg", white, 255}, Case{"#FF0000", "jpg", red, 255}, Case{"transparent", "jpg", white, 255},
          Case{"#ff0000", "png", red, 255, "grey"}, Case{"transparent", "png", {}, 0, "grey"}}) {
        SCOPED_TRACE(std::string(c.background) + " into " + c.format + " from " + c.input);
        set("ImageType", c.format);
        set("Background", c.background);
        ASSERT_EQ(run({"-x", std::string(c.input) + ".png"}).exit_status, 0);
        const fs::path written = pics / "box" / (std::string(c.input) + "." + c.format);
        EXPECT_EQ(size_of(written), std::pair(1080, 1080));
        for (const auto& [x, y] : {std::pair(0, 0), std::pair(1079, 1079), std::pair(540, 100)}) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            EXPECT_EQ(shown_alpha(written, 0, x, y), c.alpha);
            if (c.alpha != 0) {
                EXPECT_TRUE(near(shown_colour(written, 0, x, y).value_or(Colour{1, 2, 3}), c.corner, 3));
            }
        }
        // The picture itself stays opaque: white outside the circle, black in it.
        EXPECT_EQ(shown_alpha(written, 0, 540, 200), 255);
        EXPECT_TRUE(near(shown_colour(written, 0, 540, 200).value_or(Colour{}), white, 3));
        EXPECT_TRUE(near(shown_colour(written, 0, 540, 540).value_or(white), {0, 0, 0}, 3));
        fs::remove(written);
    }
}

// A flat picture with a detailed patch near its right edge: a crop by
// attention keeps the patch, one in the centre loses it.
TEST_F(BoxFitProgram, ACropByAttentionKeepsTheDetailedPart) {
    draw({"-size", "1500x1000", "xc:gray50", "(", "-size", "200x200", "pattern:checkerboard", "-auto-level", ")",
          "-geometry", "+1260+400", "-composite", "patch.png"});
    set("Width", "500");
    set("Height", "500");
    set("Fit", "Crop");
    // Pixels far from the flat grey are the patch's: 100 x 100 once scaled to a half.
    const auto patch_pixels = [&] {
        int count = 0;
        each_pixel(pics / "box" / "patch.png", [&](int, int, int red, int green, int blue) {
            if (!near(Colour{static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                             static_cast<std::uint8_t>(blue)},
                      {128, 128, 128}, 24)) {
                ++count;
            }
        });
        return count;
    };
    for (const char* gravity : {"", "Centre", "Center"}) {
        SCOPED_TRACE(gravity);
        set("Gravity", gravity);
        ASSERT_EQ(run({"-x", "patch.png"}).exit_status, 0);
        EXPECT_EQ(size_of(pics / "box" / "patch.png"), std::pair(500, 500));
        EXPECT_EQ(patch_pixels(), 0);
        fs::remove(pics / "box" / "patch.png");
    }
    set("Gravity", " attention ");
    ASSERT_EQ(run({"-x", "patch.png"}).exit_status, 0);
    EXPECT_EQ(size_of(pics / "box" / "patch.png"), std::pair(500, 500));
    EXPECT_GT(patch_pixels(), 6000);
}

// A fit the program does not know is a stretch, byte for byte.
TEST_F(BoxFitProgram, AnUnknownFitIsAStretch) {
    draw_circle("PNG24:circle.png");
    ASSERT_EQ(run({"-x", "circle.png"}).exit_status, 0);
    const std::string stretched = read_file(pics / "box" / "circle.png");
    ASSERT_FALSE(stretched.empty());
    for (const char* fit : {"Squash", "Stretch"}) {
        SCOPED_TRACE(fit);
        set("Fit", fit);
        fs::remove(pics / "box" / "circle.png");
        ASSERT_EQ(run({"-x", "circle.png"}).exit_status, 0);
        EXPECT_EQ(read_file(pics / "box" / "circle.png"), stretched);
    }
}

// The box holds the picture as it is seen: a photo stored on its side and
// turned upright by its orientation is padded left and right.
TEST_F(BoxFitProgram, TheBoxHoldsThePictureUpright) {
    draw({"-size", "1500x1000", "xc:white", "side.jpg"});
    const ProgramRun tagged =
        testing::run_program("/usr/bin/exiftool", {"-q", "-overwrite_original", "-Orientation#=6", "side.jpg"}, pics);
    ASSERT_EQ(tagged.exit_status, 0) << tagged.errors;
    set("Width", "600");
    set("Height", "600");
    set("Fit", "Pad");
    set("Background", "#0000ff");
    ASSERT_EQ(run({"-x", "side.jpg"}).exit_status, 0);
    const fs::path written = pics / "box" / "side.png";
    EXPECT_EQ(size_of(written), std::pair(600, 600));
    // Upright it is 1000 x 1500: 400 x 600 in the box, 100 pixels of margin each side.
    EXPECT_TRUE(near(shown_colour(written, 0, 50, 300).value_or(Colour{}), {0, 0, 255}, 3));
    EXPECT_TRUE(near(shown_colour(written, 0, 550, 300).value_or(Colour{}), {0, 0, 255}, 3));
    EXPECT_TRUE(near(shown_colour(written, 0, 300, 20).value_or(Colour{}), {255, 255, 255}, 3));
    EXPECT_TRUE(near(shown_colour(written, 0, 300, 580).value_or(Colour{}), {255, 255, 255}, 3));
}

// The dry run says the box's sides, also for a small picture padded without
// being enlarged, which the run then writes so.
TEST_F(BoxFitProgram, TheDryRunSaysTheBoxSides) {
    draw({"-size", "300x200", "xc:white", "small.png"});
    set("Fit", "Pad");
    set("Enlarge", "No");
    set("Background", "#ff0000");
    const ProgramRun dry = run({"-x", "--dry-run", "small.png"});
    EXPECT_EQ(dry.exit_status, 0);
    EXPECT_EQ(dry.output, "would write " + (pics / "box" / "small.png").string() +
                              " (1080\xC3\x97"
                              "1080)\n");
    const ProgramRun result = run({"-x", "small.png"});
    ASSERT_EQ(result.exit_status, 0) << result.errors;
    const fs::path written = pics / "box" / "small.png";
    EXPECT_EQ(size_of(written), std::pair(1080, 1080));
    // Not enlarged: 300 x 200 in the middle, red around it.
    EXPECT_EQ(shown_colour(written, 0, 540, 540), (Colour{255, 255, 255}));
    EXPECT_EQ(shown_colour(written, 0, 540 - 155, 540), (Colour{255, 0, 0}));
    EXPECT_EQ(shown_colour(written, 0, 540 - 145, 540), (Colour{255, 255, 255}));
    EXPECT_EQ(shown_colour(written, 0, 540, 540 - 105), (Colour{255, 0, 0}));
}

// Each frame of an animation, a GIF's and a WebP's, is padded alike.
TEST_F(BoxFitProgram, EveryFrameOfAnAnimationIsPadded) {
    const std::vector<testing::FrameLook> frames{{60, 40, {0, 255, 0}, 200}, {60, 40, {0, 0, 255}, 300}};
    testing::write_frames(pics / "anim.gif", frames, 60, 40);
    testing::write_file(pics / "anim.webp",
                        testing::webp_animation(60, 40, {{{0, 255, 0}, 200}, {{0, 0, 255}, 300}}, 0, true));
    set("Width", "30");
    set("Height", "30");
    set("ImageType", "Same Format");
    set("Fit", "Pad");
    set("Background", "#ff00ff");
    ASSERT_EQ(run({"-x", "anim.gif", "anim.webp"}).exit_status, 0);
    const std::vector<testing::FrameInfo> gif = testing::read_frames(pics / "box" / "anim.gif");
    ASSERT_EQ(gif.size(), 2u);
    for (int index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(gif[index].width, 30);
        EXPECT_EQ(gif[index].height, 30);
        // 30 x 20 in the middle: rows 0 to 4 and 25 to 29 are the margins.
        const Colour shown = index == 0 ? Colour{0, 255, 0} : Colour{0, 0, 255};
        EXPECT_TRUE(near(shown_colour(pics / "box" / "anim.gif", index, 15, 1).value_or(Colour{}), {255, 0, 255}, 8));
        EXPECT_TRUE(near(shown_colour(pics / "box" / "anim.gif", index, 15, 28).value_or(Colour{}), {255, 0, 255}, 8));
        EXPECT_TRUE(near(shown_colour(pics / "box" / "anim.gif", index, 15, 15).value_or(Colour{}), shown, 8));
    }
    const testing::ShownWebp webp = testing::shown_webp(read_file(pics / "box" / "anim.webp"));
    EXPECT_EQ(webp.width, 30);
    EXPECT_EQ(webp.height, 30);
    ASSERT_EQ(webp.frames.size(), 2u);
    ASSERT_EQ(webp.corners.size(), 2u);
    for (int index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(near(webp.frames[index].colour, index == 0 ? Colour{0, 255, 0} : Colour{0, 0, 255}, 8));
        EXPECT_TRUE(near(webp.corners[index], {255, 0, 255}, 8));
    }
}

}  // namespace
}  // namespace scalora
