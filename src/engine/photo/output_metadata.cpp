/*
 * Filters an input's metadata into a Kept and writes it into outputs by two routes. kept_of runs
 * the reader chosen by of_input or of_content, turns its exceptions into lost_, and then gathers
 * the text comments from the decoded bitmap. On output, put_comments_on clears the bitmap first
 * and adds the comments; after it, either put_blocks_on attaches Exif and XMP for the encoder, or
 * written_into rewrites the finished file through Exiv2. Both fit a copy of the kept data to the
 * output's sides, so one OutputMetadata can serve outputs of several sizes.
 */
#include "engine/photo/output_metadata.h"

#include "engine/photo/bitmap_metadata.h"
#include "engine/photo/metadata_rules.h"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <vector>

namespace scalora {

namespace {

// ---- the library's own copy

constexpr std::array library_models{FIMD_COMMENTS,       FIMD_EXIF_MAIN,    FIMD_EXIF_EXIF, FIMD_EXIF_GPS,
                                    FIMD_EXIF_MAKERNOTE, FIMD_EXIF_INTEROP, FIMD_IPTC,      FIMD_XMP,
                                    FIMD_GEOTIFF,        FIMD_EXIF_RAW,     FIMD_CUSTOM};

using Comment = std::pair<std::string, std::string>;

struct TagDelete {
    void operator()(FITAG* tag) const { FreeImage_DeleteTag(tag); }
};
using Tag = std::unique_ptr<FITAG, TagDelete>;

// Copies as many bytes as the tag's length says, not up to the first zero byte, because a raw Exif
// block holds zeros inside. A null bitmap, a missing tag or a tag without a value gives nullopt.
std::optional<std::string> tag_bytes(FIBITMAP* bitmap, FREE_IMAGE_MDMODEL model, const char* key) {
    FITAG* tag = nullptr;
    if (bitmap == nullptr || !FreeImage_GetMetadata(model, bitmap, key, &tag) || tag == nullptr) return std::nullopt;
    const auto* value = static_cast<const char*>(FreeImage_GetTagValue(tag));
    if (value == nullptr) return std::nullopt;
    return std::string(value, FreeImage_GetTagLength(tag));
}

std::vector<Comment> kept_comments(FIBITMAP* decoded, MetadataMode mode) {
    std::vector<Comment> comments;
    if (decoded == nullptr || mode == MetadataMode::none) return comments;
    FITAG* tag = nullptr;
    FIMETADATA* search = FreeImage_FindFirstMetadata(FIMD_COMMENTS, decoded, &tag);
    if (search == nullptr) return comments;
    do {
        const char* key = FreeImage_GetTagKey(tag);
        const auto* value = static_cast<const char*>(FreeImage_GetTagValue(tag));
        // In a do-while, continue jumps to the condition, so a skipped tag still moves the search
        // on.
        if (key == nullptr || value == nullptr || FreeImage_GetTagType(tag) != FIDT_ASCII) continue;
        std::string text(value, FreeImage_GetTagLength(tag));
        while (!text.empty() && text.back() == '\0') text.pop_back();
        if (!comment_kept(key, text, mode)) continue;
        // ImageMagick names its comment chunk "comment"; the JPEG saver writes only "Comment".
        comments.emplace_back(is_named_comment(key) ? "Comment" : key, std::move(text));
    } while (FreeImage_FindNextMetadata(search, &tag));
    FreeImage_FindCloseMetadata(search);
    return comments;
}

bool set_comment(FIBITMAP* bitmap, const Comment& comment) {
    const Tag tag(FreeImage_CreateTag());
    if (!tag) return false;
    // For the text "Sunset" the value is 7 bytes with its end, and length and count are both 7.
    // They have to agree and be set before the value, or FreeImage_SetTagValue refuses it.
    const std::string value = comment.second + '\0';  // the library's text tags count their end
    const auto length = static_cast<DWORD>(value.size());
    return FreeImage_SetTagKey(tag.get(), comment.first.c_str()) && FreeImage_SetTagType(tag.get(), FIDT_ASCII) &&
           FreeImage_SetTagLength(tag.get(), length) && FreeImage_SetTagCount(tag.get(), length) &&
           FreeImage_SetTagValue(tag.get(), value.data()) &&
           FreeImage_SetMetadata(FIMD_COMMENTS, bitmap, comment.first.c_str(), tag.get());
}

// ---- Exiv2

// Exiv2's XMP toolkit is set up once, before any thread uses it, and its
// warnings about odd files stay out of the worker's error output.
void start_exiv2() {
    static std::once_flag once;
    // Called before reading and before writing; call_once makes a second thread wait until the
    // set-up has finished rather than use a toolkit half ready.
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
    });
}

