// libheif and libjxl, with the HEVC, AV1 and JPEG XL codecs they bring, are
// loaded only into a process that reads or writes HEIF, AVIF or JPEG XL:
// mapping them and running their start-up (libde265's tables, libhwy's
// timer) costs each process about as long as decoding a reduced JPEG. Their
// functions are called as usual; the first call loads both libraries.
#pragma once

#include <string>

namespace scalora {

// Loads both libraries, once; "" when they are loaded, else why not.
std::string load_codec_libraries();
bool codec_libraries_loaded();

// From now on a call into the libraries, when they are not loaded, ends the
// process with a message instead of loading them: for a worker about to be
// shut in, which can open no file.
void shut_codec_loading();

}  // namespace scalora
