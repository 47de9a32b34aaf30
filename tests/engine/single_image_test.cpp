/*
 * Runs single pictures through a whole resize and checks the file written, the messages shown and
 * the run's own counts. Each test starts with one 1600 by 1200 JPEG in a temporary folder, sets
 * the fields of core.new_size, then calls resize_image on a run from new_run. The profile must be
 * filled in before that call. What a run did is read afterwards through run, and what the user
 * would have seen through frontend. Results are judged by reading the files back, so names,
 * formats and sides are checked on disk.
 */
#include "engine_fixture.h"
#include "engine_images.h"

#include "support/temp_folder.h"

#include <unistd.h>

namespace scalora {
namespace {

using testing::not_a_picture;
using testing::read_file;
using testing::read_image_info;
using testing::write_file;
using testing::write_gradient;

// Writes the first half of a file's new content, then fails, as a full disk would.
class FailingSink final : public ContentSink {
public:
    // Counts the attempts, so a test can tell that the run went through this sink and did not try
    // a second time.
    int calls = 0;
    bool write_all(int fd, std::string_view data) override {
        ++calls;
        const std::string_view half = data.substr(0, data.size() / 2);
        // The count written is ignored on purpose: the call reports failure in any case, and the
        // bytes are there only to leave a partial file behind. For 1001 bytes of content, 500 are
        // offered to the descriptor.
        [[maybe_unused]] const ssize_t written = ::write(fd, half.data(), half.size());
        return false;
    }
};

class ResizeImage : public testing::EngineTest {
protected:
    // The sides are 4:3 and divide evenly, so the expected results need no rounding: 25 percent
    // gives 400 by 300, and a longest side of 100 gives 100 by 75.
    void SetUp() override {
        std::filesystem::create_directory(temp / "pics");
        write_gradient(temp / "pics/beach.jpg", 1600, 1200);
    }

    void use_thumbnails() {  // the default Thumbnails size
        // Only the longer side is limited; the other follows the picture's proportions, 1200 * 100
        // / 1600 = 75.
        core.new_size.MaxSize = 100;
        core.new_size.MultiStep = true;
        core.new_size.extension = "jpg";
        // Folder and suffix together decide the output's path: pics/beach.jpg becomes
        // pics/thumbs/beachabc.jpg. Tests that put an older file in the way rely on exactly this
        // name.
        core.new_size.SubFolder = "thumbs";
        core.new_size.suffix = "abc";
    }

