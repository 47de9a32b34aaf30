/*
 * Fetches the ICC profile embedded in a PNG by letting libpng read from memory up to the pixels.
 * Errors jump back to the setjmp in png_colour_profile, so a file that fails before its profile is
 * copied gives an empty string, as does one without a profile.
 */
#include "engine/formats/png_profile.h"

#include <png.h>

#include <cstring>

namespace scalora {

namespace {

struct MemoryReader {
    const unsigned char* data;
    std::size_t size;
    std::size_t at = 0;
};

void read_from_memory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // The position never exceeds the size, so the subtraction cannot wrap. png_error does not
    // return, so the copy is not reached when bytes are short.
    if (count > reader->size - reader->at) png_error(png, "the file ends early");
    std::memcpy(out, reader->data + reader->at, count);
    reader->at += count;
}

// libpng's words stay off the worker's error output; an error ends the reading.
void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_warning(png_structp, png_const_charp) {}

}  // namespace

std::string png_colour_profile(std::string_view file) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    MemoryReader reader{reinterpret_cast<const unsigned char*>(file.data()), file.size()};
    std::string profile;
    // Only the chunks before the pixels are read; iCCP must come before them.
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &reader, read_from_memory);
        png_read_info(png, info);
        png_charp name = nullptr;
        int compression = 0;
        png_bytep data = nullptr;
        png_uint_32 length = 0;
        // The name and data still belong to libpng, so the profile is copied before the structs
        // are destroyed.
        if (png_get_iCCP(png, info, &name, &compression, &data, &length) != 0 && data != nullptr)
            profile.assign(reinterpret_cast<const char*>(data), length);
    }
    // Reached after success and after an error alike; libpng accepts a null struct here.
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    return profile;
}

}  // namespace scalora
