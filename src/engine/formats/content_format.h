// The format a file's content is in. A picture is read by what it is, not
// by what its name says: a JPEG named .png is read as a JPEG. Which files
// are taken at all still follows their names.
#pragma once

#include <cstdint>
#include <string_view>

namespace scalora {

// The format code of the table row whose format the file's first bytes
// (`content`, the whole file or its start)
// show, HEIF and AVIF included; `named` (the format of the name) when the
// content is of no format of the table, so that its decoder refuses it.
std::int16_t content_format(std::string_view content, std::int16_t named);

// Whether the first bytes are those of a HEIF container or a JPEG XL file,
// which only libheif and libjxl read; told without loading either.
bool is_codec_content(std::string_view start);

}  // namespace scalora
