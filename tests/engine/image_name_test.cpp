/*
 * Checks the rules for image file names: which endings are accepted, how names are ordered, and
 * how paths are taken apart and put together again. The name check returns a format code and also
 * writes the part before the ending into a string of the caller's, while its last argument decides
 * whether a rejected name is reported to the frontend. The path tests compare plain texts and need
 * no image files.
 */
#include "engine/run/image_name.h"

#include "engine_fixture.h"

namespace scalora {
namespace {

using ImageNames = testing::EngineTest;

TEST_F(ImageNames, AcceptedEndingsAndTheirFronts) {
    struct Case {
        std::string name;
        std::int16_t code;
        std::string front;
    };
    const Case cases[] = {
        {"a.jpg", format_code::jpeg, "a"},
        {"Beach.JPG", format_code::jpeg, "Beach"},
        {"x.JPEG", format_code::jpeg, "x"},
        {"a.jpeg", format_code::jpeg, "a"},
        {"b.gif", format_code::gif, "b"},
        {"IMG.Png", format_code::png, "IMG"},
        {"c.ico", format_code::ico, "c"},
        {"d.bmp", format_code::bmp, "d"},
        {"photo.tiff", format_code::tiff, "photo"},
        {"scan.tif", format_code::tiff, "scan"},
        {"Scan.TIF", format_code::tiff, "Scan"},
        {"a.jpe", format_code::jpeg, "a"},
        {"b.JFIF", format_code::jpeg, "b"},
        {"DSC01.HIF", format_code::heif, "DSC01"},
        {"my pic.v2.png", format_code::png, "my pic.v2"},
        {"w.webp", format_code::webp, "w"},
        {"Banner.WebP", format_code::webp, "Banner"},
        {"IMG_0001.HEIC", format_code::heif, "IMG_0001"},
        {"a.heif", format_code::heif, "a"},
        {"b.HEIF", format_code::heif, "b"},
        {"Clip.Avif", format_code::avif, "Clip"},
    };
    for (const Case& c : cases) {
        // The starting text makes it visible whether the check wrote to front at all, which an
        // empty string would not show.
        std::string front = "unchanged";
        EXPECT_EQ(core.chk_imagefile(c.name, front, true), c.code) << c.name;
        EXPECT_EQ(front, c.front) << c.name;
    }
    // Reporting was switched on for every call above, so this shows that an accepted name produces
    // no message.
    EXPECT_TRUE(frontend.messages.empty());
}

TEST_F(ImageNames, RejectedNamesAreReportedOnlyWhenAsked) {
    struct Case {
        std::string name;
        std::string front;  // written once the name has 5 characters, last for the 5-character endings
    };
    // The front is cut 4 characters from the end, then 5 from the end if the name is longer than
    // 5. So photo.tifx first gives "photo." and then "photo", while .webp stops after the first
    // cut with ".". A caller may use front only when the code is not none.
    const Case cases[] = {
        {"photo.tifx", "photo"},
        {"photo.jfi", "phot"},
        {"photo.heics", "photo."},  // an image sequence, not a photograph
        {".webp", "."},             // nothing in front of the ending
        {"notes.txt", "note"},
        {".jpeg", "."},  // 5 characters: too short for the 5-character endings
        {"ajpeg", "a"},
        {".jpg", "unchanged"},  // shorter than 5 characters
        {"", "unchanged"},
    };
    for (const Case& c : cases) {
        std::string front = "unchanged";
        EXPECT_EQ(core.chk_imagefile(c.name, front, false), format_code::none) << c.name;
        EXPECT_EQ(front, c.front) << c.name;
    }
    EXPECT_TRUE(frontend.messages.empty());

    std::string front;
    EXPECT_EQ(core.chk_imagefile("photo.psd", front, true), format_code::none);
    EXPECT_EQ(frontend.messages, std::vector<std::string>{"Bad image file: photo.psd"});
}

// Names equal but for case still need a fixed order, as std::sort may otherwise leave them in any
// order; there, capitals come first. The underscore sorts before the letters, which fits a
// comparison in lower case: its code lies after Z but before a.
TEST(NameOrder, IgnoresCaseFirst) {
    std::vector<std::string> names{"b.png", "B.png", "a.JPG", "A.jpg", "_x.gif", "a.jpg", "C.bmp"};
    std::sort(names.begin(), names.end(), name_comes_before);
    EXPECT_EQ(names, (std::vector<std::string>{"_x.gif", "A.jpg", "a.JPG", "a.jpg", "B.png", "b.png", "C.bmp"}));
}

TEST(ImagePaths, SplitAtTheLastSlash) {
    struct Case {
        std::string path;
        std::string folder;
        std::string name;
    };
    // Only the one slash at the split is dropped, so pics//a.jpg leaves "pics/". A file directly
    // under the root keeps "/" as its folder, because an empty text would lose the root.
    const Case cases[] = {
        {"shots/img.png", "shots", "img.png"},
        {"/home/me/pics/Beach.jpg", "/home/me/pics", "Beach.jpg"},
        {"/top.jpg", "/", "top.jpg"},
        {"pics//a.jpg", "pics/", "a.jpg"},
    };
    for (const Case& c : cases) {
        const SplitPath split = split_image_path(c.path);
        EXPECT_EQ(split.folder, c.folder) << c.path;
        EXPECT_EQ(split.name, c.name) << c.path;
    }
}

TEST(ImagePaths, ABareNameLiesInTheCurrentDirectory) {
    const std::string current = std::filesystem::current_path().string();
    EXPECT_EQ(split_image_path("img.png").folder, current);
    // A backslash is an ordinary character of a name here.
    const SplitPath split = split_image_path("pics\\x.jpg");
    EXPECT_EQ(split.folder, current);
    EXPECT_EQ(split.name, "pics\\x.jpg");
}

// The ending comes back without its dot and in the input's own case.
TEST(ImagePaths, SameFormatKeepsTheInputsEnding) {
    EXPECT_EQ(same_format_extension("photo.JPG"), "JPG");
    EXPECT_EQ(same_format_extension("scan.tiff"), "tiff");
    EXPECT_EQ(same_format_extension("x.JPEG"), "JPEG");
    EXPECT_EQ(same_format_extension("/pics/a.png"), "png");
}

TEST(ImagePaths, OutputPathJoinsFolderPrefixFrontSuffixAndEnding) {
    EXPECT_EQ(output_file_path("/pics/web_small", "s_", "Beach", "", "png"), "/pics/web_small/s_Beach.png");
    EXPECT_EQ(output_file_path("/pics/thumbs", "", "beach", "abc", "jpg"), "/pics/thumbs/beachabc.jpg");
    // The root already ends in a slash, so none is added.
    EXPECT_EQ(output_file_path("/", "", "top", "", "gif"), "/top.gif");
    EXPECT_EQ(output_file_path("out/", "", "a", "", "bmp"), "out//a.bmp");  // folder texts are used as they are
}

}  // namespace
}  // namespace scalora
