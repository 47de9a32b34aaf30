// The environment a worker starts with: the program's own, and glibc's
// allocator told to back large blocks with transparent huge pages. A worker
// touches tens of megabytes of fresh memory for every picture; with 4 KiB
// pages that is thousands of page faults, which cost more than decoding a
// reduced JPEG. A setting the person made in GLIBC_TUNABLES wins.
#pragma once

#include <string>
#include <vector>

namespace scalora {

// The entries of `parent` (a null-ended "NAME=value" list, as `environ`),
// with the huge-page tunable added.
std::vector<std::string> worker_environment(const char* const* parent);

}  // namespace scalora
