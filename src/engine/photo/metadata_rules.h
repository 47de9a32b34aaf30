// What each metadata mode keeps, item by item: the rules by which an
// output's metadata is built from its input's. Every mode leaves out what
// holds an old preview or describes how the input's pixels were stored;
// "no location" keeps only the fields known to hold no place
// (place_free_fields.h), and no free text that holds coordinates.
#pragma once

#include "profiles/output_choices.h"  // MetadataMode

#include <exiv2/exiv2.hpp>

#include <string>
#include <string_view>

namespace scalora {

// Whether a text comment (a JPEG comment, a PNG text chunk, a GIF comment)
// with this key and text is written again.
bool comment_kept(const std::string& key, const std::string& text, MetadataMode mode);

// Whether the key names the picture's comment, in any letter case
// (ImageMagick writes "comment"; the library's JPEG saver reads "Comment").
bool is_named_comment(const std::string& key);

// Whether an Exif tag is kept: IFD0's descriptive tags, the Exif and
// interoperability directories, and under "keep" the GPS directory and the
// maker note; never IFD1 (the thumbnail), SubIFDs, further pages, pointers
// or the tags of the stored pixels' layout. Under "no location", only the
// stated place-free tags.
bool exif_kept(const Exiv2::Exifdatum& datum, MetadataMode mode);

// Whether an XMP property is kept: any but thumbnails, embedded pictures and
// pointers to extended XMP; under "no location", only the stated
// properties of the well-known namespaces.
bool xmp_kept(const Exiv2::Xmpdatum& datum, MetadataMode mode);

// Whether an IPTC data set is kept: any; under "no location", only the
// stated ones (names, keywords, dates, credits, captions).
bool iptc_kept(const Exiv2::Iptcdatum& datum, MetadataMode mode);

}  // namespace scalora
