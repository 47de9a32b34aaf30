#include "engine/formats/png_exif.h"

#include "engine/formats/png_chunks.h"
#include "engine/photo/exif_block.h"
#include "engine/photo/orientation.h"

#include <zlib.h>

#include <memory>

namespace scalora {

namespace {

// Exif runs to some tens of kilobytes, twice that in hex; more than this
// from a few compressed bytes is no Exif but a trap.
constexpr std::size_t most_inflated = 1024 * 1024;

constexpr std::string_view exif_header{"Exif\0\0", 6};

bool is_raw_exif_keyword(std::string_view keyword) {
    return keyword == "Raw profile type exif" || keyword == "Raw profile type APP1";
}

// The TIFF structure of Exif data, with or without the header of a JPEG's
// APP1 segment before it; nothing when it is no TIFF structure.
std::optional<std::string> tiff_of(std::string_view data) {
    if (data.starts_with(exif_header)) data.remove_prefix(exif_header.size());
    if (!data.starts_with(std::string_view("II*\0", 4)) && !data.starts_with(std::string_view("MM\0*", 4)))
        return std::nullopt;
    return std::string(data);
}

struct InflateEnd {
    void operator()(z_stream* stream) const { inflateEnd(stream); }
};

// A whole zlib stream inflated; nothing when it is damaged, cut short or
// inflates beyond most_inflated.
std::optional<std::string> inflated(std::string_view compressed) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return std::nullopt;
    const std::unique_ptr<z_stream, InflateEnd> owner(&stream);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    std::string out;
    int status = Z_OK;
    while (status == Z_OK) {
        const std::size_t had = out.size();
        if (had >= most_inflated) return std::nullopt;
        out.resize(std::min(most_inflated, had + 64 * 1024));
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + had);
        stream.avail_out = static_cast<uInt>(out.size() - had);
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(out.size() - stream.avail_out);
    }
    if (status != Z_STREAM_END) return std::nullopt;
    return out;
}

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes of a raw profile's text: its name, its length in decimal, and
// that many bytes in hex, with white space anywhere between them. Nothing
// when the text does not hold as many as it says, or holds other signs.
std::optional<std::string> raw_profile_bytes(std::string_view text) {
    std::size_t at = 0;
    const auto skip_space = [&] {
        while (at < text.size() && is_space(text[at])) ++at;
    };
    skip_space();
    while (at < text.size() && !is_space(text[at])) ++at;  // the profile's name
    skip_space();
    std::size_t length = 0;
    const std::size_t digits_from = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - digits_from < 9)
        length = length * 10 + static_cast<std::size_t>(text[at++] - '0');
    if (at == digits_from || (at < text.size() && !is_space(text[at])) || length == 0 ||
        length > (text.size() - at) / 2)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(length);
    while (bytes.size() < length) {
        skip_space();
        if (at + 2 > text.size()) return std::nullopt;
        const int high = hex_value(text[at]);
        const int low = hex_value(text[at + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high << 4 | low);
        at += 2;
    }
    return bytes;
}

// The text of a tEXt, zTXt or iTXt chunk when its keyword names raw Exif.
std::optional<std::string> raw_exif_text(const PngChunk& chunk) {
    const std::size_t keyword_end = chunk.data.find('\0');
    if (keyword_end == std::string_view::npos || !is_raw_exif_keyword(chunk.data.substr(0, keyword_end)))
        return std::nullopt;
    std::string_view rest = chunk.data.substr(keyword_end + 1);
    if (chunk.type == "tEXt") return std::string(rest);
    if (chunk.type == "zTXt") {
        if (rest.empty() || rest[0] != 0) return std::nullopt;  // deflate is the only method
        return inflated(rest.substr(1));
    }
    // iTXt: whether compressed, the method, then a language tag and a translated keyword.
    if (rest.size() < 2) return std::nullopt;
    const bool compressed = rest[0] != 0;
    if (compressed && rest[1] != 0) return std::nullopt;
    rest.remove_prefix(2);
    for (int field = 0; field < 2; ++field) {
        const std::size_t end = rest.find('\0');
        if (end == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(end + 1);
    }
    return compressed ? inflated(rest) : std::optional<std::string>(std::string(rest));
}

int orientation_of(const PngExif& exif) {
    if (!exif.tiff) return 1;
    const std::optional<std::uint16_t> orientation = exif_block_orientation(*exif.tiff);
    return orientation && *orientation >= 1 && *orientation <= 8 ? *orientation : 1;
}

}  // namespace

PngExif read_png_exif(std::string_view file) {
    PngChunkWalk walk(file);
    PngExif exif;
    while (const std::optional<PngChunk> chunk = walk.next()) {
        if (chunk->type == "eXIf") {
            // The standard chunk says what the file's Exif is; a PNG holds at most one.
            if (std::optional<std::string> tiff = tiff_of(chunk->data)) {
                exif.tiff = std::move(tiff);
                exif.settled = true;
                return exif;
            }
        } else if (!exif.tiff && (chunk->type == "tEXt" || chunk->type == "zTXt" || chunk->type == "iTXt")) {
            const std::optional<std::string> text = raw_exif_text(*chunk);
            const std::optional<std::string> bytes = text ? raw_profile_bytes(*text) : std::nullopt;
            if (bytes) exif.tiff = tiff_of(*bytes);
        }
    }
    exif.settled = walk.reached_end();
    return exif;
}

std::optional<int> png_declared_orientation(std::string_view prefix) {
    const PngExif exif = read_png_exif(prefix);
    if (!exif.settled) return std::nullopt;
    return orientation_of(exif);
}

void carry_png_orientation(FIBITMAP* bitmap, std::string_view file) {
    const int orientation = orientation_of(read_png_exif(file));
    if (orientation != 1) set_exif_orientation(bitmap, orientation);
}

}  // namespace scalora
