#include "reliability/bad_corpus.h"

#include "support/frame_images.h"
#include "support/heif_images.h"
#include "support/png_bytes.h"
#include "support/tiff_bytes.h"
#include "support/webp_frames.h"

#include <FreeImage.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <utility>

namespace scalora::testing {

namespace {

namespace fs = std::filesystem;

struct Unload {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, Unload>;

struct CloseMemory {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};
using Memory = std::unique_ptr<FIMEMORY, CloseMemory>;

using Bytes = std::string;

// Sides of the originals: square, so that icons of them can be saved too,
// and noisy, so that most of each file is pixel data rather than header.
constexpr int original_side = 128;

Bitmap noisy_gradient() {
    Bitmap bitmap(FreeImage_Allocate(original_side, original_side, 24));
    if (!bitmap) throw std::runtime_error("cannot allocate a corpus image");
    std::uint32_t noise = 12345;
    for (int y = 0; y < original_side; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), y);
        for (int x = 0; x < original_side; ++x) {
            noise = noise * 1103515245u + 12345u;
            row[x * 3 + FI_RGBA_RED] = static_cast<BYTE>(2 * x + (noise >> 28));
            row[x * 3 + FI_RGBA_GREEN] = static_cast<BYTE>(2 * y + ((noise >> 20) & 15));
            row[x * 3 + FI_RGBA_BLUE] = static_cast<BYTE>(noise >> 24);
        }
    }
    return bitmap;
}

// The bytes of the noisy gradient saved as `format`.
Bytes encoded(FREE_IMAGE_FORMAT format) {
    Bitmap source = noisy_gradient();
    Bitmap converted;
    switch (format) {
        case FIF_GIF: converted.reset(FreeImage_ColorQuantize(source.get(), FIQ_WUQUANT)); break;
        case FIF_ICO: converted.reset(FreeImage_ConvertTo32Bits(source.get())); break;
        case FIF_EXR: converted.reset(FreeImage_ConvertToRGBF(source.get())); break;
        default: break;
    }
    FIBITMAP* to_save = converted ? converted.get() : source.get();
    Memory memory(FreeImage_OpenMemory());
    if (!memory || !FreeImage_SaveToMemory(format, to_save, memory.get(), 0)) {
        throw std::runtime_error(std::string("cannot write a corpus image as ") + FreeImage_GetFormatFromFIF(format));
    }
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(memory.get(), &data, &size);
    return Bytes(reinterpret_cast<const char*>(data), size);
}

// HEIC and AVIF are written with libheif's encoders: FreeImage writes neither.
Bytes encoded_heif(testing::HeifCoding coding) {
    testing::HeifPicture picture;
    picture.coding = coding;
    picture.width = original_side;
    picture.height = original_side;
    picture.noisy = true;
    return testing::encode_heif_picture(picture);
}

FREE_IMAGE_FORMAT format_of_ending(const std::string& ending) {
    if (ending == "webp") return FIF_WEBP;
    if (ending == "jpg") return FIF_JPEG;
    if (ending == "gif") return FIF_GIF;
    if (ending == "png") return FIF_PNG;
    if (ending == "bmp") return FIF_BMP;
    if (ending == "tiff") return FIF_TIFF;
    return FIF_ICO;
}

// Byte access to the headers. Out-of-range offsets are a fault of this
// generator, not of the file.
unsigned char at(const Bytes& bytes, std::size_t offset) {
    if (offset >= bytes.size()) throw std::runtime_error("corpus offset outside the file");
    return static_cast<unsigned char>(bytes[offset]);
}
void put(Bytes& bytes, std::size_t offset, unsigned value) {
    if (offset >= bytes.size()) throw std::runtime_error("corpus offset outside the file");
    bytes[offset] = static_cast<char>(value & 0xFF);
}
void put_le16(Bytes& bytes, std::size_t offset, unsigned value) {
    put(bytes, offset, value);
    put(bytes, offset + 1, value >> 8);
}
void put_le32(Bytes& bytes, std::size_t offset, unsigned value) {
    put_le16(bytes, offset, value);
    put_le16(bytes, offset + 2, value >> 16);
}
void put_be16(Bytes& bytes, std::size_t offset, unsigned value) {
    put(bytes, offset, value >> 8);
    put(bytes, offset + 1, value);
}
void put_be32(Bytes& bytes, std::size_t offset, unsigned value) {
    put_be16(bytes, offset, value >> 16);
    put_be16(bytes, offset + 2, value);
}
unsigned le16(const Bytes& bytes, std::size_t offset) { return at(bytes, offset) | (at(bytes, offset + 1) << 8); }
unsigned le32(const Bytes& bytes, std::size_t offset) { return le16(bytes, offset) | (le16(bytes, offset + 2) << 16); }

std::uint32_t crc32(const Bytes& bytes, std::size_t begin, std::size_t end) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = begin; i < end; ++i) {
        crc ^= at(bytes, i);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Where the JPEG's frame header (SOF0, SOF1 or SOF2) starts.
std::size_t jpeg_frame_header(const Bytes& bytes) {
    for (std::size_t i = 2; i + 9 < bytes.size(); ++i) {
        if (at(bytes, i) == 0xFF && at(bytes, i + 1) >= 0xC0 && at(bytes, i + 1) <= 0xC2) return i;
    }
    throw std::runtime_error("no frame header in the corpus JPEG");
}

// Where the GIF's first image descriptor starts: after the logical screen,
// the global colour table and any extension blocks.
std::size_t gif_image_descriptor(const Bytes& bytes) {
    std::size_t pos = 13;
    if (at(bytes, 10) & 0x80) pos += std::size_t{3} << ((at(bytes, 10) & 0x07) + 1);
    while (at(bytes, pos) == 0x21) {
        pos += 2;
        while (at(bytes, pos) != 0) pos += at(bytes, pos) + 1;
        ++pos;
    }
    if (at(bytes, pos) != 0x2C) throw std::runtime_error("no image descriptor in the corpus GIF");
    return pos;
}

// The LZW code size that starts the first image's data, after its local colour table.
std::size_t gif_lzw_code_size(const Bytes& bytes) {
    const std::size_t descriptor = gif_image_descriptor(bytes);
    const unsigned packed = at(bytes, descriptor + 9);
    return descriptor + 10 + ((packed & 0x80) ? std::size_t{3} << ((packed & 0x07) + 1) : 0);
}

// Sets a TIFF tag of the first directory (little-endian files, as FreeImage writes them here).
void put_tiff_tag(Bytes& bytes, unsigned tag, unsigned value) {
    if (bytes.compare(0, 2, "II") != 0) throw std::runtime_error("the corpus TIFF is not little-endian");
    const std::size_t directory = le32(bytes, 4);
    const unsigned entries = le16(bytes, directory);
    for (unsigned i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + 12 * i;
        if (le16(bytes, entry) != tag) continue;
        if (le16(bytes, entry + 2) == 3) {
            put_le16(bytes, entry + 8, value);
        } else {
            put_le32(bytes, entry + 8, value);
        }
        return;
    }
    throw std::runtime_error("tag missing in the corpus TIFF");
}

void put_le24(Bytes& bytes, std::size_t offset, unsigned value) {
    put_le16(bytes, offset, value);
    put(bytes, offset + 2, value >> 16);
}

// A WebP of one lossy "VP8 " chunk, whose 14-bit sides cannot say much,
// turned into the extended form whose canvas declares the sides.
Bytes webp_declaring_canvas(const Bytes& bytes, unsigned width, unsigned height) {
    if (bytes.compare(12, 4, "VP8 ") != 0) throw std::runtime_error("the corpus WebP is not a simple lossy one");
    Bytes extended = bytes.substr(0, 12) + "VP8X";
    extended += Bytes(14, '\0');
    put_le32(extended, 16, 10);  // chunk length: flags, reserved, two 24-bit sides
    put_le24(extended, 24, width - 1);
    put_le24(extended, 27, height - 1);
    extended += bytes.substr(12);
    put_le32(extended, 4, static_cast<unsigned>(extended.size() - 8));
    return extended;
}

// The HEIF file with the sides of its image spatial extent boxes changed:
// the picture's, and in a HEIC that of the tile of its grid.
Bytes heif_declaring_sides(Bytes bytes, unsigned width, unsigned height) {
    std::size_t box = bytes.find("ispe");
    if (box == Bytes::npos) throw std::runtime_error("no ispe box in the corpus HEIF file");
    for (; box != Bytes::npos; box = bytes.find("ispe", box + 4)) {
        put_be32(bytes, box + 8, width);  // after the type, the version and the flags
        put_be32(bytes, box + 12, height);
    }
    return bytes;
}

// The file with its header saying `width` x `height`; the pixel data stays that of the small original.
Bytes declaring_size(Bytes bytes, const std::string& ending, unsigned width, unsigned height) {
    if (ending == "webp") {
        bytes = webp_declaring_canvas(bytes, width, height);
    } else if (ending == "heic" || ending == "avif") {
        bytes = heif_declaring_sides(bytes, width, height);
    } else if (ending == "bmp") {
        put_le32(bytes, 18, width);
        put_le32(bytes, 22, height);
    } else if (ending == "ico") {
        // The directory entry has a byte per side (0 meaning 256); the
        // bitmap header of the image counts its height twice (colours and mask).
        put(bytes, 6, 0);
        put(bytes, 7, 0);
        const std::size_t image = le32(bytes, 6 + 12);
        put_le32(bytes, image + 4, width);
        put_le32(bytes, image + 8, 2 * height);
    } else if (ending == "jpg") {
        const std::size_t frame = jpeg_frame_header(bytes);
        put_be16(bytes, frame + 5, height);
        put_be16(bytes, frame + 7, width);
    } else if (ending == "png") {
        put_be32(bytes, 16, width);
        put_be32(bytes, 20, height);
        put_be32(bytes, 29, crc32(bytes, 12, 29));  // a header that is otherwise sound
    } else if (ending == "gif") {
        put_le16(bytes, 6, width);
        put_le16(bytes, 8, height);
        const std::size_t descriptor = gif_image_descriptor(bytes);
        put_le16(bytes, descriptor + 5, width);
        put_le16(bytes, descriptor + 7, height);
    } else {
        put_tiff_tag(bytes, 256, width);
        put_tiff_tag(bytes, 257, height);
    }
    return bytes;
}

// A header byte whose flipped value the format does not allow.
std::size_t header_field(const Bytes& bytes, const std::string& ending) {
    if (ending == "webp") return 8;                            // the "WEBP" form type
    if (ending == "heic" || ending == "avif") return 4;        // the "ftyp" type of the first box
    if (ending == "bmp") return 28;                            // bits per pixel: 24 becomes 231
    if (ending == "ico") return 2;                             // resource type: 1 becomes 254
    if (ending == "jpg") return jpeg_frame_header(bytes) + 4;  // sample precision: 8 becomes 247
    if (ending == "png") return 24;                            // bit depth: 8 becomes 247, and the CRC fails
    if (ending == "gif") return gif_lzw_code_size(bytes);      // LZW code size: 8 becomes 247
    return 2;                                                  // TIFF magic: 42 becomes 213
}

Bytes flipped(Bytes bytes, std::size_t offset, std::size_t count) {
    for (std::size_t i = offset; i < offset + count; ++i) put(bytes, i, at(bytes, i) ^ 0xFF);
    return bytes;
}

// A small Photoshop file, written here: FreeImage's own PSD writer leaks.
Bytes photoshop_file() {
    constexpr unsigned side = 16;
    Bytes bytes = "8BPS";
    bytes.resize(26 + 4 * 3 + 2);  // header, three empty sections, compression
    put_be16(bytes, 4, 1);         // version
    put_be16(bytes, 12, 3);        // channels
    put_be32(bytes, 14, side);     // height
    put_be32(bytes, 18, side);     // width
    put_be16(bytes, 22, 8);        // bits per channel
    put_be16(bytes, 24, 3);        // RGB
    for (unsigned channel = 0; channel < 3; ++channel) {
        for (unsigned i = 0; i < side * side; ++i) bytes += static_cast<char>(channel * 80 + i);
    }
    return bytes;
}

// The noisy gradient in 8 bits with a palette, saved with RLE8 runs by the library.
Bytes rle8_bmp() {
    Bitmap source = noisy_gradient();
    Bitmap indexed(FreeImage_ColorQuantize(source.get(), FIQ_WUQUANT));
    Memory memory(FreeImage_OpenMemory());
    if (!indexed || !memory || !FreeImage_SaveToMemory(FIF_BMP, indexed.get(), memory.get(), BMP_SAVE_RLE)) {
        throw std::runtime_error("cannot write the corpus RLE8 BMP");
    }
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(memory.get(), &data, &size);
    Bytes bytes(reinterpret_cast<const char*>(data), size);
    if (le32(bytes, 30) != 1) throw std::runtime_error("the corpus RLE8 BMP has no runs");
    return bytes;
}

// A 16-colour picture with RLE4 runs, written here: each row as runs of two
// pixels, then an end-of-line mark, and an end-of-picture mark at the end.
Bytes rle4_bmp() {
    constexpr unsigned side = original_side;
    Bytes runs;
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; x += 2) {
            const unsigned left = (x / 8 + y / 16) % 16;
            const unsigned right = (x * 7 + y) % 16;
            runs += static_cast<char>(2);
            runs += static_cast<char>((left << 4) | right);
        }
        runs += std::string("\0\0", 2);
    }
    runs += std::string("\0\1", 2);
    const unsigned pixels_start = 54 + 16 * 4;
    Bytes bytes(pixels_start, '\0');
    put(bytes, 0, 'B');
    put(bytes, 1, 'M');
    put_le32(bytes, 2, pixels_start + static_cast<unsigned>(runs.size()));
    put_le32(bytes, 10, pixels_start);
    put_le32(bytes, 14, 40);
    put_le32(bytes, 18, side);
    put_le32(bytes, 22, side);
    put_le16(bytes, 26, 1);
    put_le16(bytes, 28, 4);
    put_le32(bytes, 30, 2);  // RLE4
    put_le32(bytes, 34, static_cast<unsigned>(runs.size()));
    put_le32(bytes, 46, 16);
    for (unsigned i = 0; i < 16; ++i) {
        put(bytes, 54 + 4 * i, i * 16);
        put(bytes, 54 + 4 * i + 1, 255 - i * 16);
        put(bytes, 54 + 4 * i + 2, (i * 40) % 256);
    }
    return bytes + runs;
}

