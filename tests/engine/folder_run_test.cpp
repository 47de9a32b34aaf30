/*
 * Generated pictures are resized a folder at a time, and the tests compare the files on disk, the
 * run's summary and the calls noted by the recording front end. A test first sets the profile and
 * batch mode in the core, then calls new_run, which replaces the fixture's previous run, and then
 * starts the folder. Results come back from a pool of worker processes, and some tests break one
 * result on its way, either through the pool's hooks or through a runner placed between core and
 * pool. Front end messages pile up over several runs, so tests that start more than one clear them
 * in between.
 */
#include "engine_fixture.h"
#include "engine_images.h"

#include "support/temp_folder.h"

#include <functional>
#include <new>

namespace scalora {
namespace {

using testing::not_a_picture;
using testing::Progress;
using testing::read_file;
using testing::read_image_info;
using testing::write_file;
using testing::write_gradient;

class ResizeFolder : public testing::EngineTest {
protected:
    // MaxSize bounds the longer side, so the usual 40x30 picture comes out as 20x15. The folder
    // pics/small is not made here, since making it is the run's work.
    void SetUp() override {
        std::filesystem::create_directory(temp / "pics");
        core.new_size.MaxSize = 20;
        core.new_size.extension = "png";
        core.new_size.SubFolder = "small";
    }

