/*
 * Turns the five stored texts of a size into typed values and back, and words them for people.
 * size_extras_of_texts and size_extra_values are the two directions, and both go by position in
 * the order of size_extra_keys, so a change of order must be made in all three. The readers answer
 * unknown text with the default and report nothing; is_known_extra_text is the separate check that
 * tells a wrong value from a default one.
 */
#include "profiles/size_extras.h"

#include "profiles/letter_case.h"

#include <cctype>

namespace scalora {

namespace {

std::string_view without_blanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // Must return here for blank text: substr throws when its start is npos.
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool same_word(std::string_view text, std::string_view word) { return same_ignoring_case(without_blanks(text), word); }

bool is_colour(std::string_view text) {
    // Needs all six hex digits, so the short form "#fff" is no colour.
    if (text.size() != 7 || text[0] != '#') return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (std::isxdigit(static_cast<unsigned char>(text[i])) == 0) return false;
    }
    return true;
}

template <typename Choice, std::size_t N>
bool names_one_of(std::string_view text, const std::array<Choice, N>& choices, std::string_view (*word)(Choice)) {
    for (const Choice choice : choices) {
        if (same_word(text, word(choice))) return true;
    }
    return false;
}

}  // namespace

int max_kb_of_text(std::string_view text) {
    text = without_blanks(text);
    // Ten characters are enough for most_kb, and they keep the sum far inside long long. Leading
    // zeros count towards the ten.
    if (text.empty() || text.size() > 10) return 0;
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    // The range is checked before the cast, since ten digits such as 9999999999 do not fit a
    // 32-bit int.
    return value >= 1 && value <= most_kb ? static_cast<int>(value) : 0;
}

FitChoice fit_of_text(std::string_view text) {
    for (const FitChoice fit : fit_choices) {
        if (same_word(text, fit_word(fit))) return fit;
    }
    return FitChoice::stretch;
}

GravityChoice gravity_of_text(std::string_view text) {
    for (const GravityChoice gravity : gravity_choices) {
        if (same_word(text, gravity_word(gravity))) return gravity;
    }
    return GravityChoice::centre;
}

std::string background_of_text(std::string_view text) {
    // Trimmed first because is_colour counts characters: " #FFAA00 " becomes "#FFAA00" and is
    // returned as "#ffaa00".
    text = without_blanks(text);
    if (same_word(text, "transparent")) return "transparent";
    return is_colour(text) ? lower_cased(text) : std::string();
}

std::vector<std::string> with_of_text(std::string_view text) {
    std::vector<std::string> names;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view name = without_blanks(text.substr(0, comma));
        if (!name.empty()) names.emplace_back(name);
        // Without this the loop would not end: npos + 1 wraps to 0 and nothing would be removed.
        // Empty names are dropped above, so "a,, b" gives "a" and "b".
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return names;
}

bool is_known_extra_text(std::string_view key, std::string_view text) {
    if (without_blanks(text).empty()) return true;
    // 0 is also the answer for unreadable text, so a written "0" counts as unknown.
    if (key == "MaxKB") return max_kb_of_text(text) != 0;
    // Compared with the words themselves, because fit_of_text gives stretch both for "Stretch" and
    // for a word it does not know.
    if (key == "Fit") return names_one_of(text, fit_choices, fit_word);
    if (key == "Gravity") return names_one_of(text, gravity_choices, gravity_word);
    if (key == "Background") return !background_of_text(text).empty();
    return true;  // any names: whether they name sizes is the editor's question
}

std::string_view fit_word(FitChoice fit) {
    switch (fit) {
        case FitChoice::stretch: return "Stretch";
        case FitChoice::crop: return "Crop";
        case FitChoice::pad: return "Pad";
    }
    // Reached only by a value outside the enumerators. A new fit needs a case above and an entry
    // in fit_choices, or it would be stored as "Stretch" and not be read back.
    return "Stretch";
}

std::string_view gravity_word(GravityChoice gravity) {
    return gravity == GravityChoice::attention ? "Attention" : "Centre";
}

SizeExtras size_extras_of_texts(const std::array<std::string, 5>& texts) {
    return {max_kb_of_text(texts[0]), fit_of_text(texts[1]), gravity_of_text(texts[2]), background_of_text(texts[3]),
            with_of_text(texts[4])};
}

std::array<std::string, 5> size_extra_values(const SizeExtras& extras) {
    // Default values are left empty by comparing with a fresh SizeExtras, so the defaults are set
    // only in the struct. A max_kb of 200 is stored as "200", a max_kb of 0 as "".
    const SizeExtras defaults;
    std::string with;
    for (const std::string& name : extras.with) with += (with.empty() ? "" : ", ") + name;
    return {
        extras.max_kb != defaults.max_kb ? std::to_string(extras.max_kb) : std::string(),
        extras.fit != defaults.fit ? std::string(fit_word(extras.fit)) : std::string(),
        extras.gravity != defaults.gravity ? std::string(gravity_word(extras.gravity)) : std::string(),
        extras.background,
        with,
    };
}

std::string size_extras_caption(const SizeExtras& extras) {
    std::string caption;
    const auto add = [&caption](const std::string& piece) { caption += (caption.empty() ? "" : ", ") + piece; };
    if (extras.max_kb > 0) add("at most " + std::to_string(extras.max_kb) + " KB");
    if (extras.fit == FitChoice::crop) add("cropped to fill");
    if (extras.fit == FitChoice::pad) add("padded to fit");
    if (extras.gravity == GravityChoice::attention) add("kept to the detail");
    if (!extras.background.empty()) add("background " + extras.background);
    // Index 4 is the With text, already joined with ", ".
    if (!extras.with.empty()) add("with " + size_extra_values(extras)[4]);
    return caption;
}

}  // namespace scalora
