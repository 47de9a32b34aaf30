// The console program run over the bad-input corpus, one case at a time and
// all of them in one folder run, both into a sub-folder and in place: a bad
// file is refused with a message that names it, nothing is written from it,
// no input changes, the run goes on, and a header that declares huge sides
// costs little memory.
#include "engine/formats/content_format.h"
#include "engine/formats/image_loading.h"
#include "profiles/image_formats.h"
#include "reliability/bad_corpus.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "support/test_images.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

namespace scalora {
namespace {

namespace fs = std::filesystem;
using testing::CorpusCase;
using testing::Expect;
using testing::ProgramRun;

// What a run may cost at most, whatever a header claims. Decoding the huge
// headers would take gigabytes.
constexpr long memory_limit_kb = 200 * 1024;

// The corpus folder, relative to the folder the program runs in.
const std::string corpus = "corpus";

// The programs of the build, not a settings file that a run there left.
bool is_program(const fs::directory_entry& entry) {
    return entry.is_regular_file() && (entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none;
}

// Regular files of a folder by name, with their content; links and folders are left out.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && !entry.is_symlink()) {
            files[entry.path().filename().string()] = testing::read_file(entry.path());
        }
    }
    return files;
}

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

bool exists_at_all(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// The name without its ending, as the output names are built.
std::string front_of(const std::string& name) { return name.substr(0, name.rfind('.')); }

// The ending of the output under "Same Format": the input's own, or .jpg for
// HEIC, which is read but not written.
std::string output_ending_of(const std::string& name) {
    const std::string ending = name.substr(name.rfind('.'));
    return ending == ".heic" ? ".jpg" : ending;
}

// The thumbnail size (-t) writes <front>abc.<ending> into "thumbs", longest side 100.
std::string thumbnail_of(const std::string& name) {
    return "thumbs/" + front_of(name) + "abc" + output_ending_of(name);
}

// A height-by-width size writes <front>.<ending> beside the input: the input
// itself, or a JPEG beside a HEIC.
std::string in_place_output_of(const std::string& name) { return front_of(name) + output_ending_of(name); }

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Read by the image library, or by the engine for what the library cannot read (AVIF).
bool is_picture_of_size(const fs::path& file, int width, int height) {
    if (const auto info = testing::read_image_info(file)) return info->width == width && info->height == height;
    const std::string content = testing::read_file(file);
    const LoadedImage loaded = load_image_from(content, content_format(content, format_code::none), nullptr);
    return loaded.status == LoadStatus::ok && loaded.full_size == ImageSize{width, height};
}

bool must_be_refused(Expect expect) { return expect == Expect::refused || expect == Expect::too_large; }

// A refusal line, or the whole errors of one image, with the cause said
// after the message taken off. A file that could not be read always says why.
std::string without_cause(const std::string& text) {
    const bool line_end = text.ends_with('\n');
    const std::string line = line_end ? text.substr(0, text.size() - 1) : text;
    // The folder run's sentence takes the cause before its full stop.
    for (const auto& [marker, end] : {std::pair<std::string, std::string>{" not a valid image file", ""},
                                      {"  -  Not a valid image file", "."},
                                      {" is too large to resize", ""}}) {
        const std::size_t at = line.rfind(marker + ": ");
        if (at != std::string::npos && line.size() > at + marker.size() + 2) {
            return line.substr(0, at + marker.size()) + end + (line_end ? "\n" : "");
        }
    }
    EXPECT_EQ(line.find("ot a valid image file"), std::string::npos) << "no cause: " << line;
    return text;
}

class BadInput : public ::testing::Test {
protected:
    void SetUp() override {
        // Everything the build put beside the console program comes along:
        // the program may start helpers of its own from its folder.
        fs::create_directories(app);
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(SCALORA2_PROGRAM).parent_path())) {
            if (is_program(entry)) fs::copy_file(entry.path(), app / entry.path().filename());
        }
        fs::create_directories(pics / corpus);
        cases = testing::make_bad_corpus(pics / corpus);
        before = snapshot(pics / corpus);
        names_before = names_in(pics / corpus);
    }

    ProgramRun run(const std::vector<std::string>& arguments) {
        return testing::run_program(app / "scalora2", arguments, pics);
    }

    // A single image's refusal: its path as given and why.
    static std::set<std::string> single_refusals(const CorpusCase& c) {
        const std::string path = corpus + "/" + c.name;
        if (c.expect == Expect::too_large) return {path + " is too large to resize\n"};
        return {path + " not a valid image file\n", path + " is too large to resize\n"};
    }

    // A folder step's refusal: the path for an unreadable file, the bare
    // name for a too large one.
    static std::set<std::string> folder_refusals(const CorpusCase& c) {
        if (c.expect == Expect::too_large) return {c.name + " is too large to resize"};
        return {corpus + "/" + c.name + "  -  Not a valid image file.", c.name + " is too large to resize"};
    }

    // What a folder target without pictures says.
    std::string no_image_files_in(const std::string& name) const {
        return "No image files in the folder " + corpus + "/" + name + "\n";
    }

    testing::TempFolder root;
    fs::path app = root / "app";
    fs::path pics = root / "pics";
    std::vector<CorpusCase> cases;
    std::map<std::string, std::string> before;
    std::set<std::string> names_before;
};