    // a.jpg, B.gif, b_notes.txt and c.png, written in another order than they are visited;
    // the text file sits between two images.
    void write_mixed_folder() {
        write_gradient(temp / "pics/c.png", 40, 30);
        write_file(temp / "pics/b_notes.txt", "not an image");
        write_gradient(temp / "pics/B.gif", 40, 30);
        write_gradient(temp / "pics/a.jpg", 40, 30);
    }
};

TEST_F(ResizeFolder, VisitsTheFilesInNameOrderAndCountsOnlyImages) {
    write_mixed_folder();
    write_gradient(temp / "pics/A.jpg", 40, 30);  // differs from a.jpg only in case
    EXPECT_TRUE(new_run().resize_folder(path("pics"), 4));

    EXPECT_EQ(frontend.runs_started, 1);
    // Each entry holds the name, the number of images before it and the total. The order ignores
    // case, and capitals come first only between names that are otherwise equal, so A.jpg precedes
    // a.jpg and both precede B.gif. b_notes.txt takes no place in the count.
    EXPECT_EQ(frontend.progress,
              (std::vector<Progress>{{"A.jpg", 0, 4}, {"a.jpg", 1, 4}, {"B.gif", 2, 4}, {"c.png", 3, 4}}));
    EXPECT_EQ(frontend.event_rounds, 4);
    EXPECT_TRUE(frontend.messages.empty());
    // listing() sorts by byte value, so here all capitals come first, unlike in the visiting order
    // above.
    EXPECT_EQ(listing("pics/small"), (std::vector<std::string>{"A.png", "B.png", "a.png", "c.png"}));
    const auto info = read_image_info(temp / "pics/small/B.png");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->format, format_code::png);
    EXPECT_EQ(info->width, 20);
    EXPECT_EQ(info->height, 15);
    EXPECT_EQ(run->current_image(), "c.png");  // the last file visited
}

TEST_F(ResizeFolder, TheTotalNeverFallsBelowTheImagesFound) {
    write_mixed_folder();
    // The 1 is the caller's guess at the total. Three images are found, so the front end is told 3
    // from the first image on.
    EXPECT_TRUE(new_run().resize_folder(path("pics"), 1));
    EXPECT_EQ(frontend.progress, (std::vector<Progress>{{"a.jpg", 0, 3}, {"B.gif", 1, 3}, {"c.png", 2, 3}}));
}

TEST_F(ResizeFolder, TheCommandLineHandlesNoEventsAndLeavesProgressToItsFrontEnd) {
    write_mixed_folder();
    core.in_batch = true;
    // The slash at the end must not change which files are found or where the outputs go.
    EXPECT_TRUE(new_run().resize_folder(path("pics") + "/", 1));
    EXPECT_EQ(frontend.runs_started, 0);
    // The console's front end decides whether it shows these (only on a terminal).
    EXPECT_EQ(frontend.progress, (std::vector<Progress>{{"a.jpg", 0, 3}, {"B.gif", 1, 3}, {"c.png", 2, 3}}));
    EXPECT_EQ(frontend.event_rounds, 0);
    EXPECT_EQ(listing("pics/small"), (std::vector<std::string>{"B.png", "a.png", "c.png"}));
}

TEST_F(ResizeFolder, CollectingNamesFirstCountsTheImages) {
    write_mixed_folder();
    // With no subfolder the outputs go into pics itself, and the prefix keeps s_a.png apart from
    // its input. Names are collected before anything is written, so the new files are not taken as
    // inputs, and the count of 3 replaces the 99 passed in.
    core.new_size.SubFolder.clear();
    core.new_size.Prefix = "s_";
    EXPECT_TRUE(new_run({.collect_images_first = true}).resize_folder(path("pics"), 99));
    EXPECT_EQ(frontend.progress, (std::vector<Progress>{{"a.jpg", 0, 3}, {"B.gif", 1, 3}, {"c.png", 2, 3}}));
    // The outputs land beside the inputs and are not resized again.
    EXPECT_EQ(listing("pics"),
              (std::vector<std::string>{"B.gif", "a.jpg", "b_notes.txt", "c.png", "s_B.png", "s_a.png", "s_c.png"}));
}

TEST_F(ResizeFolder, CancelStopsBeforeTheNextImageIsRead) {
    write_mixed_folder();
    // This reference hides the fixture's optional of the same name and points at the run inside
    // it, so it holds only until the next new_run.
    ResizeRun& run = new_run();
    frontend.on_process_events = [&] {
        // Two progress entries mean a.jpg is done and B.gif has just been announced. A stop at
        // that moment leaves B.gif without an output, hence one saved image below.
        if (frontend.progress.size() == 2) run.request_stop();  // Cancel clicked while B.gif is shown
    };
    run.request_stop();  // left over from before: a folder starts afresh
    // A cancelled run still returns true, so callers learn of the stop from the summary and not
    // from the result.
    EXPECT_TRUE(run.resize_folder(path("pics"), 3));
    EXPECT_TRUE(run.summary().stopped);
    EXPECT_EQ(run.summary().saved, 1);
    EXPECT_EQ(frontend.progress.size(), 2u);
    EXPECT_EQ(listing("pics/small"), std::vector<std::string>{"a.png"});
    EXPECT_EQ(frontend.messages, std::vector<std::string>{"Resizing canceled!\n 1 images resized."});
}

TEST_F(ResizeFolder, StopInTheQuestionEndsTheRun) {
    write_mixed_folder();
    std::filesystem::create_directory(temp / "pics/small");
    for (const char* name : {"a.png", "B.png", "c.png"}) write_file(temp / "pics/small" / name, "older");
    // The first answer keeps a.png and lets the run go on to B.gif, and the second ends it there.
    // c.png is therefore never announced, and no image counts as resized.
    frontend.answers = {ReplaceAnswer::no, ReplaceAnswer::stop};
    EXPECT_TRUE(new_run().resize_folder(path("pics"), 3));
    EXPECT_EQ(frontend.questions, (std::vector<std::string>{path("pics/small/a.png"), path("pics/small/B.png")}));
    for (const char* name : {"a.png", "B.png", "c.png"}) EXPECT_EQ(read_file(temp / "pics/small" / name), "older");
    EXPECT_EQ(frontend.progress.size(), 2u);
    EXPECT_EQ(frontend.messages, std::vector<std::string>{"Resizing canceled!\n 0 images resized."});
}

TEST_F(ResizeFolder, YesToAllReplacesTheRestWithoutAsking) {
    write_mixed_folder();
    std::filesystem::create_directory(temp / "pics/small");
    for (const char* name : {"a.png", "B.png", "c.png"}) write_file(temp / "pics/small" / name, "older");
    // One answer is enough for three existing outputs: it settles a.png and is remembered for
    // B.png and c.png.
    frontend.answers = {ReplaceAnswer::yes_to_all};
    EXPECT_TRUE(new_run().resize_folder(path("pics"), 3));
    EXPECT_EQ(frontend.questions, std::vector<std::string>{path("pics/small/a.png")});
    for (const char* name : {"a.png", "B.png", "c.png"}) {
        // The old content was plain text, so a readable picture 20 wide shows that the file was
        // really replaced.
        const auto info = read_image_info(temp / "pics/small" / name);
        ASSERT_TRUE(info) << name;
        EXPECT_EQ(info->width, 20);
    }
    EXPECT_TRUE(frontend.messages.empty());
}

TEST_F(ResizeFolder, TheCommandLineSkipsExistingOutputsAndGoesOn) {
    write_mixed_folder();
    std::filesystem::create_directory(temp / "pics/small");
    write_file(temp / "pics/small/B.png", "older");
    core.in_batch = true;
    // In batch mode an existing output is neither asked about nor replaced, and skipping it does
    // not count as a failure, so the run returns true.
    EXPECT_TRUE(new_run().resize_folder(path("pics"), 3));
    EXPECT_TRUE(frontend.questions.empty());
    EXPECT_TRUE(frontend.messages.empty());
    EXPECT_EQ(read_file(temp / "pics/small/B.png"), "older");
    EXPECT_EQ(read_image_info(temp / "pics/small/c.png").value().width, 20);
}

TEST_F(ResizeFolder, AFileThatCannotBeReadIsReportedAndTheRunGoesOn) {
    write_mixed_folder();
    write_file(temp / "pics/b.bmp", "no picture");
    core.in_batch = true;
    // One unreadable file makes the whole folder return false although the other three are saved.
    // The expected path also shows that the slash given here is not doubled in the message.
    EXPECT_FALSE(new_run().resize_folder(path("pics") + "/", 4));
    EXPECT_EQ(frontend.messages,
              std::vector<std::string>{path("pics/b.bmp") + "  -  Not a valid image file" + not_a_picture + "."});
    EXPECT_EQ(listing("pics/small"), (std::vector<std::string>{"B.png", "a.png", "c.png"}));
}

TEST_F(ResizeFolder, FolderRunsSaveJpegsAtTheBestQuality) {
    write_gradient(temp / "pics/a.png", 200, 200);
    // A percentage of 100 without MaxSize keeps both outputs at 200x200, so a difference in file
    // size comes from the JPEG quality alone.
    core.new_size.MaxSize = 0;
    core.new_size.percentage = 100;
    core.new_size.extension = "jpg";
    ASSERT_TRUE(new_run().resize_image(path("pics/a.png")));
    // The size has to be taken now, because the folder run below writes to the same a.jpg. It
    // needs replace_all for that, or the existing file would be in its way.
    const auto single_size = std::filesystem::file_size(temp / "pics/small/a.jpg");
    ASSERT_TRUE(new_run({.replace_all = true}).resize_folder(path("pics"), 1));
    EXPECT_GT(std::filesystem::file_size(temp / "pics/small/a.jpg"), single_size);
}

TEST_F(ResizeFolder, ProblemsAfterLoadingNameTheBareFile) {
    write_gradient(temp / "pics/a.png", 40, 30);
    // MaxSize was the only measure set, so clearing it leaves nothing to compute a size from.
    core.new_size.MaxSize = 0;
    EXPECT_FALSE(new_run().resize_folder(path("pics"), 1));
    EXPECT_EQ(frontend.messages, std::vector<std::string>{"Resize parameters are bad!!"});

    frontend.messages.clear();
    core.new_size.Width = 30000;
    write_gradient(temp / "pics/a.png", 1, 30);  // it would be 30000x900000
    EXPECT_FALSE(new_run().resize_folder(path("pics"), 1));
    EXPECT_EQ(frontend.messages, std::vector<std::string>{"a.png is too large to resize"});
    // The folder must exist for this to pass, since listing a missing one throws. It is made
    // before the images are handled and stays empty when they all fail.
    EXPECT_TRUE(listing("pics/small").empty());
}

TEST_F(ResizeFolder, ABlockedOutputFolderStopsTheRunBeforeItStarts) {
    write_mixed_folder();
    // A plain file now holds the name the output folder needs. The run must find this before it
    // announces itself or any image, and must leave that file where it is.
    write_file(temp / "pics/small", "in the way");
    EXPECT_FALSE(new_run().resize_folder(path("pics"), 3));
    EXPECT_EQ(frontend.messages,
              std::vector<std::string>{"There is a file named '" + path("pics/small") + "'.  Stopping"});
    EXPECT_EQ(frontend.runs_started, 0);
    EXPECT_TRUE(frontend.progress.empty());
    EXPECT_EQ(listing("pics"), (std::vector<std::string>{"B.gif", "a.jpg", "b_notes.txt", "c.png", "small"}));
}

TEST_F(ResizeFolder, AMissingFolderIsReported) {
    EXPECT_FALSE(new_run().resize_folder(path("gone"), 3));
    EXPECT_EQ(frontend.messages, std::vector<std::string>{"There is no folder named '" + path("gone") + "'"});
    EXPECT_TRUE(frontend.boxes.empty());
}

TEST_F(ResizeFolder, NoImagesToCollect) {
    write_gradient(temp / "pics/scan.tiff", 10, 10);
    // The content is still a TIFF picture, so it is the name alone that keeps the file out of the
    // collection.
    std::filesystem::rename(temp / "pics/scan.tiff", temp / "pics/scan.tga");  // .tga is not accepted
    EXPECT_FALSE(new_run({.collect_images_first = true}).resize_folder(path("pics"), 1));
    EXPECT_EQ(frontend.boxes, std::vector<std::string>{"No image files in this folder."});
    EXPECT_TRUE(frontend.progress.empty());
}

// Checks the limit of 3000 images on runs that collect their names first and set no subfolder,
// from just below and just above it.
class SameFolderLimit : public testing::EngineTest {
protected:
    // `count` files that are named as images but hold none, so each one is
    // reported by name and nothing is decoded or written.
    void write_unreadable_images(int count) {
        std::filesystem::create_directory(temp / "many");
        for (int i = 0; i < count; ++i) {
            // Four digits with leading zeros make name order equal number order, so 2999.bmp is
            // the last of 3000 files. From 10000 files on this would no longer hold, as 10000.bmp
            // sorts before 9999.bmp.
            char name[16];
            std::snprintf(name, sizeof name, "%04d.bmp", i);
            write_file(temp / "many" / name, "x");
        }
    }

