// The version of both programs, the one of the project in CMakeLists.txt.
#pragma once

namespace scalora {

extern const char* const program_version;  // "0.1.0"

}  // namespace scalora
