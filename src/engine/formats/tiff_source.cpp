/*
 * Serves a TIFF from a file or from memory to both FreeImage and libtiff, and picks which of the
 * two decodes each page. Construction walks the file for profiles, notes where their counts lie,
 * then lists the directories through libtiff, by which time read already blanks those counts. The
 * per-directory lists share one index, the directory's number, which also selects the profile.
 * Both libraries move the same position_, so each opening starts by seeking to 0.
 */
#include "engine/formats/tiff_source.h"

#include "engine/formats/memory_streambuf.h"
#include "engine/formats/tiff_decoder.h"
#include "engine/formats/tiff_library.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <fstream>

namespace scalora {

namespace {

unsigned DLL_CALLCONV read_proc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    // Guards the division below.
    if (size == 0) return 0;
    auto* source = static_cast<TiffSource*>(handle);
    // FreeImage expects whole items, as fread returns them: 10 bytes read in items of 4 count as
    // 2.
    return static_cast<unsigned>(source->read(buffer, std::size_t{size} * count) / size);
}

unsigned DLL_CALLCONV write_proc(void*, unsigned, unsigned, fi_handle) { return 0; }

int DLL_CALLCONV seek_proc(fi_handle handle, long offset, int origin) {
    return static_cast<TiffSource*>(handle)->seek(offset, origin) ? 0 : -1;
}

long DLL_CALLCONV tell_proc(fi_handle handle) { return static_cast<TiffSource*>(handle)->tell(); }

FreeImageIO source_io{read_proc, write_proc, seek_proc, tell_proc};

const std::string no_profile;

constexpr int most_directories = 65536;

struct TagDelete {
    void operator()(FITAG* tag) const { FreeImage_DeleteTag(tag); }
};

// The page's orientation as the Exif orientation the rest of the program
// reads; the library does not keep a TIFF's own.
void set_orientation(FIBITMAP* bitmap, int orientation) {
    FITAG* existing = nullptr;
    // Orientation 1 means upright and needs no tag, and an orientation the bitmap already carries
    // is kept.
    if (bitmap == nullptr || orientation == 1 ||
        (FreeImage_GetMetadata(FIMD_EXIF_MAIN, bitmap, "Orientation", &existing) && existing != nullptr)) {
        return;
    }
    const std::unique_ptr<FITAG, TagDelete> tag(FreeImage_CreateTag());
    const auto value = static_cast<WORD>(orientation);
    // The value is set last, because FreeImage checks the length against type and count before
    // copying it.
    if (tag && FreeImage_SetTagKey(tag.get(), "Orientation") && FreeImage_SetTagID(tag.get(), 0x0112) &&
        FreeImage_SetTagType(tag.get(), FIDT_SHORT) && FreeImage_SetTagCount(tag.get(), 1) &&
        FreeImage_SetTagLength(tag.get(), sizeof value) && FreeImage_SetTagValue(tag.get(), &value)) {
        // The bitmap stores its own copy, so `tag` still frees this one.
        FreeImage_SetMetadata(FIMD_EXIF_MAIN, bitmap, "Orientation", tag.get());
    }
}

}  // namespace

TiffSource::TiffSource(const std::filesystem::path& path) {
    std::ifstream walked(path, std::ios::binary);
    // The walk uses its own stream, not read(), so it sees the true counts.
    pages_ = read_tiff_page_profiles(walked);
    note_hidden_fields();
    file_ = std::fopen(path.c_str(), "rb");
    // Any failure ends with no file and length 0, and read then returns 0 bytes.
    if (file_ == nullptr || std::fseek(file_, 0, SEEK_END) != 0 || (length_ = std::ftell(file_)) < 0 ||
        std::fseek(file_, 0, SEEK_SET) != 0) {
        if (file_ != nullptr) std::fclose(file_);
        file_ = nullptr;
        length_ = 0;
    }
    // Comes last, since libtiff reads through this object and needs the file, its length and the
    // hidden counts in place.
    read_directories();
}

TiffSource::TiffSource(std::string_view bytes) : bytes_(bytes), length_(static_cast<long>(bytes.size())) {
    MemoryStreambuf buffer(bytes);
    std::istream walked(&buffer);
    pages_ = read_tiff_page_profiles(walked);
    note_hidden_fields();
    read_directories();
}

void TiffSource::note_hidden_fields() {
    for (const TiffPageProfile& page : pages_) {
        if (page.count_field) hidden_.push_back(*page.count_field);
    }
    // Directories may lie in any order in the file, while read finds its fields by binary search.
    std::sort(hidden_.begin(), hidden_.end());
}

void TiffSource::read_directories() {
    LibtiffFile file(*this);
    // The lists then stay empty, and the accessors fall back to 0 bytes, orientation 1 and no
    // decoding of their own.
    if (!file.valid()) return;
    int directory = 0;
    do {
        const TiffPageFacts facts = file.facts();
        own_.push_back(libtiff_decodes(facts));
        // Samples are unpacked to 16 bits whatever their stored width, hence the 2: 1000 by 1000
        // pixels of 4 samples take 8,000,000 bytes.
        own_bytes_.push_back(own_.back() ? std::int64_t{facts.width} * facts.height * facts.samples * 2 : 0);
        orientations_.push_back(facts.orientation >= 1 && facts.orientation <= 8 ? facts.orientation : 1);
        if (!facts.is_overview()) pictures_.push_back(directory);
    } while (++directory < most_directories && TIFFReadDirectory(file.get()) == 1);
    // Overviews alone: each is a picture after all.
    if (pictures_.empty()) {
        // `directory` is now the number of directories listed, as it was raised once more before
        // the loop ended.
        for (int i = 0; i < directory; ++i) pictures_.push_back(i);
    }
}

