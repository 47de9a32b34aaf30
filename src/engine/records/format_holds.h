// What a format's files can hold besides their pixels. Each format's home
// says it (engine/formats/format_home.h); the rooms that settle colours and
// metadata are handed it, so that they need not know any format by name.
#pragma once

namespace scalora {

struct FormatHolds {
    bool alpha = false;      // an alpha channel: transparency of every degree, not one palette colour only
    bool animation = false;  // several pictures: the frames of an animation or the pages of a document
    bool profile = false;    // an ICC profile: an output keeps its picture's rather than turning it to sRGB
    bool metadata = false;   // Exif, XMP and IPTC
    bool operator==(const FormatHolds&) const = default;
};

}  // namespace scalora
