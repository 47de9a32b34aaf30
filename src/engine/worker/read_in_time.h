// Reads this program does on its own behalf, bounded in time: a file on a
// hung network share, or a file system that answers slowly, must not hold up
// a run, or the window, while it waits for bytes.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace scalora {

// What `read` gives, when it gives it within `time`; nothing once the time is
// up. The read runs on a thread of its own: one that never ends (a read
// stuck in the file system) is left behind there, holding only what it was
// given, and its result is dropped whenever it comes.
std::optional<std::string> read_in_time(std::function<std::optional<std::string>()> read,
                                        std::chrono::milliseconds time);

}  // namespace scalora
