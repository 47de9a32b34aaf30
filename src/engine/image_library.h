// Process-wide set-up of the image library, done once before the first image.
#pragma once

namespace scalora {

// Keeps the TIFF decoder's diagnostics off standard error: the library
// reports every EXIF tag it does not know there, dozens of lines per TIFF
// file, which would bury the console program's own messages. Failures are
// still seen, through the results of the library's calls.
void quiet_image_library();

}  // namespace scalora
