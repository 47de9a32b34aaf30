// Short texts about a size for the window: the one-line summary on its
// button in the main window, and the JPEG quality the resize panel names.
#pragma once

#include "profiles/resize_profile.h"

#include <string>

namespace scalora {

// "longest side 450 → web_small/, JPEG": how the size is found, where the
// outputs go and the format they are written in.
std::string size_summary_line(const SizeProfile& profile);

// The JPEG quality a size writes with: its own, or else the quality of a run
// of chosen images and of a folder run, which differ. Empty when the size
// never writes a JPEG.
std::string jpeg_quality_text(const SizeProfile& profile);

}  // namespace scalora
