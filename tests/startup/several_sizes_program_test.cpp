// Several sizes in one run of the console program: size options one after
// another, and a size whose With= names the sizes that go with it. Each
// picture is read once for all of them.
#include "copied_program.h"
#include "support/run_program.h"
#include "support/test_images.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace scalora {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;
using testing::read_file;
using testing::write_file;
using testing::write_gradient;

class SeveralSizes : public testing::CopiedProgram {
protected:
    void SetUp() override {
        CopiedProgram::SetUp();
        fs::create_directories(pics / "trip");
        write_gradient(pics / "trip" / "a.jpg", 1600, 1200);
        write_gradient(pics / "trip" / "b.png", 900, 1200);
    }

    // Adds `line` to the default settings' section `section` ("[Size01]").
    void add_to_section(const std::string& section, const std::string& line) {
        if (!fs::exists(app / "scalora.ini")) {
            ASSERT_EQ(run({"?"}).exit_status, 0);
        }
        std::string settings = read_file(app / "scalora.ini");
        const std::size_t at = settings.find(section + "\n");
        ASSERT_NE(at, std::string::npos);
        settings.insert(at + section.size() + 1, line + "\n");
        write_file(app / "scalora.ini", settings);
    }

    // The three default sizes' outputs of both pictures, with their sides.
    void expect_all_three_written() {
        EXPECT_EQ(size_of(pics / "trip/web_small/a.jpg"), std::pair(450, 338));
        EXPECT_EQ(size_of(pics / "trip/web_large/a.jpg"), std::pair(650, 488));
        EXPECT_EQ(size_of(pics / "trip/thumbs/aabc.jpg"), std::pair(100, 75));
        EXPECT_EQ(size_of(pics / "trip/web_small/b.png"), std::pair(338, 450));
        EXPECT_EQ(size_of(pics / "trip/web_large/b.png"), std::pair(488, 650));
        EXPECT_EQ(size_of(pics / "trip/thumbs/babc.png"), std::pair(75, 100));
    }
};

TEST_F(SeveralSizes, EverySizeOptionWritesEachPicture) {
    const ProgramRun result = run({"-s", "-l", "/SILENT", "-t", "trip"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output + result.errors, "");
    expect_all_three_written();

    // Files named one by one, and a size named twice counts once.
    fs::remove_all(pics / "trip/web_small");
    const ProgramRun files = run({"-t", "-s", "-T", "trip/a.jpg"});
    EXPECT_EQ(files.exit_status, 0);
    EXPECT_EQ(size_of(pics / "trip/web_small/a.jpg"), std::pair(450, 338));
    EXPECT_FALSE(fs::exists(pics / "trip/web_small/b.png"));
}

TEST_F(SeveralSizes, TheDryRunListsEveryOutput) {
    const ProgramRun result = run({"/DRYRUN", "-s", "-l", "-t", "trip"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output,
              "would write trip/web_small/a.jpg (450\xC3\x97"
              "338)\n"
              "would write trip/web_large/a.jpg (650\xC3\x97"
              "488)\n"
              "would write trip/thumbs/aabc.jpg (100\xC3\x97"
              "75)\n"
              "would write trip/web_small/b.png (338\xC3\x97"
              "450)\n"
              "would write trip/web_large/b.png (488\xC3\x97"
              "650)\n"
              "would write trip/thumbs/babc.png (75\xC3\x97"
              "100)\n");
    EXPECT_FALSE(fs::exists(pics / "trip/web_small"));
    EXPECT_FALSE(fs::exists(pics / "trip/web_large"));
    EXPECT_FALSE(fs::exists(pics / "trip/thumbs"));
}

TEST_F(SeveralSizes, ASizeRunsTheSizesItsWithNames) {
    add_to_section("[Size01]", "With=-l -t");
    const ProgramRun result = run({"-s", "trip"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output + result.errors, "");
    expect_all_three_written();
}

TEST_F(SeveralSizes, CyclesAndUnknownNamesInWithAreLeftOutWithAWarning) {
    add_to_section("[Size01]", "With=-l -q");
    add_to_section("[Size02]", "With=-t -s");
    add_to_section("[Size03]", "With=-l");
    const ProgramRun result = run({"-s", "trip"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors,
              "With=-l of Thumbnails leads back to a size of its set - ignored\n"
              "With=-s of Large Web leads back to a size of its set - ignored\n"
              "With=-q of Small Web names no size - ignored\n");
    expect_all_three_written();
}

// Two sizes that would write the same file: the first keeps it, the second
// is skipped before anything is written, as two inputs with one output are.
TEST_F(SeveralSizes, TwoSizesWritingOneFileAreCaughtBeforeAnyWrite) {
    add_to_section("[Size03]", "Subfolder=web_small");
    add_to_section("[Size03]", "Suffix=");
    const ProgramRun dry = run({"-s", "-t", "/DRYRUN", "trip/a.jpg"});
    EXPECT_EQ(dry.output,
              "would write trip/web_small/a.jpg (450\xC3\x97"
              "338)\n"
              "would skip trip/a.jpg: would overwrite its Small Web output\n");
    EXPECT_EQ(dry.exit_status, 1);
    EXPECT_FALSE(fs::exists(pics / "trip/web_small"));

    const ProgramRun result = run({"-s", "-t", "trip"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.errors,
              "a.jpg in Thumbnails would overwrite its Small Web output - skipped\n"
              "b.png in Thumbnails would overwrite its Small Web output - skipped\n");
    EXPECT_EQ(size_of(pics / "trip/web_small/a.jpg"), std::pair(450, 338));
    EXPECT_EQ(size_of(pics / "trip/web_small/b.png"), std::pair(338, 450));
}

// The worker notes each job it decodes on the run's timeline: one job a
// picture, whatever the number of sizes.
TEST_F(SeveralSizes, EachPictureIsDecodedOnceForAllItsSizes) {
    const fs::path timeline = root / "timeline.txt";
    ::setenv("SCALORA_TIMELINE", timeline.c_str(), 1);
    const ProgramRun result = run({"-s", "-l", "-t", "trip"});
    ::unsetenv("SCALORA_TIMELINE");
    EXPECT_EQ(result.exit_status, 0);
    expect_all_three_written();
    std::ifstream lines(timeline);
    std::string line;
    int decodes = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string time;
        std::string event;
        fields >> time >> event;
        decodes += event == "decode" ? 1 : 0;
    }
    EXPECT_EQ(decodes, 2);
}

TEST_F(SeveralSizes, TheLongHelpTellsOfSeveralSizes) {
    const ProgramRun help = run({"--help"});
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_NE(help.output.find("scalora2  -s  -l  -t  my_folder"), std::string::npos);
    EXPECT_NE(help.output.find("With="), std::string::npos);
}

}  // namespace
}  // namespace scalora
