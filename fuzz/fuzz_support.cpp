/*
 * Creates one scratch folder on first request, hands the same path to later callers and removes it
 * at normal exit; also cuts text into lines.
 */
#include "fuzz_support.h"

#include <stdexcept>

namespace scalora::fuzzing {

namespace {

class ScratchFolder {
public:
    ScratchFolder() {
        // In memory where the system offers it: the targets write a file on every run.
        std::error_code error;
        const std::filesystem::path parent = std::filesystem::is_directory("/dev/shm", error)
                                                 ? std::filesystem::path("/dev/shm")
                                                 : std::filesystem::temp_directory_path();
        std::string pattern = (parent / "scalora-fuzz-XXXXXX").string();
        // `mkdtemp` writes the chosen name over the X's in `pattern`, so `path` can be set only
        // afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder");
        path = pattern;
    }
    ~ScratchFolder() {
        // With an error code a failed removal is ignored; an exception leaving a destructor would
        // end the process.
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    std::filesystem::path path;
};

}  // namespace

const std::filesystem::path& scratch_folder() {
    static const ScratchFolder folder;
    return folder.path;
}

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> pieces;
    for (;;) {
        const std::size_t end = text.find('\n');
        // Without a further '\n' this takes the whole rest, so "a\n" gives "a" and an empty piece.
        pieces.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) return pieces;
        text.remove_prefix(end + 1);
    }
}

}  // namespace scalora::fuzzing
