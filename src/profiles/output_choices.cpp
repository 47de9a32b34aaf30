/*
 * Translates between the stored texts of a size's output choices and the values of OutputChoices.
 * The readers trim a text, compare it without regard to case or parse its digits, and fall back to
 * the default instead of reporting an error. The word functions give the stored spellings, and
 * several readers compare against them, so both directions share one spelling.
 * is_known_choice_text runs the readers again to tell a default that was asked for from one that
 * was fallen back to. The two value arrays serve the writing of a section, and the caption serves
 * the reader of a summary. No state is kept between calls.
 */
#include "profiles/output_choices.h"

#include "profiles/letter_case.h"

namespace scalora {

namespace {

// Blanks and tabs around a value are not part of it.
std::string_view without_blanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // An empty or all-blank text must leave here, since substr throws when its start is npos.
    // Otherwise " 80\t" has first 1 and last 2, which gives the two characters "80". The result is
    // a view into the caller's text and must not outlive it.
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Only the text is trimmed, so `word` has to come without outer blanks. Blanks inside count: "No
// location" with two of them does not match "No location".
bool same_word(std::string_view text, std::string_view word) { return same_ignoring_case(without_blanks(text), word); }

// 1..100 for a text of digits alone in that range; 0 for anything else.
int whole_quality(std::string_view text) {
    // Three characters are enough for 100 and keep the sum far from overflow. Leading zeros count
    // towards the length: "080" reads as 80, but "0080" gives 0.
    if (text.empty() || text.size() > 3) return 0;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 100 ? value : 0;
}

}  // namespace

int quality_of_text(std::string_view text) { return whole_quality(without_blanks(text)); }

// Only "No" turns enlarging off. A missing or misspelt value leaves it on, the opposite of
// yes_of_text, where only "Yes" turns something on.
bool enlarge_of_text(std::string_view text) { return !same_word(text, "No"); }

MetadataMode metadata_of_text(std::string_view text) {
    for (const MetadataMode mode : metadata_modes) {
        if (same_word(text, metadata_word(mode))) return mode;
    }
    return MetadataMode::keep;
}

FilterChoice filter_of_text(std::string_view text) {
    return same_word(text, filter_word(FilterChoice::lanczos)) ? FilterChoice::lanczos : FilterChoice::bilinear;
}

SharpenChoice sharpen_of_text(std::string_view text) {
    for (const SharpenChoice sharpen : {SharpenChoice::light, SharpenChoice::strong}) {
        if (same_word(text, sharpen_word(sharpen))) return sharpen;
    }
    return SharpenChoice::no;
}

bool yes_of_text(std::string_view text) { return same_word(text, "Yes"); }

SubsamplingChoice subsampling_of_text(std::string_view text) {
    text = without_blanks(text);
    if (text == "444") return SubsamplingChoice::s444;
    if (text == "422") return SubsamplingChoice::s422;
    if (text == "420") return SubsamplingChoice::s420;
    return SubsamplingChoice::encoder_default;
}

int max_kb_of_text(std::string_view text) {
    text = without_blanks(text);
    // Eight digits reach at most 99999999, which fits an int and equals largest_max_kb. A larger
    // limit needs this length and the type of `value` looked at as well.
    if (text.empty() || text.size() > 8) return 0;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value <= largest_max_kb ? value : 0;
}

FitChoice fit_of_text(std::string_view text) {
    for (const FitChoice fit : {FitChoice::crop, FitChoice::pad}) {
        if (same_word(text, fit_word(fit))) return fit;
    }
    return FitChoice::stretch;
}

GravityChoice gravity_of_text(std::string_view text) {
    return same_word(text, "Attention") ? GravityChoice::attention : GravityChoice::centre;
}

BackgroundChoice background_of_text(std::string_view text) {
    text = without_blanks(text);
    // The colour stays at the default white, because equality compares both members: every
    // transparent background read here is the same value.
    if (same_word(text, "transparent")) return {BackgroundChoice{}.rgb, true};
    // Exactly six digits must follow the '#', so the short form "#fff" gives the default and the
    // result never exceeds 24 bits.
    if (text.size() != 7 || text[0] != '#') return {};
    std::uint32_t rgb = 0;
    for (const char c : text.substr(1)) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return {};
        // Each digit moves the earlier ones up by four bits: "#ff8000" passes through 0xf, 0xff
        // and 0xff8 and ends as 0xff8000.
        rgb = rgb * 16 + static_cast<std::uint32_t>(digit);
    }
    return {rgb, false};
}

std::string_view fit_word(FitChoice fit) {
    switch (fit) {
        case FitChoice::stretch: return "Stretch";
        case FitChoice::crop: return "Crop";
        case FitChoice::pad: return "Pad";
    }
    return "Stretch";
}

std::string_view gravity_word(GravityChoice gravity) {
    return gravity == GravityChoice::attention ? "Attention" : "Centre";
}

bool is_known_choice_text(std::string_view key, std::string_view text) {
    text = without_blanks(text);
    if (text.empty()) return true;
    // A result other than the default proves that the word was known. The default itself is
    // ambiguous, so its own word is compared too: "Bilinear" passes, while "Bilinaer" also reads
    // as bilinear but is refused.
    if (key == "Filter") return filter_of_text(text) != FilterChoice::bilinear || same_word(text, "Bilinear");
    if (key == "Sharpen") return sharpen_of_text(text) != SharpenChoice::no || same_word(text, "No");
    if (key == "Progressive" || key == "KeepDate") return same_word(text, "Yes") || same_word(text, "No");
    // The encoder's default has no word of its own. It is stored as an empty text, which was
    // accepted above.
    if (key == "Subsampling") return subsampling_of_text(text) != SubsamplingChoice::encoder_default;
    // A written "0" is refused, although it reads as no budget; leaving the value empty is the
    // accepted way to say that.
    if (key == "MaxKB") return max_kb_of_text(text) != 0;
    if (key == "Fit") return fit_of_text(text) != FitChoice::stretch || same_word(text, "Stretch");
    if (key == "Gravity") {
        return gravity_of_text(text) == GravityChoice::attention || same_word(text, "Centre") ||
               same_word(text, "Center");
    }
    if (key == "Background") return background_of_text(text) != BackgroundChoice{} || same_word(text, "#ffffff");
    // Any other key passes with whatever text it has, "Quality" among them; typed_quality is the
    // strict reading for that one.
    return true;
}

