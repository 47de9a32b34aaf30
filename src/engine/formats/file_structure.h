// Checks of a file's own structure that the image library skips: it decodes
// a BMP or an icon that ends early by making up the missing pixels. Such
// files are refused before they are decoded. (A GIF's structure is checked
// where its header is read.)
#pragma once

#include <cstdint>
#include <streambuf>
#include <string>

namespace scalora {

// False when the file's header promises data the file does not hold, or
// holds a value its format forbids; true otherwise, and for formats whose
// decoder reports such faults itself.
bool structure_is_sound(const std::string& path, std::int16_t format);

// True when the markers of a JPEG file, followed through its scans, lead to
// its end-of-image marker. A file cut short never gets there. From bytes,
// they are read up to that marker.
bool jpeg_reaches_end(const std::string& path);
bool jpeg_reaches_end(std::streambuf& bytes);

}  // namespace scalora