    void run_over_many() {
        core.new_size.percentage = 50;
        core.new_size.extension = std::string(same_format);
        core.in_batch = true;
        // The total of 0 plays no part, as the collected names are counted. The result is false
        // because none of these files can be read.
        EXPECT_FALSE(new_run({.collect_images_first = true}).resize_folder(path("many"), 0));
    }
};

TEST_F(SameFolderLimit, ThreeThousandImagesAreAllResized) {
    write_unreadable_images(3000);
    run_over_many();
    EXPECT_TRUE(frontend.boxes.empty());
    ASSERT_EQ(frontend.messages.size(), 3000u);
    EXPECT_EQ(frontend.messages.back(), path("many/2999.bmp") + "  -  Not a valid image file" + not_a_picture + ".");
}

TEST_F(SameFolderLimit, TheImageAfterThreeThousandIsLeftOut) {
    // The files are numbered 0000 to 3000. The last one is dropped with a box that says so, while
    // the 3000 before it are still handled.
    write_unreadable_images(3001);
    run_over_many();
    EXPECT_EQ(frontend.boxes, std::vector<std::string>{"Resizing in same folder is limited to 3000 images"});
    ASSERT_EQ(frontend.messages.size(), 3000u);
    EXPECT_EQ(frontend.messages.front(), path("many/0000.bmp") + "  -  Not a valid image file" + not_a_picture + ".");
    EXPECT_EQ(frontend.messages.back(), path("many/2999.bmp") + "  -  Not a valid image file" + not_a_picture + ".");
}

// The faults that once shifted every later picture by one image: each is made
// at one step of taking the second result, and only that image may fail.
class TakingResults : public testing::EngineTest {
protected:
    void SetUp() override {
        std::filesystem::create_directory(temp / "pics");
        // Four pictures of four shapes: a picture written to the wrong file shows.
        for (const auto& [name, width, height] : shapes) write_gradient(temp / "pics" / name, width, height);
        // This file lies outside pics, so the folder run does not take it, and its output goes to
        // a folder named half next to it.
        write_gradient(temp / "after.png", 30, 90);
        core.new_size.percentage = 50;
        core.new_size.extension = "png";
        core.new_size.SubFolder = "half";
        core.in_batch = true;
    }