std::string background_word(BackgroundChoice background) {
    if (background.transparent) return "transparent";
    static constexpr char digits[] = "0123456789abcdef";
    std::string word = "#";
    // Six digits from the highest down, leading zeros included: 0x0000ff becomes "#0000ff", the
    // length background_of_text insists on.
    for (int shift = 20; shift >= 0; shift -= 4) word += digits[(background.rgb >> shift) & 0xf];
    return word;
}

std::string_view filter_word(FilterChoice filter) { return filter == FilterChoice::lanczos ? "Lanczos" : "Bilinear"; }

std::string_view sharpen_word(SharpenChoice sharpen) {
    switch (sharpen) {
        case SharpenChoice::no: return "No";
        case SharpenChoice::light: return "Light";
        case SharpenChoice::strong: return "Strong";
    }
    return "No";
}

int typed_quality(std::string_view text) {
    text = without_blanks(text);
    // whole_quality gives 0 for empty and for wrong texts alike, so the empty one is settled
    // first. After that a 0 means a refusal: "0" and "101" both give -1.
    if (text.empty()) return 0;
    const int quality = whole_quality(text);
    return quality != 0 ? quality : -1;
}

std::string_view metadata_word(MetadataMode mode) {
    switch (mode) {
        case MetadataMode::keep: return "Keep";
        case MetadataMode::no_location: return "No location";
        case MetadataMode::none: return "None";
    }
    return "Keep";
}

std::array<std::string, 3> output_choice_values(const OutputChoices& choices) {
    const OutputChoices defaults;
    // The order must be that of output_choice_keys, because profile_key_values pairs the two by
    // index. Enlarge defaults to true, so a differing value can only be "No".
    return {
        choices.quality != defaults.quality ? std::to_string(choices.quality) : std::string(),
        choices.enlarge != defaults.enlarge ? std::string("No") : std::string(),
        choices.metadata != defaults.metadata ? std::string(metadata_word(choices.metadata)) : std::string(),
    };
}

std::array<std::string, 9> further_choice_values(const OutputChoices& choices) {
    const OutputChoices defaults;
    const auto subsampling = [](SubsamplingChoice choice) -> std::string {
        switch (choice) {
            case SubsamplingChoice::s444: return "444";
            case SubsamplingChoice::s422: return "422";
            case SubsamplingChoice::s420: return "420";
            case SubsamplingChoice::encoder_default: break;
        }
        return {};
    };
    // Same order as further_choice_keys, which write_profile pairs with these by index.
    return {
        choices.filter != defaults.filter ? std::string(filter_word(choices.filter)) : std::string(),
        choices.sharpen != defaults.sharpen ? std::string(sharpen_word(choices.sharpen)) : std::string(),
        choices.progressive ? std::string("Yes") : std::string(),
        subsampling(choices.subsampling),
        choices.keep_date ? std::string("Yes") : std::string(),
        choices.max_kb > 0 ? std::to_string(choices.max_kb) : std::string(),
        choices.fit != defaults.fit ? std::string(fit_word(choices.fit)) : std::string(),
        choices.gravity != defaults.gravity ? std::string(gravity_word(choices.gravity)) : std::string(),
        choices.background != defaults.background ? background_word(choices.background) : std::string(),
    };
}

std::string output_choices_caption(const OutputChoices& choices) {
    const OutputChoices defaults;
    std::string caption;
    const auto add = [&caption](const std::string& piece) { caption += (caption.empty() ? "" : ", ") + piece; };
    if (choices.quality != defaults.quality) add("Quality " + std::to_string(choices.quality));
    if (choices.enlarge != defaults.enlarge) add("not enlarged");
    if (choices.metadata == MetadataMode::no_location) add("no location");
    if (choices.metadata == MetadataMode::none) add("no metadata");
    if (choices.filter == FilterChoice::lanczos) add("Lanczos");
    if (choices.sharpen == SharpenChoice::light) add("sharpened lightly");
    if (choices.sharpen == SharpenChoice::strong) add("sharpened strongly");
    if (choices.progressive) add("progressive");
    // Index 3 is the place of "Subsampling" in further_choice_keys; reordering the values there
    // would put another choice's text here.
    if (choices.subsampling != SubsamplingChoice::encoder_default) add("colour " + further_choice_values(choices)[3]);
    if (choices.keep_date) add("dates kept");
    if (choices.max_kb > 0) add("at most " + std::to_string(choices.max_kb) + " KB");
    // Gravity is mentioned only with a crop and the background only with a pad, so "Attention" on
    // a stretched size adds nothing to the caption.
    if (choices.fit == FitChoice::crop) {
        add(choices.gravity == GravityChoice::attention ? "cropped to the detail" : "cropped");
    }
    if (choices.fit == FitChoice::pad) {
        // Transparent does not count as white here even though its rgb is white, since the
        // comparison includes the flag.
        const bool white = choices.background == defaults.background;
        add(white                            ? "padded"
            : choices.background.transparent ? "padded transparent"
                                             : "padded with " + background_word(choices.background));
    }
    return caption;
}

}  // namespace scalora
