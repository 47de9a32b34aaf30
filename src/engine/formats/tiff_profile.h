// The ICC colour profile of each TIFF page, read from the file itself. The
// library's TIFF decoder keeps a pointer to the profile, then reads the
// page's Exif directory, which makes libtiff free and read the page's tags
// again, and only then copies the profile: from freed memory. A page with
// both hands over a profile of the right length whose bytes are whatever
// took that memory.
#pragma once

#include <FreeImage.h>

#include <istream>
#include <string>
#include <vector>

namespace scalora {

// For each page of the TIFF at `path`, in order, the bytes of its embedded
// profile; empty for a page without one, or whose profile lies beyond the
// file's end.
std::vector<std::string> tiff_page_profiles(const std::string& path);

// The same for a TIFF read from `file`.
std::vector<std::string> tiff_page_profiles(std::istream& file);

// Gives `page`, as the library decoded it, the profile its file holds, in
// place of the library's copy. A page the library gave no profile (as a
// CMYK page turned into RGB) is left without one.
void mend_tiff_profile(FIBITMAP* page, const std::string& profile);

}  // namespace scalora