TEST_F(BadInput, EachCaseAloneIsRefusedAndTheNextTargetStillResized) {
    testing::write_gradient(pics / "good.jpg", 300, 200);
    for (const CorpusCase& c : cases) {
        SCOPED_TRACE(c.name + ": " + c.what);
        fs::remove(pics / "thumbs" / "goodabc.jpg");
        const ProgramRun result = run({"-t", corpus + "/" + c.name, "good.jpg"});

        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.output, "");
        EXPECT_TRUE(is_picture_of_size(pics / "thumbs" / "goodabc.jpg", 100, 67)) << "the run did not go on";
        const fs::path output = pics / corpus / thumbnail_of(c.name);
        const bool refused = single_refusals(c).count(without_cause(result.errors)) > 0;
        switch (c.expect) {
            case Expect::refused:
            case Expect::too_large: EXPECT_TRUE(refused) << "errors: " << result.errors; break;
            case Expect::refused_or_resized:
                EXPECT_TRUE(refused || (result.errors.empty() && is_picture_of_size(output, 100, 100)))
                    << "errors: " << result.errors;
                break;
            case Expect::resized:
                EXPECT_EQ(result.errors, "");
                EXPECT_TRUE(is_picture_of_size(output, 100, 100));
                break;
            case Expect::no_such_file: EXPECT_EQ(result.errors, "No such file: " + corpus + "/" + c.name + "\n"); break;
            case Expect::skipped: EXPECT_EQ(result.errors, no_image_files_in(c.name)); break;
        }
        if (refused || must_be_refused(c.expect) || c.expect == Expect::no_such_file || c.expect == Expect::skipped) {
            EXPECT_FALSE(exists_at_all(output)) << "output written from a refused input";
        }
        EXPECT_EQ(result.exit_status, refused || must_be_refused(c.expect) || c.expect == Expect::no_such_file ? 1 : 0);
        if (c.expect == Expect::too_large) {
            EXPECT_LT(result.peak_memory_kb, memory_limit_kb);
        }
    }
    EXPECT_EQ(snapshot(pics / corpus), before) << "an input file changed";
}

TEST_F(BadInput, EachCaseAloneInPlaceLeavesABadInputAsItWas) {
    testing::write_gradient(pics / "good.png", 300, 200);
    std::set<std::string> names_after = names_before;
    for (const CorpusCase& c : cases) {
        SCOPED_TRACE(c.name + ": " + c.what);
        testing::write_gradient(pics / "good.png", 300, 200);
        // A height-by-width size writes each output over its input (beside
        // it for the formats that are not written).
        const ProgramRun result = run({"100x100", corpus + "/" + c.name, "good.png"});

        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.output, "");
        EXPECT_TRUE(is_picture_of_size(pics / "good.png", 100, 100)) << "the run did not go on";
        const fs::path input = pics / corpus / c.name;
        const fs::path output = pics / corpus / in_place_output_of(c.name);
        const bool refused = single_refusals(c).count(without_cause(result.errors)) > 0;
        const bool unchanged = !before.count(c.name) || testing::read_file(input) == before.at(c.name);
        if (must_be_refused(c.expect)) {
            EXPECT_TRUE(refused) << "errors: " << result.errors;
        }
        if (refused || must_be_refused(c.expect)) {
            EXPECT_TRUE(unchanged) << "a refused input was replaced";
            EXPECT_EQ(result.exit_status, 1);
            if (output != input) {
                EXPECT_FALSE(exists_at_all(output)) << "output written from a refused input";
            }
        }
        if (c.expect == Expect::refused_or_resized && !refused) {
            EXPECT_EQ(result.errors, "");
            EXPECT_TRUE(is_picture_of_size(output, 100, 100));
            names_after.insert(output.filename().string());
        }
        if (c.expect == Expect::resized) {
            EXPECT_TRUE(is_picture_of_size(output, 100, 100));
            names_after.insert(output.filename().string());
        }
        if (c.expect == Expect::too_large) {
            EXPECT_LT(result.peak_memory_kb, memory_limit_kb);
        }
        if (c.expect == Expect::no_such_file) {
            EXPECT_EQ(result.exit_status, 1);
        }
        if (c.expect == Expect::skipped) {
            EXPECT_EQ(result.errors, no_image_files_in(c.name));
        }
    }
    // Nothing was left behind: no temporary file, no output of another name.
    EXPECT_EQ(names_in(pics / corpus), names_after);
}

