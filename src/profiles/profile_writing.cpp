/*
 * Turns a StoredProfile into key and value pairs and hands them to the settings in a single write.
 * profile_key_values lists the keys that are written every time. write_profile appends the
 * optional ones after looking at what the section holds now.
 */
#include "profiles/profile_writing.h"

namespace scalora {

namespace {

std::string yes_no(bool yes) { return yes ? "Yes" : "No"; }

}  // namespace

IniValues profile_key_values(const StoredProfile& p) {
    // Values pair with profile_keys by position, so both orders must change together; the fixed
    // "No" at index 11 belongs to "Remove".
    const std::array<std::string, profile_keys.size() - output_choice_keys.size()> values = {
        p.name,        p.height,    p.width,    p.max_size,           p.percentage, p.image_type,      p.suffix,
        p.prefix,      p.subfolder, p.location, yes_no(p.multi_step), "No",         yes_no(p.replace), p.cmdline_option,
        p.description,
    };
    const std::array<std::string, output_choice_keys.size()> choices = output_choice_values(p.choices);
    IniValues written;
    for (std::size_t i = 0; i < values.size(); ++i) written.emplace_back(profile_keys[i], values[i]);
    for (std::size_t i = 0; i < choices.size(); ++i) written.emplace_back(output_choice_keys[i], choices[i]);
    return written;
}

bool write_profile(const Settings& settings, std::string_view section, const StoredProfile& profile) {
    IniValues written = profile_key_values(profile);
    // The further choices only where the size sets them or had them: a size
    // without them is stored line for line as before.
    const std::array<std::string, further_choice_keys.size()> further = further_choice_values(profile.choices);
    const SettingsSnapshot stored = settings.snapshot();
    for (std::size_t i = 0; i < further.size(); ++i) {
        // A choice put back to its default is still written, as an empty value, when the section
        // holds a text for it, so that an earlier "Lanczos" does not stay in force.
        if (!further[i].empty() || !stored.GetProfileString(section, further_choice_keys[i]).empty()) {
            written.emplace_back(further_choice_keys[i], further[i]);
        }
    }
    if (!profile.with.empty() || !stored.GetProfileString(section, "With").empty()) {
        written.emplace_back("With", profile.with);
    }
    return settings.WriteProfileStrings(section, written);
}

}  // namespace scalora
