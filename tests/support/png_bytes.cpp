/*
 * Puts PNG files together as strings and takes them apart into chunks. png_file lays out the
 * header, the optional chunks and the rows, wraps the rows with zlib_stored and has png_chunk add
 * each length and CRC. png_chunks and png_of_chunks make a round trip, so a chunk changed in
 * between gets a matching CRC. Samples and chunk contents are taken as given, with no check that
 * they fit the header.
 */
#include "support/png_bytes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace scalora::testing {

namespace {

// A table-driven CRC with the register inverted before and after, as PNG chunks need; the table is
// built on the first call.
std::uint32_t crc32(const std::string& bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char byte : bytes) c = table[(c ^ static_cast<std::uint8_t>(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string big_endian_32(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

std::uint32_t read_big_endian_32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    // Without the cast a byte from 0x80 up could be negative and overwrite the higher bits.
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

int channels_of(int colour_type) {
    switch (colour_type) {
        case 2: return 3;
        case 4: return 2;
        case 6: return 4;
        default: return 1;
    }
}

}  // namespace

std::string png_chunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    return big_endian_32(static_cast<std::uint32_t>(data.size())) + body + big_endian_32(crc32(body));
}

std::string zlib_stored(const std::string& data) {
    std::string out = "\x78\x01";
    std::size_t at = 0;
    // A stored block holds at most 65535 bytes: 70000 bytes become blocks of 65535 and 4465, with
    // the last-block bit on the second alone. The loop runs once even for empty data, since the
    // stream needs a final block.
    do {
        const std::size_t length = std::min<std::size_t>(65535, data.size() - at);
        const bool last = at + length == data.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(length & 0xFF);
        out += static_cast<char>(length >> 8);
        out += static_cast<char>(~length & 0xFF);
        out += static_cast<char>((~length >> 8) & 0xFF);
        out += data.substr(at, length);
        at += length;
    } while (at < data.size());
    // Adler-32 of the uncompressed data, which ends the stream high byte first, unlike the block
    // lengths.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const char byte : data) {
        a = (a + static_cast<std::uint8_t>(byte)) % 65521;
        b = (b + a) % 65521;
    }
    return out + big_endian_32((b << 16) | a);
}

std::vector<PngChunk> png_chunks(const std::string& file) {
    std::vector<PngChunk> chunks;
    std::size_t at = 8;
    while (at + 12 <= file.size()) {
        const std::uint32_t length = read_big_endian_32(file, at);
        // The loop condition leaves at least 12 bytes from `at`, so this subtraction cannot wrap;
        // a chunk cut short ends the walk.
        if (length > file.size() - at - 12) break;
        chunks.push_back({file.substr(at + 4, 4), file.substr(at + 8, length)});
        at += 12 + std::size_t{length};
    }
    return chunks;
}

std::string png_of_chunks(const std::vector<PngChunk>& chunks) {
    std::string file = "\x89PNG\r\n\x1A\n";
    for (const PngChunk& c : chunks) file += png_chunk(c.type, c.data);
    return file;
}

std::string raw_profile_text(const std::string& name, const std::string& bytes, std::size_t declared_length) {
    std::ostringstream text;
    // Written before std::hex is set, so the length is decimal, padded with spaces to eight
    // places; it need not match the number of bytes.
    text << '\n' << name << '\n' << std::setw(8) << declared_length;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 36 == 0) text << '\n';
        text << std::hex << std::setw(2) << std::setfill('0') << (static_cast<unsigned>(bytes[i]) & 0xFF);
    }
    return text.str() + '\n';
}

std::string png_file(const PngPicture& picture) {
    std::string header = big_endian_32(static_cast<std::uint32_t>(picture.width)) +
                         big_endian_32(static_cast<std::uint32_t>(picture.height));
    header += static_cast<char>(picture.bit_depth);
    header += static_cast<char>(picture.colour_type);
    header += std::string(3, '\0');  // deflate, adaptive filters, not interlaced
    std::string file = "\x89PNG\r\n\x1A\n" + png_chunk("IHDR", header);
    if (picture.gamma) {
        file += png_chunk("gAMA", big_endian_32(static_cast<std::uint32_t>(std::lround(*picture.gamma * 100000))));
    }
    if (!picture.palette.empty()) file += png_chunk("PLTE", picture.palette);
    if (!picture.transparency.empty()) file += png_chunk("tRNS", picture.transparency);
    // Rows are rounded up to whole bytes: 5 grey pixels of 2 bits are 10 bits, so 2 bytes.
    // `samples` must hold this many for each row.
    const std::size_t row_bytes =
        (static_cast<std::size_t>(picture.width) * channels_of(picture.colour_type) * picture.bit_depth + 7) / 8;
    std::string raw;
    for (int y = 0; y < picture.height; ++y) {
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(picture.samples.data()) + row_bytes * static_cast<std::size_t>(y),
                   row_bytes);
    }
    return file + png_chunk("IDAT", zlib_stored(raw)) + png_chunk("IEND", "");
}

}  // namespace scalora::testing
