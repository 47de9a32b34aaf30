/*
 * Converts between cp1252 and UTF-8 by way of code points. Towards UTF-8, each byte is looked up
 * by code_point_of and written by append_utf8; towards cp1252, decode_at reads one sequence at a
 * time and high_controls is searched backwards for the byte. is_valid_utf8 uses the same decoder,
 * but stops at the first malformed sequence where utf8_to_cp1252 copies the byte and goes on.
 */
#include "profiles/text_encoding.h"

#include <array>
#include <cstdint>

namespace scalora {

namespace {

// The characters of bytes 0x80 to 0x9F; the rest of the code page is
// Latin-1, whose bytes are their own code points.
constexpr std::array<char32_t, 32> high_controls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t code_point_of(unsigned char byte) {
    // Byte 0x80 takes entry 0, U+20AC; byte 0xF6 lies past the table and is U+00F6 itself.
    if (byte >= 0x80 && byte < 0xA0) return high_controls[byte - 0x80];
    return byte;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00F6 gives 0xC3 (0xC0 with 0xF6 >> 6, which is 3) and then 0xB6 (0x80 with the low six
        // bits, 0x36).
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The length of the UTF-8 sequence at `pos` and its code point; 0 when the
// bytes there are not well-formed UTF-8 (overlong forms, surrogates and
// code points past U+10FFFF included).
std::size_t decode_at(std::string_view text, std::size_t pos, char32_t& c) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length = 0;
    // The smallest code point that needs the sequence's length: the bytes C0 80 decode to 0, below
    // 0x80, and are refused as overlong.
    char32_t least = 0;
    if (lead < 0x80) {
        c = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop, which would otherwise read past the end when the text stops in
    // mid-sequence.
    if (pos + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    // By now c has been overwritten even if the sequence is refused, so callers may use it only
    // when the length is not 0.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
    char32_t c = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = decode_at(text, pos, c);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

std::string cp1252_to_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (const char byte : text) append_utf8(out, code_point_of(static_cast<unsigned char>(byte)));
    return out;
}

std::string utf8_to_cp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char32_t c = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = decode_at(text, pos, c);
        if (length == 0) {
            // Moves on by a single byte, so the loop always advances and a valid sequence right
            // after the bad byte is still recognised.
            out += text[pos++];
            continue;
        }
        pos += length;
        // These code points equal their cp1252 bytes; 0x80 to 0x9F are left to the table search.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        // Stays '?' unless the table holds the character: U+20AC is entry 0 and becomes 0x80,
        // while U+0080 has no entry.
        char found = '?';
        for (std::size_t i = 0; i < high_controls.size(); ++i) {
            if (high_controls[i] == c) found = static_cast<char>(0x80 + i);
        }
        out += found;
    }
    return out;
}

}  // namespace scalora
