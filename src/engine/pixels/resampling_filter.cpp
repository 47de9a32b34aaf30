/*
 * Finds a filter by comparing names in a fixed array of references, so a new filter needs an entry
 * and a larger array size here.
 */
#include "engine/pixels/resampling_filter.h"

#include "profiles/letter_case.h"

#include <array>
#include <functional>

namespace scalora {

const ResamplingFilter& filter_named(std::string_view name) {
    const std::array<std::reference_wrapper<const ResamplingFilter>, 2> filters{bilinear_filter(), lanczos_filter()};
    for (const ResamplingFilter& filter : filters) {
        if (same_ignoring_case(filter.name, name)) return filter;
    }
    return bilinear_filter();
}

}  // namespace scalora