    // Runs the folder and then one more image; every output present has its
    // own input's shape, and exactly one image is missing, with a message
    // that names it.
    void expect_one_image_lost_and_said() {
        EXPECT_FALSE(new_run().resize_folder(path("pics"), 4));
        // The same run goes on with one more image. A result left behind by the fault would be
        // handed out here, and after.png would get the wrong shape.
        EXPECT_TRUE(run->resize_image(path("after.png")));
        int missing = 0;
        for (const auto& [name, width, height] : shapes) {
            // Inputs and outputs are both png, so one name serves for both.
            const auto info = read_image_info(temp / "pics/half" / name);
            if (!info) {
                ++missing;
                ASSERT_EQ(frontend.messages.size(), 1u);
                EXPECT_NE(frontend.messages[0].find(name), std::string::npos) << frontend.messages[0];
                continue;
            }
            // At half size the four shapes are 20x10, 10x20, 30x30 and 40x10, no two alike, so a
            // swapped result cannot pass.
            EXPECT_EQ(std::pair(info->width, info->height), std::pair(width / 2, height / 2)) << name;
        }
        EXPECT_EQ(missing, 1);
        const auto after = read_image_info(temp / "half/after.png");
        ASSERT_TRUE(after);
        EXPECT_EQ(std::pair(after->width, after->height), std::pair(15, 45));
        EXPECT_EQ(run->summary().failed, 1);
        // Three of the four folder images plus after.png make 4. The summary covers both calls on
        // this run.
        EXPECT_EQ(run->summary().saved, 4);
    }