// The outcome of a folder run for each case, from the lines it wrote.
class FolderRunCheck {
public:
    FolderRunCheck(const ProgramRun& result) {
        for (const std::string& line : lines_of(result.errors)) lines_.insert(without_cause(line));
        unexplained_ = lines_;
    }

    // The refusal line of a case, taken off the unexplained lines; false when there is none.
    bool refused(const std::set<std::string>& refusals) {
        for (const std::string& line : refusals) {
            if (lines_.count(line)) {
                unexplained_.erase(line);
                return true;
            }
        }
        return false;
    }

    const std::set<std::string>& unexplained() const { return unexplained_; }

private:
    std::set<std::string> lines_;
    std::set<std::string> unexplained_;
};

TEST_F(BadInput, OneFolderRunOverAllCasesRefusesEachBadFileAndResizesTheGoodOnes) {
    const ProgramRun result = run({"-t", corpus});
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_LT(result.peak_memory_kb, memory_limit_kb);

    FolderRunCheck check(result);
    for (const CorpusCase& c : cases) {
        SCOPED_TRACE(c.name + ": " + c.what);
        const fs::path output = pics / corpus / thumbnail_of(c.name);
        const bool refused = check.refused(folder_refusals(c));
        switch (c.expect) {
            case Expect::refused:
            case Expect::too_large: EXPECT_TRUE(refused); break;
            case Expect::refused_or_resized: EXPECT_TRUE(refused || is_picture_of_size(output, 100, 100)); break;
            case Expect::resized: EXPECT_TRUE(is_picture_of_size(output, 100, 100)); break;
            case Expect::no_such_file:
            case Expect::skipped: break;  // a folder run takes only files
        }
        if (refused || must_be_refused(c.expect) || c.expect == Expect::no_such_file || c.expect == Expect::skipped) {
            EXPECT_FALSE(exists_at_all(output)) << "output written from a refused input";
        }
    }
    EXPECT_TRUE(check.unexplained().empty()) << "lines that name no case: " << *check.unexplained().begin();
    EXPECT_EQ(snapshot(pics / corpus), before) << "an input file changed";
}

TEST_F(BadInput, OneFolderRunInPlaceReplacesOnlyTheGoodFiles) {
    const ProgramRun result = run({"100x100", corpus});
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_LT(result.peak_memory_kb, memory_limit_kb);

    FolderRunCheck check(result);
    std::set<std::string> names_after = names_before;
    for (const CorpusCase& c : cases) {
        SCOPED_TRACE(c.name + ": " + c.what);
        if (!before.count(c.name)) continue;  // the folder and the link
        const fs::path input = pics / corpus / c.name;
        const fs::path output = pics / corpus / in_place_output_of(c.name);
        const bool refused = check.refused(folder_refusals(c));
        if (must_be_refused(c.expect)) {
            EXPECT_TRUE(refused);
        }
        if (refused || must_be_refused(c.expect)) {
            EXPECT_EQ(testing::read_file(input), before.at(c.name)) << "a refused input was replaced";
            if (output != input) {
                EXPECT_FALSE(exists_at_all(output)) << "output written from a refused input";
            }
        } else {
            EXPECT_TRUE(is_picture_of_size(output, 100, 100));
            names_after.insert(output.filename().string());
        }
    }
    EXPECT_TRUE(check.unexplained().empty()) << "lines that name no case: " << *check.unexplained().begin();
    EXPECT_EQ(names_in(pics / corpus), names_after);
}

}  // namespace
}  // namespace scalora
