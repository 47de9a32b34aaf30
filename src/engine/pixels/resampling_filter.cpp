#include "engine/pixels/resampling_filter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>

namespace scalora {

namespace {

bool same_name(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

const ResamplingFilter& filter_named(std::string_view name) {
    const std::array<std::reference_wrapper<const ResamplingFilter>, 2> filters{bilinear_filter(), lanczos_filter()};
    for (const ResamplingFilter& filter : filters) {
        if (same_name(filter.name, name)) return filter;
    }
    return bilinear_filter();
}

}  // namespace scalora
