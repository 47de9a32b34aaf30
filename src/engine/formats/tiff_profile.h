// The ICC colour profile of each TIFF page, read from the file itself. The
// library's TIFF decoder keeps a pointer to a page's profile, then reads the
// page's Exif directory, which makes libtiff free the page's tags and read
// them again, and only then copies the profile: from freed memory. That
// gives a profile of the right length whose bytes are whatever took the
// memory, or a crash when a large profile's memory went back to the system.
// So the library is never shown a profile (see tiff_source), and each page
// gets the one read here.
#pragma once

#include <FreeImage.h>

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace scalora {

struct TiffPageProfile {
    std::string bytes;                         // empty when the page has none, or it lies beyond the end
    std::optional<std::uint64_t> count_field;  // where the file holds the profile entry's count
};

// Each page's profile, in order, from a TIFF read from `file`. A page is
// given only when its whole directory could be read.
std::vector<TiffPageProfile> read_tiff_page_profiles(std::istream& file);

// Gives `page`, as the library decoded it without a profile, the profile of
// its page in the file. A CMYK profile is not given to a page the library
// turned into RGB; a page kept in CMYK is marked so, as the library does.
void attach_tiff_profile(FIBITMAP* page, const std::string& profile);

}  // namespace scalora