    struct Shape {
        const char* name;
        int width;
        int height;
    };
    static constexpr Shape shapes[] = {{"a.png", 40, 20}, {"b.png", 20, 40}, {"c.png", 60, 60}, {"d.png", 80, 20}};
};

TEST_F(TakingResults, AFaultInThePoolCostsOneImage) {
    using Result = std::optional<PreparedImage>;
    // Each fault sets one of the two hooks. A std::function made from nullptr is empty and must be
    // tested before it is called.
    struct Fault {
        const char* step;
        std::function<void()> before_read;
        std::function<void(Result&)> after_read;
    };
    const Fault faults[] = {
        {"no memory to read", [] { throw std::bad_alloc(); }, nullptr},
        {"the read fails", nullptr, [](Result& result) { result.reset(); }},
        {"no memory once read", nullptr, [](Result&) { throw std::bad_alloc(); }},
        {"the result of another job", nullptr, [](Result& result) { result->sequence -= 1; }},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.step);
        // Outputs of the round before would be skipped as existing files and would also hide the
        // missing image, so both output folders go first.
        std::filesystem::remove_all(temp / "pics/half");
        std::filesystem::remove_all(temp / "half");
        frontend.messages.clear();
        int taken = 0;
        workers.before_read = [&] {
            // Only this hook counts. The one after the read looks at the same number, so both act
            // on the same second result.
            if (++taken == 2 && fault.before_read) fault.before_read();
        };
        workers.after_read = [&](Result& result) {
            if (taken == 2 && fault.after_read) fault.after_read(result);
        };
        expect_one_image_lost_and_said();
    }
}

// A runner that misbehaves once, at the second result, in the ways a runner
// can: it throws after it has let the job go, or it answers for another job.
class FaultyRunner final : public ImageJobRunner {
public:
    enum class Fault { throws, another_sequence, another_file };
    FaultyRunner(ImageJobRunner& inner, Fault fault) : inner_(inner), fault_(fault) {}

    JobTicket submit(ImageJob job) override { return inner_.submit(std::move(job)); }
    PreparedImage take_result(JobTicket ticket) override {
        // The inner runner gives up the result first, so even when this throws the pool no longer
        // holds the job. Throwing before this call would test a different fault.
        PreparedImage result = inner_.take_result(ticket);
        if (++taken_ != 2) return result;
        switch (fault_) {
            case Fault::throws: throw std::bad_alloc();
            case Fault::another_sequence: result.sequence += 1; break;
            case Fault::another_file: result.load_path += ".other"; break;
        }
        return result;
    }
    int capacity() const override { return inner_.capacity(); }

private:
    // Neither owned nor copied: the inner runner has to outlive this one.
    ImageJobRunner& inner_;
    Fault fault_;
    int taken_ = 0;
};