std::int64_t TiffSource::own_decoding_bytes(std::size_t directory) const {
    return directory < own_bytes_.size() ? own_bytes_[directory] : 0;
}

int TiffSource::orientation(std::size_t directory) const {
    return directory < orientations_.size() ? orientations_[directory] : 1;
}

// Three outcomes: nullopt when the page is left to the library, an empty Bitmap when decoding here
// failed, and otherwise the picture. Callers must tell the first two apart, as only nullopt
// invites the library to try.
std::optional<Bitmap> TiffSource::load_own(int directory, bool header_only) {
    if (directory < 0 || static_cast<std::size_t>(directory) >= own_.size() || !own_[directory]) return std::nullopt;
    LibtiffFile file(*this);
    std::string cause;
    Bitmap bitmap;
    if (!file.select(directory)) {
        cause = file.error().empty() ? "its page could not be read" : file.error();
    } else {
        bitmap = decode_with_libtiff(file, file.facts(), page_profile(static_cast<std::size_t>(directory)), header_only,
                                     cause);
    }
    if (!bitmap) {
        // Passed through "%s" so that a percent sign in the cause is not taken as a format.
        FreeImage_OutputMessageProc(FIF_TIFF, "%s", cause.c_str());
        return Bitmap();
    }
    if (!header_only) attach_tiff_profile(bitmap.get(), page_profile(static_cast<std::size_t>(directory)));
    set_orientation(bitmap.get(), orientation(static_cast<std::size_t>(directory)));
    return bitmap;
}

TiffSource::~TiffSource() {
    if (file_ != nullptr) std::fclose(file_);
}

std::size_t TiffSource::read(void* buffer, std::size_t size) {
    if (!valid() || position_ >= length_) return 0;
    const auto start = static_cast<std::uint64_t>(position_);
    std::size_t got = std::min<std::size_t>(size, static_cast<std::size_t>(length_ - position_));
    if (file_ != nullptr) {
        // seek() only changes position_, so the file is moved to it before each read.
        if (std::fseek(file_, position_, SEEK_SET) != 0) return 0;
        got = std::fread(buffer, 1, got, file_);
    } else {
        std::memcpy(buffer, bytes_.data() + position_, got);
    }
    position_ += static_cast<long>(got);
    // Each profile entry's count, wherever it falls within what was read,
    // reads as 0.
    const std::uint64_t end = start + got;
    // A field covers four bytes, so one starting up to three before this read still reaches into
    // it: for a read at 100 the search begins at 97. Below 3 it begins at 0, as the unsigned
    // subtraction would wrap.
    for (auto field = std::lower_bound(hidden_.begin(), hidden_.end(), start >= 3 ? start - 3 : 0);
         field != hidden_.end() && *field < end; ++field) {
        // Only the overlap is blanked. For 8 bytes read from 100 and a field at 106, buffer bytes
        // 6 and 7 become 0; the next read blanks 108 and 109.
        for (std::uint64_t byte = std::max(*field, start); byte < std::min(*field + 4, end); ++byte) {
            static_cast<char*>(buffer)[byte - start] = 0;
        }
    }
    return got;
}

bool TiffSource::seek(long offset, int origin) {
    long base = 0;
    if (origin == SEEK_CUR) base = position_;
    if (origin == SEEK_END) base = length_;
    // Refuses a place before the start, such as -101 from the end of 100 bytes. A place beyond the
    // end is accepted, and read returns 0 there.
    if (offset < -base) return false;
    position_ = base + offset;
    return true;
}

Bitmap TiffSource::load(int flags) {
    if (!valid()) return nullptr;
    const int first = pictures_.empty() ? 0 : pictures_.front();
    // A failed decoding also holds a value, an empty Bitmap, so it is returned as null without
    // trying the library.
    if (std::optional<Bitmap> own = load_own(first, (flags & FIF_LOAD_NOPIXELS) != 0)) return std::move(*own);
    // The library reads the first directory, whatever it is.
    if (!seek(0, SEEK_SET)) return nullptr;
    Bitmap bitmap(FreeImage_LoadFromHandle(FIF_TIFF, &source_io, this, flags));
    if (bitmap) attach_tiff_profile(bitmap.get(), page_profile(0));
    // Stands outside the check above because set_orientation itself accepts a null bitmap.
    set_orientation(bitmap.get(), orientation(0));
    return bitmap;
}

MultiBitmap TiffSource::open_pages(int flags) {
    if (!valid() || !seek(0, SEEK_SET)) return nullptr;
    // FreeImage keeps the handle and reads pages through it later, so this source must outlive the
    // returned object and stay at its address.
    return MultiBitmap(FreeImage_OpenMultiBitmapFromHandle(FIF_TIFF, &source_io, this, flags));
}

const std::string& TiffSource::page_profile(std::size_t page) const {
    // The shared empty string gives the returned reference something lasting to name when the page
    // has no record.
    return page < pages_.size() ? pages_[page].bytes : no_profile;
}

}  // namespace scalora
