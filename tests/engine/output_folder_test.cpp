/*
 * Checks which folder prepare_output_folder picks for a run's output and what it leaves on disk.
 * Tests set SubFolder, Location or neither on core.new_size, call it through the fixture's helper,
 * then compare the returned path, the messages that reached the frontend and the folders below
 * temp. The last test calls core.make_folder directly.
 */
#include "engine/run/output_folder.h"
#include "engine_fixture.h"

#include "engine/run/output_folder.h"
#include "support/temp_folder.h"

namespace scalora {
namespace {

using testing::write_file;
class OutputFolder : public testing::EngineTest {
protected:
    // Reads core.new_size at the time of the call, so a test sets its folder rule first. Messages
    // pass through core.show_message and can be compared in frontend.messages.
    std::string output_folder_of(const std::string& folder) {
        return prepare_output_folder(core.new_size, folder,
                                     [this](const std::string& text) { core.show_message(text); });
    }
};

TEST_F(OutputFolder, NoFolderRuleUsesTheInputFolderAsItIs) {
    EXPECT_EQ(output_folder_of(path()), path());
    EXPECT_TRUE(listing().empty());
    EXPECT_TRUE(frontend.messages.empty());
}

TEST_F(OutputFolder, SubFolderIsCreatedBelowTheInputFolderAndWinsOverLocation) {
    core.new_size.SubFolder = "web_small";
    core.new_size.Location = path("elsewhere");
    const std::string input = path();
    EXPECT_EQ(output_folder_of(input), input + "/web_small");
    EXPECT_TRUE(std::filesystem::is_directory(temp / "web_small"));
    // The losing rule must leave no trace on disk either.
    EXPECT_FALSE(std::filesystem::exists(temp / "elsewhere"));
    // Present already: nothing to do, nothing to say.
    EXPECT_EQ(output_folder_of(input), input + "/web_small");
    EXPECT_TRUE(frontend.messages.empty());
}

TEST_F(OutputFolder, LocationIsCreatedOneLevelDeep) {
    // Input and output are siblings here: Location is used as a path of its own, not joined to the
    // input folder as SubFolder is.
    std::filesystem::create_directory(temp / "in");
    core.new_size.Location = path("out");
    EXPECT_EQ(output_folder_of(path("in")), path("out"));
    EXPECT_TRUE(std::filesystem::is_directory(temp / "out"));
    EXPECT_TRUE(frontend.messages.empty());
}

TEST_F(OutputFolder, AFileInTheWayStopsWithOneMessage) {
    write_file(temp / "web_small", "not a folder");
    core.new_size.SubFolder = "web_small";
    EXPECT_EQ(output_folder_of(path()), "");
    // Comparing the whole list also catches a second message.
    EXPECT_EQ(frontend.messages,
              std::vector<std::string>{"There is a file named '" + path("web_small") + "'.  Stopping"});
    EXPECT_EQ(testing::read_file(temp / "web_small"), "not a folder");
}

TEST_F(OutputFolder, AMissingParentIsNotCreated) {
    // Two levels are absent, and only the last could be created.
    core.new_size.Location = path("missing/out");
    EXPECT_EQ(output_folder_of(path()), "");
    EXPECT_EQ(frontend.messages, std::vector<std::string>{"Could not create the folder '" + path("missing/out") + "'"});
    EXPECT_FALSE(std::filesystem::exists(temp / "missing"));
}

TEST_F(OutputFolder, AMissingInputFolderIsReported) {
    core.new_size.SubFolder = "thumbs";
    EXPECT_EQ(output_folder_of(path("gone")), "");
    // The message names the input folder itself, not gone/thumbs below it.
    EXPECT_EQ(frontend.messages, std::vector<std::string>{"There is no folder named '" + path("gone") + "'"});
    EXPECT_TRUE(listing().empty());
}

TEST_F(OutputFolder, MakeFolderAcceptsAnExistingFolder) {
    EXPECT_TRUE(core.make_folder(path()));
    EXPECT_TRUE(core.make_folder(path("new")));
    // The second call meets the folder the first one made and must still succeed.
    EXPECT_TRUE(core.make_folder(path("new")));
    EXPECT_EQ(listing(), std::vector<std::string>{"new"});
    EXPECT_TRUE(frontend.messages.empty());
}

}  // namespace
}  // namespace scalora
