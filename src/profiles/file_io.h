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

// True when something other than a folder is at `path` (a file, a FIFO, a
// device): a name that a new file cannot take without replacing it.
bool is_existing_file(const std::filesystem::path& path);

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

// What identifies a file's content as read: a file saved anew by another
// program has another inode, size or modification time.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `path` as it is now; nothing when there is none.
std::optional<FileIdentity> identity_of(const std::filesystem::path& path);

// Gives the file (not a link's target) the modification time `modified_ns`,
// in nanoseconds since 1970; its access time stays. The system's words when
// it cannot.
std::optional<std::string> set_modified_time(const std::filesystem::path& file, std::int64_t modified_ns);

// Gives `file` the content `data` without ever leaving it half-written: the
// data goes to a file without a name in the same folder (or, where the file
// system cannot make one, a file with a short hidden name), is flushed to
// disk and only then takes the old file's place, and the folder is flushed.
// An existing file keeps its owner, group, mode, access control list and
// extended attributes (it is not replaced when any of them cannot be
// carried over), and one that may not be written (by root: one without any
// write bit) is not replaced. On failure the old file is untouched, no
// temporary file is left behind, and false is returned.
bool replace_file_contents(const std::filesystem::path& file, std::string_view data, ContentSink* sink = nullptr);

// Makes `name` another name of `file` in one rename, in place of what it
// named: a hard link of a replaced file stays one. False when it cannot.
bool link_in_place_of(const std::filesystem::path& file, const std::filesystem::path& name);

enum class ReplaceResult {
    done,
    changed,  // the file is no longer the one expected: it was left as it is
    failed,
};

// As replace_file_contents, and when `expected` is given, the file must
// still be that one right before the new content takes its place. On
// failure `cause`, when given, receives why in the system's words.
ReplaceResult replace_file_checked(const std::filesystem::path& file, std::string_view data,
                                   const std::optional<FileIdentity>& expected, ContentSink* sink = nullptr,
                                   std::string* cause = nullptr);

}  // namespace scalora
