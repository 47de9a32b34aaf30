// How much memory image jobs need, and how much a run may give them: the
// workers of a run share one budget, so the number of cores never decides
// how much memory a folder takes.
#pragma once

#include "engine/records/image_job.h"
#include "profiles/settings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <optional>

namespace scalora {

// What the program knows of a job's picture from that header before a
// worker reads it: its sides as stored and, where the header gives it or the
// format carries none, the orientation that turns them. Without one, the
// picture may be seen turned a quarter or not.
struct DeclaredInput {
    ImageSize size;
    std::optional<int> orientation;
};

// The memory one job needs, worked out from the sides and pixel depth its
// file declares and from its target: the decoded bitmap and a working copy
// of it, the rescaled bitmap with its converted copy and the encoded file,
// and the decoder's own buffers. Nothing when the header cannot be read.
std::optional<std::int64_t> estimated_job_memory(const ImageJob& job);

// The same, with what that one reading of the header declared, for the
// formats where it tells the sides a worker reads the picture at.
struct JobEstimate {
    std::optional<std::int64_t> need;
    std::optional<DeclaredInput> input;
    // Whether its worker must have libheif and libjxl loaded.
    bool needs_codec_libraries = false;
};
JobEstimate estimate_job(const ImageJob& job);
// The same from the file already open at `fd`, which the estimate does not close.
JobEstimate estimate_job(const ImageJob& job, int fd);

// Half of the machine's physical memory.
std::int64_t default_memory_budget();

// The budget of a run: MemoryLimitMB= in [Options] when it holds a number of
// megabytes above 0, else the default. A value that is there but no such
// number ("500MB") is told to `say`, naming the value, when one is given.
std::int64_t memory_budget_from(const Settings& settings, const std::function<void(const std::string&)>& say = nullptr);

// What is said of a MemoryLimitMB= value that is no number of megabytes.
std::string bad_memory_limit_message(const std::string& value);

}  // namespace scalora
