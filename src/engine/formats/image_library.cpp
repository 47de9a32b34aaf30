#include "engine/formats/image_library.h"

#include <FreeImage.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>

namespace scalora {

namespace {

// libtiff's handler type and setters. FreeImage loads libtiff for us, so the
// setters are looked up at run time instead of linking libtiff a second time.
using TiffHandler = void (*)(const char* module, const char* format, va_list arguments);
using TiffHandlerSetter = TiffHandler (*)(TiffHandler);

void set_tiff_handler(const char* setter_name, TiffHandler handler) {
    if (void* symbol = ::dlsym(RTLD_DEFAULT, setter_name)) {
        reinterpret_cast<TiffHandlerSetter>(symbol)(handler);
    }
}

thread_local LibraryMessageWatch* current_watch = nullptr;

void on_library_message(FREE_IMAGE_FORMAT format, const char* message) {
    tell_library_watch(format, message != nullptr ? message : "");
}

void on_tiff_error(const char* module, const char* format, va_list arguments) {
    if (current_watch == nullptr || format == nullptr) return;
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    current_watch->note(module != nullptr && *module != '\0' ? std::string(module) + ": " + text : std::string(text));
}

}  // namespace

void tell_library_watch(FREE_IMAGE_FORMAT format, std::string_view message) {
    if (current_watch != nullptr) current_watch->hear(harmless_library_message(format, message), message);
}

void tell_library_watch_stopped(std::string_view cause) {
    if (current_watch != nullptr) current_watch->stopped_for(cause);
}

bool harmless_library_message(FREE_IMAGE_FORMAT format, std::string_view message) {
    if (format != FIF_JPEG) return false;
    // "Corrupt JPEG data: 2 extraneous bytes before marker 0xda": the decoder
    // looks for the next marker and drops the bytes before it.
    const bool stray_bytes = message.starts_with("Corrupt JPEG data: ") &&
                             message.find(" extraneous bytes before marker 0x") != std::string_view::npos;
    const bool jfif_version = message.starts_with("Warning: unknown JFIF revision number ");
    // The library's own word for a JFXX thumbnail in a file of JFIF 1.01 or
    // older, which it reads all the same; the thumbnail is never used.
    const bool jfxx_version = message == "Warning: non-standard JFXX segment";
    return stray_bytes || jfif_version || jfxx_version;
}

LibraryMessageWatch::LibraryMessageWatch() : outer_(current_watch) {
    static std::once_flag once;
    std::call_once(once, [] { FreeImage_SetOutputMessage(on_library_message); });
    current_watch = this;
}

LibraryMessageWatch::~LibraryMessageWatch() { current_watch = outer_; }

void LibraryMessageWatch::hear(bool harmless, std::string_view message) {
    (harmless ? heard_harmless_ : heard_any_) = true;
    std::string& first = harmless ? first_harmless_ : first_damage_;
    if (first.empty()) first = one_line(message);
}

void LibraryMessageWatch::stopped_for(std::string_view cause) {
    heard_any_ = true;
    first_damage_ = one_line(cause);
}

void LibraryMessageWatch::note(std::string_view message) {
    if (first_note_.empty()) first_note_ = one_line(message);
}

std::string LibraryMessageWatch::said() const {
    if (!first_damage_.empty()) return first_damage_;
    return !first_note_.empty() ? first_note_ : first_harmless_;
}

std::string one_line(std::string_view message) {
    std::string line;
    for (const char c : message) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!line.empty() && line.back() != ' ') line += ' ';
        } else {
            line += c;
        }
    }
    if (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

void quiet_image_library() {
    static std::once_flag once;
    std::call_once(once, [] {
        set_tiff_handler("TIFFSetErrorHandler", on_tiff_error);
        set_tiff_handler("TIFFSetWarningHandler", nullptr);
    });
}

}  // namespace scalora
