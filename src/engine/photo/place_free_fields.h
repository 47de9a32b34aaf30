// The fields that "no location" keeps: a stated set known to hold no place
// (camera, lens, exposure, dates, author, copyright, title, description,
// keywords, colour, orientation and the like). Everything else is dropped,
// unknown tags, namespaces and text chunks included, so that a new way of
// writing a position cannot slip through; and a kept free text that holds
// coordinates is dropped too.
#pragma once

#include <cstdint>
#include <string_view>

namespace scalora {

// IFD0 tags of Exif that hold no place.
bool place_free_image_tag(std::uint16_t tag);

// Whether a tag of the Exif directory (Exif.Photo) named `name` holds no
// place: a tag of the Exif standard, but the maker note and the subject's
// position in the frame.
bool place_free_photo_tag(std::string_view name);

// Whether an XMP property holds no place: `prefix` is its namespace's
// prefix, `uri` that namespace, `path` the property's path below it
// ("title", "CreatorContactInfo/Iptc4xmpCore:CiAdrCity"). The namespace
// must be one of the well-known ones under its own URI.
bool place_free_xmp_property(std::string_view prefix, std::string_view uri, std::string_view path);

// Whether an IPTC data set holds no place.
bool place_free_iptc_data_set(std::uint16_t record, std::uint16_t tag);

// Whether a text comment's keyword (a PNG text chunk, the JPEG comment) is
// one of the well-known ones that hold no place.
bool place_free_text_keyword(std::string_view keyword);

// Whether a free text holds coordinates: decimal degrees in a pair
// ("48.8584, 2.2945"), degrees with a hemisphere ("48°51'N", "48 deg 51' N"),
// a geo: address, or a number after "lat" or "lon".
bool holds_coordinates(std::string_view text);

}  // namespace scalora
