// A record of when each job of a run went where, for finding out what keeps
// cores idle: when SCALORA_TIMELINE names a file, every event is appended
// to it as one line, "MICROSECONDS EVENT JOB WORKER PID", the time on the
// system's monotonic clock, so that the program's and its workers' lines
// can be laid side by side. Without it, noting an event costs one test.
#pragma once

#include <cstdint>
#include <string_view>

namespace scalora {

// Notes `event` of job `job` (0: none) on worker `worker` (-1: none).
void note_on_timeline(std::string_view event, std::uint64_t job = 0, int worker = -1);

}  // namespace scalora
