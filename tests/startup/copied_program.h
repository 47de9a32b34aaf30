// The built console program and its worker copied into a fresh folder, which
// then is its data folder, with a folder for the test's pictures beside it.
#pragma once

#include "support/run_program.h"
#include "support/temp_folder.h"
#include "support/test_images.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace scalora::testing {

class CopiedProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // Replaced originals go to a Trash of the test's own, never the person's.
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        std::filesystem::create_directories(app);
        std::filesystem::create_directories(pics);
        std::filesystem::copy_file(SCALORA2_PROGRAM, app / "scalora2");
        std::filesystem::copy_file(SCALORA_WORKER_PROGRAM, app / "scalora-worker");
    }

    // Runs scalora2 in the pictures' folder.
    ProgramRun run(const std::vector<std::string>& arguments) { return run_program(app / "scalora2", arguments, pics); }

    // Puts a size into the free slot [Size07] of the default settings file:
    // `keys` are lines "Key=value", `option` its command-line option.
    void add_size_by_hand(const std::string& keys, const std::string& option) {
        ASSERT_EQ(run({"?"}).exit_status, 0);  // writes the default file
        std::string settings = read_file(app / "scalora.ini");
        const std::string free_slot = "[Size07]\nName=\nWidth=\n";
        const std::size_t slot = settings.find(free_slot);
        ASSERT_NE(slot, std::string::npos);
        settings.replace(slot, free_slot.size(), "[Size07]\n" + keys);
        const std::string no_option = "Cmdline Option=\nDescription=\n\n[Size08]";
        const std::size_t at = settings.find(no_option);
        ASSERT_NE(at, std::string::npos);
        settings.replace(at, no_option.size(), "Cmdline Option=" + option + "\nDescription=\n\n[Size08]");
        write_file(app / "scalora.ini", settings);
    }

    // The sides of a picture file; 0x0 when it cannot be read.
    std::pair<int, int> size_of(const std::filesystem::path& file) {
        const auto info = read_image_info(file);
        return info ? std::pair{info->width, info->height} : std::pair{0, 0};
    }

    TempFolder root;
    std::filesystem::path app = root / "app";
    std::filesystem::path pics = root / "pics";
};

}  // namespace scalora::testing
