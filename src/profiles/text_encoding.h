// The two encodings a settings file comes in: UTF-8, which this program
// writes, and the Windows 8-bit code page (cp1252) of files written by the
// older Windows program, whose names may hold accented letters ("Größe").
#pragma once

#include <string>
#include <string_view>

namespace scalora {

// True when `text` is well-formed UTF-8 (plain ASCII is).
bool is_valid_utf8(std::string_view text);

// cp1252 bytes as UTF-8. The five bytes the code page leaves unassigned
// become the control characters of the same number, as Windows reads them.
std::string cp1252_to_utf8(std::string_view text);

// UTF-8 as cp1252 bytes; a character the code page lacks becomes '?', as
// Windows writes it. Bytes that are not UTF-8 are kept as they are.
std::string utf8_to_cp1252(std::string_view text);

}  // namespace scalora
