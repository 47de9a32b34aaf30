// The console program with a settings file it cannot use as it should: a
// read-only file, a folder or a FIFO in its place, a file of random bytes, a
// file above the size limit. It says what is wrong with the file, goes on
// with what it can read (the default sizes for a file it cannot use; nothing
// for one too large, which it asks to be made smaller) and changes no file.
#include "profiles/default_settings.h"
#include "profiles/ini_file.h"
#include "profiles/settings.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "support/test_images.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sys/stat.h>

namespace scalora {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;

// The programs of the build, not a settings file that a run there left.
bool is_program(const fs::directory_entry& entry) {
    return entry.is_regular_file() && (entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none;
}

std::string random_bytes(std::size_t count) {
    std::string bytes(count, '\0');
    std::uint32_t state = 20261215;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// Every entry below `folder`: its kind, permission bits and, for files, content.
std::map<std::string, std::string> everything_in(const fs::path& folder) {
    std::map<std::string, std::string> state;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        struct stat status {};
        ::lstat(entry.path().c_str(), &status);
        std::string description = std::to_string(status.st_mode);
        if (entry.is_regular_file()) description += ":" + testing::read_file(entry.path());
        state[fs::relative(entry.path(), folder).string()] = description;
    }
    return state;
}

struct SettingsFault {
    const char* what;
    std::function<void(const fs::path& settings_file)> make;
    bool sizes_readable;  // the named sizes can be used: its own, or the default ones when it cannot be used
    // What each run says of the file, naming it, or "" when nothing is wrong with it.
    std::function<std::string(const fs::path& settings_file)> said = [](const fs::path&) { return ""; };
};

class SettingsFaults : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(app);
        fs::create_directories(pics);
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(SCALORA2_PROGRAM).parent_path())) {
            if (is_program(entry)) fs::copy_file(entry.path(), app / entry.path().filename());
        }
    }

    ProgramRun run(const std::vector<std::string>& arguments) {
        return testing::run_program(app / "scalora2", arguments, pics);
    }

    testing::TempFolder root;
    fs::path app = root / "app";
    fs::path pics = root / "pics";
};

TEST_F(SettingsFaults, TheProgramWorksWithWhatItCanReadAndChangesNoFile) {
    const SettingsFault faults[] = {
        {"a read-only settings file",
         [this](const fs::path& file) {
             testing::write_file(file, get_ini_file(app));
             ::chmod(file.c_str(), 0444);
         },
         true},
        {"a folder in the settings file's place", [](const fs::path& file) { fs::create_directory(file); }, true,
         [](const fs::path& file) {
             return "The settings file '" + file.string() +
                    "' is not a file, so the default sizes are used instead. Remove it to use and keep your own sizes.";
         }},
        {"a FIFO in the settings file's place", [](const fs::path& file) { ::mkfifo(file.c_str(), 0644); }, true,
         [](const fs::path& file) {
             return "The settings file '" + file.string() +
                    "' is not a file, so the default sizes are used instead. Remove it to use and keep your own sizes.";
         }},
        {"a settings file of random bytes", [](const fs::path& file) { testing::write_file(file, random_bytes(4096)); },
         true,
         [](const fs::path& file) {
             return "The settings file '" + file.string() +
                    "' holds no text, so the default sizes are used instead. Remove it to use and keep your own sizes.";
         }},
        {"a settings file saved in UTF-16",
         [this](const fs::path& file) {
             std::string utf16 = "\xFF\xFE";
             for (const char c : get_ini_file(app).substr(0, 2000)) utf16 += std::string{c, '\0'};
             testing::write_file(file, utf16);
         },
         true,
         [](const fs::path& file) {
             return "The settings file '" + file.string() +
                    "' is in UTF-16, so the default sizes are used instead. Save it as UTF-8 to use and keep your own "
                    "sizes.";
         }},
        {"a settings file just above 1 MiB, good sizes first",
         [this](const fs::path& file) {
             std::string text = get_ini_file(app) + "\n[Padding]\n";
             while (text.size() <= largest_ini_file) text += "Note=" + std::string(70, 'x') + "\n";
             testing::write_file(file, text.substr(0, largest_ini_file + 1));
         },
         false, [](const fs::path& file) { return settings_too_large_message(file); }},
    };
    for (const SettingsFault& fault : faults) {
        SCOPED_TRACE(fault.what);
        const fs::path settings_file = app / "scalora.ini";
        fs::remove_all(settings_file);
        fs::remove_all(pics);
        fs::create_directories(pics);
        fault.make(settings_file);
        testing::write_gradient(pics / "a.jpg", 300, 200);
        testing::write_gradient(pics / "b.png", 300, 200);
        const auto app_before = everything_in(app);
        const std::string a_before = testing::read_file(pics / "a.jpg");
        const std::string said = fault.said(settings_file);
        const std::string errors = said.empty() ? "" : said + "\n";

        // The listing still comes out, with the sizes when they can be read.
        ProgramRun result = run({"?"});
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.errors, errors);
        EXPECT_EQ(result.output.find("\t-s\tSmall images for the web\n") != std::string::npos, fault.sizes_readable);

        // A named size works only when the sizes can be read.
        result = run({"-s", "a.jpg"});
        EXPECT_EQ(result.output, "");
        if (fault.sizes_readable) {
            EXPECT_EQ(result.exit_status, 0);
            EXPECT_EQ(result.errors, errors);
            const auto info = testing::read_image_info(pics / "web_small" / "a.jpg");
            EXPECT_TRUE(info && info->width == 450 && info->height == 300);
        } else {
            EXPECT_EQ(result.exit_status, 2);
            EXPECT_EQ(result.errors, errors + "Bad option:  -s\nTry 'scalora2 --help' for more information.\n");
            EXPECT_FALSE(fs::exists(pics / "web_small"));
        }

        // A height-by-width size needs no settings at all.
        result = run({"100x150", "b.png"});
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(result.errors, errors);
        const auto info = testing::read_image_info(pics / "b.png");
        EXPECT_TRUE(info && info->width == 150 && info->height == 100);

        EXPECT_EQ(everything_in(app), app_before) << "the program changed its own folder";
        EXPECT_EQ(testing::read_file(pics / "a.jpg"), a_before);
    }
}

TEST(SettingsFaultsInTheCore, RandomBytesReadAsEmptySettings) {
    testing::TempFolder folder;
    const fs::path file = folder / "scalora.ini";
    testing::write_file(file, random_bytes(4096));
    const Settings settings(file);
    EXPECT_EQ(settings.FindOption("-s", ""), "");
    EXPECT_EQ(settings.NextSizeNumber(), "Size01");
    EXPECT_EQ(settings.GetProfileString("Options", "Sample"), "");
    EXPECT_EQ(settings.GetProfileValue("Size01", "Width"), 0);
}

}  // namespace
}  // namespace scalora
