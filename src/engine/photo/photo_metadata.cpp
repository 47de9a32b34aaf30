#include "engine/photo/photo_metadata.h"

#include "engine/photo/exif_block.h"
#include "engine/photo/orientation.h"

#include <array>
#include <optional>
#include <string_view>

namespace scalora {

namespace {

// The keys under which the library keeps the raw Exif block and the XMP packet.
constexpr const char* raw_exif_key = "ExifRaw";
constexpr const char* xmp_key = "XMLPacket";

void remove_model(FIBITMAP* bitmap, FREE_IMAGE_MDMODEL model) {
    FreeImage_SetMetadata(model, bitmap, nullptr, nullptr);
}

std::optional<std::string> tag_bytes(FIBITMAP* bitmap, FREE_IMAGE_MDMODEL model, const char* key) {
    FITAG* tag = nullptr;
    if (!FreeImage_GetMetadata(model, bitmap, key, &tag) || tag == nullptr) return std::nullopt;
    const auto* value = static_cast<const char*>(FreeImage_GetTagValue(tag));
    if (value == nullptr) return std::nullopt;
    return std::string(value, FreeImage_GetTagLength(tag));
}

// Replaces the value of a tag by `bytes` of the same type, one count a byte
// (the raw Exif block is undefined bytes, the XMP packet ASCII text).
void set_tag_bytes(FIBITMAP* bitmap, FREE_IMAGE_MDMODEL model, const char* key, const std::string& bytes) {
    FITAG* tag = nullptr;
    if (!FreeImage_GetMetadata(model, bitmap, key, &tag) || tag == nullptr) return;
    const auto length = static_cast<DWORD>(bytes.size());
    FreeImage_SetTagLength(tag, length);
    FreeImage_SetTagCount(tag, length);
    FreeImage_SetTagValue(tag, bytes.data());
}

// Orientation 1 in every place the JPEG, PNG and TIFF savers take it from.
void make_upright(FIBITMAP* bitmap) {
    reset_exif_orientation(bitmap);
    if (auto raw = tag_bytes(bitmap, FIMD_EXIF_RAW, raw_exif_key)) {
        if (set_exif_block_orientation(*raw, 1)) {
            set_tag_bytes(bitmap, FIMD_EXIF_RAW, raw_exif_key, *raw);
        } else {
            remove_model(bitmap, FIMD_EXIF_RAW);  // cannot be mended; the parsed tags remain
        }
    }
    if (auto xmp = tag_bytes(bitmap, FIMD_XMP, xmp_key)) {
        set_tag_bytes(bitmap, FIMD_XMP, xmp_key, xmp_with_upright_orientation(std::move(*xmp)));
    }
}

void remove_location(FIBITMAP* bitmap) {
    remove_model(bitmap, FIMD_EXIF_GPS);
    remove_model(bitmap, FIMD_GEOTIFF);
    if (auto raw = tag_bytes(bitmap, FIMD_EXIF_RAW, raw_exif_key)) {
        // A block whose GPS part cannot be found for sure is not written at all.
        if (remove_exif_block_gps(*raw)) {
            set_tag_bytes(bitmap, FIMD_EXIF_RAW, raw_exif_key, *raw);
        } else {
            remove_model(bitmap, FIMD_EXIF_RAW);
        }
    }
    if (const auto xmp = tag_bytes(bitmap, FIMD_XMP, xmp_key); xmp && xmp_names_location(*xmp)) {
        remove_model(bitmap, FIMD_XMP);
    }
}

}  // namespace

void apply_metadata_mode(FIBITMAP* bitmap, MetadataMode mode) {
    if (bitmap == nullptr) return;
    if (mode == MetadataMode::none) {
        for (const FREE_IMAGE_MDMODEL model :
             {FIMD_COMMENTS, FIMD_EXIF_MAIN, FIMD_EXIF_EXIF, FIMD_EXIF_GPS, FIMD_EXIF_MAKERNOTE, FIMD_EXIF_INTEROP,
              FIMD_IPTC, FIMD_XMP, FIMD_GEOTIFF, FIMD_EXIF_RAW}) {
            remove_model(bitmap, model);
        }
        return;
    }
    make_upright(bitmap);
    if (mode == MetadataMode::no_location) remove_location(bitmap);
}

std::string xmp_with_upright_orientation(std::string packet) {
    // tiff:Orientation="6" (also with single quotes) or <tiff:Orientation>6</tiff:Orientation>
    constexpr std::string_view name = "tiff:Orientation";
    for (std::size_t at = packet.find(name); at != std::string::npos; at = packet.find(name, at + name.size())) {
        std::size_t value = at + name.size();
        while (value < packet.size() && (packet[value] == ' ' || packet[value] == '=')) ++value;
        if (value < packet.size() && (packet[value] == '"' || packet[value] == '\'' || packet[value] == '>')) {
            ++value;
            std::size_t end = value;
            while (end < packet.size() && packet[end] >= '0' && packet[end] <= '9') ++end;
            if (end > value) packet.replace(value, end - value, "1");
        }
    }
    return packet;
}

bool xmp_names_location(const std::string& packet) {
    return packet.find("GPSLatitude") != std::string::npos || packet.find("GPSLongitude") != std::string::npos;
}

}  // namespace scalora
