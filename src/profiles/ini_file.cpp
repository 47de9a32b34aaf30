#include "profiles/ini_file.h"

#include "profiles/file_io.h"
#include "profiles/text_encoding.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace scalora {

namespace {

// One line of the file, as positions into the content.
struct Line {
    std::size_t begin = 0;  // first character
    std::size_t end = 0;    // one past the last character, before the line end
    std::size_t next = 0;   // start of the following line (after the line end)
};

std::vector<Line> split_lines(std::string_view content) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    if (content.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
    while (pos < content.size()) {
        Line line;
        line.begin = pos;
        while (pos < content.size() && content[pos] != '\r' && content[pos] != '\n') ++pos;
        line.end = pos;
        if (pos < content.size() && content[pos] == '\r') ++pos;
        if (pos < content.size() && content[pos] == '\n' && (pos == line.end || content[pos - 1] == '\r')) ++pos;
        line.next = pos;
        lines.push_back(line);
    }
    return lines;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

enum class LineKind { other, section, key };

struct ParsedLine {
    LineKind kind = LineKind::other;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // key value, trimmed, outer quotes kept
    std::size_t equals = 0;  // position of '=' inside the line text
};

ParsedLine parse_line(std::string_view text) {
    ParsedLine parsed;
    const std::string_view trimmed = trim(text);
    if (trimmed.empty() || trimmed.front() == ';') return parsed;
    if (trimmed.front() == '[') {
        const std::size_t close = trimmed.find(']');
        parsed.kind = LineKind::section;
        parsed.name = trim(trimmed.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        return parsed;
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return parsed;
    parsed.kind = LineKind::key;
    parsed.name = trim(text.substr(0, equals));
    parsed.value = trim(text.substr(equals + 1));
    parsed.equals = equals;
    return parsed;
}

std::string_view without_outer_quotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value.remove_prefix(1);
        value.remove_suffix(1);
    }
    return value;
}

// Where a section starts and ends in the line list; the first matching
// section is the one that counts.
struct SectionSpan {
    std::size_t header = 0;  // index of the header line
    std::size_t end = 0;     // index one past its last line
};

std::optional<SectionSpan> find_section(std::string_view content, const std::vector<Line>& lines,
                                        std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ParsedLine parsed = parse_line(content.substr(lines[i].begin, lines[i].end - lines[i].begin));
        if (parsed.kind != LineKind::section || !same_name(parsed.name, section)) continue;
        SectionSpan span{i, i + 1};
        while (span.end < lines.size()) {
            const Line& line = lines[span.end];
            if (parse_line(content.substr(line.begin, line.end - line.begin)).kind == LineKind::section) break;
            ++span.end;
        }
        return span;
    }
    return std::nullopt;
}

std::optional<std::size_t> find_key(std::string_view content, const std::vector<Line>& lines, const SectionSpan& span,
                                    std::string_view key) {
    for (std::size_t i = span.header + 1; i < span.end; ++i) {
        const ParsedLine parsed = parse_line(content.substr(lines[i].begin, lines[i].end - lines[i].begin));
        if (parsed.kind == LineKind::key && same_name(parsed.name, key)) return i;
    }
    return std::nullopt;
}

// A value is one line of the file: line breaks inside it would turn into
// lines of their own, so they are written as blanks.
std::string one_line(std::string_view value) {
    std::string text(value);
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
}

// The file's own line end, taken from its first line; a file of one line
// or none gets the platform's. Added lines follow it, so that a file does
// not end up with lines of two kinds.
std::string_view line_end_of(std::string_view content) {
    const std::size_t pos = content.find_first_of("\r\n");
    if (pos == std::string_view::npos) return line_end;
    if (content[pos] == '\n') return "\n";
    return pos + 1 < content.size() && content[pos + 1] == '\n' ? "\r\n" : "\r";
}

bool ends_with_line_end(std::string_view content) {
    return !content.empty() && (content.back() == '\n' || content.back() == '\r');
}

}  // namespace

bool ini_file_too_large(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    return !error && size > largest_ini_file;
}

IniSnapshot::IniSnapshot(std::string content) : content_(std::move(content)), code_page_(!is_valid_utf8(content_)) {}