bool exiv2_reads(const Exiv2::Image& image, Exiv2::MetadataId id) {
    const Exiv2::AccessMode access = image.checkMode(id);
    return access == Exiv2::amRead || access == Exiv2::amReadWrite;
}

bool exiv2_writes(const Exiv2::Image& image, Exiv2::MetadataId id) {
    const Exiv2::AccessMode access = image.checkMode(id);
    return access == Exiv2::amWrite || access == Exiv2::amReadWrite;
}

template <typename Value>
void set_if_present(Exiv2::ExifData& exif, const char* key, Value value) {
    // exif[key] would add a missing tag, so the key is looked up first. The type of Value sets the
    // type stored: std::uint16_t gives an Exif short, the type the orientation tag has.
    const auto found = exif.findKey(Exiv2::ExifKey(key));
    if (found != exif.end()) exif[key] = value;
}

void set_xmp_if_present(Exiv2::XmpData& xmp, const char* key, const std::string& value) {
    const auto found = xmp.findKey(Exiv2::XmpKey(key));
    if (found != xmp.end()) xmp[key] = value;
}

}  // namespace

struct OutputMetadata::Kept {
    std::vector<Comment> comments;
    Exiv2::ExifData exif;
    Exiv2::XmpData xmp;
    Exiv2::IptcData iptc;
    Exiv2::ByteOrder byte_order = Exiv2::littleEndian;

    void keep_exif(const Exiv2::ExifData& source, MetadataMode mode) {
        for (const Exiv2::Exifdatum& datum : source) {
            if (exif_kept(datum, mode)) exif.add(datum);
        }
    }

    void keep_xmp(const Exiv2::XmpData& source, MetadataMode mode) {
        for (const Exiv2::Xmpdatum& datum : source) {
            if (xmp_kept(datum, mode)) xmp.add(datum);
        }
    }

    void keep_iptc(const Exiv2::IptcData& source, MetadataMode mode) {
        for (const Exiv2::Iptcdatum& datum : source) {
            if (iptc_kept(datum, mode)) iptc.add(datum);
        }
    }

    void keep_from(Exiv2::Image& image, MetadataMode mode) {
        image.readMetadata();
        byte_order = image.byteOrder() == Exiv2::bigEndian ? Exiv2::bigEndian : Exiv2::littleEndian;
        if (exiv2_reads(image, Exiv2::mdExif)) keep_exif(image.exifData(), mode);
        if (exiv2_reads(image, Exiv2::mdXmp)) keep_xmp(image.xmpData(), mode);
        if (exiv2_reads(image, Exiv2::mdIptc)) keep_iptc(image.iptcData(), mode);
    }

    // HEIF keeps its Exif and XMP in boxes that the decoder hands over on
    // the bitmap, the Exif as a JPEG's block.
    void keep_from_bitmap(FIBITMAP* decoded, MetadataMode mode) {
        if (auto block = tag_bytes(decoded, FIMD_EXIF_RAW, "ExifRaw")) {
            constexpr std::string_view header{"Exif\0\0", 6};
            // Exiv2's parser expects the TIFF header first ("II" or "MM"), and the offsets in the
            // block count from there, so the six bytes JPEG puts in front are taken off. A block
            // that comes without them is decoded as it is.
            if (std::string_view(*block).starts_with(header)) block->erase(0, header.size());
            Exiv2::ExifData source;
            byte_order = Exiv2::ExifParser::decode(source, reinterpret_cast<const Exiv2::byte*>(block->data()),
                                                   static_cast<std::uint32_t>(block->size()));
            if (byte_order == Exiv2::invalidByteOrder) byte_order = Exiv2::littleEndian;
            keep_exif(source, mode);
        }
        if (auto packet = tag_bytes(decoded, FIMD_XMP, "XMLPacket")) {
            while (!packet->empty() && packet->back() == '\0') packet->pop_back();
            Exiv2::XmpData source;
            if (Exiv2::XmpParser::decode(source, *packet) == 0) keep_xmp(source, mode);
        }
    }