    // With no subfolder, prefix, suffix or Location set, the output path is the input's own path.
    // A test that must keep its input sets Location as well.
    void use_same_format_in_place(std::int16_t percentage) {
        core.new_size.percentage = percentage;
        core.new_size.extension = std::string(same_format);
    }
};

TEST_F(ResizeImage, TheThumbnailOfTheWorkedExample) {
    use_thumbnails();
    core.in_batch = true;
    EXPECT_TRUE(new_run().resize_image(path("pics/beach.jpg")));
    EXPECT_TRUE(frontend.messages.empty());
    EXPECT_EQ(run->output_folder(), path("pics/thumbs"));
    EXPECT_EQ(run->current_image(), path("pics/beach.jpg"));
    const auto info = read_image_info(temp / "pics/thumbs/beachabc.jpg");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->format, format_code::jpeg);
    EXPECT_EQ(info->width, 100);
    EXPECT_EQ(info->height, 75);
    EXPECT_EQ(listing("pics/thumbs"), std::vector<std::string>{"beachabc.jpg"});
}

TEST_F(ResizeImage, EachOutputFormatGetsItsNameAndContent) {
    struct Case {
        std::string word;
        std::int16_t code;
    };
    // The word is both the setting and the ending of the output file, while the code is what the
    // content must turn out to be: "jpg" has to give a file read back as format_code::jpeg.
    const Case cases[] = {{"bmp", format_code::bmp}, {"ico", format_code::ico},   {"jpg", format_code::jpeg},
                          {"png", format_code::png}, {"tiff", format_code::tiff}, {"gif", format_code::gif}};
    // With both sides given, the picture is fitted to exactly 32 by 32 and its 4:3 shape is not
    // kept. The square also suits the icon case, since an icon of 32 by 24 is refused.
    core.new_size.Width = 32;
    core.new_size.Height = 32;
    core.new_size.SubFolder = "web_small";
    core.new_size.Prefix = "s_";
    for (const Case& c : cases) {
        core.new_size.extension = c.word;
        EXPECT_TRUE(new_run().resize_image(path("pics/beach.jpg"))) << c.word;
        const auto info = read_image_info(temp / ("pics/web_small/s_beach." + c.word));
        ASSERT_TRUE(info) << c.word;
        EXPECT_EQ(info->format, c.code) << c.word;
        EXPECT_EQ(info->width, 32) << c.word;
        EXPECT_EQ(info->height, 32) << c.word;
    }
    EXPECT_TRUE(frontend.messages.empty());
}

TEST_F(ResizeImage, SameFormatKeepsTheInputsEndingAndFormat) {
    write_gradient(temp / "pics/x.JPEG", 80, 60);
    write_gradient(temp / "pics/scan.tiff", 80, 60);
    use_same_format_in_place(50);
    core.new_size.Location = path("out");

    // One run takes both pictures, so the format found for the first must not carry over to the
    // second. Were the profile's extension overwritten with the JPEG's, scan.tiff would come out
    // wrong.
    ResizeRun& run = new_run();
    EXPECT_TRUE(run.resize_image(path("pics/x.JPEG")));
    EXPECT_TRUE(run.resize_image(path("pics/scan.tiff")));
    EXPECT_EQ(core.new_size.extension, same_format);  // the shared profile is left as it was

    EXPECT_EQ(listing("out"), (std::vector<std::string>{"scan.tiff", "x.JPEG"}));
    EXPECT_EQ(read_image_info(temp / "out/x.JPEG").value().format, format_code::jpeg);
    EXPECT_EQ(read_image_info(temp / "out/scan.tiff").value().format, format_code::tiff);
    EXPECT_EQ(read_image_info(temp / "out/scan.tiff").value().width, 40);
}

// The other endings of JPEG and TIFF are taken as ".jpg" and ".tiff" are,
// and a picture is read by its content when its name says another format;
// under "Same Format" the output is of the format its name says.
TEST_F(ResizeImage, OtherEndingsAndContentOfAnotherFormatAreRead) {
    // Three things are kept apart here: the ending in the name, the format of the bytes inside and
    // the format expected out. For jpeg-inside.png, JPEG bytes are read and a PNG is written.
    struct Case {
        std::string name;
        std::string written_as;  // the ending write_gradient makes the content by
        std::int16_t output_format;
    };
    const Case cases[] = {
        {"scan.tif", "tiff", format_code::tiff},      {"cam.JPE", "jpg", format_code::jpeg},
        {"web.jfif", "jpg", format_code::jpeg},       {"jpeg-inside.png", "jpg", format_code::png},
        {"png-inside.jpg", "png", format_code::jpeg}, {"bmp-inside.gif", "bmp", format_code::gif},
        {"gif-inside.tif", "gif", format_code::tiff},
    };
    use_same_format_in_place(50);
    core.new_size.Location = path("out");
    for (const Case& c : cases) {
        // write_gradient picks the format by the ending, so the picture is made under a matching
        // name first and then renamed to the one under test.
        write_gradient(temp / ("pics/made." + c.written_as), 80, 60);
        std::filesystem::rename(temp / ("pics/made." + c.written_as), temp / "pics" / c.name);
        EXPECT_TRUE(new_run().resize_image(path("pics/" + c.name))) << c.name;
        const auto info = read_image_info(temp / "out" / c.name);
        ASSERT_TRUE(info) << c.name;
        EXPECT_EQ(info->format, c.output_format) << c.name;
        EXPECT_EQ(info->width, 40) << c.name;
    }
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(frontend.messages.empty()) << frontend.messages.front();
}

TEST_F(ResizeImage, AFormatWordThatNamesNoFormatKeepsTheInputs) {
    write_gradient(temp / "pics/a.bmp", 80, 60);
    core.new_size.percentage = 50;
    // The prefix gives the output a name of its own, s_a.bmp, so the input stays as it is for the
    // next word.
    core.new_size.Prefix = "s_";
    // The words are matched exactly: "JPG" and "jpeg" are not taken for "jpg", and the output
    // stays a BMP.
    for (const char* word : {"", "JPG", "jpeg"}) {
        core.new_size.extension = word;
        EXPECT_TRUE(new_run().resize_image(path("pics/a.bmp"))) << word;
        EXPECT_EQ(read_image_info(temp / "pics/s_a.bmp").value().format, format_code::bmp) << word;
        // Each word has to start without an output, or the next run would meet an existing file
        // and the check could read the previous word's result.
        std::filesystem::remove(temp / "pics/s_a.bmp");
    }
    EXPECT_EQ(listing("pics"), (std::vector<std::string>{"a.bmp", "beach.jpg"}));
}

TEST_F(ResizeImage, ABareNameIsFoundInTheCurrentDirectory) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(temp / "pics");
    core.new_size.percentage = 10;
    core.new_size.extension = "png";
    core.new_size.SubFolder = "small";
    const bool handled = new_run().resize_image("beach.jpg");
    // The working directory belongs to the whole process, so it is put back before any check; a
    // failed ASSERT would otherwise return with later tests still inside this temporary folder.
    std::filesystem::current_path(previous);