// The JPEG with two stray bytes before its scan, as cameras and phones write them.
Bytes with_stray_bytes_before_scan(const Bytes& jpeg) {
    const std::size_t scan = jpeg.find(std::string("\xFF\xDA", 2));
    if (scan == Bytes::npos) throw std::runtime_error("no scan in the corpus JPEG");
    return jpeg.substr(0, scan) + std::string(2, '\0') + jpeg.substr(scan);
}

void write_bytes(const fs::path& file, const Bytes& bytes) {
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!stream) throw std::runtime_error("cannot write " + file.string());
}

// A plain BMP given a V5 header: the 40-byte header grown to 124 bytes,
// with masks, colour space and, when `profile` is not empty, that profile
// embedded behind the pixels.
Bytes as_v5_bmp(const Bytes& plain, const Bytes& profile = {}) {
    Bytes v5 = plain.substr(0, 54) + Bytes(84, '\0') + plain.substr(54);
    put_le32(v5, 10, le32(plain, 10) + 84);
    put_le32(v5, 14, 124);
    put_le32(v5, 14 + 56, profile.empty() ? 0x73524742 : 0x4D424544);  // 'sRGB' or 'MBED'
    if (!profile.empty()) {
        put_le32(v5, 14 + 112, static_cast<unsigned>(v5.size()) - 14);
        put_le32(v5, 14 + 116, static_cast<unsigned>(profile.size()));
        v5 += profile;
    }
    put_le32(v5, 2, static_cast<unsigned>(v5.size()));
    return v5;
}

