// The settings writer on any file content. Input: a section name line, a key
// name line, a value line, then the file's content. A write must change
// exactly the one value, and the reader must then give it back.
#include "fuzz_support.h"
#include "profiles/ini_file.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace {

using namespace scalora;
using fuzzing::check;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Names that can stand in a file as they are: no line break, nothing that
// would end or start them early, no blanks that reading drops.
bool is_sane_section(std::string_view name) {
    return name.find_first_of("\r\n]") == std::string_view::npos && trimmed(name) == name;
}
bool is_sane_key(std::string_view name) {
    return name.find_first_of("\r\n=") == std::string_view::npos && trimmed(name) == name &&
           (name.empty() || (name.front() != ';' && name.front() != '['));
}

// What reading gives for a written value: line breaks as blanks, outer
// blanks dropped, one matching pair of outer quotes dropped, cut to 254.
std::string read_form(std::string_view value) {
    std::string text(value);
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    std::string_view view = trimmed(text);
    if (view.size() >= 2 && (view.front() == '"' || view.front() == '\'') && view.back() == view.front()) {
        view = view.substr(1, view.size() - 2);
    }
    return std::string(view.substr(0, max_ini_value_length));
}

// The lines of a file as the reader sees them: CR LF, LF and CR each end
// one; a UTF-8 byte-order mark is not part of the first.
std::vector<std::string_view> file_lines(std::string_view content) {
    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!content.empty()) {
        const std::size_t end = std::min(content.find_first_of("\r\n"), content.size());
        lines.push_back(content.substr(0, end));
        std::size_t next = end;
        if (next < content.size() && content[next] == '\r') ++next;
        if (next < content.size() && content[next] == '\n' && (next == end || content[next - 1] == '\r')) ++next;
        content.remove_prefix(next);
    }
    return lines;
}

void write_file(const std::filesystem::path& file, std::string_view content) {
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(content.data(), static_cast<std::streamsize>(content.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> parts = fuzzing::split_lines(fuzzing::as_text(data, size));
    if (parts.size() < 4) return 0;
    const std::string section = parts[0];
    const std::string key = parts[1];
    const std::string value = parts[2];
    std::string_view input = fuzzing::as_text(data, size);
    const std::string content(input.substr(section.size() + key.size() + value.size() + 3));

    const std::string written = with_ini_value(content, section, key, value);
    if (!is_sane_section(section) || !is_sane_key(key)) return 0;

    // Every line but the key's own stays; at most a separating blank line,
    // the section header and the key line are added.
    const std::vector<std::string_view> old_lines = file_lines(content);
    const std::vector<std::string_view> new_lines = file_lines(written);
    std::size_t prefix = 0;
    while (prefix < old_lines.size() && prefix < new_lines.size() && old_lines[prefix] == new_lines[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < old_lines.size() - prefix && suffix < new_lines.size() - prefix &&
           old_lines[old_lines.size() - 1 - suffix] == new_lines[new_lines.size() - 1 - suffix]) {
        ++suffix;
    }
    const std::size_t removed = old_lines.size() - prefix - suffix;
    const std::size_t added = new_lines.size() - prefix - suffix;
    check(removed <= 1, "at most the key's line is replaced");
    check(added <= 3, "at most three lines are added");
    if (removed == 1) {
        check(added == 1, "a replaced key line is replaced by one line");
        const std::string_view old_line = old_lines[prefix];
        const std::size_t equals = old_line.find('=');
        check(equals != std::string_view::npos && same_name(trimmed(old_line.substr(0, equals)), key),
              "only the key's own line is replaced");
        check(new_lines[prefix].substr(0, equals + 1) == old_line.substr(0, equals + 1), "the key keeps its spelling");
    }

    const std::filesystem::path file = fuzzing::scratch_folder() / "write.ini";
    write_file(file, written);
    check(read_ini_value(file, section, key) == read_form(value), "the value written is read back");

    // Writing the same value again changes nothing more.
    check(with_ini_value(written, section, key, value) == written, "a second write of the same value is a no-op");
    return 0;
}