    EXPECT_TRUE(handled);
    // The folder is compared in canonical form because the current directory is reported with its
    // symbolic links resolved, which the temporary path may contain.
    EXPECT_EQ(run->output_folder(), std::filesystem::canonical(temp / "pics").string() + "/small");
    const auto info = read_image_info(temp / "pics/small/beach.png");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 160);
    EXPECT_EQ(info->height, 120);
}

TEST_F(ResizeImage, ARejectedNameIsReportedBeforeAnyFolderIsMade) {
    write_gradient(temp / "pics/photo.tiff", 10, 10);
    // The bytes are a sound TIFF, so only the ending .tga can be the cause of the refusal.
    std::filesystem::copy_file(temp / "pics/photo.tiff", temp / "pics/photo.tga");
    use_thumbnails();
    EXPECT_FALSE(new_run().resize_image(path("pics/photo.tga")));
    EXPECT_EQ(frontend.messages, std::vector<std::string>{"Bad image file: photo.tga"});
    EXPECT_FALSE(std::filesystem::exists(temp / "pics/thumbs"));
}

TEST_F(ResizeImage, ImagesThatCannotBeResizedAreNamedAndNothingIsWritten) {
    write_file(temp / "pics/broken.png", "no picture");
    write_gradient(temp / "pics/wide.bmp", 20, 10);
    std::string bmp = read_file(temp / "pics/wide.bmp");
    // The width is a little-endian number at bytes 18 to 21, so byte 20 counts in units of 65536.
    // The header now claims 65556 columns while the pixel data is still that of a 20 by 10
    // picture.
    bmp[20] = 0x01;  // biWidth 20 + 65536
    write_file(temp / "pics/wide.bmp", bmp);
    write_gradient(temp / "pics/flat.png", 64, 48);

    struct Case {
        std::string file;
        std::int16_t max_size;
        std::string word;
        std::int16_t code;
        std::string message;
    };
    const Case cases[] = {
        {"pics/broken.png", 100, "png", format_code::png,
         path("pics/broken.png") + " not a valid image file" + not_a_picture},
        {"pics/missing.png", 100, "png", format_code::png,
         path("pics/missing.png") + " not a valid image file: No such file or directory"},
        {"pics/wide.bmp", 100, "png", format_code::png, path("pics/wide.bmp") + " is too large to resize"},
        {"pics/beach.jpg", 0, "png", format_code::png, "Resize parameters are bad!!"},
        {"pics/flat.png", 32, "ico", format_code::ico,
         "Could not save " + path("pics/out/flat.ico") +
             ": Unsupported icon size: width x height = 32 x 24"},  // not square
    };
    core.new_size.SubFolder = "out";
    // Each case must give exactly one message, so the list is emptied first. A maximum of 0 leaves
    // the size with no side at all, which is reported as bad parameters even though beach.jpg
    // itself is fine.
    for (const Case& c : cases) {
        frontend.messages.clear();
        core.new_size.MaxSize = c.max_size;
        core.new_size.extension = c.word;
        EXPECT_FALSE(new_run().resize_image(path(c.file))) << c.file;
        EXPECT_EQ(frontend.messages, std::vector<std::string>{c.message});
    }
    EXPECT_TRUE(listing("pics/out").empty());
}

TEST_F(ResizeImage, AMissingFolderIsReported) {
    // A usable size is set so that the missing folder is the only thing left to report.
    core.new_size.percentage = 50;
    EXPECT_FALSE(new_run().resize_image(path("gone/beach.jpg")));
    EXPECT_EQ(frontend.messages, std::vector<std::string>{"There is no folder named '" + path("gone") + "'"});
}

TEST_F(ResizeImage, TheCommandLineKeepsAnExistingOutputWithoutAWord) {
    use_thumbnails();
    std::filesystem::create_directory(temp / "pics/thumbs");
    write_file(temp / "pics/thumbs/beachabc.jpg", "older output");
    core.in_batch = true;
    // Keeping the older file counts as handled: the call returns true, and only the summary's kept
    // count shows that nothing was saved.
    EXPECT_TRUE(new_run().resize_image(path("pics/beach.jpg")));
    EXPECT_EQ(run->summary().kept, 1);
    EXPECT_EQ(run->summary().saved, 0);
    EXPECT_TRUE(frontend.messages.empty());
    EXPECT_TRUE(frontend.questions.empty());
    EXPECT_EQ(read_file(temp / "pics/thumbs/beachabc.jpg"), "older output");

    // What /FORCE and the height-by-width form ask for.
    EXPECT_TRUE(new_run({.replace_all = true}).resize_image(path("pics/beach.jpg")));
    EXPECT_EQ(read_image_info(temp / "pics/thumbs/beachabc.jpg").value().width, 100);
}

