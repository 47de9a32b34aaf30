/*
 * Forks a child that gives up root before running the work, so the parent keeps its own rights and
 * learns only an exit status, of which eight bits survive.
 */
#include "support/other_user.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace scalora::testing {

bool running_as_root() { return ::geteuid() == 0; }

std::optional<int> run_as_ordinary_user(const std::function<int()>& work) {
    if (!running_as_root()) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) return 255;
    if (child == 0) {
        // Groups go first: once setuid has dropped root, the other two calls would be refused.
        if (::setgroups(0, nullptr) != 0 || ::setgid(ordinary_group) != 0 || ::setuid(ordinary_user) != 0) {
            ::_exit(255);
        }
        ::_exit(work());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 255;
    return WEXITSTATUS(status);
}

}  // namespace scalora::testing