TEST_F(TakingResults, TheRunWritesOnlyAResultThatNamesItsJob) {
    // Each is said with why: the runner's exception, or a result of another job.
    const std::pair<FaultyRunner::Fault, std::string> faults[] = {
        {FaultyRunner::Fault::throws, "std::bad_alloc"},
        {FaultyRunner::Fault::another_sequence, "the result of another job"},
        {FaultyRunner::Fault::another_file, "the result of another job"},
    };
    for (const auto& [fault, cause] : faults) {
        SCOPED_TRACE(static_cast<int>(fault));
        std::filesystem::remove_all(temp / "pics/half");
        std::filesystem::remove_all(temp / "half");
        frontend.messages.clear();
        FaultyRunner runner(workers, fault);
        core.job_runner = &runner;
        expect_one_image_lost_and_said();
        // The second result belongs to b.png, the second name in order, so results are taken in
        // the order the files are visited.
        EXPECT_EQ(frontend.messages, std::vector<std::string>{"Could not resize " + path("pics/b.png") + ": " + cause});
        run.reset();  // it ends its runner's idle workers, so it goes before its runner
        // `runner` ends with this round, so the core must be pointed back at the pool before then.
        core.job_runner = &workers;
    }
}

// Two inputs with one output name: the second does not replace the first's
// output, is named with the first, and counts as failed.
TEST_F(ResizeFolder, AnOutputThisRunWroteIsNotReplacedByAnotherInput) {
    // Both inputs lead to photo.bmp, and photo.jpg comes first by name. Their shapes tell whose
    // output is on disk: 40x20 becomes 20x10, and 20x40 becomes 10x20.
    write_gradient(temp / "pics/photo.jpg", 40, 20);
    write_gradient(temp / "pics/photo.png", 20, 40);
    core.new_size.extension = "bmp";
    core.new_size.SubFolder = "bitmaps";
    // Even replace_all, which allows replacing files from before the run, does not let one input
    // overwrite the output of another.
    for (const bool replace_all : {false, true}) {
        SCOPED_TRACE(replace_all);
        std::filesystem::remove_all(temp / "pics/bitmaps");
        frontend.messages.clear();
        core.in_batch = true;
        EXPECT_FALSE(new_run({.replace_all = replace_all}).resize_folder(path("pics"), 2));
        EXPECT_EQ(frontend.messages, std::vector<std::string>{"photo.png would overwrite photo.jpg - skipped"});
        const auto info = read_image_info(temp / "pics/bitmaps/photo.bmp");
        ASSERT_TRUE(info);
        EXPECT_EQ(std::pair(info->width, info->height), std::pair(20, 10));
        EXPECT_EQ(run->summary().failed, 1);
    }
    // Single images of one run, named two ways, and the window, which asks
    // about existing files but not about this.
    std::filesystem::remove_all(temp / "pics/bitmaps");
    frontend.messages.clear();
    core.in_batch = false;
    ResizeRun& single = new_run();
    EXPECT_TRUE(single.resize_image(path("pics/photo.jpg")));
    // The detour through ".." leads to the same output, and the clash is still noticed. The
    // message repeats each path as it was given.
    EXPECT_FALSE(single.resize_image(path("pics/../pics/photo.png")));
    EXPECT_EQ(frontend.messages, std::vector<std::string>{path("pics/../pics/photo.png") + " would overwrite " +
                                                          path("pics/photo.jpg") + " - skipped"});
    EXPECT_TRUE(frontend.questions.empty());
    // A new run meets the file as an existing one.
    frontend.answers = {ReplaceAnswer::yes};
    EXPECT_TRUE(new_run().resize_image(path("pics/photo.png")));
    EXPECT_EQ(frontend.questions.size(), 1u);
    // A width of 10 is that of photo.png, so the answer yes replaced the 20 wide output of
    // photo.jpg.
    EXPECT_EQ(read_image_info(temp / "pics/bitmaps/photo.bmp").value().width, 10);
}

}  // namespace
}  // namespace scalora
