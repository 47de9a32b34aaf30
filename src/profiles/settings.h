// Access to the settings file: single values, free size slots, and sizes
// found by their command-line option. Every call reads or writes the file as
// it is on disk, so each call sees the effect of the one before. Work that
// reads several values (a whole profile, the list of options) reads them from
// one snapshot, so that it never mixes two versions of the file.
#pragma once

#include "profiles/ini_file.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace scalora {

// Number of named size slots, [Size01] to [Size10].
inline constexpr int size_slot_count = 10;

// "Size01" .. "Size10": "Size" and the slot number with at least two digits.
std::string slot_section(int slot_number);

// The settings file's values as read at one moment.
class SettingsSnapshot {
public:
    explicit SettingsSnapshot(IniSnapshot content) : content_(std::move(content)) {}

    // As the Settings calls of the same names, on this snapshot.
    std::string GetProfileString(std::string_view section, std::string_view key) const;
    std::int16_t GetProfileValue(std::string_view section, std::string_view key) const;
    std::string FindOption(std::string_view option, std::string_view edit_number) const;

private:
    IniSnapshot content_;
};

// What is said when the settings file is too large to be read.
std::string settings_too_large_message(const std::filesystem::path& file);

// What is said of a settings file that is there but cannot be used: too
// large, not a file (a folder, a FIFO), unreadable (with the cause), or no
// text at all; nothing for a usable file or none. A FIFO is not opened.
std::optional<std::string> settings_file_problem(const std::filesystem::path& file);

class Settings {
public:
    // `file` is the settings file; an empty path means there is none: every
    // read gives "" and every write is lost.
    explicit Settings(std::filesystem::path file = {});

    // Settings read from `content` alone, without a file: every write is
    // lost. The programs use the default settings so when their own file or
    // its folder cannot be used.
    static Settings from_text(std::string content);

    const std::filesystem::path& file() const { return file_; }

    // The value's text, cut to 254 characters; "" when anything is missing.
    std::string GetProfileString(std::string_view section, std::string_view key) const;
    // The leading-number value of the value's text as a 16-bit integer.
    std::int16_t GetProfileValue(std::string_view section, std::string_view key) const;
    // Creates or replaces one value; a write that cannot be made changes
    // nothing and gives false.
    bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value) const;
    // Creates or replaces several values of one section in one replacement
    // of the file; a write that cannot be made changes nothing and gives false.
    bool WriteProfileStrings(std::string_view section, const IniValues& values) const;
    // The file's content now, for several reads that must agree.
    SettingsSnapshot snapshot() const;
    // The first slot whose name is empty, or "Size99" when all ten are named.
    std::string NextSizeNumber() const;
    // The first slot, other than `edit_number`, whose command-line option
    // equals `option` without regard to case; "" when none does.
    std::string FindOption(std::string_view option, std::string_view edit_number) const;

private:
    std::filesystem::path file_;
    std::shared_ptr<const std::string> content_;  // set for settings without a file
};

}  // namespace scalora
