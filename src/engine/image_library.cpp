#include "engine/image_library.h"

#include <FreeImage.h>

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

thread_local LibraryMessageWatch* current_watch = nullptr;

void on_library_message(FREE_IMAGE_FORMAT /*format*/, const char* /*message*/) {
    if (current_watch != nullptr) current_watch->hear();
}

}  // namespace

LibraryMessageWatch::LibraryMessageWatch() : outer_(current_watch) {
    static std::once_flag once;
    std::call_once(once, [] { FreeImage_SetOutputMessage(on_library_message); });
    current_watch = this;
}

LibraryMessageWatch::~LibraryMessageWatch() { current_watch = outer_; }

void quiet_image_library() {
    static std::once_flag once;
    std::call_once(once, [] {
        clear_tiff_handler("TIFFSetErrorHandler");
        clear_tiff_handler("TIFFSetWarningHandler");
    });
}

}  // namespace scalora
