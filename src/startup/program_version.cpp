#include "startup/program_version.h"

// Arrives as a definition for this file alone (src/startup/CMakeLists.txt),
// so a new version rebuilds one file.
#ifndef SCALORA_VERSION
#error "SCALORA_VERSION is set by src/startup/CMakeLists.txt"
#endif

namespace scalora {

const char* const program_version = SCALORA_VERSION;

}  // namespace scalora
