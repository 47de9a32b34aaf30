// Process-wide set-up of the image library, done once before the first image.
#pragma once

namespace scalora {

// Keeps the TIFF decoder's diagnostics off standard error: the library
// reports every EXIF tag it does not know there, dozens of lines per TIFF
// file, which would bury the console program's own messages. Failures are
// still seen, through the results of the library's calls.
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

    bool heard_any() const { return heard_any_; }
    void hear() { heard_any_ = true; }

private:
    LibraryMessageWatch* outer_;
    bool heard_any_ = false;
};

}  // namespace scalora
