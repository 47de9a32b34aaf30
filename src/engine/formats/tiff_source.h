// A TIFF handed to the image library with every page's colour profile
// hidden, the profile entries' counts read as 0, which libtiff skips: the
// library's decoder would copy a profile from freed memory (see
// tiff_profile). Every TIFF the library reads goes through here; the
// profiles come from the program's own reading of the file.
#pragma once

#include "engine/formats/tiff_profile.h"
#include "engine/pixels/bitmap.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scalora {

class TiffSource {
public:
    // The file at `path`; empty (see valid) when it cannot be opened.
    explicit TiffSource(const std::filesystem::path& path);
    // Bytes in memory, which must outlive the source; a file's first part
    // serves for its header. (A string names a file or holds bytes only as
    // the caller says, by its type.)
    explicit TiffSource(std::string_view bytes);
    TiffSource(const TiffSource&) = delete;
    TiffSource& operator=(const TiffSource&) = delete;
    ~TiffSource();

    bool valid() const { return file_ != nullptr || bytes_.data() != nullptr; }

    // The first page as the library decodes it with `flags`, its profile
    // the file's; a page the library gets wrong is decoded through libtiff
    // (see tiff_decoder). Either way the page's orientation is on it as its
    // Exif orientation, as the library keeps a JPEG's. Null when it cannot
    // be read; the cause is then said as the library's message.
    Bitmap load(int flags);

    // Page `directory` (overviews counted) decoded through libtiff when it
    // is one the library gets wrong, as load says; nothing when the library
    // is to read it.
    std::optional<Bitmap> load_own(int directory, bool header_only);
    // What libtiff's decoding of directory `directory` holds beside the
    // bitmap it makes: every sample in 16 bits; 0 for a page the library reads.
    std::int64_t own_decoding_bytes(std::size_t directory) const;
    // Each directory's orientation, 1 when it has none; overviews counted.
    int orientation(std::size_t directory) const;
    // The directories that are pictures of their own, not overviews of
    // another, in order; empty when libtiff cannot read the file.
    const std::vector<int>& pictures() const { return pictures_; }

    // The pages opened as the library's multi-page bitmap, read only; each
    // page locked from it lacks its profile, which page_profile gives.
    // The source must outlive the pages.
    MultiBitmap open_pages(int flags);
    const std::string& page_profile(std::size_t page) const;
    // The pages the program's own walk of the directories found.
    std::size_t page_count() const { return pages_.size(); }

    // For the library's reading callbacks.
    std::size_t read(void* buffer, std::size_t size);
    bool seek(long offset, int origin);
    long tell() const { return position_; }
    long size() const { return length_; }

private:
    void note_hidden_fields();
    void read_directories();

    std::FILE* file_ = nullptr;
    std::string_view bytes_;
    long length_ = 0;
    long position_ = 0;
    std::vector<TiffPageProfile> pages_;
    std::vector<std::uint64_t> hidden_;  // the profile entries' counts, in order
    std::vector<bool> own_;              // for each directory: decoded through libtiff
    std::vector<std::int64_t> own_bytes_;
    std::vector<int> orientations_;
    std::vector<int> pictures_;
};

}  // namespace scalora
