// A folder in which nothing new may be written while the lock lives: made
// immutable when the tests run as root (whom permissions do not stop),
// read-only otherwise.
#pragma once

#include <filesystem>
#include <string>

namespace scalora::testing {

class LockedFolder {
public:
    explicit LockedFolder(std::filesystem::path folder);
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;
    ~LockedFolder();

    // False when the folder could not be locked (a file system without the
    // immutable flag): the test then has nothing to show.
    bool locked() const { return locked_; }
    // The system's words for a file refused in the folder.
    std::string refusal() const;

private:
    std::filesystem::path folder_;
    bool immutable_ = false;
    bool locked_ = false;
};

}  // namespace scalora::testing
