// What a run checks before it writes: the plan of its targets, the original
// as it was read, and the worker's answer.
#include "engine/formats/encoded_header.h"
#include "engine/run/run_plan.h"
#include "engine/worker/worker_protocol.h"
#include "engine_fixture.h"
#include "support/other_user.h"
#include "support/temp_folder.h"
#include "support/test_images.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <unistd.h>

namespace scalora {
namespace {

using testing::read_file;
using testing::write_gradient;

// Hands each result to `change` before the run sees it.
class ChangingRunner final : public ImageJobRunner {
public:
    ChangingRunner(ImageJobRunner& inner, std::function<void(PreparedImage&)> change)
        : inner_(inner), change_(std::move(change)) {}
    JobTicket submit(ImageJob job) override { return inner_.submit(std::move(job)); }
    PreparedImage take_result(JobTicket ticket) override {
        PreparedImage result = inner_.take_result(ticket);
        change_(result);
        return result;
    }
    int capacity() const override { return inner_.capacity(); }

private:
    ImageJobRunner& inner_;
    std::function<void(PreparedImage&)> change_;
};

class RunChecks : public testing::EngineTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(temp / "pics");
        // A height-by-width size: each output is its input.
        core.in_batch = true;
        core.new_size.Height = 40;
        core.new_size.Width = 60;
        core.new_size.extension = "Same Format";
    }
};

TEST_F(RunChecks, AnOriginalSavedAnewDuringTheResizeIsKept) {
    write_gradient(temp / "slow.png", 120, 80);
    write_gradient(temp / "newer.png", 90, 90);
    // Another program saves a new version the way editors do: a temporary
    // file renamed over the old one, while the worker is busy.
    ChangingRunner runner(workers,
                          [&](PreparedImage&) { std::filesystem::rename(temp / "newer.png", temp / "slow.png"); });
    EXPECT_FALSE(new_run({.replace_inputs = true, .runner = &runner}).resize_image(path("slow.png")));
    EXPECT_EQ(frontend.messages,
              std::vector<std::string>{path("slow.png") + " changed while it was being resized - kept"});
    EXPECT_EQ(testing::read_image_info(temp / "slow.png")->width, 90);
    EXPECT_EQ(run->summary().failed, 1);
    // No temporary file is left, and the Trash holds nothing of it.
    EXPECT_EQ(listing(), (std::vector<std::string>{"data", "pics", "slow.png"}));
    EXPECT_TRUE(std::filesystem::is_empty(temp / "data/Trash/files"));
    EXPECT_TRUE(std::filesystem::is_empty(temp / "data/Trash/info"));
    run.reset();  // it ends its runner's idle workers, so it goes before its runner
}

// A replaced original is linked into the Trash of its file system with a
// .trashinfo the file manager restores it from; [Options] Originals=Replace
// keeps none.
TEST_F(RunChecks, AReplacedOriginalGoesToTheTrash) {
    write_gradient(temp / "pics/a b.png", 120, 80);
    write_gradient(temp / "pics/c.png", 120, 80);
    const std::string original = read_file(temp / "pics/a b.png");
    EXPECT_TRUE(new_run({.replace_inputs = true}).resize_image(path("pics/a b.png")));
    EXPECT_TRUE(frontend.messages.empty());
    EXPECT_EQ(testing::read_image_info(temp / "pics/a b.png")->width, 60);
    EXPECT_EQ(read_file(temp / "data/Trash/files/a b.png"), original);
    const std::string info = read_file(temp / "data/Trash/info/a b.png.trashinfo");
    const std::string path_line =
        "[Trash Info]\nPath=" + std::filesystem::canonical(temp.path()).string() + "/pics/a%20b.png\nDeletionDate=";
    EXPECT_EQ(info.substr(0, path_line.size()), path_line);
    EXPECT_EQ(info.size(), path_line.size() + 20);  // YYYY-MM-DDThh:mm:ss and the line end

    // A second original of the same name gets a name of its own there.
    write_gradient(temp / "pics/a b.png", 120, 80);
    const std::string second = read_file(temp / "pics/a b.png");
    EXPECT_TRUE(new_run({.replace_inputs = true}).resize_image(path("pics/a b.png")));
    EXPECT_EQ(read_file(temp / "data/Trash/files/a b.png.2"), second);
    EXPECT_TRUE(std::filesystem::exists(temp / "data/Trash/info/a b.png.2.trashinfo"));

    const testing::TempFolder settings_folder;
    core.settings = Settings(settings_folder / "scalora.ini");
    ASSERT_TRUE(core.settings.WriteProfileString("Options", "Originals", "Replace"));
    EXPECT_TRUE(new_run({.replace_inputs = true}).resize_image(path("pics/c.png")));
    EXPECT_FALSE(std::filesystem::exists(temp / "data/Trash/files/c.png"));
}

