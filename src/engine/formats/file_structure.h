// Checks of a file's own structure that the image library skips: it decodes
// a BMP or an icon that ends early by making up the missing pixels. Such
// files are refused before they are decoded. (A GIF's structure is checked
// where its header is read.)
#pragma once

#include <cstdint>
#include <streambuf>
#include <optional>
#include <string>
#include <string_view>

namespace scalora {

// False when the file's header promises data the file does not hold, or
// holds a value its format forbids; true otherwise, and for formats whose
// decoder reports such faults itself.
bool structure_is_sound(std::string_view content, std::int16_t format);

// True when the markers of a JPEG file, followed through its scans, lead to
// its end-of-image marker. A file cut short never gets there. From bytes,
// they are read up to that marker.
bool jpeg_reaches_end(std::string_view content);
bool jpeg_reaches_end(std::streambuf& bytes);

// The most scans a JPEG may have. The decoder goes over every coefficient
// of the picture for each scan, so a small file of many scans costs hours;
// a progressive photograph has about ten. As libjpeg-turbo's tools refuse
// with their scan limit.
inline constexpr int largest_jpeg_scan_count = 500;

// The number of scans of a JPEG, counted up to `most` + 1; nothing when
// its markers cannot be followed that far.
std::optional<int> jpeg_scan_count(std::string_view content, int most = largest_jpeg_scan_count);

}  // namespace scalora
