// A HEIF container and a JPEG XL file are told by the program itself, as
// libheif and libjxl tell them, so that telling a file's format never loads
// those libraries; the first call into them loads them.
#include "engine/formats/codec_libraries.h"
#include "engine/formats/content_format.h"
#include "engine/formats/jxl_decoder.h"

#include <gtest/gtest.h>

#include <jxl/decode.h>
#include <libheif/heif.h>

#include <string>
#include <vector>

namespace scalora {
namespace {

std::string padded(std::string start) {
    start.resize(std::max<std::size_t>(start.size(), 16), '\0');
    return start;
}

// A file type box of that main brand.
std::string box(const char* brand) {
    return padded(std::string("\0\0\0\x18"
                              "ftyp",
                              8) +
                  brand);
}

TEST(CodecContent, IsToldAsTheCodecLibrariesTellIt) {
    using namespace std::string_literals;
    const std::vector<std::string> starts = {
        box("heic"),
        box("heix"),
        box("avif"),
        box("avis"),
        box("hevc"),
        box("msf1"),
        box("mif1"),
        box("mif2"),
        box("isom"),  // a video's
        padded("\0\0\0\x18" + "ftyxheic"s),
        padded("\xFF\xD8\xFF\xE0"s),
        "\xFF\x0A"s + std::string(14, 'x'),
        "\xFF\x0B"s + std::string(14, 'x'),
        "\0\0\0\x0CJXL \r\n\x87\n"s + std::string(8, '\0'),
        "\0\0\0\x0CJXL \r\n\x87\x0B"s + std::string(8, '\0'),
        "\0\0\0\x0CJXL"s,
        ""s,
    };
    for (const std::string& start : starts) {
        SCOPED_TRACE(::testing::PrintToString(start));
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(start.data());
        const bool heif =
            start.size() >= 12 && heif_check_filetype(bytes, static_cast<int>(start.size())) != heif_filetype_no;
        const JxlSignature signature = JxlSignatureCheck(bytes, start.size());
        const bool jxl = signature == JXL_SIG_CODESTREAM || signature == JXL_SIG_CONTAINER;
        EXPECT_EQ(is_jxl_signature({bytes, start.size()}), jxl);
        EXPECT_EQ(is_codec_content(start), heif || jxl);
    }
    EXPECT_TRUE(codec_libraries_loaded());  // by the calls above, into stubs that had not been used
}

}  // namespace
}  // namespace scalora
