// Running part of a test as an ordinary user, for the cases where the
// permissions of files matter: the tests run as root, who may write anything.
#pragma once

#include <functional>
#include <optional>
#include <sys/types.h>

namespace scalora::testing {

// The ordinary user the tests switch to ("nobody" on Debian).
inline constexpr uid_t ordinary_user = 65534;
inline constexpr gid_t ordinary_group = 65534;

// True when this process may switch users and give files away.
bool running_as_root();

// Runs `work` in a child process that has become ordinary_user, and returns
// what it returns (255 when the child could not switch or did not exit);
// nothing when this process is not root and so cannot switch.
std::optional<int> run_as_ordinary_user(const std::function<int()>& work);

}  // namespace scalora::testing
