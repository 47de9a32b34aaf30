// The settings reader on any file content, read afresh for each call and
// from one snapshot. Input: a section name line, a key name line, then the
// file's content.
#include "fuzz_support.h"
#include "profiles/ini_file.h"
#include "profiles/settings.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace {

using namespace scalora;
using fuzzing::check;

// Turns "Size01" into "sIZE01"; digits stay. The lambda takes `unsigned char` because the
// character functions are undefined for negative values.
std::string swapped_case(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(std::isupper(c) ? std::tolower(c) : std::toupper(c));
    });
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = fuzzing::as_text(data, size);
    // These names serve when the input has fewer than two line breaks; all of it is then the
    // file's content. Otherwise "A\nB\nC" has its breaks at 1 and 3, giving section "A", key "B"
    // and content "C".
    std::string section = "Size01";
    std::string key = "Name";
    if (const std::size_t first = input.find('\n'); first != std::string_view::npos) {
        const std::size_t second = input.find('\n', first + 1);
        if (second != std::string_view::npos) {
            section = input.substr(0, first);
            key = input.substr(first + 1, second - first - 1);
            input.remove_prefix(second + 1);
        }
    }
    const std::filesystem::path file = fuzzing::scratch_folder() / "read.ini";
    {
        // The inner block closes the stream, so the content is on file before the first read.
        std::ofstream stream(file, std::ios::binary | std::ios::trunc);
        stream.write(input.data(), static_cast<std::streamsize>(input.size()));
    }

    // No value and an empty value are different results here, and the comparisons below with
    // `value` keep them apart.
    const std::optional<std::string> value = read_ini_value(file, section, key);
    if (value) {
        check(value->size() <= max_ini_value_length, "a value is cut to 254 characters");
        check(value->find_first_of("\r\n") == std::string::npos, "a value is one line");
    }
    check(read_ini_value(file, swapped_case(section), swapped_case(key)) == value,
          "names match without regard to case");

    // Built from the bytes in memory, not from the file, so the two ways of reading are checked
    // against each other.
    const IniSnapshot snapshot(std::string{input});
    check(snapshot.value(section, key) == value, "a snapshot of the content reads the same value");

    const Settings settings(file);
    const SettingsSnapshot stored = settings.snapshot();
    // `GetProfileString` has no way to report a missing key, so missing and empty both count as
    // "".
    check(settings.GetProfileString(section, key) == value.value_or(""), "GetProfileString reads the same value");
    settings.GetProfileValue(section, key);
    const std::string free_slot = settings.NextSizeNumber();
    // "Size99" is accepted even when it has a name; any other slot returned must be unnamed.
    check(free_slot == "Size99" || settings.GetProfileString(free_slot, "Name").empty(), "a free slot has no name");
    const std::string found = settings.FindOption(key, "");
    // `rfind` from position 0 tests only the start of the text. An empty result is accepted as
    // well.
    check(found.empty() || found.rfind("Size", 0) == 0, "FindOption gives a size section");
    // `stored` was taken before the calls above, so this also compares the settings as they were
    // then with what is read from the file now.
    check(stored.FindOption(key, "") == found, "FindOption on a snapshot gives the same section");
    check(stored.GetProfileValue(section, key) == settings.GetProfileValue(section, key),
          "a snapshot reads the same number");
    return 0;
}