// A 16-bit BMP with its channel masks behind the 40-byte header.
Bytes bitfields_bmp(unsigned red, unsigned green, unsigned blue) {
    constexpr unsigned side = 16;
    const unsigned pixels_start = 54 + 12;
    Bytes bytes(pixels_start, '\0');
    put(bytes, 0, 'B');
    put(bytes, 1, 'M');
    put_le32(bytes, 10, pixels_start);
    put_le32(bytes, 14, 40);
    put_le32(bytes, 18, side);
    put_le32(bytes, 22, side);
    put_le16(bytes, 26, 1);
    put_le16(bytes, 28, 16);
    put_le32(bytes, 30, 3);  // bit fields
    put_le32(bytes, 54, red);
    put_le32(bytes, 58, green);
    put_le32(bytes, 62, blue);
    for (unsigned i = 0; i < side * side; ++i) {
        bytes += static_cast<char>(i * 7);
        bytes += static_cast<char>(i / 3);
    }
    put_le32(bytes, 2, static_cast<unsigned>(bytes.size()));
    return bytes;
}

// An icon of a 16 x 16 and a 128 x 128 entry, both 4 bits with an AND mask
// that hides their left half.
Bytes two_entry_icon() {
    const auto entry = [](unsigned side) {
        Bytes bytes(40, '\0');
        put_le32(bytes, 0, 40);
        put_le32(bytes, 4, side);
        put_le32(bytes, 8, 2 * side);
        put_le16(bytes, 12, 1);
        put_le16(bytes, 14, 4);
        for (unsigned i = 0; i < 16; ++i)
            bytes += Bytes{static_cast<char>(i * 16), static_cast<char>(255 - i * 16), '@', '\0'};
        for (unsigned y = 0; y < side; ++y) {
            for (unsigned x = 0; x < side; x += 2) bytes += static_cast<char>(((x + y) % 16) << 4 | ((x + y + 1) % 16));
        }
        const unsigned mask_row = (side + 31) / 32 * 4;
        for (unsigned y = 0; y < side; ++y) {
            Bytes row(mask_row, '\0');
            for (unsigned x = 0; x < side / 2; ++x) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
            bytes += row;
        }
        return bytes;
    };
    const Bytes small = entry(16);
    const Bytes large = entry(128);
    Bytes icon(6 + 2 * 16, '\0');
    put_le16(icon, 2, 1);
    put_le16(icon, 4, 2);
    unsigned offset = static_cast<unsigned>(icon.size());
    for (const auto& [index, image] : {std::pair{0, &small}, std::pair{1, &large}}) {
        const std::size_t at = 6 + 16 * static_cast<std::size_t>(index);
        put_le16(icon, at + 4, 1);
        put_le16(icon, at + 6, 4);
        put_le32(icon, at + 8, static_cast<unsigned>(image->size()));
        put_le32(icon, at + 12, offset);
        offset += static_cast<unsigned>(image->size());
    }
    return icon + small + large;
}

