// A run's workers start together, before the program reads the first
// picture's header: each takes milliseconds to start, and started one job at
// a time, the last of many cores began its first picture well into the run.
#include "copied_program.h"
#include "support/run_program.h"
#include "support/test_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <string>
#include <vector>

namespace scalora {
namespace {

namespace fs = std::filesystem;
using testing::write_gradient;

struct Event {
    long long time = 0;
    std::string name;
};

// The program's own events, in the order it noted them.
std::vector<Event> program_events(const fs::path& timeline) {
    std::vector<Event> events;
    std::ifstream lines(timeline);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        Event event;
        std::string job;
        std::string worker;
        fields >> event.time >> event.name >> job >> worker;
        if (event.name == "spawned" || event.name == "submit") events.push_back(event);
    }
    return events;
}

// The cores this test, and so the program it starts, may run on.
int cores_of_this_process() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 1;
    return std::max(1, CPU_COUNT(&allowed));
}

class WorkerStart : public testing::CopiedProgram {};

TEST_F(WorkerStart, EveryWorkerOfTheRunStartsBeforeTheFirstHeaderIsRead) {
    // A folder, and the same pictures named one after another.
    const std::vector<std::vector<std::string>> runs = {{"-s", "trip"},
                                                        {"-t", "trip/a.jpg", "trip/b.jpg", "trip/c.jpg", "trip/d.jpg"}};
    fs::create_directories(pics / "trip");
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) write_gradient(pics / "trip" / name, 800, 600);
    for (const std::vector<std::string>& arguments : runs) {
        SCOPED_TRACE(arguments.front());
        const fs::path timeline = root / ("timeline" + arguments.front() + ".txt");
        ::setenv("SCALORA_TIMELINE", timeline.c_str(), 1);
        const testing::ProgramRun result = run(arguments);
        ::unsetenv("SCALORA_TIMELINE");
        ASSERT_EQ(result.exit_status, 0) << result.output << result.errors;

        const std::vector<Event> events = program_events(timeline);
        const auto first_submit =
            std::find_if(events.begin(), events.end(), [](const Event& event) { return event.name == "submit"; });
        ASSERT_NE(first_submit, events.end());
        const auto spawned_before =
            std::count_if(events.begin(), first_submit, [](const Event& event) { return event.name == "spawned"; });
        const auto spawned =
            std::count_if(events.begin(), events.end(), [](const Event& event) { return event.name == "spawned"; });
        // One worker a picture, as many as there are cores.
        EXPECT_EQ(spawned, std::min(4, cores_of_this_process()));
        EXPECT_EQ(spawned_before, spawned);
    }
}

}  // namespace
}  // namespace scalora
