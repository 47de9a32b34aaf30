#include "engine/photo/place_free_fields.h"

#include "profiles/letter_case.h"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <regex>
#include <string>
#include <vector>

namespace scalora {

namespace {

// A well-known XMP namespace and the properties of it that hold no place;
// no property listed means all of them (settings of a raw converter, say).
// Properties of the Exif directories are known by their tag names.
struct XmpNamespace {
    std::string_view prefix;
    std::string_view uri;
    std::vector<std::string_view> properties;
    bool exif_tags = false;  // the properties are the Exif directory's tags
};

const std::array<XmpNamespace, 12>& xmp_namespaces() {
    static const std::array<XmpNamespace, 12> namespaces{{
        {"dc",
         "http://purl.org/dc/elements/1.1/",
         {"title", "description", "subject", "creator", "rights", "date", "contributor", "publisher", "language",
          "type", "format", "identifier"}},
        {"xmp",
         "http://ns.adobe.com/xap/1.0/",
         {"CreateDate", "ModifyDate", "MetadataDate", "CreatorTool", "Rating", "Label"}},
        {"xmpRights",
         "http://ns.adobe.com/xap/1.0/rights/",
         {"Marked", "WebStatement", "UsageTerms", "Owner", "Certificate"}},
        {"xmpMM", "http://ns.adobe.com/xap/1.0/mm/", {"DocumentID", "InstanceID", "OriginalDocumentID"}},
        {"photoshop",
         "http://ns.adobe.com/photoshop/1.0/",
         {"Headline", "Credit", "Source", "Instructions", "DateCreated", "AuthorsPosition", "CaptionWriter", "Category",
          "SupplementalCategories", "Urgency", "TransmissionReference", "ColorMode", "ICCProfile"}},
        {"tiff",
         "http://ns.adobe.com/tiff/1.0/",
         {"Make",
          "Model",
          "Orientation",
          "XResolution",
          "YResolution",
          "ResolutionUnit",
          "Software",
          "DateTime",
          "Artist",
          "Copyright",
          "ImageDescription",
          "ImageWidth",
          "ImageLength",
          "BitsPerSample",
          "PhotometricInterpretation",
          "SamplesPerPixel",
          "YCbCrPositioning",
          "WhitePoint",
          "PrimaryChromaticities",
          "YCbCrCoefficients",
          "ReferenceBlackWhite"}},
        {"exif", "http://ns.adobe.com/exif/1.0/", {}, true},
        {"exifEX", "http://cipa.jp/exif/1.0/", {}, true},
        {"aux",
         "http://ns.adobe.com/exif/1.0/aux/",
         {"Lens", "LensInfo", "LensID", "LensSerialNumber", "SerialNumber", "Firmware", "FlashCompensation",
          "ImageNumber", "OwnerName", "ApproximateFocusDistance"}},
        {"crs", "http://ns.adobe.com/camera-raw-settings/1.0/", {}},
        {"lr", "http://ns.adobe.com/lightroom/1.0/", {"hierarchicalSubject"}},
        {"Iptc4xmpCore", "http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/", {"IntellectualGenre", "Scene", "SubjectCode"}},
    }};
    return namespaces;
}

}  // namespace

bool place_free_image_tag(std::uint16_t tag) {
    switch (tag) {
        case 0x010E:  // ImageDescription
        case 0x010F:  // Make
        case 0x0110:  // Model
        case 0x0112:  // Orientation
        case 0x011A:  // XResolution
        case 0x011B:  // YResolution
        case 0x0128:  // ResolutionUnit
        case 0x012D:  // TransferFunction
        case 0x0131:  // Software
        case 0x0132:  // DateTime
        case 0x013B:  // Artist
        case 0x013E:  // WhitePoint
        case 0x013F:  // PrimaryChromaticities
        case 0x0213:  // YCbCrPositioning
        case 0x0214:  // ReferenceBlackWhite
        case 0x4746:  // Rating
        case 0x4749:  // RatingPercent
        case 0x8298:  // Copyright
        case 0x9C9B:  // XPTitle
        case 0x9C9D:  // XPAuthor
        case 0x9C9E:  // XPKeywords
        case 0x9C9F:  // XPSubject
            return true;
        default: return false;
    }
}

bool place_free_photo_tag(std::string_view name) {
    // A tag the Exif standard does not name comes as a number; a name Exiv2
    // does not know is no tag of the Exif directory.
    if (name.empty() || name.starts_with("0x")) return false;
    if (name == "MakerNote" || name == "SubjectLocation" || name == "SubjectArea" || name.starts_with("GPS")) {
        return false;
    }
    try {
        return !Exiv2::ExifKey("Exif.Photo." + std::string(name)).tagName().starts_with("0x");
    } catch (const Exiv2::Error&) {
        return false;
    }
}

bool place_free_xmp_property(std::string_view prefix, std::string_view uri, std::string_view path) {
    const std::string_view property = path.substr(0, path.find_first_of("/["));
    for (const XmpNamespace& known : xmp_namespaces()) {
        if (known.prefix != prefix) continue;
        // A file may use a well-known prefix for a namespace of its own.
        if (known.uri != uri) return false;
        if (known.exif_tags) return place_free_photo_tag(property);
        if (known.properties.empty()) return true;
        return std::find(known.properties.begin(), known.properties.end(), property) != known.properties.end();
    }
    return false;
}

bool place_free_iptc_data_set(std::uint16_t record, std::uint16_t tag) {
    if (record == 1) return tag == 0 || tag == 90;  // model version, coded character set
    if (record != 2) return false;
    switch (tag) {
        case 0:    // Record version
        case 5:    // Object name
        case 7:    // Edit status
        case 10:   // Urgency
        case 15:   // Category
        case 20:   // Supplemental category
        case 25:   // Keywords
        case 40:   // Special instructions
        case 55:   // Date created
        case 60:   // Time created
        case 62:   // Digital creation date
        case 63:   // Digital creation time
        case 65:   // Originating program
        case 70:   // Program version
        case 75:   // Object cycle
        case 80:   // By-line
        case 85:   // By-line title
        case 105:  // Headline
        case 110:  // Credit
        case 115:  // Source
        case 116:  // Copyright notice
        case 120:  // Caption
        case 122:  // Caption writer
            return true;
        default: return false;
    }
}

bool place_free_text_keyword(std::string_view keyword) {
    const std::string name = lower_cased(keyword);
    for (const std::string_view known : {"title", "author", "description", "copyright", "creation time", "software",
                                         "disclaimer", "source", "comment"}) {
        if (name == known) return true;
    }
    return false;
}

bool holds_coordinates(std::string_view text) {
    // Degrees, minutes and seconds as people and programs write them.
    static const std::regex patterns(
        // 48.8584, 2.2945 and 48.85841 2.29452
        R"([-+]?\d{1,3}\.\d{2,}\s*[,;]\s*[-+]?\d{1,3}\.\d{2,})"
        R"(|[-+]?\d{1,3}\.\d{4,}\s+[-+]?\d{1,3}\.\d{4,})"
        // 48°51'29"N, 48 deg 51' 29.00" N, N 48°51.5'
        "|\\d{1,3}(?:[.,]\\d+)?\\s*(?:\xC2\xB0|deg\\b)[^A-Za-z]{0,24}[NSEW]\\b"
        "|\\b[NSEW]\\s*\\d{1,3}(?:[.,]\\d+)?\\s*\xC2\xB0"
        // geo:48.85,2.29 and lat=48.85
        R"(|\bgeo:\s*[-+]?\d)"
        R"(|\b(?:lat|latitude|lon|lng|long|longitude)\b\s*[:=]?\s*[-+]?\d)",
        std::regex::icase | std::regex::optimize);
    return std::regex_search(text.begin(), text.end(), patterns);
}

}  // namespace scalora
