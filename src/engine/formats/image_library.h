// Process-wide set-up of the image library, done once before the first image.
#pragma once

#include <FreeImage.h>

#include <string>
#include <string_view>

namespace scalora {

// Keeps the TIFF decoder's diagnostics off standard error: the library
// reports every EXIF tag it does not know there, dozens of lines per TIFF
// file, which would bury the console program's own messages. Failures are
// still seen, through the results of the library's calls, and the TIFF
// decoder's errors are heard by a watch as its words for why.
void quiet_image_library();

// Collects what the image library reports through its message callback
// while the watch is alive, on this thread. The library says so there, and
// only there, when a file is damaged or ends early, yet it may still hand
// back a bitmap (a cut JPEG decodes with its missing part grey).
class LibraryMessageWatch {
public:
    LibraryMessageWatch();
    LibraryMessageWatch(const LibraryMessageWatch&) = delete;
    LibraryMessageWatch& operator=(const LibraryMessageWatch&) = delete;
    ~LibraryMessageWatch();

    // Whether the library said anything that may mean damage. A JPEG
    // warning about data that the decoder skips without losing any of the
    // picture does not count (see harmless_library_message).
    bool heard_any() const { return heard_any_; }
    // Whether it gave a warning that does not count. The JPEG decoder
    // reports only the first warning of a file, so such a file may hide a
    // later, serious one.
    bool heard_harmless() const { return heard_harmless_; }
    void hear(bool harmless, std::string_view message);
    // A cause that outweighs whatever was said before it: the decoding was
    // stopped for it.
    void stopped_for(std::string_view cause);
    // An error the TIFF decoder reports beside the image library's own
    // messages: its words are kept, yet by itself it means no damage.
    void note(std::string_view message);
    // The library's words for what went wrong: its first message that may
    // mean damage, else its first note, else its first harmless message;
    // "" when it said nothing.
    std::string said() const;

private:
    LibraryMessageWatch* outer_;
    bool heard_any_ = false;
    bool heard_harmless_ = false;
    std::string first_damage_;
    std::string first_note_;
    std::string first_harmless_;
};

// Tells this thread's watch what a decoder beside the image library said of
// a file of `format`, as the library's own messages are told.
void tell_library_watch(FREE_IMAGE_FORMAT format, std::string_view message);
// Tells this thread's watch that such a decoder stopped for `cause`.
void tell_library_watch_stopped(std::string_view cause);

// A library's message as one line: line ends and runs of blanks become one
// blank, and none is left at either end.
std::string one_line(std::string_view message);

// True for a message of the JPEG decoder that leaves every pixel as the file
// holds it: stray bytes between markers (common from cameras and phones), a
// JFIF version number it does not know, or a JFXX thumbnail in a file of an
// older JFIF version. Every other message of any format
// may mean missing or made-up pixels.
bool harmless_library_message(FREE_IMAGE_FORMAT format, std::string_view message);

}  // namespace scalora
