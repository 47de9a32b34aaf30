#include "engine/photo/metadata_rules.h"

#include <algorithm>
#include <cctype>

namespace scalora {

namespace {

std::string lower(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

bool comment_kept(const std::string& key, MetadataMode mode) {
    // The library reads every PNG text chunk as a comment, also those that
    // hold the Exif, IPTC and XMP, which are read properly and written anew,
    // and ImageMagick's "exif:" copies of single Exif tags, which tell the old
    // orientation and sides; and it notes the sides of a JPEG decoded reduced
    // among the comments.
    const std::string name = lower(key);
    if (name.starts_with("raw profile type") || name.starts_with("xml:com.adobe.xmp") || name.starts_with("exif:") ||
        name.starts_with("originaljpeg") || contains(name, "thumbnail")) {
        return false;
    }
    return mode != MetadataMode::no_location || !names_a_place(key);
}

bool is_named_comment(const std::string& key) { return lower(key) == "comment"; }

namespace {

// IFD0 tags that describe how the pixels are stored, or point to other
// structures: each output has its own, written by the library or by Exiv2.
bool is_structure_tag(std::uint16_t tag) {
    switch (tag) {
        case 0x00FE:  // NewSubfileType
        case 0x00FF:  // SubfileType
        case 0x0100:  // ImageWidth
        case 0x0101:  // ImageLength
        case 0x0102:  // BitsPerSample
        case 0x0103:  // Compression
        case 0x0106:  // PhotometricInterpretation
        case 0x010A:  // FillOrder
        case 0x0111:  // StripOffsets
        case 0x0115:  // SamplesPerPixel
        case 0x0116:  // RowsPerStrip
        case 0x0117:  // StripByteCounts
        case 0x011C:  // PlanarConfiguration
        case 0x013D:  // Predictor
        case 0x0140:  // ColorMap
        case 0x0142:  // TileWidth
        case 0x0143:  // TileLength
        case 0x0144:  // TileOffsets
        case 0x0145:  // TileByteCounts
        case 0x014A:  // SubIFDs: reduced-resolution copies of the picture
        case 0x0152:  // ExtraSamples
        case 0x0153:  // SampleFormat
        case 0x015B:  // JPEGTables
        case 0x0201:  // JPEGInterchangeFormat: a thumbnail
        case 0x0202:  // JPEGInterchangeFormatLength
        case 0x0211:  // YCbCrCoefficients
        case 0x0212:  // YCbCrSubSampling
        case 0x02BC:  // XMLPacket: the XMP, written from the kept properties
        case 0x83BB:  // IPTCNAA: the IPTC, written from the kept data sets
        case 0x8649:  // ImageResources: Photoshop's, with its thumbnail
        case 0x8769:  // ExifTag
        case 0x8773:  // InterColorProfile: the colours are settled apart
        case 0x8825:  // GPSTag
        case 0xA005:  // InteroperabilityTag
            return true;
        default: return false;
    }
}

bool is_geotiff_tag(std::uint16_t tag) {
    return tag == 0x830E || tag == 0x8482 || tag == 0x85D8 || tag == 0x87AF || tag == 0x87B0 || tag == 0x87B1;
}

bool is_preview_name(std::string_view name) {
    const std::string text = lower(name);
    return contains(text, "thumbnail") || contains(text, "preview");
}

// Properties that hold an old preview of the picture or point to parts of
// the input file that are not written again.
bool is_xmp_preview(const std::string& key) {
    const std::string text = lower(key);
    return contains(text, "thumbnail") || contains(text, "xmpgimg") || key.starts_with("Xmp.GImage.") ||
           key.starts_with("Xmp.GDepth.") || key.starts_with("Xmp.GContainer.") || key.starts_with("Xmp.Container.") ||
           key == "Xmp.xmpNote.HasExtendedXMP";
}

}  // namespace

bool exif_kept(const Exiv2::Exifdatum& datum, MetadataMode mode) {
    const std::string group = datum.groupName();
    if (is_preview_name(group) || is_preview_name(datum.tagName())) return false;
    if (mode == MetadataMode::no_location && names_a_place(datum.tagName())) return false;
    if (group == "Image") {
        if (is_structure_tag(datum.tag())) return false;
        return mode != MetadataMode::no_location || !is_geotiff_tag(datum.tag());
    }
    if (group == "Photo") {
        // A maker note that Exiv2 cannot read comes as it was; one it reads
        // comes in its parts, in the maker's own groups (below).
        if (datum.tag() == 0x927C) return mode == MetadataMode::keep;
        return datum.tag() != 0xA005;
    }
    if (group == "Iop") return true;
    if (group == "GPSInfo") return mode == MetadataMode::keep;
    if (group == "MakerNote") return mode == MetadataMode::keep;  // its byte order and offset
    // A maker note is the camera maker's own structure: whether it holds a
    // position cannot be known for every camera.
    if (Exiv2::ExifTags::isMakerGroup(group)) return mode == MetadataMode::keep;
    // IFD1 (the thumbnail), SubIFDs, further pages and the rest.
    return false;
}

bool xmp_kept(const Exiv2::Xmpdatum& datum, MetadataMode mode) {
    const std::string key = datum.key();
    if (is_xmp_preview(key)) return false;
    if (mode != MetadataMode::no_location) return true;
    // The whole path, so that every field of a location structure goes with it.
    return !names_a_place(datum.tagName());
}

bool iptc_kept(const Exiv2::Iptcdatum& datum, MetadataMode mode) {
    if (mode != MetadataMode::no_location) return true;
    if (datum.record() == Exiv2::IptcDataSets::application2) {
        switch (datum.tag()) {
            case 26:   // Content location code
            case 27:   // Content location name
            case 90:   // City
            case 92:   // Sub-location
            case 95:   // Province-State
            case 100:  // Country code
            case 101:  // Country name
                return false;
            default: break;
        }
    }
    return !names_a_place(datum.tagName());
}

bool names_a_place(std::string_view name) {
    const std::string text = lower(name);
    for (const std::string_view word :
         {"gps", "latitude", "longitude", "altitude", "location", "city", "country", "province"}) {
        if (contains(text, word)) return true;
    }
    // Short names that are places only alone, as photoshop:State or the
    // W3C geo namespace's geo:lat and geo:long, or as the end of a path.
    const std::size_t last = text.find_last_of(":./");
    const std::string_view tail =
        last == std::string::npos ? std::string_view(text) : std::string_view(text).substr(last + 1);
    for (const std::string_view word : {"state", "lat", "lon", "long", "lng"}) {
        if (tail == word) return true;
    }
    return false;
}

}  // namespace scalora
