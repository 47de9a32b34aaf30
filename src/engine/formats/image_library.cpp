#include "engine/formats/image_library.h"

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

void on_library_message(FREE_IMAGE_FORMAT format, const char* message) {
    if (current_watch != nullptr) current_watch->hear(harmless_library_message(format, message ? message : ""));
}

}  // namespace

bool harmless_library_message(FREE_IMAGE_FORMAT format, std::string_view message) {
    if (format != FIF_JPEG) return false;
    // "Corrupt JPEG data: 2 extraneous bytes before marker 0xda": the decoder
    // looks for the next marker and drops the bytes before it.
    const bool stray_bytes = message.starts_with("Corrupt JPEG data: ") &&
                             message.find(" extraneous bytes before marker 0x") != std::string_view::npos;
    const bool jfif_version = message.starts_with("Warning: unknown JFIF revision number ");
    return stray_bytes || jfif_version;
}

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
