#include "engine/worker/library_warm_up.h"

#include "engine/formats/codec_libraries.h"
#include "engine/formats/image_library.h"
#include "engine/pixels/bitmap.h"

#include <exiv2/exiv2.hpp>
#include <iconv.h>
#include <lcms2.h>
#include <libheif/heif.h>

#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace scalora {

namespace {

// A small JPEG saved and read again in memory, its metadata read by Exiv2.
void use_image_libraries() {
    const Bitmap picture(FreeImage_Allocate(8, 8, 24));
    if (!picture) return;
    const MemoryStream memory(FreeImage_OpenMemory());
    if (!memory || !FreeImage_SaveToMemory(FIF_JPEG, picture.get(), memory.get(), 0)) return;
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(memory.get(), &data, &size);
    FreeImage_SeekMemory(memory.get(), 0, SEEK_SET);
    const Bitmap read(FreeImage_LoadFromMemory(FIF_JPEG, memory.get(), 0));
    try {
        const auto image = Exiv2::ImageFactory::open(data, static_cast<long>(size));
        if (image.get() != nullptr) image->readMetadata();
    } catch (const std::exception&) {
        // Exiv2 only had to load what it loads; the picture does not matter.
    }
}

// The converters stay open for the worker's life: the C library unloads a
// converter's module once nobody uses it.
void keep_character_sets_open() {
    static std::vector<iconv_t> kept;
    const char* const pairs[][2] = {{"UTF-8", "UCS-2LE"}, {"UCS-2LE", "UTF-8"},    {"UTF-8", "UCS-2BE"},
                                    {"UCS-2BE", "UTF-8"}, {"UTF-8", "ISO-8859-1"}, {"ISO-8859-1", "UTF-8"},
                                    {"UTF-8", "ASCII"},   {"ASCII", "UTF-8"}};
    for (const auto& pair : pairs) {
        const iconv_t converter = ::iconv_open(pair[0], pair[1]);
        if (converter != reinterpret_cast<iconv_t>(-1)) kept.push_back(converter);
    }
}

}  // namespace

void warm_up_libraries() {
    quiet_image_library();
    if (codec_libraries_loaded()) heif_init(nullptr);
    Exiv2::XmpParser::initialize();
    keep_character_sets_open();
    use_image_libraries();
    cmsCloseProfile(cmsCreate_sRGBProfile());
    ::tzset();
    (void)std::thread::hardware_concurrency();
}

}  // namespace scalora
