/*
 * Walks a PNG's chunks in order, handing out views into the caller's bytes, which must therefore
 * outlive the chunks. Each call to next resumes where the last one stopped.
 */
#include "engine/formats/png_chunks.h"

#include "engine/formats/byte_reader.h"

#include <zlib.h>

namespace scalora {

namespace {

constexpr std::string_view signature{"\x89PNG\r\n\x1A\n", 8};

// A chunk's length field, its type and its CRC around the data.
constexpr std::size_t chunk_frame = 12;

// PNG keeps lengths below 2^31; a larger one is damage.
constexpr std::uint32_t longest_chunk = 0x7FFFFFFF;

bool crc_agrees(std::string_view type_and_data, std::uint32_t stored) {
    const auto* bytes = reinterpret_cast<const Bytef*>(type_and_data.data());
    // The CRC covers the type and the data, not the length field.
    return crc32(crc32(0, nullptr, 0), bytes, static_cast<uInt>(type_and_data.size())) == stored;
}

}  // namespace

PngChunkWalk::PngChunkWalk(std::string_view file) : file_(file) {
    at_ = file.starts_with(signature) ? signature.size() : file.size();
}

std::optional<PngChunk> PngChunkWalk::next() {
    const ByteReader bytes(file_);
    while (!reached_end_ && bytes.has(at_, chunk_frame)) {
        const std::uint32_t length = bytes.be32(at_);
        // Past the length and type must lie the data and a 4-byte CRC: an IHDR of 13 bytes at 8
        // needs 17 bytes from 16, and the next chunk starts at 33.
        if (length > longest_chunk || !bytes.has(at_ + 8, std::uint64_t{length} + 4)) break;
        const std::string_view type_and_data = file_.substr(at_ + 4, 4 + std::size_t{length});
        const std::uint32_t stored_crc = bytes.be32(at_ + 8 + length);
        // Advancing before the CRC check lets a damaged chunk be skipped instead of read again.
        at_ += chunk_frame + length;
        if (!crc_agrees(type_and_data, stored_crc)) continue;
        const PngChunk chunk{type_and_data.substr(0, 4), type_and_data.substr(4)};
        reached_end_ = chunk.type == "IEND";
        return chunk;
    }
    at_ = file_.size();
    return std::nullopt;
}

}  // namespace scalora