// Where no Trash can take an original, it is kept and its target fails,
// with why; [Options] Originals=Replace replaces it without a copy.
TEST_F(RunChecks, WhereNoTrashCanTakeAnOriginalItIsKept) {
    const std::filesystem::path trash = temp / "data/Trash";
    const struct {
        const char* fault;
        std::function<bool()> make;  // false: this system cannot make the fault
        std::string cause;
    } cases[] = {
        {"a plain file",
         [&] {
             testing::write_file(trash, "not a folder");
             return true;
         },
         trash.string() + " is not a folder"},
        {"files/ a link",
         [&] {
             std::filesystem::create_directories(temp / "elsewhere");
             std::filesystem::create_directories(trash);
             std::filesystem::create_directory_symlink(temp / "elsewhere", trash / "files");
             return true;
         },
         trash.string() + "/files is a symbolic link"},
        {"files/ immutable",
         [&] {
             std::filesystem::create_directories(trash / "files");
             return std::system(("chattr +i '" + (trash / "files").string() + "' 2>/dev/null").c_str()) == 0;
         },
         trash.string() + "/files: Operation not permitted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        frontend.messages.clear();
        std::filesystem::create_directories(temp / "data");
        if (!c.make()) continue;
        write_gradient(temp / "pics/a.png", 120, 80);
        write_gradient(temp / "pics/b.png", 120, 80);
        const std::string a = read_file(temp / "pics/a.png");
        EXPECT_FALSE(new_run({.replace_inputs = true}).resize_folder(path("pics"), 0));
        EXPECT_EQ(frontend.messages,
                  (std::vector<std::string>{
                      "No Trash can keep a copy of " + path("pics/a.png") + ": " + c.cause + " - kept",
                      "No Trash can keep a copy of " + path("pics/b.png") + ": " + c.cause + " - kept"}));
        EXPECT_EQ(read_file(temp / "pics/a.png"), a);
        EXPECT_EQ(run->summary().failed, 2);
        EXPECT_TRUE(!std::filesystem::exists(temp / "elsewhere") || std::filesystem::is_empty(temp / "elsewhere"));
        std::system(("chattr -i '" + (trash / "files").string() + "' 2>/dev/null").c_str());
        std::filesystem::remove_all(temp / "data");
    }

    std::filesystem::create_directories(temp / "data");
    testing::write_file(trash, "not a folder");
    const testing::TempFolder settings_folder;
    core.settings = Settings(settings_folder / "scalora.ini");
    ASSERT_TRUE(core.settings.WriteProfileString("Options", "Originals", "Replace"));
    frontend.messages.clear();
    EXPECT_TRUE(new_run({.replace_inputs = true}).resize_folder(path("pics"), 0));
    EXPECT_TRUE(frontend.messages.empty());
    EXPECT_EQ(testing::read_image_info(temp / "pics/a.png")->width, 60);
    EXPECT_EQ(testing::read_image_info(temp / "pics/b.png")->width, 60);
}

// A worker's answer is written only when it is a file of the planned format
// with the planned sides; the original stays otherwise.
TEST_F(RunChecks, AnAnswerThatIsNoFileOfThePlannedFormatWritesNothing) {
    const struct {
        const char* fault;
        std::function<void(PreparedImage&)> change;
    } cases[] = {
        {"empty", [](PreparedImage& r) { r.encoded.clear(); }},
        {"junk", [](PreparedImage& r) { r.encoded = std::string(5000, 'x'); }},
        {"cut after the signature", [](PreparedImage& r) { r.encoded.resize(8); }},
        {"other sides", [](PreparedImage& r) { r.target_size.width += 1; }},
        {"another format", [](PreparedImage& r) { r.encoded = "BM" + r.encoded; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        frontend.messages.clear();
        write_gradient(temp / "a.png", 120, 80);
        write_gradient(temp / "b.jpg", 120, 80);
        const std::string a = read_file(temp / "a.png");
        const std::string b = read_file(temp / "b.jpg");
        ChangingRunner runner(workers, c.change);
        EXPECT_FALSE(new_run({.replace_inputs = true, .runner = &runner})
                         .resize_images({path("a.png"), path("b.jpg")}, [](std::size_t) {}));
        EXPECT_EQ(frontend.messages, (std::vector<std::string>{
                                         "Could not resize " + path("a.png") + ": the worker's answer was damaged",
                                         "Could not resize " + path("b.jpg") + ": the worker's answer was damaged"}));
        EXPECT_EQ(read_file(temp / "a.png"), a);
        EXPECT_EQ(read_file(temp / "b.jpg"), b);
        run.reset();  // before its runner goes
    }
    // The same run with the worker's own answers replaces both.
    frontend.messages.clear();
    EXPECT_TRUE(new_run({.replace_inputs = true}).resize_images({path("a.png"), path("b.jpg")}, [](std::size_t) {}));
    EXPECT_EQ(testing::read_image_info(temp / "a.png")->width, 60);
    EXPECT_EQ(testing::read_image_info(temp / "b.jpg")->width, 60);
}

// A Location from an old Windows settings file names no folder here: the
// size writes nothing, and says so once a run.
TEST_F(RunChecks, AWindowsLocationWritesNothingAndIsSaidOnce) {
    write_gradient(temp / "pics/a.png", 120, 80);
    write_gradient(temp / "pics/b.png", 120, 80);
    core.new_size.Name = "Web";
    for (const char* location : {"C:\\out", "d:", "pics\\out"}) {
        SCOPED_TRACE(location);
        frontend.messages.clear();
        core.new_size.Location = location;
        ResizeRun& run = new_run();
        EXPECT_FALSE(run.resize_image(path("pics/a.png")));
        EXPECT_FALSE(run.resize_image(path("pics/b.png")));
        EXPECT_FALSE(run.resize_folder(path("pics"), 2));
        EXPECT_EQ(frontend.messages, std::vector<std::string>{"The size Web writes to '" + std::string(location) +
                                                              "', a Windows folder that names no folder here: "
                                                              "nothing is written for it"});
        EXPECT_EQ(listing("pics"), (std::vector<std::string>{"a.png", "b.png"}));
    }
}

// A file that cannot be opened is said to be unreadable, with the cause,
// not to be a bad picture.
TEST_F(RunChecks, AFileThatCannotBeOpenedIsSaidToBeUnreadable) {
    write_gradient(temp / "locked.png", 120, 80);
    std::filesystem::permissions(temp / "locked.png", std::filesystem::perms::none);
    std::filesystem::permissions(temp.path(), std::filesystem::perms::all);
    const std::optional<int> status = testing::run_as_ordinary_user([&] {
        const bool handled = new_run({.replace_inputs = true}).resize_image(path("locked.png"));
        const std::vector<std::string> said{path("locked.png") + " cannot be read: Permission denied"};
        return !handled && frontend.messages == said ? 0 : 1;
    });
    if (!status) GTEST_SKIP() << "needs root to become another user";
    EXPECT_EQ(*status, 0);
}

// A worker that runs out of time is said to have taken too long, not to
// have met a picture too large.
TEST_F(RunChecks, AJobOutOfTimeIsSaidToHaveTakenTooLong) {
    testing::write_file(temp / "hanging-worker", "#!/bin/sh\nexec sleep 600\n");
    std::filesystem::permissions(temp / "hanging-worker", std::filesystem::perms::owner_all);
    WorkerPool hanging(temp / "hanging-worker", 1);
    hanging.job_time_limit = std::chrono::seconds(1);
    write_gradient(temp / "pics/a.png", 120, 80);
    EXPECT_FALSE(new_run({.replace_inputs = true, .runner = &hanging}).resize_image(path("pics/a.png")));
    EXPECT_EQ(frontend.messages,
              std::vector<std::string>{path("pics/a.png") +
                                       " took too long to resize: the worker was stopped at its time limit of 1 s"});
    run.reset();  // it ends its runner's idle workers, so it goes first
}

// The sides each output format declares, as the library writes it, and
// nothing for bytes of another format or cut inside the header.
// A size whose With= names others runs them with it, as the window runs a
// size: its summary names them, and each picture is written in every size.
TEST_F(RunChecks, ASizeWithOthersWritesEachPictureInEveryOne) {
    core.settings = Settings::from_text(
        "[Size01]\nName=Small\nMaxSize=60\nImageType=png\nSubfolder=small\nCmdline Option=-a\nWith=-b -c\n"
        "[Size02]\nName=Large\nMaxSize=100\nImageType=Same Format\nSubfolder=large\nCmdline Option=-b\n"
        "[Size03]\nName=Tiny\nWidth=10\nImageType=bmp\nSubfolder=small\nCmdline Option=-c\n");
    core.get_size("Size01");
    ASSERT_EQ(core.further_sizes.size(), 2u);
    EXPECT_EQ(core.captions.named, "SMALL:  , with Large and Tiny");
    write_gradient(temp / "pics/a.jpg", 120, 80);
    write_gradient(temp / "pics/b.png", 80, 120);
    EXPECT_TRUE(new_run().resize_images({path("pics/a.jpg"), path("pics/b.png")}, [](std::size_t) {}));
    EXPECT_TRUE(frontend.messages.empty());
    const std::pair<const char*, std::pair<int, int>> outputs[] = {
        {"pics/small/a.png", {60, 40}}, {"pics/large/a.jpg", {100, 67}}, {"pics/small/a.bmp", {10, 7}},
        {"pics/small/b.png", {40, 60}}, {"pics/large/b.png", {67, 100}}, {"pics/small/b.bmp", {10, 15}},
    };
    for (const auto& [name, sides] : outputs) {
        const auto info = testing::read_image_info(temp / name);
        ASSERT_TRUE(info) << name;
        EXPECT_EQ(std::pair(info->width, info->height), sides) << name;
    }
    EXPECT_EQ(run->summary().saved, 6);
    EXPECT_EQ(run->folders_written(), 2u);
    run.reset();
}

TEST(WorkerAnswers, EachOutputFormatDeclaresItsSides) {
    testing::TempFolder temp;
    const std::pair<const char*, std::int16_t> formats[] = {
        {"jpg", format_code::jpeg},  {"png", format_code::png}, {"gif", format_code::gif},   {"bmp", format_code::bmp},
        {"tiff", format_code::tiff}, {"ico", format_code::ico}, {"webp", format_code::webp},
    };
    for (const auto& [ending, format] : formats) {
        SCOPED_TRACE(ending);
        const std::filesystem::path file = temp / (std::string("seven-by-five.") + ending);
        // ImageMagick writes icons and WebP files of any sides, as the worker does.
        ASSERT_EQ(std::system(("convert -size 7x5 gradient:red-blue '" + file.string() + "'").c_str()), 0);
        const std::string bytes = read_file(file);
        EXPECT_EQ(encoded_sides(bytes, format), (ImageSize{7, 5}));
        EXPECT_EQ(encoded_sides(bytes.substr(0, 8), format), std::nullopt);
        const std::int16_t other = format == format_code::png ? format_code::jpeg : format_code::png;
        EXPECT_EQ(encoded_sides(bytes, other), std::nullopt);
    }
}

// A worker that announces an answer larger than its job's share is not
// believed: nothing is taken for it.
TEST(WorkerAnswers, AnAnnouncedSizeAboveTheJobsShareIsRefusedUnread) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    PreparedImage huge;
    huge.sequence = 1;
    huge.load_path = "a.jpg";
    huge.status = JobStatus::ok;
    huge.encoded = std::string(4096, 'x');
    ASSERT_TRUE(write_result_frame(fds[1], huge));
    EXPECT_THROW(read_result_frame(fds[0], 4095), AnswerTooLarge);
    ::close(fds[0]);
    ::close(fds[1]);

    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_TRUE(write_result_frame(fds[1], huge));
    const auto read = read_result_frame(fds[0], 4096);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->encoded, huge.encoded);
    ::close(fds[0]);
    ::close(fds[1]);
}

// Outputs are given out once: to a target already planned, else to the
// input that is its own output, else to the first in order.
TEST(RunPlanning, AFileNamedAgainIsOneTarget) {
    testing::TempFolder folder;
    write_gradient(folder / "a.jpg", 8, 8);
    write_gradient(folder / "b.jpg", 8, 8);
    std::filesystem::create_symlink(folder / "a.jpg", folder / "link.jpg");
    const std::string a = (folder / "a.jpg").string();
    const std::string b = (folder / "b.jpg").string();
    const std::string link = (folder / "link.jpg").string();
    const std::string again = (folder / "." / "a.jpg").string();
    std::filesystem::create_hard_link(folder / "a.jpg", folder / "hard.jpg");
    const std::string hard = (folder / "hard.jpg").string();
    const struct {
        std::vector<std::string> files;
        std::vector<std::string> distinct;
    } cases[] = {
        {{}, {}},
        {{a, b}, {a, b}},
        {{a, a, a}, {a}},
        {{a, b, again, link}, {a, b}},
        {{link, a}, {link}},
        {{a, hard, b}, {a, b}},  // one file under two names
        {{b, (folder / "missing.jpg").string(), b}, {b, (folder / "missing.jpg").string()}},
    };
    for (const auto& c : cases) EXPECT_EQ(distinct_files(c.files), c.distinct);
}

// A target of the plan that reads `input` in `folder` and writes `output` there.
PlannedTarget target_in(const std::filesystem::path& folder, const char* input, const char* output) {
    PlannedTarget planned;
    planned.input = (folder / input).string();
    planned.image = input;
    planned.output = (folder / output).string();
    return planned;
}

TEST(RunPlanning, EachOutputGoesToOneTarget) {
    testing::TempFolder temp;
    for (const char* name : {"photo.jpg", "photo.heic", "x.png", "y.gif"}) testing::write_file(temp / name, name);
    const auto target = [&](const char* input, const char* output) { return target_in(temp.path(), input, output); };
    RunPlan plan;
    plan.add({target("photo.heic", "photo.jpg"), target("photo.jpg", "photo.jpg"), target("x.png", "out.bmp"),
              target("y.gif", "out.bmp"), target("photo.jpg", "photo.jpg")},
             {.replace_inputs = true});
    ASSERT_EQ(plan.targets().size(), 4u);  // photo.jpg once
    EXPECT_EQ(plan.targets()[0].action, PlannedAction::skip);
    EXPECT_EQ(plan.targets()[0].message, "photo.heic would overwrite photo.jpg - skipped");
    EXPECT_FALSE(plan.targets()[0].clash);  // two inputs of one size
    EXPECT_EQ(plan.targets()[1].action, PlannedAction::replace_input);
    EXPECT_EQ(plan.targets()[2].action, PlannedAction::write_new);
    EXPECT_EQ(plan.targets()[3].action, PlannedAction::skip);
    EXPECT_EQ(plan.targets()[3].reason, "would overwrite x.png");

    // Later targets meet the plan as it stands; an existing file that is
    // not the input is kept, or asked about in the window.
    plan.add({target("x.png", "x.png"), target("y.gif", "photo.heic")}, {.replace_inputs = true, .ask = true});
    ASSERT_EQ(plan.targets().size(), 4u);  // both inputs are planned already
    RunPlan window;
    window.add({target("y.gif", "photo.heic"), target("x.png", "x.png")}, {.ask = true});
    EXPECT_EQ(window.targets()[0].action, PlannedAction::ask);
    EXPECT_EQ(window.targets()[1].action, PlannedAction::ask);
    EXPECT_EQ(count_plan(window).kept, 2);
    RunPlan forced;
    forced.add({target("y.gif", "photo.heic")}, {.replace_all = true});
    EXPECT_EQ(forced.targets()[0].action, PlannedAction::replace_existing);
    EXPECT_EQ(dry_run_line(forced.targets()[0]), "would replace " + (temp / "photo.heic").string());
    // A size's budget is said with the sides, or alone where they are not known.
    EXPECT_EQ(dry_run_line(forced.targets()[0], std::nullopt, 300'000),
              "would replace " + (temp / "photo.heic").string() + " (\xE2\x89\xA4 300 KB)");
    EXPECT_EQ(dry_run_line(forced.targets()[0], ImageSize{450, 300}, 300'000), "would replace " +
                                                                                   (temp / "photo.heic").string() +
                                                                                   " (450\xC3\x97"
                                                                                   "300, \xE2\x89\xA4 300 KB)");
}

// An output that is another input of the same run is never replaced, so
// that input is read as it was; kept ones stay kept.
TEST(RunPlanning, AnotherInputOfTheRunIsNeverReplaced) {
    testing::TempFolder temp;
    for (const char* name : {"a.jpg", "xa.jpg", "b.jpg"}) testing::write_file(temp / name, name);
    const auto target = [&](const char* input, const char* output) { return target_in(temp.path(), input, output); };
    struct Case {
        ExistingOutputs rules;
        PlannedAction action;
    };
    const Case cases[] = {
        {{.replace_all = true}, PlannedAction::skip},
        {{.ask = true}, PlannedAction::skip},
        {{.replace_inputs = true}, PlannedAction::keep},
        {{}, PlannedAction::keep},
    };
    for (const Case& c : cases) {
        RunPlan plan;
        plan.add({target("a.jpg", "xa.jpg"), target("xa.jpg", "xxa.jpg")}, c.rules);
        ASSERT_EQ(plan.targets().size(), 2u);
        EXPECT_EQ(plan.targets()[0].action, c.action);
        EXPECT_EQ(plan.targets()[1].action, PlannedAction::write_new);
        if (c.action == PlannedAction::skip) {
            EXPECT_EQ(plan.targets()[0].message, "a.jpg would overwrite xa.jpg - skipped");
        }
        // An input planned earlier counts as well.
        plan.add({target("b.jpg", "a.jpg")}, c.rules);
        EXPECT_EQ(plan.targets()[2].action, c.action);
    }
}

// The outputs of a run's further sizes are planned with the first size's:
// each against every other output of the run and every input, a target's
// own outputs in their sizes' order, before the next target's.
TEST(RunPlanning, EveryOutputOfEverySizeIsCheckedAgainstTheOthers) {
    testing::TempFolder temp;
    for (const char* name : {"a.jpg", "b.jpg"}) testing::write_file(temp / name, name);
    const auto output = [&](const char* name, const char* size) {
        PlannedOutput one;
        one.output = (temp / name).string();
        one.size_name = size;
        return one;
    };
    PlannedTarget a = target_in(temp.path(), "a.jpg", "small/a.jpg");
    a.size_name = "Small";
    a.further_outputs = {output("small/a.jpg", "Copy"), output("large/a.jpg", "Large"), output("b.jpg", "Over")};
    PlannedTarget b = target_in(temp.path(), "b.jpg", "large/a.jpg");
    b.further_outputs = {output("small/b.jpg", "Copy")};
    RunPlan plan;
    plan.add({a, b}, {.replace_all = true});
    ASSERT_EQ(plan.targets().size(), 2u);
    const PlannedTarget& first = plan.targets()[0];
    EXPECT_EQ(first.action, PlannedAction::write_new);
    ASSERT_EQ(first.further_outputs.size(), 3u);
    EXPECT_EQ(first.further_outputs[0].action, PlannedAction::skip);
    EXPECT_EQ(first.further_outputs[0].message, "a.jpg in Copy would overwrite its Small output - skipped");
    EXPECT_TRUE(first.further_outputs[0].clash);
    EXPECT_EQ(dry_run_line(target_of_output(first, 1)),
              "would skip " + (temp / "a.jpg").string() + ": would overwrite its Small output");
    EXPECT_EQ(first.further_outputs[1].action, PlannedAction::write_new);
    EXPECT_EQ(first.further_outputs[2].action, PlannedAction::skip);  // another input of the run
    EXPECT_EQ(first.further_outputs[2].message, "a.jpg would overwrite b.jpg - skipped");
    EXPECT_FALSE(first.further_outputs[2].clash);
    const PlannedTarget& second = plan.targets()[1];
    EXPECT_EQ(second.action, PlannedAction::skip);
    EXPECT_EQ(second.message, "b.jpg would overwrite a.jpg - skipped");
    EXPECT_TRUE(second.clash);  // Large writes it for a.jpg
    EXPECT_EQ(second.further_outputs[0].action, PlannedAction::write_new);
    const PlanCounts counts = count_plan(plan);
    EXPECT_EQ(counts.written, 3);
    EXPECT_EQ(counts.skipped, 3);
}

}  // namespace
}  // namespace scalora
