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
// CR LF, LF and CR all end a line; a UTF-8 byte-order mark is skipped.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace scalora {

// Values are cut to this many characters when read.
inline constexpr std::size_t max_ini_value_length = 254;

// The value of `key` in `section`, or nothing when the file, the section or
// the key is missing (or the file cannot be read).
std::optional<std::string> read_ini_value(const std::filesystem::path& file, std::string_view section,
                                          std::string_view key);

// Sets `key` in `section` to `value`, creating the file, section or key when
// missing. The new content replaces the old file in one rename, so a failed
// write leaves the file as it was. Returns false when nothing was written.
bool write_ini_value(const std::filesystem::path& file, std::string_view section, std::string_view key,
                     std::string_view value);

// The text edit behind write_ini_value, on a whole file's content; the
// platform line end is used for lines that are added.
std::string with_ini_value(std::string_view content, std::string_view section, std::string_view key,
                           std::string_view value);

}  // namespace scalora
