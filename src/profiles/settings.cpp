/*
 * Reads and writes single values of the settings file, and looks through the size slots for a free
 * one or for a command-line option. Reads go through a SettingsSnapshot, made from content_ when
 * that is set and from the file otherwise. The reading methods of Settings take a new snapshot for
 * each call, so values that must agree need one snapshot held by the caller. Writes go straight to
 * the file and are refused while file_ is empty, as it is after from_text. settings_file_problem
 * works apart from the classes and only words what is wrong with a file.
 */
#include "profiles/settings.h"

#include "profiles/ini_file.h"
#include "profiles/number_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace scalora {

namespace {

std::string upper_cased(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

}  // namespace

std::string slot_section(int slot_number) {
    std::string digits = std::to_string(slot_number);
    // Slot 7 gives "Size07" and slot 10 stays "Size10"; these must match the section names in the
    // file exactly.
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return "Size" + digits;
}

namespace {

// UTF-16, as some Windows editors save text: a byte-order mark, or ASCII
// text whose every other byte is zero.
bool is_utf16_text(std::string_view head) {
    if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) return true;
    // The loop below reads bytes in pairs, so an odd length would take it past the end.
    if (head.size() < 4 || head.size() % 2 != 0) return false;
    // Tries both byte orders: zero_at 0 expects the zero first in each pair (big-endian), 1
    // expects it second. "N", 0, "a", 0 fails the first round and passes the second.
    for (const std::size_t zero_at : {std::size_t{0}, std::size_t{1}}) {
        bool all = true;
        for (std::size_t i = 0; i < head.size() && all; i += 2) {
            const char zero = head[i + zero_at];
            const char other = head[i + 1 - zero_at];
            all = zero == '\0' && other != '\0';
        }
        if (all) return true;
    }
    return false;
}

}  // namespace

std::string settings_too_large_message(const std::filesystem::path& file) {
    return "The settings file '" + file.string() + "' is larger than 1 MB, so it is not read or changed. " +
           "Make it smaller, or remove it to get the default settings back.";
}

std::optional<std::string> settings_file_problem(const std::filesystem::path& file) {
    struct stat status {};
    // stat looks at the path without opening it, so a FIFO is turned away below before an open
    // could block on it.
    if (::stat(file.c_str(), &status) != 0) {
        // A file that does not exist yet is no problem; other causes, such as a folder without
        // access, are reported.
        if (errno == ENOENT) return std::nullopt;
        return "The settings file '" + file.string() + "' cannot be read (" + std::strerror(errno) +
               "), so the default sizes are used instead.";
    }
    if (!S_ISREG(status.st_mode)) {
        return "The settings file '" + file.string() + "' is not a file, so the default sizes are used instead. " +
               "Remove it to use and keep your own sizes.";
    }
    if (ini_file_too_large(file)) return settings_too_large_message(file);
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return "The settings file '" + file.string() + "' cannot be read (" + std::strerror(errno) +
               "), so the default sizes are used instead.";
    }
    std::string head(4096, '\0');
    stream.read(head.data(), static_cast<std::streamsize>(head.size()));
    // Cut to the bytes really read. Otherwise the zero padding of a file shorter than 4096 bytes
    // would be taken for its content, and the search for '\0' below would refuse it.
    head.resize(static_cast<std::size_t>(stream.gcount()));
    if (is_utf16_text(head)) {
        return "The settings file '" + file.string() + "' is in UTF-16, so the default sizes are used instead. " +
               "Save it as UTF-8 to use and keep your own sizes.";
    }
    // Comes after the UTF-16 test, because such text usually holds zero bytes too and would get
    // the less helpful message. Only the first 4096 bytes are looked at.
    if (head.find('\0') != std::string::npos) {
        return "The settings file '" + file.string() + "' holds no text, so the default sizes are used instead. " +
               "Remove it to use and keep your own sizes.";
    }
    return std::nullopt;
}

std::string SettingsSnapshot::GetProfileString(std::string_view section, std::string_view key) const {
    return content_.value(section, key).value_or("");
}

std::int16_t SettingsSnapshot::GetProfileValue(std::string_view section, std::string_view key) const {
    return leading_int16(GetProfileString(section, key));
}

std::string SettingsSnapshot::FindOption(std::string_view option, std::string_view edit_number) const {
    const std::string wanted = upper_cased(option);
    for (int slot = 1; slot <= size_slot_count; ++slot) {
        const std::string section = slot_section(slot);
        // Lets a size being edited keep its own option without meeting itself; "" equals no
        // section name, so then all the slots are searched.
        if (section == edit_number) continue;
        // A missing option reads as "", so an empty `option` would match the first slot without
        // one. The command line and With= readers drop empty pieces before they call this.
        if (upper_cased(GetProfileString(section, "Cmdline Option")) == wanted) return section;
    }
    return "";
}

Settings::Settings(std::filesystem::path file) : file_(std::move(file)) {}

Settings Settings::from_text(std::string content) {
    Settings settings;
    // file_ stays empty here, which is what makes the write methods give false. Copies of these
    // settings share the one constant text.
    settings.content_ = std::make_shared<const std::string>(std::move(content));
    return settings;
}

SettingsSnapshot Settings::snapshot() const {
    return SettingsSnapshot(content_ ? IniSnapshot(*content_) : IniSnapshot::read(file_));
}

std::string Settings::GetProfileString(std::string_view section, std::string_view key) const {
    return snapshot().GetProfileString(section, key);
}

std::int16_t Settings::GetProfileValue(std::string_view section, std::string_view key) const {
    return leading_int16(GetProfileString(section, key));
}

bool Settings::WriteProfileString(std::string_view section, std::string_view key, std::string_view value) const {
    if (file_.empty()) return false;
    return write_ini_value(file_, section, key, value);
}

bool Settings::WriteProfileStrings(std::string_view section, const IniValues& values) const {
    if (file_.empty()) return false;
    return write_ini_values(file_, section, values);
}

std::string Settings::NextSizeNumber() const {
    // One snapshot serves the whole search, so the file is read once and the slots are compared as
    // of the same moment.
    const SettingsSnapshot stored = snapshot();
    for (int slot = 1; slot <= size_slot_count; ++slot) {
        const std::string section = slot_section(slot);
        if (stored.GetProfileString(section, "Name").empty()) return section;
    }
    // Lies outside the slots that the searches visit, so it stands for "no free slot" rather than
    // a usable one.
    return "Size99";
}

std::string Settings::FindOption(std::string_view option, std::string_view edit_number) const {
    return snapshot().FindOption(option, edit_number);
}

}  // namespace scalora
