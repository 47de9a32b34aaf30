// How many cores this process may run on.
#pragma once

namespace scalora {

// The cores the process is allowed to run on (its affinity, as `taskset`
// or a container's CPU set narrows it), at least 1. The standard library's
// count names every core of the machine, which starts more workers than a
// narrowed process can keep busy.
int usable_cores();

}  // namespace scalora
