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

}  // namespace scalora
