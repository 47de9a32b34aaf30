#include "engine/formats/jpeg_decoder.h"

#include "engine/formats/file_structure.h"
#include "engine/formats/image_library.h"
#include "engine/photo/orientation.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace scalora {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not
// return: it jumps back to where the decoding started.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf start;
};

void tell(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    tell_library_watch(FIF_JPEG, text);
}

[[noreturn]] void give_up(j_common_ptr info) {
    tell(info);
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->start, 1);
}

// A progressive file may hold any number of scans, each a pass over every
// coefficient of the picture; past the most a picture needs, more is an
// attack on the decoder's time.
void count_scans(j_common_ptr info) {
    if (info->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > largest_jpeg_scan_count) {
        tell_library_watch_stopped("it has more than " + std::to_string(largest_jpeg_scan_count) + " scans");
        std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->start, 1);
    }
}

// The library's JFIF resolution in dots a metre, as its own JPEG reader
// works it out.
void set_resolution(FIBITMAP* bitmap, const jpeg_decompress_struct& info) {
    if (info.density_unit == 1) {  // dots an inch
        FreeImage_SetDotsPerMeterX(bitmap, static_cast<unsigned>(static_cast<float>(info.X_density) / 0.0254 + 0.5));
        FreeImage_SetDotsPerMeterY(bitmap, static_cast<unsigned>(static_cast<float>(info.Y_density) / 0.0254 + 0.5));
    } else if (info.density_unit == 2) {  // dots a centimetre
        FreeImage_SetDotsPerMeterX(bitmap, info.X_density * 100u);
        FreeImage_SetDotsPerMeterY(bitmap, info.Y_density * 100u);
    }
}

// The last comment segment, under the key the library's reader gives it.
void attach_comment(FIBITMAP* bitmap, const jpeg_decompress_struct& info) {
    const jpeg_saved_marker_ptr* last = nullptr;
    for (const jpeg_saved_marker_ptr* marker = &info.marker_list; *marker != nullptr; marker = &(*marker)->next) {
        if ((*marker)->marker == JPEG_COM) last = marker;
    }
    if (last == nullptr) return;
    std::string text(reinterpret_cast<const char*>((*last)->data), (*last)->data_length);
    text += '\0';  // the library's text tags count their end
    FITAG* tag = FreeImage_CreateTag();
    if (tag == nullptr) return;
    const auto length = static_cast<DWORD>(text.size());
    if (FreeImage_SetTagID(tag, JPEG_COM) && FreeImage_SetTagKey(tag, "Comment") &&
        FreeImage_SetTagType(tag, FIDT_ASCII) && FreeImage_SetTagLength(tag, length) &&
        FreeImage_SetTagCount(tag, length) && FreeImage_SetTagValue(tag, text.data())) {
        FreeImage_SetMetadata(FIMD_COMMENTS, bitmap, "Comment", tag);
    }
    FreeImage_DeleteTag(tag);
}

void attach_profile(FIBITMAP* bitmap, j_decompress_ptr info) {
    JOCTET* profile = nullptr;
    unsigned int length = 0;
    if (jpeg_read_icc_profile(info, &profile, &length) && profile != nullptr) {
        FreeImage_CreateICCProfile(bitmap, profile, static_cast<long>(length));
    }
    std::free(profile);
}

bool is_taken(const jpeg_decompress_struct& info) {
    switch (info.jpeg_color_space) {
        case JCS_GRAYSCALE: return info.num_components == 1;
        case JCS_YCbCr:
        case JCS_RGB: return info.num_components == 3;
        default: return false;
    }
}

// One decoding. Every libjpeg call is made from its member functions, so
// that the jump back after an error finds the state in this object, never
// in a local of the function that set the jump.
class Decoding {
public:
    Decoding(std::string_view content, int scale, int orientation)
        : content_(content), scale_(scale), orientation_(orientation) {
        info_.err = jpeg_std_error(&errors_.pub);
        errors_.pub.error_exit = give_up;
        errors_.pub.output_message = tell;
        progress_.progress_monitor = count_scans;
    }
    Decoding(const Decoding&) = delete;
    Decoding& operator=(const Decoding&) = delete;
    ~Decoding() {
        if (created_) jpeg_destroy_decompress(&info_);
    }

    std::jmp_buf& start() { return errors_.start; }

    JpegDecoded after_error() {
        result_.taken = true;
        result_.bitmap.reset();
        return std::move(result_);
    }

    JpegDecoded run() {
        jpeg_create_decompress(&info_);
        created_ = true;
        info_.progress = &progress_;
        jpeg_mem_src(&info_, reinterpret_cast<const unsigned char*>(content_.data()),
                     static_cast<unsigned long>(content_.size()));
        jpeg_save_markers(&info_, JPEG_COM, 0xFFFF);
        jpeg_save_markers(&info_, JPEG_APP0 + 2, 0xFFFF);  // the colour profile
        jpeg_read_header(&info_, TRUE);
        if (!is_taken(info_)) return std::move(result_);
        result_.taken = true;
        // The image library's own settings, so that the pixels are its pixels.
        info_.scale_num = 1;
        info_.scale_denom = static_cast<unsigned int>(scale_);
        info_.dct_method = JDCT_IFAST;
        info_.do_fancy_upsampling = FALSE;
        info_.out_color_space = info_.num_components == 1 ? JCS_GRAYSCALE : JCS_EXT_BGR;
        jpeg_start_decompress(&info_);
        const int bits = 8 * info_.output_components;
        result_.bitmap.reset(FreeImage_Allocate(static_cast<int>(info_.output_width),
                                                static_cast<int>(info_.output_height), bits, FI_RGBA_RED_MASK,
                                                FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
        if (!result_.bitmap) {
            tell_library_watch(FIF_JPEG, "not enough memory for the decoded picture");
            return std::move(result_);
        }
        FIBITMAP* bitmap = result_.bitmap.get();
        if (bits == 8) {
            RGBQUAD* palette = FreeImage_GetPalette(bitmap);
            for (int i = 0; i < 256; ++i)
                palette[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        }
        set_resolution(bitmap, info_);
        attach_comment(bitmap, info_);
        attach_profile(bitmap, &info_);
        if (orientation_ != 1) set_exif_orientation(bitmap, orientation_);
        read_rows(bitmap);
        jpeg_finish_decompress(&info_);
        return std::move(result_);
    }

private:
    // The library's bitmaps keep their rows bottom up.
    void read_rows(FIBITMAP* bitmap) {
        const JDIMENSION height = info_.output_height;
        while (info_.output_scanline < height) {
            const JDIMENSION count = std::min<JDIMENSION>(rows_at_once, height - info_.output_scanline);
            for (JDIMENSION i = 0; i < count; ++i) {
                rows_[i] = FreeImage_GetScanLine(bitmap, static_cast<int>(height - 1 - (info_.output_scanline + i)));
            }
            jpeg_read_scanlines(&info_, rows_, count);
        }
    }

    static constexpr JDIMENSION rows_at_once = 16;

    std::string_view content_;
    int scale_;
    int orientation_;
    jpeg_decompress_struct info_{};
    ErrorManager errors_{};
    jpeg_progress_mgr progress_{};
    bool created_ = false;
    JSAMPROW rows_[rows_at_once]{};
    JpegDecoded result_;
};

}  // namespace

JpegDecoded decode_jpeg(std::string_view content, int scale, int orientation) {
    Decoding decoding(content, scale, orientation);
    if (setjmp(decoding.start()) != 0) return decoding.after_error();
    return decoding.run();
}

}  // namespace scalora
