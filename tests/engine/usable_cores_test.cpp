// The number of workers follows the cores the process may use, not the
// machine's.
#include "engine/worker/usable_cores.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

namespace scalora {
namespace {

TEST(UsableCores, FollowsTheAffinityOfTheProcess) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
    EXPECT_EQ(usable_cores(), CPU_COUNT(&all));

    // Narrowed to one core (on a thread of its own, so the test's other
    // threads keep theirs), as `taskset -c 0` would.
    int narrowed = 0;
    std::thread([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        if (sched_setaffinity(0, sizeof(one), &one) == 0) narrowed = usable_cores();
    }).join();
    EXPECT_EQ(narrowed, 1);
}

}  // namespace
}  // namespace scalora