TEST_F(ResizeImage, TheWindowAsksBeforeReplacing) {
    struct Case {
        ReplaceAnswer answer;
        bool replaced;
        bool saved;
        bool replaced_all;
        bool stopped;
    };
    const Case cases[] = {
        {ReplaceAnswer::yes, true, true, false, false},
        {ReplaceAnswer::yes_to_all, true, true, true, false},
        {ReplaceAnswer::no, false, false, false, false},
        {ReplaceAnswer::stop, false, false, false, true},
    };
    use_thumbnails();
    std::filesystem::create_directory(temp / "pics/thumbs");
    const std::string output = path("pics/thumbs/beachabc.jpg");
    for (const Case& c : cases) {
        // The older output is written anew for each answer, since the "yes" cases replace it. Its
        // text is no picture, so any change in content shows that a replacement took place.
        write_file(output, "older output");
        frontend.questions.clear();
        frontend.answers = {c.answer};

        // "No" and "stop" also return true: the user's choice is not a failure. The summary tells
        // them apart, as both count one file kept but only "stop" sets stopped.
        EXPECT_TRUE(new_run().resize_image(path("pics/beach.jpg")));
        EXPECT_EQ(frontend.questions, std::vector<std::string>{output});
        EXPECT_EQ(read_file(output) != "older output", c.replaced);
        const RunSummary summary = run->summary();
        EXPECT_EQ(summary.saved, c.saved ? 1 : 0);
        EXPECT_EQ(summary.kept, c.saved ? 0 : 1);
        EXPECT_EQ(summary.replaced_all, c.replaced_all);
        EXPECT_EQ(summary.stopped, c.stopped);
    }
    // Once "Yes to all" is given, nothing more is asked in that run.
    ResizeRun& run = new_run();
    frontend.questions.clear();
    frontend.answers = {ReplaceAnswer::yes_to_all};
    write_gradient(temp / "pics/shore.jpg", 400, 300);
    write_file(temp / "pics/thumbs/shoreabc.jpg", "older output");
    EXPECT_TRUE(run.resize_image(path("pics/beach.jpg")));
    // The second output exists too, yet the list of questions still holds only the first. The
    // width of 100 read from shoreabc.jpg proves it was replaced rather than silently kept.
    EXPECT_TRUE(run.resize_image(path("pics/shore.jpg")));
    EXPECT_EQ(frontend.questions, std::vector<std::string>{output});
    EXPECT_EQ(read_image_info(path("pics/thumbs/shoreabc.jpg")).value().width, 100);
    EXPECT_TRUE(frontend.messages.empty());
}

TEST_F(ResizeImage, AnInputCanBeReplacedByItsResizedSelf) {
    use_same_format_in_place(25);
    // The output is the input itself, so it counts as an existing file and the window asks about
    // it by the input's path.
    frontend.answers = {ReplaceAnswer::yes};
    EXPECT_TRUE(new_run().resize_image(path("pics/beach.jpg")));
    EXPECT_EQ(frontend.questions, std::vector<std::string>{path("pics/beach.jpg")});
    const auto info = read_image_info(temp / "pics/beach.jpg");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 400);
    EXPECT_EQ(info->height, 300);
    EXPECT_EQ(listing("pics"), std::vector<std::string>{"beach.jpg"});  // no temporary file left
}

TEST_F(ResizeImage, AFailedSaveLeavesTheOldFileAsItWas) {
    use_same_format_in_place(25);
    const std::string original = read_file(temp / "pics/beach.jpg");
    FailingSink sink;
    // core keeps a pointer to this local object, so every run that writes must finish before the
    // test body ends.
    core.output_sink = &sink;

    EXPECT_FALSE(new_run({.replace_all = true}).resize_image(path("pics/beach.jpg")));
    EXPECT_EQ(sink.calls, 1);
    EXPECT_EQ(frontend.messages,
              std::vector<std::string>{"Could not save " + path("pics/beach.jpg") + ": the file could not be written"});
    // Half of the new content was written before the failure, so the original can only be
    // unchanged byte for byte if those bytes went to another file. The listing then shows that
    // this file was removed too.
    EXPECT_EQ(read_file(temp / "pics/beach.jpg"), original);
    EXPECT_EQ(listing("pics"), std::vector<std::string>{"beach.jpg"});
}

TEST_F(ResizeImage, AFailedSaveOfANewFileLeavesNothing) {
    use_thumbnails();
    FailingSink sink;
    core.output_sink = &sink;
    EXPECT_FALSE(new_run().resize_image(path("pics/beach.jpg")));
    EXPECT_EQ(frontend.messages, std::vector<std::string>{"Could not save " + path("pics/thumbs/beachabc.jpg") +
                                                          ": the file could not be written"});
    // Here there is no older file to fall back on: neither a half-written beachabc.jpg nor a
    // temporary file may remain in the output folder.
    EXPECT_TRUE(listing("pics/thumbs").empty());
}

}  // namespace
}  // namespace scalora