// The content of a good file with the ending.
Bytes encoded_as(const std::string& ending) {
    if (ending == "heic") return encoded_heif(testing::HeifCoding::hevc);
    if (ending == "avif") return encoded_heif(testing::HeifCoding::av1);
    return encoded(format_of_ending(ending));
}

// Adds a case to the list and its file to the folder.
class CorpusWriter {
public:
    explicit CorpusWriter(fs::path folder) : folder_(std::move(folder)) { FreeImage_Initialise(); }

    void add(const std::string& name, const std::string& what, Expect expect, const Bytes& bytes) {
        write_bytes(folder_ / name, bytes);
        cases_.push_back({name, what, expect});
    }

    const fs::path& folder() const { return folder_; }
    std::vector<CorpusCase>& cases() { return cases_; }

private:
    fs::path folder_;
    std::vector<CorpusCase> cases_;
};

// The damaged files of each format; a file "holds" the content of the next
// format of the list, and is read by its content.
void add_format_cases(CorpusWriter& corpus, const std::vector<std::string>& endings) {
    const auto add = [&](const std::string& name, const std::string& what, Expect expect, const Bytes& bytes) {
        corpus.add(name, what, expect, bytes);
    };
    for (std::size_t i = 0; i < endings.size(); ++i) {
        const std::string& ending = endings[i];
        const Bytes original = encoded_as(ending);
        const std::string stem = ending + "-";
        const std::string dot = "." + ending;

        add(stem + "cut-in-header" + dot, "cut after 12 bytes", Expect::refused, original.substr(0, 12));
        add(stem + "cut-at-half" + dot, "cut at half its length", Expect::refused,
            original.substr(0, original.size() / 2));
        add(stem + "cut-near-end" + dot, "cut at 90% of its length", Expect::refused,
            original.substr(0, original.size() * 9 / 10));
        add(stem + "flip-in-header" + dot, "a header field flipped to a value the format forbids", Expect::refused,
            flipped(original, header_field(original, ending), 1));
        // Pixel data of most formats carries no check: flipped bytes there
        // may still make a picture. A PNG's chunks are checksummed.
        if (ending == "ico") {
            // The colour depth of the icon's bitmap: this one makes the library free memory twice.
            add(stem + "flip-bit-count" + dot, "the icon bitmap's bits per pixel flipped", Expect::refused,
                flipped(original, le32(original, 6 + 12) + 14, 1));
        }
        add(stem + "flip-in-data" + dot, "4 bytes flipped at 60% of its length",
            ending == "png" ? Expect::refused : Expect::refused_or_resized,
            flipped(original, original.size() * 6 / 10, 4));
        add(stem + "empty" + dot, "no bytes at all", Expect::refused, Bytes());
        const std::string& other = endings[(i + 1) % endings.size()];
        add(stem + "holds-" + other + dot, "the content of a ." + other + " file", Expect::resized, encoded_as(other));
        // A WebP frame holds at most 16383 x 16383 pixels, fewer than the
        // program refuses; a canvas larger than its frame is a damaged file.
        const Expect huge = ending == "webp" ? Expect::refused : Expect::too_large;
        add(stem + "huge-side" + dot, "a header declaring 40000 x 64 pixels", huge,
            declaring_size(original, ending, 40000, 64));
        add(stem + "huge-area" + dot, "a header declaring 20000 x 20000 pixels", huge,
            declaring_size(original, ending, 20000, 20000));
    }
}

