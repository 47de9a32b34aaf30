// Letter case of ASCII text, for the names the program matches without
// regard to it (settings values, metadata keywords, filter names).
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace scalora {

inline std::string lower_cased(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

inline bool same_ignoring_case(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace scalora