    // Orientation upright and the output's sides, where the input gave them.
    void fit_to(ImageSize size) {
        set_if_present(exif, "Exif.Image.Orientation", std::uint16_t{1});
        const bool has_exif_directory =
            std::any_of(exif.begin(), exif.end(), [](const Exiv2::Exifdatum& d) { return d.groupName() == "Photo"; });
        // "Photo" is Exiv2's group name for the Exif directory. Here operator[] may add the two
        // size tags even where the input lacked them, but only when that directory has some kept
        // tag, so none is created just to hold sizes. A picture written at 800 by 600 gets 800 and
        // 600 whatever the input said.
        if (has_exif_directory) {
            exif["Exif.Photo.PixelXDimension"] = static_cast<std::uint32_t>(size.width);
            exif["Exif.Photo.PixelYDimension"] = static_cast<std::uint32_t>(size.height);
        }
        set_xmp_if_present(xmp, "Xmp.tiff.Orientation", "1");
        set_xmp_if_present(xmp, "Xmp.tiff.ImageWidth", std::to_string(size.width));
        set_xmp_if_present(xmp, "Xmp.tiff.ImageLength", std::to_string(size.height));
        set_xmp_if_present(xmp, "Xmp.exif.PixelXDimension", std::to_string(size.width));
        set_xmp_if_present(xmp, "Xmp.exif.PixelYDimension", std::to_string(size.height));
    }

    // Leaves the comments out of account: they travel on the bitmap through put_comments_on, so a
    // picture with comments alone needs no Exiv2 pass.
    bool nothing() const { return exif.empty() && xmp.empty() && iptc.empty(); }
};

// The special members are defined here because unique_ptr needs the complete Kept to destroy it.
// kept_ is set from construction on and the other methods use it unchecked, so an object that has
// been moved from may only be assigned to or destroyed.
OutputMetadata::OutputMetadata() : kept_(std::make_unique<Kept>()) {}
OutputMetadata::OutputMetadata(OutputMetadata&&) noexcept = default;
OutputMetadata& OutputMetadata::operator=(OutputMetadata&&) noexcept = default;
OutputMetadata::~OutputMetadata() = default;

namespace {

// What `mode` keeps of the metadata that `read` puts into a Kept, and of the
// comments of `decoded`. Metadata that cannot be read is not carried, and
// `lost` says why; the comments remain.
template <typename Read>
std::unique_ptr<OutputMetadata::Kept> kept_of(FIBITMAP* decoded, MetadataMode mode, std::string& lost, Read read) {
    auto kept = std::make_unique<OutputMetadata::Kept>();
    if (mode == MetadataMode::none) return kept;
    start_exiv2();
    try {
        read(*kept);
    } catch (const Exiv2::Error& error) {
        // Starts again from an empty Kept, since the reader may have filled part of it before it
        // threw. Otherwise an output could carry, say, the Exif but not the XMP.
        kept = std::make_unique<OutputMetadata::Kept>();
        // A format Exiv2 does not read (an icon) holds nothing to lose.
        if (error.code() != Exiv2::kerFileContainsUnknownImageType &&
            error.code() != Exiv2::kerMemoryContainsUnknownImageType)
            lost = error.what();
    } catch (const std::exception& error) {
        kept = std::make_unique<OutputMetadata::Kept>();
        lost = error.what();
    }
    // Outside the try block, so comments come through when Exiv2 fails; they are read from the
    // bitmap and not the file.
    kept->comments = kept_comments(decoded, mode);
    return kept;
}

}  // namespace

OutputMetadata OutputMetadata::of_input(std::string_view input, MetadataSource source, FIBITMAP* decoded,
                                        MetadataMode mode) {
    OutputMetadata result;
    result.kept_ = kept_of(decoded, mode, result.lost_, [&](Kept& kept) {
        if (source == MetadataSource::decoded_bitmap) {
            kept.keep_from_bitmap(decoded, mode);
            return;
        }
        const auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(input.data()),
                                                     static_cast<long>(input.size()));
        if (image.get() != nullptr) kept.keep_from(*image, mode);
    });
    return result;
}

OutputMetadata OutputMetadata::of_content(std::string_view content, FIBITMAP* decoded, MetadataMode mode) {
    OutputMetadata result;
    result.kept_ = kept_of(decoded, mode, result.lost_, [&](Kept& kept) {
        const auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(content.data()),
                                                     static_cast<long>(content.size()));
        if (image.get() != nullptr) kept.keep_from(*image, mode);
    });
    return result;
}

