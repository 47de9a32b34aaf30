// The processes a test started and has not waited for yet.
#pragma once

#include <filesystem>
#include <sys/types.h>
#include <vector>

namespace scalora::testing {

// The children of this process that run `program`.
std::vector<pid_t> live_children_running(const std::filesystem::path& program);

}  // namespace scalora::testing
