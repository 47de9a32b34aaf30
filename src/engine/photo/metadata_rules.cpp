#include "engine/photo/metadata_rules.h"

#include "engine/photo/place_free_fields.h"
#include "profiles/letter_case.h"

namespace scalora {

namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

bool comment_kept(const std::string& key, const std::string& text, MetadataMode mode) {
    // The library reads every PNG text chunk as a comment, also those that
    // hold the Exif, IPTC and XMP, which are read properly and written anew,
    // and ImageMagick's "exif:" copies of single Exif tags, which tell the old
    // orientation and sides; and it notes the sides of a JPEG decoded reduced
    // among the comments.
    const std::string name = lower_cased(key);
    if (name.starts_with("raw profile type") || name.starts_with("xml:com.adobe.xmp") || name.starts_with("exif:") ||
        name.starts_with("originaljpeg") || contains(name, "thumbnail")) {
        return false;
    }
    if (mode != MetadataMode::no_location) return true;
    return place_free_text_keyword(key) && !holds_coordinates(text);
}

bool is_named_comment(const std::string& key) { return lower_cased(key) == "comment"; }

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

bool is_preview_name(std::string_view name) {
    const std::string text = lower_cased(name);
    return contains(text, "thumbnail") || contains(text, "preview");
}

// Properties that hold an old preview of the picture or point to parts of
// the input file that are not written again.
bool is_xmp_preview(const std::string& key) {
    const std::string text = lower_cased(key);
    return contains(text, "thumbnail") || contains(text, "xmpgimg") || key.starts_with("Xmp.GImage.") ||
           key.starts_with("Xmp.GDepth.") || key.starts_with("Xmp.GContainer.") || key.starts_with("Xmp.Container.") ||
           key == "Xmp.xmpNote.HasExtendedXMP";
}

// Under "no location": the stated tags of IFD0 and of the Exif directory
// and the interoperability index, never a maker note, whose structure is the
// maker's own; no free text that holds coordinates.
bool place_free_exif(const Exiv2::Exifdatum& datum) {
    const std::string group = datum.groupName();
    bool known = false;
    if (group == "Image") known = place_free_image_tag(datum.tag());
    if (group == "Photo") known = place_free_photo_tag(datum.tagName());
    if (group == "Iop") known = true;
    if (!known) return false;
    // The Windows tags are UCS-2: their printed value is the text.
    return !holds_coordinates(datum.toString()) && !holds_coordinates(datum.print());
}

}  // namespace

bool exif_kept(const Exiv2::Exifdatum& datum, MetadataMode mode) {
    const std::string group = datum.groupName();
    if (is_preview_name(group) || is_preview_name(datum.tagName())) return false;
    if (mode == MetadataMode::no_location) return place_free_exif(datum);
    if (group == "Image") return !is_structure_tag(datum.tag());
    if (group == "Photo") {
        // A maker note that Exiv2 cannot read comes as it was; one it reads
        // comes in its parts, in the maker's own groups (below).
        if (datum.tag() == 0x927C) return true;
        return datum.tag() != 0xA005;
    }
    if (group == "Iop" || group == "GPSInfo" || group == "MakerNote")
        return true;  // MakerNote: its byte order and offset
    if (Exiv2::ExifTags::isMakerGroup(group)) return true;
    // IFD1 (the thumbnail), SubIFDs, further pages and the rest.
    return false;
}

bool xmp_kept(const Exiv2::Xmpdatum& datum, MetadataMode mode) {
    const std::string key = datum.key();
    if (is_xmp_preview(key)) return false;
    if (mode != MetadataMode::no_location) return true;
    const std::string prefix = datum.groupName();
    std::string uri;
    try {
        uri = Exiv2::XmpProperties::ns(prefix);
    } catch (const Exiv2::Error&) {
        return false;  // a prefix Exiv2 has no namespace for
    }
    return place_free_xmp_property(prefix, uri, datum.tagName()) && !holds_coordinates(datum.toString());
}

bool iptc_kept(const Exiv2::Iptcdatum& datum, MetadataMode mode) {
    if (mode != MetadataMode::no_location) return true;
    return place_free_iptc_data_set(datum.record(), datum.tag()) && !holds_coordinates(datum.toString());
}

}  // namespace scalora
