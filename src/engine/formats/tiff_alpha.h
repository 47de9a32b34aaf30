// Which pages of a TIFF store their alpha associated (colour already
// multiplied by alpha). The library hands such pixels over as they are
// stored, as if their alpha were straight, which darkens every part that is
// less than opaque.
#pragma once

#include <istream>
#include <string_view>
#include <string>
#include <vector>

namespace scalora {

// For each page of the TIFF at `path`, in order, whether its first extra
// sample is associated alpha. Read from the directories alone; a file that
// cannot be followed to its end gives what was read up to there.
std::vector<bool> tiff_pages_with_associated_alpha(std::string_view content);

// The same for a TIFF read from `file`.
std::vector<bool> tiff_pages_with_associated_alpha(std::istream& file);

}  // namespace scalora
