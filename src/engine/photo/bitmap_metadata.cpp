#include "engine/photo/bitmap_metadata.h"

#include <memory>
#include <string_view>

namespace scalora {

namespace {

constexpr unsigned orientation_tag = 0x0112;
constexpr unsigned short_type = 3;

struct TagDelete {
    void operator()(FITAG* tag) const { FreeImage_DeleteTag(tag); }
};
using Tag = std::unique_ptr<FITAG, TagDelete>;

// Reads and writes TIFF numbers in the byte order the header names.
class TiffBytes {
public:
    // Keeps a reference, so writes land in the caller's string. The byte order rests on the first
    // byte alone and means something only once has_header is true.
    explicit TiffBytes(std::string& bytes) : bytes_(bytes), big_endian_(bytes.size() >= 2 && bytes[0] == 'M') {}

    bool has_header() const {
        // The lengths are given because the signatures contain a zero byte, which would otherwise
        // end the literal early.
        return bytes_.size() >= 8 && (bytes_.compare(0, 4, "II*\0", 4) == 0 || bytes_.compare(0, 4, "MM\0*", 4) == 0);
    }
    bool holds(std::size_t offset, std::size_t count) const {
        // Subtracting after the first test avoids the overflow that offset + count could have.
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }
    unsigned read(std::size_t offset, int count) const {
        unsigned value = 0;
        for (int i = 0; i < count; ++i) {
            // Takes the most significant byte first in either order: 01 12 in big-endian and 12 01
            // in little-endian both give 0x0112. There is no range check here, so holds must have
            // passed.
            const unsigned byte = static_cast<unsigned char>(bytes_[offset + (big_endian_ ? i : count - 1 - i)]);
            value = (value << 8) | byte;
        }
        return value;
    }
    void write16(std::size_t offset, unsigned value) {
        bytes_[offset + (big_endian_ ? 0 : 1)] = static_cast<char>((value >> 8) & 0xFF);
        bytes_[offset + (big_endian_ ? 1 : 0)] = static_cast<char>(value & 0xFF);
    }

private:
    std::string& bytes_;
    bool big_endian_;
};

}  // namespace

std::optional<std::string> exif_of_heif_block(std::span<const std::uint8_t> block) {
    if (block.size() < 4) return std::nullopt;
    const std::size_t offset = (std::size_t{block[0]} << 24) | (std::size_t{block[1]} << 16) |
                               (std::size_t{block[2]} << 8) | std::size_t{block[3]};
    // The offset counts from the end of its own four bytes, so 6 puts the TIFF data at byte 10. An
    // offset of exactly size - 4 is accepted and gives an empty string.
    if (offset > block.size() - 4) return std::nullopt;
    const std::span<const std::uint8_t> tiff = block.subspan(4 + offset);
    return std::string(reinterpret_cast<const char*>(tiff.data()), tiff.size());
}

bool set_orientation_upright(std::string& tiff) {
    TiffBytes bytes(tiff);
    if (!bytes.has_header()) return false;
    const std::size_t directory = bytes.read(4, 4);
    if (!bytes.holds(directory, 2)) return false;
    const unsigned entries = bytes.read(directory, 2);
    // Each entry takes 12 bytes. Checking the whole table once covers every read and write in the
    // loop.
    if (!bytes.holds(directory + 2, std::size_t{12} * entries)) return false;
    for (unsigned i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + 12 * i;
        if (bytes.read(entry, 2) != orientation_tag) continue;
        // One SHORT, held in the first two bytes of the value field.
        if (bytes.read(entry + 2, 2) != short_type || bytes.read(entry + 4, 4) != 1) return false;
        // Two bytes are replaced where they stand, so the length and all other offsets in the
        // structure stay valid.
        bytes.write16(entry + 8, 1);
        return true;
    }
    // A directory without the tag also counts as success, with nothing changed.
    return true;
}

bool attach_exif(FIBITMAP* bitmap, const std::string& tiff) {
    std::string block("Exif\0\0", 6);
    block += tiff;
    const Tag tag(FreeImage_CreateTag());
    if (!tag) return false;
    const auto length = static_cast<DWORD>(block.size());
    // Type, length and count go before the value, because FreeImage checks them against each other
    // and copies that many bytes. The first step that fails ends the chain, and the bitmap gets no
    // tag.
    return FreeImage_SetTagKey(tag.get(), "ExifRaw") && FreeImage_SetTagType(tag.get(), FIDT_BYTE) &&
           FreeImage_SetTagLength(tag.get(), length) && FreeImage_SetTagCount(tag.get(), length) &&
           FreeImage_SetTagValue(tag.get(), block.data()) &&
           FreeImage_SetMetadata(FIMD_EXIF_RAW, bitmap, FreeImage_GetTagKey(tag.get()), tag.get());
}

bool attach_xmp(FIBITMAP* bitmap, const std::string& packet) {
    const Tag tag(FreeImage_CreateTag());
    if (!tag) return false;
    // The closing zero of the ASCII value is counted in the tag's length.
    const std::string text = packet + '\0';
    const auto length = static_cast<DWORD>(text.size());
    return FreeImage_SetTagKey(tag.get(), "XMLPacket") && FreeImage_SetTagType(tag.get(), FIDT_ASCII) &&
           FreeImage_SetTagLength(tag.get(), length) && FreeImage_SetTagCount(tag.get(), length) &&
           FreeImage_SetTagValue(tag.get(), text.data()) &&
           FreeImage_SetMetadata(FIMD_XMP, bitmap, FreeImage_GetTagKey(tag.get()), tag.get());
}

namespace {

std::string tag_value(FIBITMAP* bitmap, FREE_IMAGE_MDMODEL model, const char* key) {
    FITAG* tag = nullptr;
    if (bitmap == nullptr || !FreeImage_GetMetadata(model, bitmap, key, &tag) || tag == nullptr) return {};
    const auto* value = static_cast<const char*>(FreeImage_GetTagValue(tag));
    return value != nullptr ? std::string(value, FreeImage_GetTagLength(tag)) : std::string{};
}

}  // namespace

std::string attached_exif(FIBITMAP* bitmap) {
    std::string block = tag_value(bitmap, FIMD_EXIF_RAW, "ExifRaw");
    constexpr std::string_view header{"Exif\0\0", 6};
    if (std::string_view(block).starts_with(header)) block.erase(0, header.size());
    return block;
}

std::string attached_xmp(FIBITMAP* bitmap) {
    std::string packet = tag_value(bitmap, FIMD_XMP, "XMLPacket");
    while (!packet.empty() && packet.back() == '\0') packet.pop_back();
    return packet;
}

bool attach_icc_profile(FIBITMAP* bitmap, std::span<const std::uint8_t> profile) {
    if (profile.empty()) return false;
    // The library copies the bytes; it only lacks const on its parameter.
    void* data = const_cast<std::uint8_t*>(profile.data());
    return FreeImage_CreateICCProfile(bitmap, data, static_cast<long>(profile.size())) != nullptr;
}

}  // namespace scalora
