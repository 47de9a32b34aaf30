/*
 * Walks /proc and keeps the processes whose stat line names this process as parent and whose exe
 * link equals the given path.
 */
#include "support/child_processes.h"

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace scalora::testing {

std::vector<pid_t> live_children_running(const std::filesystem::path& program) {
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (name) state ppid ...: the name may hold spaces, so the fields follow its last ')'.
        std::istringstream fields(line.substr(line.rfind(')') + 1));
        char state = 0;
        pid_t parent = 0;
        fields >> state >> parent;
        std::error_code error;
        // A failed link lookup yields an empty path instead of throwing, so a child that has
        // exited but is not reaped is left out.
        if (parent != ::getpid() || std::filesystem::read_symlink(entry.path() / "exe", error) != program) continue;
        children.push_back(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    }
    return children;
}

}  // namespace scalora::testing
