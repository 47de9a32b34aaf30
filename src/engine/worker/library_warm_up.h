// What the image libraries open of their own the first time they are used:
// libheif's plugins, Exiv2's XMP toolkit, the C library's character-set
// converters (Exiv2 turns UCS-2 and Latin-1 fields into UTF-8 with them),
// the time zone. A worker uses each once before it shuts itself in, since
// inside its sandbox nothing can be opened.
#pragma once

namespace scalora {

void warm_up_libraries();

}  // namespace scalora