// Pictures whose transparency, canvas or frames the program reads with its
// own small readers, sound and damaged; square, as the others.
void add_transparency_cases(CorpusWriter& corpus) {
    const auto add = [&](const std::string& name, const std::string& what, Expect expect, const Bytes& bytes) {
        corpus.add(name, what, expect, bytes);
    };
    // A 2-bit grey PNG with a transparent grey, and one whose transparent
    // sample is beyond what 2 bits hold.
    PngPicture grey{8, 8, 2, 0, std::vector<std::uint8_t>(16, 0x1B)};
    grey.transparency = std::string("\0\1", 2);
    add("png-grey2-transparent.png", "a 2-bit grey PNG with a transparent grey", Expect::resized, png_file(grey));
    grey.transparency = std::string("\0\x09", 2);
    add("png-grey2-transparent-out-of-range.png", "a 2-bit grey PNG whose transparent grey is out of range",
        Expect::refused_or_resized, png_file(grey));

    // TIFFs with associated alpha: sound, with a directory that points back
    // at itself, and with extra samples listed far beyond the file's end.
    const TiffPage page{4, 4, 4, 8, 1, std::string(64, '\x40')};
    const Bytes tiff = tiff_file({page});
    add("tiff-associated-alpha.tiff", "an RGBA TIFF with associated alpha", Expect::resized, tiff);
    Bytes looped = tiff;
    const std::size_t directory = le32(tiff, 4);
    const std::size_t entries = le16(tiff, directory);
    put_le32(looped, directory + 2 + entries * 12, static_cast<unsigned>(directory));
    add("tiff-directory-loop.tiff", "a TIFF whose next directory is itself", Expect::refused_or_resized, looped);
    Bytes far = tiff;
    for (std::size_t entry = directory + 2; entry < directory + 2 + entries * 12; entry += 12) {
        if (le16(far, entry) == 338) {
            put_le32(far, entry + 4, 40);          // forty extra samples,
            put_le32(far, entry + 8, 0x7FFFFFF0);  // listed far beyond the end
        }
    }
    add("tiff-extra-samples-beyond-end.tiff", "a TIFF listing its extra samples beyond its end",
        Expect::refused_or_resized, far);

    // A TIFF that libtiff reads in the program's stead (an extra sample of
    // no stated meaning): sound, cut short, and declaring sides its strip
    // is far too short for.
    const Bytes unspecified = tiff_file({TiffPage{4, 4, 4, 8, 0, std::string(64, '\x40')}});
    add("tiff-unspecified-extra.tiff", "an RGB TIFF with an extra sample of no stated meaning", Expect::resized,
        unspecified);
    add("tiff-unspecified-extra-cut.tiff", "that TIFF cut inside its pixels", Expect::refused_or_resized,
        unspecified.substr(0, unspecified.size() * 3 / 4));
    Bytes wide = unspecified;
    put_tiff_tag(wide, 256, 3000);
    put_tiff_tag(wide, 257, 2000);
    add("tiff-unspecified-extra-wide.tiff", "that TIFF declaring sides its strip cannot hold",
        Expect::refused_or_resized, wide);

    // Animated WebPs: sound, and cut at half.
    const Bytes webp = webp_animation(40, 40, {{{255, 0, 0}, 100}, {{0, 0, 255}, 200}}, 0, true);
    add("webp-animated.webp", "an animated WebP of two frames", Expect::resized, webp);
    add("webp-animated-cut-at-half.webp", "an animated WebP cut at half", Expect::refused,
        webp.substr(0, webp.size() / 2));
    if (webp.compare(12, 4, "VP8X") != 0) throw std::runtime_error("the corpus animation has no VP8X chunk");
    Bytes huge_canvas = webp;
    put_le24(huge_canvas, 24, 20000 - 1);
    put_le24(huge_canvas, 27, 20000 - 1);
    add("webp-animated-huge-canvas.webp", "an animated WebP declaring a canvas of 20000 x 20000", Expect::too_large,
        huge_canvas);

    // A GIF whose first frame covers only part of its canvas.
    write_frames(corpus.folder() / "gif-frame-inside-canvas.gif",
                 {{20, 10, {255, 0, 0}, 100, 5, 5, true}, {40, 40, {0, 0, 255}, 100}}, 40, 40);
    corpus.cases().push_back(
        {"gif-frame-inside-canvas.gif", "a GIF whose first frame covers part of its canvas", Expect::resized});
    // One whose second frame reaches past its canvas: cut off there, not refused.
    write_frames(corpus.folder() / "gif-frame-past-canvas.gif",
                 {{40, 40, {255, 0, 0}, 100}, {30, 30, {0, 0, 255}, 100, 20, 20}}, 40, 40);
    corpus.cases().push_back(
        {"gif-frame-past-canvas.gif", "a GIF whose second frame reaches past its canvas", Expect::resized});
}

}  // namespace

