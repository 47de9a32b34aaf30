#include "profiles/resize_profile.h"

#include <array>
#include <utility>

namespace scalora {

std::optional<std::int16_t> format_code_of_word(std::string_view word) {
    static constexpr std::array<std::pair<std::string_view, std::int16_t>, 6> words{{
        {"jpg", format_code::jpeg},
        {"ico", format_code::ico},
        {"gif", format_code::gif},
        {"bmp", format_code::bmp},
        {"png", format_code::png},
        {"tiff", format_code::tiff},
    }};
    for (const auto& [known, code] : words) {
        if (word == known) return code;
    }
    return std::nullopt;
}

bool stays_in_folder_as_name_part(std::string_view text) { return text.find('/') == std::string_view::npos; }

bool stays_in_folder_as_sub_folder(std::string_view text) {
    return stays_in_folder_as_name_part(text) && text != "." && text != "..";
}

bool outputs_stay_in_their_folder(const resize& profile) {
    return stays_in_folder_as_name_part(profile.Prefix) && stays_in_folder_as_name_part(profile.suffix) &&
           stays_in_folder_as_sub_folder(profile.SubFolder);
}

}  // namespace scalora
