/*
 * Counts the cores in the calling thread's affinity mask, falling back on the standard library's
 * count.
 */
#include "engine/worker/usable_cores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace scalora {

int usable_cores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) {
        const int count = CPU_COUNT(&allowed);
        if (count > 0) return count;
    }
    // hardware_concurrency may give 0 when unknown.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace scalora
