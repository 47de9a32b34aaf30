// A core with a recording front end and a fresh folder for each test.
#pragma once

#include "engine/run/core.h"
#include "engine/run/resize_run.h"
#include "engine/worker/worker_pool.h"
#include "recording_frontend.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scalora::testing {

// What a file of text named as a picture is said to be, after its message.
inline const std::string not_a_picture = ": its content is not a picture the program reads";

class EngineTest : public ::testing::Test {
protected:
    TempFolder temp;
    // Replaced originals go to a Trash of the test's own, never the person's.
    bool own_trash = ::setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1) == 0;
    RecordingFrontend frontend;
    WorkerPool workers{SCALORA_WORKER_PROGRAM, 2};
    Core core{Settings{}, frontend, workers};
    std::optional<ResizeRun> run;  // the last run started by new_run

    // A fresh run with the profile as it now stands in the core.
    ResizeRun& new_run(RunOptions options = {}) { return run.emplace(core, options); }

    // A path inside the test's folder, as the engine takes it.
    std::string path(std::string_view relative = "") const {
        return relative.empty() ? temp.path().string() : (temp / relative).string();
    }

    // The names in a folder of the test, sorted; hidden temporary files included.
    std::vector<std::string> listing(std::string_view relative = "") const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(temp / relative)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace scalora::testing
