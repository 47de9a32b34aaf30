// Whole-file reading and the safe replacement of a file's contents, shared by
// the settings file and the image outputs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace scalora {

// The platform's line end, for console lines, messages and written settings.
inline constexpr const char* line_end = "\n";

// The whole content of a regular file, or nothing when it cannot be read or
// holds more than `largest_size` bytes.
std::optional<std::string> read_text_file(const std::filesystem::path& file, std::uintmax_t largest_size = UINTMAX_MAX);

// True when `file` is a regular file that this process may write.
bool is_writable_regular_file(const std::filesystem::path& file);

// Where a file's new content is written before it takes the old one's place.
// Tests use it to make a write fail part-way.
class ContentSink {
public:
    virtual ~ContentSink() = default;
    // Writes all of `data` to the open descriptor; false on any failure.
    virtual bool write_all(int fd, std::string_view data) = 0;
    // False to write through a named temporary file even where the file
    // system can make nameless ones.
    virtual bool nameless_files_allowed() { return true; }
};

// Gives `file` the content `data` without ever leaving it half-written: the
// data goes to a file without a name in the same folder (or, where the file
// system cannot make one, a file with a short hidden name), is flushed to
// disk and only then takes the old file's place, and the folder is flushed.
// An existing file keeps its owner, group and mode, and one that may not be
// written (by root: one without any write bit) is not replaced. On failure
// the old file is untouched, no temporary file is left behind, and false is
// returned.
bool replace_file_contents(const std::filesystem::path& file, std::string_view data, ContentSink* sink = nullptr);

}  // namespace scalora
