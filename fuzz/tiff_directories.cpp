// The walk over a TIFF's page directories that finds associated alpha, on
// any bytes: it must end, stay within the input, and never list more pages
// than it allows or than the input has room for.
#include "engine/formats/tiff_alpha.h"
#include "fuzz_support.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using scalora::fuzzing::check;
    std::istringstream file{std::string(scalora::fuzzing::as_text(data, size))};
    const std::vector<bool> pages = scalora::tiff_pages_with_associated_alpha(file);
    check(pages.size() <= 65536, "at most 65536 pages are listed");
    // Each directory takes at least its count and its link, 6 bytes, after the 8 of the header.
    check(size < 8 ? pages.empty() : pages.size() <= (size - 8) / 6 + 1, "each page has a directory of its own");
    return 0;
}