const std::vector<std::string>& corpus_endings() {
    static const std::vector<std::string> endings{"jpg", "gif", "png", "bmp", "tiff", "ico", "webp", "heic", "avif"};
    return endings;
}

const std::vector<std::string>& new_format_endings() {
    static const std::vector<std::string> endings{"webp", "heic", "avif"};
    return endings;
}

std::vector<CorpusCase> make_new_format_corpus(const fs::path& folder) {
    CorpusWriter corpus(folder);
    add_format_cases(corpus, new_format_endings());
    return corpus.cases();
}

std::vector<CorpusCase> make_bad_corpus(const fs::path& folder) {
    CorpusWriter corpus(folder);
    const auto add = [&](const std::string& name, const std::string& what, Expect expect, const Bytes& bytes) {
        corpus.add(name, what, expect, bytes);
    };
    add_format_cases(corpus, corpus_endings());

    // Run-length encoded BMPs, read by the program's own reader: sound ones
    // are resized, ones whose runs stop short of the picture are refused.
    const Bytes rle8 = rle8_bmp();
    const std::size_t rle8_pixels = le32(rle8, 10);
    add("bmp-rle8.bmp", "a sound BMP with RLE8 runs", Expect::resized, rle8);
    add("bmp-rle8-cut-at-half.bmp", "an RLE8 BMP cut at half its length", Expect::refused,
        rle8.substr(0, rle8.size() / 2));
    add("bmp-rle8-no-runs.bmp", "an RLE8 BMP that ends after its palette", Expect::refused,
        rle8.substr(0, rle8_pixels));
    add("bmp-rle8-ends-at-once.bmp", "an RLE8 BMP whose runs end the picture at once", Expect::refused,
        rle8.substr(0, rle8_pixels) + std::string("\0\1", 2));
    const Bytes rle4 = rle4_bmp();
    add("bmp-rle4.bmp", "a sound BMP with RLE4 runs", Expect::resized, rle4);
    add("bmp-rle4-cut-near-end.bmp", "an RLE4 BMP cut at 90% of its length", Expect::refused,
        rle4.substr(0, rle4.size() * 9 / 10));

    // BMPs with the later Windows headers and with channel masks, read by
    // the program's own reader.
    const Bytes plain_bmp = encoded(FIF_BMP);
    const Bytes v5 = as_v5_bmp(plain_bmp);
    add("bmp-v5.bmp", "a sound BMP with a V5 header", Expect::resized, v5);
    add("bmp-v5-cut-at-half.bmp", "a V5 BMP cut at half its length", Expect::refused, v5.substr(0, v5.size() / 2));
    const Bytes with_profile = as_v5_bmp(plain_bmp, Bytes(600, '\x11'));
    add("bmp-v5-profile-cut.bmp", "a V5 BMP whose embedded profile is cut short", Expect::refused,
        with_profile.substr(0, with_profile.size() - 300));
    add("bmp-v5-profile-not-icc.bmp", "a V5 BMP whose embedded profile is no profile", Expect::refused_or_resized,
        with_profile);
    Bytes huge_offset = v5;
    put_le32(huge_offset, 10, 0xFFFFFFF0u);
    add("bmp-v5-pixels-past-end.bmp", "a V5 BMP whose pixels are said to start past the file", Expect::refused,
        huge_offset);
    add("bmp-bitfields-565.bmp", "a 16-bit BMP with 5-6-5 masks", Expect::resized,
        bitfields_bmp(0xF800, 0x07E0, 0x001F));
    add("bmp-bitfields-gap.bmp", "a 16-bit BMP whose red mask has a gap", Expect::refused,
        bitfields_bmp(0xF100, 0x07E0, 0x001F));
    add("bmp-bitfields-overlap.bmp", "a 16-bit BMP whose masks overlap", Expect::refused,
        bitfields_bmp(0xF800, 0x0FE0, 0x001F));
    add("bmp-bitfields-none.bmp", "a 16-bit BMP whose green mask is 0", Expect::refused,
        bitfields_bmp(0xF800, 0, 0x001F));

    // Icons are read from their largest entry.
    const Bytes icon = two_entry_icon();
    add("ico-two-entries.ico", "a sound icon of a small and a large 4-bit entry with masks", Expect::resized, icon);
    add("ico-large-entry-cut.ico", "an icon whose large entry is cut short", Expect::refused,
        icon.substr(0, icon.size() - 100));

    // Stray bytes between JPEG markers lose nothing; a file cut short behind them still is.
    const Bytes stray = with_stray_bytes_before_scan(encoded(FIF_JPEG));
    add("jpg-stray-bytes.jpg", "2 stray bytes before the scan", Expect::resized, stray);
    add("jpg-stray-bytes-cut-at-half.jpg", "2 stray bytes before the scan, then cut at half", Expect::refused,
        stray.substr(0, stray.size() / 2));
    // A file that starts as a JPEG and then has no marker for 2 MiB is no
    // JPEG, whatever follows: neither program reads on through it.
    add("jpg-no-marker-for-2-mib.jpg", "the start of a JPEG, then 2 MiB of zeros and a whole JPEG", Expect::refused,
        encoded(FIF_JPEG).substr(0, 2) + Bytes(std::size_t{2} << 20, '\0') + encoded(FIF_JPEG).substr(2));

    // A GIF whose data covers far fewer pixels than its first image has.
    const Bytes gif = encoded(FIF_GIF);
    add("gif-data-short-of-image.gif", "a GIF declaring 4000 x 4000 pixels with the data of 128 x 128", Expect::refused,
        declaring_size(gif, "gif", 4000, 4000));
    add("gif-cut-with-trailer.gif", "a GIF cut at half, with its ending blocks put back", Expect::refused,
        gif.substr(0, gif.size() / 2) + std::string("\0;", 2));

    add_transparency_cases(corpus);

    // Formats the library reads but this program does not accept, under accepted names.
    add("jpg-holds-psd.jpg", "a Photoshop file", Expect::refused, photoshop_file());
    add("tiff-holds-exr.tiff", "an OpenEXR file", Expect::refused, encoded(FIF_EXR));
    add("ico-holds-targa.ico", "a Targa file", Expect::refused, encoded(FIF_TARGA));

    // Awkward names, on good pictures and on a damaged one.
    add("with blanks.jpg", "a good picture whose name has blanks", Expect::resized, encoded(FIF_JPEG));
    add("-leading dash.png", "a good picture whose name starts with a dash", Expect::resized, encoded(FIF_PNG));
    add("\xC3\xBCn\xC3\xAF\x63\xC3\xB8\x64\xC3\xA9.bmp", "a good picture with a non-ASCII name", Expect::resized,
        encoded(FIF_BMP));
    const Bytes jpeg = encoded(FIF_JPEG);
    add("-cut \xC3\xA9t\xC3\xA9 -t.jpg", "a cut picture with a dash, blanks and non-ASCII letters in its name",
        Expect::refused, jpeg.substr(0, jpeg.size() / 2));

    fs::create_directory(folder / "x.jpg");
    corpus.cases().push_back({"x.jpg", "an empty folder named like a picture", Expect::skipped});
    fs::create_symlink("missing-target.png", folder / "dangling.png");
    corpus.cases().push_back({"dangling.png", "a symbolic link to a missing file", Expect::no_such_file});
    return corpus.cases();
}

}  // namespace scalora::testing