void OutputMetadata::put_comments_on(FIBITMAP* bitmap) const {
    if (bitmap == nullptr) return;
    // A null key with a null tag deletes the whole model. This goes before the kept comments are
    // added, as FIMD_COMMENTS is in the list, and it is also why put_blocks_on has to come after:
    // its blocks would be removed here.
    for (const FREE_IMAGE_MDMODEL model : library_models) FreeImage_SetMetadata(model, bitmap, nullptr, nullptr);
    // The JPEG saver writes a thumbnail as JFXX, the TIFF saver as a SubIFD.
    FreeImage_SetThumbnail(bitmap, nullptr);
    for (const Comment& comment : kept_->comments) set_comment(bitmap, comment);
}

void OutputMetadata::put_blocks_on(FIBITMAP* bitmap) const {
    if (bitmap == nullptr || kept_->nothing()) return;
    start_exiv2();
    Kept fitted = *kept_;
    fitted.fit_to({static_cast<std::int32_t>(FreeImage_GetWidth(bitmap)),
                   static_cast<std::int32_t>(FreeImage_GetHeight(bitmap))});
    try {
        if (!fitted.exif.empty()) {
            Exiv2::Blob blob;
            Exiv2::ExifParser::encode(blob, fitted.byte_order, fitted.exif);
            if (!blob.empty()) attach_exif(bitmap, std::string(blob.begin(), blob.end()));
        }
        std::string packet;
        if (!fitted.xmp.empty() && Exiv2::XmpParser::encode(packet, fitted.xmp) == 0 && !packet.empty()) {
            attach_xmp(bitmap, packet);
        }
    } catch (const std::exception&) {
        // What cannot be encoded is left off; the pixels are still written.
    }
}

std::string OutputMetadata::written_into(std::string encoded, const FormatHolds& holds, ImageSize size,
                                         std::string* lost) const {
    if (kept_->nothing() || !holds.metadata) return encoded;
    start_exiv2();
    try {
        const auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(encoded.data()),
                                                     static_cast<long>(encoded.size()));
        if (image.get() == nullptr) return encoded;
        // Read first, so that what the saver put there (the colour profile,
        // a TIFF's own structure) is written back.
        image->readMetadata();
        Kept fitted = *kept_;
        fitted.fit_to(size);
        image->setByteOrder(fitted.byte_order);
        if (exiv2_writes(*image, Exiv2::mdExif)) {
            Exiv2::ExifData exif = image->exifData();  // a TIFF's own tags, empty for the others
            for (const Exiv2::Exifdatum& datum : fitted.exif) {
                // Tags the saver wrote win: a TIFF's own Exif.Image.XResolution stays and the kept
                // one is passed over. Without this, tags that describe the new file could be
                // doubled by the input's values. As the search covers tags added in this loop too,
                // a key that occurs twice in the kept data goes in once.
                if (exif.findKey(Exiv2::ExifKey(datum.key())) == exif.end()) exif.add(datum);
            }
            image->setExifData(exif);
        }
        // Unlike the Exif, XMP and IPTC are replaced whole, so an empty kept set also clears
        // whatever the file had of them.
        if (exiv2_writes(*image, Exiv2::mdXmp)) image->setXmpData(fitted.xmp);
        if (exiv2_writes(*image, Exiv2::mdIptc)) image->setIptcData(fitted.iptc);
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        // writeMetadata changes the image's own memory stream and not `encoded`; opening it again
        // goes back to the start, so that the read takes the whole new file. If opening fails or
        // nothing is read, the caller gets the file as the saver made it.
        if (io.open() != 0) return encoded;
        const Exiv2::DataBuf written = io.read(static_cast<long>(io.size()));
        io.close();
        if (written.size_ <= 0) return encoded;
        return std::string(reinterpret_cast<const char*>(written.pData_), static_cast<std::size_t>(written.size_));
    } catch (const std::exception& error) {
        // Written only when something threw, so the caller should start with an empty string;
        // `encoded` was never changed and is returned whole.
        if (lost != nullptr) *lost = error.what();
        return encoded;
    }
}

bool OutputMetadata::empty() const { return kept_->nothing() && kept_->comments.empty(); }

}  // namespace scalora
