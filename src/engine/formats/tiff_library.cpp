/*
 * Opens a TIFF in libtiff over callbacks that read from a TiffSource, and gathers the current
 * directory's tags into TiffPageFacts. The source is libtiff's opaque handle, so every read and
 * seek moves the source's one shared position. Error texts reach the LibtiffFile through the user
 * data pointer, and the latest replaces the one before. The first directory is current after
 * opening; select changes that, and facts describes whichever is current.
 */
#include "engine/formats/tiff_library.h"

#include <cstdarg>
#include <cstdio>

namespace scalora {

namespace {

TiffSource& source_of(thandle_t handle) { return *static_cast<TiffSource*>(handle); }

tmsize_t read_proc(thandle_t handle, void* buffer, tmsize_t size) {
    // The size is signed here; a negative one cast to size_t would become huge.
    if (size <= 0) return 0;
    return static_cast<tmsize_t>(source_of(handle).read(buffer, static_cast<std::size_t>(size)));
}

tmsize_t write_proc(thandle_t, void*, tmsize_t) { return -1; }

toff_t seek_proc(thandle_t handle, toff_t offset, int whence) {
    TiffSource& source = source_of(handle);
    // toff_t is unsigned, so a step back of 4 arrives as a huge number; the cast makes it -4 again
    // for SEEK_CUR and SEEK_END.
    const auto signed_offset = static_cast<long>(offset);
    if (signed_offset < 0 && whence == SEEK_SET) return static_cast<toff_t>(-1);
    if (!source.seek(signed_offset, whence)) return static_cast<toff_t>(-1);
    return static_cast<toff_t>(source.tell());
}

// The source belongs to the caller and is used again after libtiff closes, so nothing is closed
// here.
int close_proc(thandle_t) { return 0; }

toff_t size_proc(thandle_t handle) { return static_cast<toff_t>(source_of(handle).size()); }

// Zero says that mapping is unavailable, which leaves libtiff with read_proc.
int map_proc(thandle_t, void**, toff_t*) { return 0; }
void unmap_proc(thandle_t, void*, toff_t) {}

int on_error(TIFF*, void* user_data, const char* module, const char* format, va_list arguments) {
    char text[512];
    // Longer messages are cut to 511 characters and the terminator.
    std::vsnprintf(text, sizeof text, format, arguments);
    static_cast<LibtiffFile*>(user_data)->note_error(
        module != nullptr && *module != '\0' ? std::string(module) + ": " + text : std::string(text));
    // A non-zero result marks the message as handled, so libtiff does not pass it to the
    // process-wide handler.
    return 1;
}

int on_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

}  // namespace

LibtiffFile::LibtiffFile(TiffSource& source) {
    // Returning early leaves tiff_ null, which is what valid() tests.
    if (!source.valid() || !source.seek(0, SEEK_SET)) return;
    const std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (!options) return;
    // libtiff keeps this pointer for as long as the handle is open, so the object must stay at its
    // address.
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), on_error, this);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), on_warning, this);
    // "m": the source is read through its callbacks only, never mapped.
    tiff_.reset(TIFFClientOpenExt("tiff", "rm", &source, read_proc, write_proc, seek_proc, close_proc, size_proc,
                                  map_proc, unmap_proc, options.get()));
}

int LibtiffFile::directory_count() { return valid() ? static_cast<int>(TIFFNumberOfDirectories(get())) : 0; }

bool LibtiffFile::select(int index) {
    return valid() && index >= 0 && TIFFSetDirectory(get(), static_cast<tdir_t>(index)) == 1;
}

TiffPageFacts LibtiffFile::facts() {
    TiffPageFacts facts;
    TIFF* tiff = get();
    // TIFFGetField writes through untyped variadic pointers, so each field's width must match its
    // tag: 32 bits for the sides and the subfile type, 16 for the others up to photometric. A
    // missing width or height leaves the field at 0.
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &facts.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &facts.height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &facts.bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &facts.samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &facts.sample_format);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &facts.planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &facts.compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &facts.orientation);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &facts.ink_set);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SUBFILETYPE, &facts.subfile_type);
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &facts.photometric)) {
        // As libtiff's own RGBA reader guesses a missing one.
        facts.photometric = facts.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE;
    }
    facts.tiled = TIFFIsTiled(tiff) != 0;
    std::uint16_t extra_count = 0;
    std::uint16_t* extra = nullptr;
    // The array belongs to libtiff and goes when the directory changes, so its values are copied;
    // the white point below is copied likewise.
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extra_count, &extra) && extra != nullptr) {
        facts.extra_samples.assign(extra, extra + extra_count);
    }
    float* white = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_WHITEPOINT, &white) && white != nullptr) facts.white_point = {white[0], white[1]};
    return facts;
}

}  // namespace scalora