IniSnapshot IniSnapshot::read(const std::filesystem::path& file) {
    if (file.empty()) return {};
    std::optional<std::string> content = read_text_file(file, largest_ini_file);
    return content ? IniSnapshot(std::move(*content)) : IniSnapshot();
}

std::optional<std::string> IniSnapshot::value(std::string_view section, std::string_view key) const {
    const std::string_view content = content_;
    const std::vector<Line> lines = split_lines(content);
    const std::optional<SectionSpan> span = find_section(content, lines, section);
    if (!span) return std::nullopt;
    const std::optional<std::size_t> index = find_key(content, lines, *span, key);
    if (!index) return std::nullopt;
    const Line& line = lines[*index];
    const ParsedLine parsed = parse_line(content.substr(line.begin, line.end - line.begin));
    std::string value(without_outer_quotes(parsed.value));
    if (value.size() > max_ini_value_length) value.resize(max_ini_value_length);
    // A file that is not UTF-8 was written in the Windows code page.
    return code_page_ ? cp1252_to_utf8(value) : value;
}

std::optional<std::string> read_ini_value(const std::filesystem::path& file, std::string_view section,
                                          std::string_view key) {
    return IniSnapshot::read(file).value(section, key);
}

std::string with_ini_value(std::string_view content, std::string_view section_name, std::string_view key_name,
                           std::string_view value) {
    // Written in the encoding the file was read in, with its own line ends.
    const bool code_page = !is_valid_utf8(content);
    const auto encoded = [code_page](std::string_view text) {
        return code_page ? utf8_to_cp1252(text) : std::string(text);
    };
    const std::string new_value = encoded(one_line(value));
    const std::string section = encoded(section_name);
    const std::string key = encoded(key_name);
    const std::string_view line_end = line_end_of(content);
    const std::vector<Line> lines = split_lines(content);
    const std::optional<SectionSpan> span = find_section(content, lines, section);
    std::string result;

    if (!span) {
        // A file of no lines (empty, or a byte-order mark alone) gets no line
        // end and no separating blank line before the new section.
        result.assign(content);
        if (!lines.empty() && !ends_with_line_end(result)) result += line_end;
        if (!lines.empty()) result += line_end;
        result += "[" + section + "]" + std::string(line_end);
        result += key + "=" + new_value + std::string(line_end);
        return result;
    }

    if (const std::optional<std::size_t> index = find_key(content, lines, *span, key)) {
        // Keep the line's own spelling of the key and its line end; replace only the value.
        const Line& line = lines[*index];
        const ParsedLine parsed = parse_line(content.substr(line.begin, line.end - line.begin));
        result.assign(content.substr(0, line.begin + parsed.equals + 1));
        result += new_value;
        result.append(content.substr(line.end));
        return result;
    }

    // A new key goes after the section's last non-empty line, before the blank
    // lines that separate it from the next section.
    std::size_t last = span->header;
    for (std::size_t i = span->header + 1; i < span->end; ++i) {
        if (!trim(content.substr(lines[i].begin, lines[i].end - lines[i].begin)).empty()) last = i;
    }
    const Line& after = lines[last];
    result.assign(content.substr(0, after.next));
    if (after.next == after.end) result += line_end;  // the last line of the file had no line end
    result += key + "=" + new_value + std::string(line_end);
    result.append(content.substr(after.next));
    return result;
}

bool write_ini_values(const std::filesystem::path& file, std::string_view section, const IniValues& values) {
    std::error_code error;
    const bool exists = std::filesystem::exists(file, error);
    std::string content;
    if (exists) {
        // A file too large to read is not replaced by the few lines written here.
        if (!is_writable_regular_file(file)) return false;
        std::optional<std::string> old = read_text_file(file, largest_ini_file);
        if (!old) return false;
        content = std::move(*old);
    }
    for (const auto& [key, value] : values) content = with_ini_value(content, section, key, value);
    return replace_file_contents(file, content);
}

bool write_ini_value(const std::filesystem::path& file, std::string_view section, std::string_view key,
                     std::string_view value) {
    return write_ini_values(file, section, {{std::string(key), std::string(value)}});
}

}  // namespace scalora
