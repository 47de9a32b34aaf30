#include "engine/image_library.h"

#include <cstdarg>
#include <dlfcn.h>
#include <mutex>

namespace scalora {

namespace {

// libtiff's handler type and setters. FreeImage loads libtiff for us, so the
// setters are looked up at run time instead of linking libtiff a second time.
using TiffHandler = void (*)(const char* module, const char* format, va_list arguments);
using TiffHandlerSetter = TiffHandler (*)(TiffHandler);

void clear_tiff_handler(const char* setter_name) {
    if (void* symbol = ::dlsym(RTLD_DEFAULT, setter_name)) {
        reinterpret_cast<TiffHandlerSetter>(symbol)(nullptr);
    }
}

}  // namespace

void quiet_image_library() {
    static std::once_flag once;
    std::call_once(once, [] {
        clear_tiff_handler("TIFFSetErrorHandler");
        clear_tiff_handler("TIFFSetWarningHandler");
    });
}

}  // namespace scalora
