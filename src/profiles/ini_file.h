// Reading and writing single values of an INI file, the way the settings file
// is edited: every call works on the file as it is on disk, and a write
// changes one value while every other line stays byte for byte as it was.
//
// Reading follows what people's hand-edited files expect: section and key
// names match without regard to case; the first of duplicate sections and the
// first of duplicate keys win; blanks and tabs around names and values are
// dropped, as is one matching outer pair of ' or " around a value; a line whose
// first character (after blanks) is ';' is a comment; text after ']' is
// ignored; keys before the first section and lines without '=' are ignored;
// CR LF, LF and CR all end a line; a UTF-8 byte-order mark is skipped. A
// file that is not valid UTF-8 was written by the Windows program in its
// 8-bit code page (cp1252): its values are read as that, and values written
// into it are written in it. Lines that a write adds end as the file's first
// line does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scalora {

// Values are cut to this many characters when read.
inline constexpr std::size_t max_ini_value_length = 254;

// A settings file larger than this is not read: it reads as a missing file
// does and is not written over. Hand-edited settings stay far below it, and
// every lookup then costs a bounded time and memory.
inline constexpr std::uintmax_t largest_ini_file = 1 << 20;

// True when `file` exists and is larger than largest_ini_file.
bool ini_file_too_large(const std::filesystem::path& file);

// The content of an INI file as read at one moment, for several lookups that
// must agree with each other.
class IniSnapshot {
public:
    // An empty snapshot, as of a missing file.
    IniSnapshot() = default;
    // Reads `file` once; a missing, unreadable or too large file gives an
    // empty snapshot.
    static IniSnapshot read(const std::filesystem::path& file);
    explicit IniSnapshot(std::string content);

    // The value of `key` in `section`, or nothing when the section or the key
    // is missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

private:
    std::string content_;
    bool code_page_ = false;  // the content is cp1252, not UTF-8
};

// The value of `key` in `section`, or nothing when the file, the section or
// the key is missing (or the file cannot be read).
std::optional<std::string> read_ini_value(const std::filesystem::path& file, std::string_view section,
                                          std::string_view key);

// Sets `key` in `section` to `value`, creating the file, section or key when
// missing. The new content replaces the old file in one rename, so a failed
// write leaves the file as it was. Returns false when nothing was written.
bool write_ini_value(const std::filesystem::path& file, std::string_view section, std::string_view key,
                     std::string_view value);

// Sets several keys of `section` in one read of the file and one replacement
// of it, so that nobody ever reads some of them changed and others not.
// Returns false when nothing was written.
using IniValues = std::vector<std::pair<std::string, std::string>>;
bool write_ini_values(const std::filesystem::path& file, std::string_view section, const IniValues& values);

// The text edit behind write_ini_value, on a whole file's content: names and
// values are given in UTF-8 and written in the content's own encoding; added
// lines end as the content's first line does (the platform's line end when
// it has none).
std::string with_ini_value(std::string_view content, std::string_view section, std::string_view key,
                           std::string_view value);

}  // namespace scalora
