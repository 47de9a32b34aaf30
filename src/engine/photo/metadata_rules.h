// What each metadata mode keeps, item by item: the rules by which an
// output's metadata is built from its input's. Every mode leaves out what
// holds an old preview or describes how the input's pixels were stored;
// "no location" also leaves out every item whose name speaks of a place.
#pragma once

#include "profiles/output_choices.h"  // MetadataMode

#include <exiv2/exiv2.hpp>

#include <string>
#include <string_view>

namespace scalora {

// Whether a text comment (a JPEG comment, a PNG text chunk, a GIF comment)
// with this key is written again.
bool comment_kept(const std::string& key, MetadataMode mode);

// Whether the key names the picture's comment, in any letter case
// (ImageMagick writes "comment"; the library's JPEG saver reads "Comment").
bool is_named_comment(const std::string& key);

// Whether an Exif tag is kept: IFD0's descriptive tags, the Exif and
// interoperability directories, and under "keep" the GPS directory and the
// maker note; never IFD1 (the thumbnail), SubIFDs, further pages, pointers
// or the tags of the stored pixels' layout.
bool exif_kept(const Exiv2::Exifdatum& datum, MetadataMode mode);

// Whether an XMP property is kept: any but thumbnails, embedded pictures and
// pointers to extended XMP; under "no location", none whose path names a place.
bool xmp_kept(const Exiv2::Xmpdatum& datum, MetadataMode mode);

// Whether an IPTC data set is kept: any but, under "no location", the places
// (2:26, 2:27, 2:90, 2:92, 2:95, 2:100, 2:101) and any named like one.
bool iptc_kept(const Exiv2::Iptcdatum& datum, MetadataMode mode);

// Whether a metadata name (an Exif tag, an XMP property path, an IPTC data
// set, a text chunk's keyword) speaks of a place.
bool names_a_place(std::string_view name);

}  // namespace scalora
