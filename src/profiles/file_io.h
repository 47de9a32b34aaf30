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
std::optional<std::string> read_text_file(const std::filesystem::path& file,
                                          std::uintmax_t largest_size = UINTMAX_MAX);

// True when `file` is a regular file that this process may write.
bool is_writable_regular_file(const std::filesystem::path& file);

// Where a file's new content is written before it takes the old one's place.
// Tests use it to make a write fail part-way.
class ContentSink {
public:
    virtual ~ContentSink() = default;
    // Writes all of `data` to the open descriptor; false on any failure.
    virtual bool write_all(int fd, std::string_view data) = 0;
};

// Gives `file` the content `data` without ever leaving it half-written: the
// data goes to a temporary file in the same folder, is flushed to disk and
// then renamed over the old file, and the folder is flushed. An existing
// file keeps its permission bits. On failure the old file is untouched, no
// temporary file is left behind, and false is returned.
bool replace_file_contents(const std::filesystem::path& file, std::string_view data, ContentSink* sink = nullptr);

}  // namespace scalora
