// A run that has ended leaves no idle worker behind: each holds the heap of
// the largest picture it worked on, and a window waits for its next run
// with none of that memory.
#include "engine_fixture.h"
#include "engine_images.h"
#include "support/child_processes.h"

namespace scalora {
namespace {

using testing::write_gradient;

// The processes that this one started from the worker program and that
// have not been waited for.
int live_workers() { return static_cast<int>(testing::live_children_running(SCALORA_WORKER_PROGRAM).size()); }

class IdleWorkers : public testing::EngineTest {
protected:
    void SetUp() override {
        std::filesystem::create_directory(temp / "pics");
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) write_gradient(temp / "pics" / name, 80, 60);
        core.new_size.MaxSize = 20;
        core.new_size.extension = "png";
        core.new_size.SubFolder = "small";
    }
};

TEST_F(IdleWorkers, EndWhenTheRunEnds) {
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder" : "files named one after another");
        std::filesystem::remove_all(temp / "pics/small");
        {
            ResizeRun run(core);
            if (folder) {
                EXPECT_TRUE(run.resize_folder(path("pics"), 4));
            } else {
                EXPECT_TRUE(run.resize_images({path("pics/a.jpg"), path("pics/b.jpg")}, [](std::size_t) {}));
            }
            EXPECT_EQ(live_workers(), 2);  // both were busy, and are kept for the rest of the run
        }
        EXPECT_EQ(live_workers(), 0);
        EXPECT_EQ(listing("pics/small").size(), folder ? 4u : 2u);
    }
}

}  // namespace
}  // namespace scalora
