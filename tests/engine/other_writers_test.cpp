// Pictures as other programs write them, which the usual readers (djpeg,
// ImageMagick, libvips, Pillow) take: markers after a JPEG's frame header, a
// JFXX thumbnail, GIF frames that reach past the logical screen, PNG colour
// profiles and Exif. Each is made here, resized through the worker as a
// person's run does, and compared with ImageMagick's or libvips' reading of
// the same file, laid over white and over black.
#include "engine_fixture.h"
#include "engine_images.h"
#include "tagged_photos.h"

#include "engine/run/planned_sides.h"
#include "support/png_bytes.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace scalora {
namespace {

using testing::read_file;
using testing::write_file;

const std::filesystem::path imagemagick = "/usr/bin/convert";
const std::filesystem::path compare_program = "/usr/bin/compare";
const std::filesystem::path vips = "/usr/bin/vips";

void run_tool(const std::filesystem::path& tool, const std::vector<std::string>& arguments,
              const std::filesystem::path& folder) {
    const testing::ProgramRun run = testing::run_program(tool, arguments, folder);
    if (run.exit_status != 0) throw std::runtime_error(tool.string() + " failed: " + run.errors);
}

// ImageMagick's PSNR of two pictures, each laid over `background` first; 0
// when they cannot be compared (other sides), and 100 for equal pictures.
double psnr(const std::filesystem::path& folder, const std::string& a, const std::string& b,
            const std::string& background) {
    for (const auto& [in, out] : {std::pair{a, "a.png"}, std::pair{b, "b.png"}}) {
        run_tool(imagemagick,
                 {in, "-background", background, "-alpha", "remove", "-alpha", "off", "PNG24:" + std::string(out)},
                 folder);
    }
    const testing::ProgramRun run =
        testing::run_program(compare_program, {"-metric", "PSNR", "a.png", "b.png", "null:"}, folder);
    if (run.exit_status > 1) return 0;  // 1: they differ; 2: they cannot be compared
    if (run.errors.starts_with("inf")) return 100;
    return std::atof(run.errors.c_str());
}

// The worst of the PSNRs over white and over black.
double psnr_over_white_and_black(const std::filesystem::path& folder, const std::string& a, const std::string& b) {
    return std::min(psnr(folder, a, b, "white"), psnr(folder, a, b, "black"));
}

// ---- JPEG segments

struct Segment {
    int marker;
    std::string bytes;  // marker and all
};

// The segments of a JPEG up to its first scan, and the scan with the rest of the file.
std::vector<Segment> jpeg_segments(const std::string& file) {
    std::vector<Segment> segments;
    std::size_t at = 2;
    while (at + 4 <= file.size()) {
        const int marker = static_cast<unsigned char>(file[at + 1]);
        if (marker == 0xDA) {
            segments.push_back({marker, file.substr(at)});
            break;
        }
        const std::size_t length =
            (static_cast<unsigned char>(file[at + 2]) << 8) | static_cast<unsigned char>(file[at + 3]);
        segments.push_back({marker, file.substr(at, 2 + length)});
        at += 2 + length;
    }
    return segments;
}

std::string joined(const std::vector<Segment>& segments) {
    std::string file("\xFF\xD8", 2);
    for (const Segment& segment : segments) file += segment.bytes;
    return file;
}

// The file with the segments of `moved` markers put right after its frame header.
std::string with_after_frame(const std::string& file, std::vector<int> moved) {
    std::vector<Segment> kept, later;
    for (const Segment& segment : jpeg_segments(file)) {
        const bool moves = std::find(moved.begin(), moved.end(), segment.marker) != moved.end();
        (moves ? later : kept).push_back(segment);
    }
    std::vector<Segment> result;
    for (const Segment& segment : kept) {
        result.push_back(segment);
        if (segment.marker == 0xC0 || segment.marker == 0xC2) result.insert(result.end(), later.begin(), later.end());
    }
    return joined(result);
}

// The file with a JFXX extension segment after its JFIF one: `code` 0x10
// for a thumbnail coded as JPEG (`thumbnail`), 0x13 for 3 bytes a pixel.
std::string with_jfxx(const std::string& file, int code, const std::string& thumbnail) {
    std::string payload = std::string("JFXX\0", 5) + static_cast<char>(code);
    if (code == 0x10) {
        payload += thumbnail;
    } else {
        payload += std::string{'\x04', '\x03'} + std::string(4 * 3 * 3, '\x7F');
    }
    const std::size_t length = payload.size() + 2;
    const std::string segment =
        std::string("\xFF\xE0", 2) + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) + payload;
    std::vector<Segment> segments = jpeg_segments(file);
    std::string result("\xFF\xD8", 2);
    for (const Segment& s : segments) {
        result += s.bytes;
        if (&s == &segments.front()) result += segment;  // ImageMagick's JFIF segment comes first
    }
    return result;
}

class OtherWriters : public testing::EngineTest {
protected:
    // Resizes `name` in the test's folder to `percent` in its own format
    // (or `extension`) into out/; the output's path, or "" with the message in `said`.
    std::string resized(const std::string& name, int percent, const std::string& extension, std::string& said) {
        return resized_with(name, percent, extension, MetadataMode::keep, said);
    }
    std::string resized_with(const std::string& name, int percent, const std::string& extension, MetadataMode mode,
                             std::string& said) {
        SizeProfile size;
        size.choices.metadata = mode;
        size.percentage = percent;
        size.extension = extension;
        const std::string output = resized_by(size, name, said);
        return said.empty() ? output : "";
    }
    // Resizes `name` by `size` into out/; the output's path, or "" when
    // nothing was written, and the first message in `said`.
    std::string resized_by(SizeProfile size, const std::string& name, std::string& said) {
        size.SubFolder = "out";
        core.new_size = size;
        frontend.messages.clear();
        core.in_batch = true;
        const bool done = new_run().resize_image(path(name));
        said = frontend.messages.empty() ? "" : frontend.messages.front();
        if (!done) return "";
        const std::string stem = std::filesystem::path(name).stem().string();
        for (const auto& entry : std::filesystem::directory_iterator(temp / "out")) {
            if (entry.path().stem() == stem) return entry.path().string();
        }
        return "";
    }
};

TEST_F(OtherWriters, JpegMarkersAfterTheFrameHeaderAndJfxxThumbnailsAreRead) {
    // A wide-gamut picture, so that a profile left unused shows.
    run_tool(imagemagick,
             {"-size", "64x48", "xc:", "-sparse-color", "bilinear", "0,0 red 63,0 lime 0,47 blue 63,47 yellow",
              "-profile", "/usr/share/color/icc/ghostscript/a98.icc", "-quality", "95", "wide.jpg"},
             temp.path());
    run_tool(imagemagick, {"wide.jpg", "-strip", "-resize", "8x6", "thumb.jpg"}, temp.path());
    testing::run_exiftool(temp.path(), {"-q", "-o", "turned.jpg", "-Make=TestCam", "-Orientation#=6", "wide.jpg"});
    const std::string wide = read_file(temp / "wide.jpg");
    const std::string turned = read_file(temp / "turned.jpg");
    struct Case {
        const char* name;
        std::string content;
        bool turned;  // stored on its side, as its Exif says
    };
    const Case cases[] = {
        {"profile_after_frame.jpg", with_after_frame(wide, {0xE2}), false},
        {"exif_after_frame.jpg", with_after_frame(turned, {0xE1}), true},
        {"both_after_frame.jpg", with_after_frame(turned, {0xE1, 0xE2}), true},
        {"jfxx_jpeg_thumbnail.jpg", with_jfxx(wide, 0x10, read_file(temp / "thumb.jpg")), false},
        {"jfxx_rgb_thumbnail.jpg", with_jfxx(wide, 0x13, ""), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(temp / c.name, c.content);
        // ImageMagick's sRGB picture as seen, the reference.
        run_tool(imagemagick,
                 {c.name, "-auto-orient", "-profile", "/usr/share/color/icc/ghostscript/srgb.icc", "-resize", "50%",
                  "PNG24:reference.png"},
                 temp.path());
        for (const std::string& extension : {std::string(same_format), std::string("bmp")}) {
            std::string said;
            const std::string output = resized(c.name, 50, extension, said);
            ASSERT_NE(output, "") << extension << ": " << said;
            const auto info = testing::read_image_info(output);
            ASSERT_TRUE(info);
            EXPECT_EQ(info->width, c.turned ? 24 : 32) << extension;
            EXPECT_EQ(info->height, c.turned ? 32 : 24) << extension;
            // A JPEG output keeps the profile; ImageMagick applies it as it reads.
            run_tool(imagemagick, {output, "-profile", "/usr/share/color/icc/ghostscript/srgb.icc", "PNG24:seen.png"},
                     temp.path());
            EXPECT_GT(psnr_over_white_and_black(temp.path(), "seen.png", "reference.png"), 30.0) << extension;
            std::filesystem::remove(output);
        }
    }
}

TEST_F(OtherWriters, PngColourProfilesAreManagedAsAJpegsAre) {
    const std::string srgb = "/usr/share/color/icc/ghostscript/srgb.icc";
    run_tool(imagemagick,
             {"-size", "64x48", "xc:", "-sparse-color", "bilinear", "0,0 red 63,0 lime 0,47 blue 63,47 yellow",
              "-profile", "/usr/share/color/icc/ghostscript/a98.icc", "PNG24:wide.png"},
             temp.path());
    // The colours a colour-managed viewer shows, and those the numbers alone give.
    run_tool(imagemagick, {"wide.png", "-profile", srgb, "PNG24:reference.png"}, temp.path());
    run_tool(imagemagick, {"wide.png", "+profile", "*", "PNG24:unmanaged.png"}, temp.path());
    ASSERT_LT(psnr_over_white_and_black(temp.path(), "unmanaged.png", "reference.png"), 25.0)
        << "the fixture's colours must need converting";
    struct Case {
        const char* extension;
        MetadataMode mode;
    };
    const Case cases[] = {{"Same Format", MetadataMode::keep},
                          {"Same Format", MetadataMode::none},
                          {"jpg", MetadataMode::keep},
                          {"bmp", MetadataMode::keep}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.extension) + (c.mode == MetadataMode::none ? ", metadata none" : ""));
        std::string said;
        const std::string output = resized_with("wide.png", 100, c.extension, c.mode, said);
        ASSERT_NE(output, "") << said;
        // ImageMagick converts a kept profile to sRGB and takes a picture without one as sRGB.
        run_tool(imagemagick, {output, "-profile", srgb, "PNG24:seen.png"}, temp.path());
        EXPECT_GT(psnr_over_white_and_black(temp.path(), "seen.png", "reference.png"), 35.0);
        std::filesystem::remove(output);
    }
}

// ---- PNG Exif

// The chunks with `extra` put before the first of type `before`.
std::vector<testing::PngChunk> with_chunk(std::vector<testing::PngChunk> chunks, const testing::PngChunk& extra,
                                          const std::string& before) {
    const auto at = std::find_if(chunks.begin(), chunks.end(), [&](const auto& c) { return c.type == before; });
    chunks.insert(at, extra);
    return chunks;
}

// Whether the pixel `x` across and `y` down of the decoded picture is mostly red.
bool is_red_at(const std::string& content, int x, int y) {
    const Bitmap decoded = testing::decoded_bitmap(content);
    if (!decoded) return false;
    const Bitmap rgb(FreeImage_ConvertTo24Bits(decoded.get()));
    RGBQUAD colour{};
    const unsigned row = FreeImage_GetHeight(rgb.get()) - 1 - static_cast<unsigned>(y);
    if (!FreeImage_GetPixelColor(rgb.get(), static_cast<unsigned>(x), row, &colour)) return false;
    return colour.rgbRed > 180 && colour.rgbBlue < 80;
}

TEST_F(OtherWriters, PngExifTurnsThePictureAndIsKeptAsAJpegs) {
    // 90 by 60 stored, red at its top left; Orientation 6 shows it 60 by 90,
    // the red at the top right.
    run_tool(imagemagick, {"-size", "90x60", "xc:blue", "-fill", "red", "-draw", "rectangle 0,0 29,19", "camera.jpg"},
             temp.path());
    testing::run_exiftool(temp.path(), {"-q", "-overwrite_original", "-Orientation#=6", "-Make=TestCam",
                                        "-Model=Snap 9", "-DateTimeOriginal=2020:01:02 03:04:05", "-GPSLatitude=48.85",
                                        "-GPSLatitudeRef=N", "camera.jpg"});
    // This ImageMagick writes an eXIf chunk after the pixels, and its tags again as text.
    run_tool(imagemagick, {"camera.jpg", "imagemagick.png"}, temp.path());
    const std::vector<testing::PngChunk> written = testing::png_chunks(read_file(temp / "imagemagick.png"));
    const auto exif_chunk =
        std::find_if(written.begin(), written.end(), [](const auto& c) { return c.type == "eXIf"; });
    ASSERT_NE(exif_chunk, written.end());
    const std::string tiff = exif_chunk->data;
    std::vector<testing::PngChunk> bare;
    for (const testing::PngChunk& c : written) {
        if (c.type != "eXIf" && c.type != "tEXt" && c.type != "zTXt" && c.type != "iTXt") bare.push_back(c);
    }
    const std::string block = std::string("Exif\0\0", 6) + tiff;
    const std::string raw_text = testing::raw_profile_text("exif", block, block.size());
    const std::string raw_keyword("Raw profile type exif\0", 22);
    const std::string raw_z = raw_keyword + '\0' + testing::zlib_stored(raw_text);

    const auto png = [&](const std::string& type, const std::string& data, const std::string& before) {
        return testing::png_of_chunks(with_chunk(bare, {type, data}, before));
    };
    // The eXIf chunk by hand, its CRC spoilt; and a raw profile that
    // inflates beyond what any Exif needs.
    std::string spoilt_crc = png("eXIf", tiff, "IDAT");
    spoilt_crc[spoilt_crc.find("eXIf") + 4 + tiff.size()] ^= 1;
    const std::string padded = raw_keyword + '\0' + testing::zlib_stored(raw_text + std::string(1100000, '\n'));

    struct Case {
        std::string name;
        std::string content;
        bool intact;  // its Exif can be read: the picture is turned and its tags kept
    };
    const Case cases[] = {
        {"imagemagick.png", testing::png_of_chunks(written), true},
        {"raw_profile_ztxt.png", png("zTXt", raw_z, "IDAT"), true},
        {"raw_profile_text.png", png("tEXt", raw_keyword + raw_text, "IEND"), true},
        {"exif_chunk.png", png("eXIf", tiff, "IDAT"), true},
        {"exif_cut.png", png("eXIf", tiff.substr(0, 20), "IDAT"), false},
        {"exif_not_tiff.png", png("eXIf", "MM" + std::string(30, '\xFF'), "IDAT"), false},
        {"exif_spoilt_crc.png", spoilt_crc, false},
        {"raw_profile_cut.png", png("zTXt", raw_z.substr(0, raw_z.size() / 2), "IDAT"), false},
        {"raw_profile_short.png",
         png("zTXt",
             raw_keyword + '\0' + testing::zlib_stored(testing::raw_profile_text("exif", block, 4 * block.size())),
             "IDAT"),
         false},
        {"raw_profile_not_hex.png", png("tEXt", raw_keyword + "\nexif\n      40\n" + std::string(80, 'z'), "IDAT"),
         false},
        {"raw_profile_too_large.png", png("zTXt", padded, "IEND"), false},
    };
    struct Written {
        std::string name;
        MetadataMode mode;
    };
    std::vector<Written> outputs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(temp / c.name, c.content);
        for (const std::string& extension : {std::string(same_format), std::string("jpg")}) {
            for (const MetadataMode mode : {MetadataMode::keep, MetadataMode::no_location, MetadataMode::none}) {
                if (!c.intact && mode != MetadataMode::keep) continue;
                SCOPED_TRACE(extension + " " + std::to_string(static_cast<int>(mode)));
                SizeProfile size;
                size.MaxSize = 45;
                size.extension = extension;
                size.choices.metadata = mode;
                std::string said;
                const std::string output = resized_by(size, c.name, said);
                ASSERT_NE(output, "") << said;
                // A damaged chunk leaves the picture as stored; Exiv2 may say it cannot read it.
                if (c.intact) {
                    EXPECT_EQ(said, "");
                }
                const std::string content = read_file(output);
                const auto info = testing::decoded_info(content);
                ASSERT_TRUE(info);
                EXPECT_EQ(info->width, c.intact ? 30 : 45);
                EXPECT_EQ(info->height, c.intact ? 45 : 30);
                EXPECT_EQ(is_red_at(content, 0, 0), !c.intact);
                EXPECT_EQ(is_red_at(content, info->width - 1, 0), c.intact);
                // The sides a dry run names are those written.
                size.SubFolder = "out";
                EXPECT_EQ(planned_sides(size, path(c.name)), (ImageSize{info->width, info->height}));
                if (!c.intact) continue;
                const std::string kept =
                    "kept_" + std::to_string(outputs.size()) + std::filesystem::path(output).extension().string();
                std::filesystem::rename(output, temp / kept);
                outputs.push_back({c.name + " " + extension + " " + kept, mode});
            }
        }
    }
    std::vector<std::string> arguments{"-T",           "-n",          "-Make", "-Model", "-DateTimeOriginal",
                                       "-GPSLatitude", "-Orientation"};
    for (const Written& w : outputs) arguments.push_back(w.name.substr(w.name.rfind(' ') + 1));
    std::istringstream lines(testing::run_exiftool(temp.path(), arguments));
    for (const Written& w : outputs) {
        std::string line;
        std::getline(lines, line);
        switch (w.mode) {
            case MetadataMode::keep: EXPECT_EQ(line, "TestCam\tSnap 9\t2020:01:02 03:04:05\t48.85\t1") << w.name; break;
            case MetadataMode::no_location:
                EXPECT_EQ(line, "TestCam\tSnap 9\t2020:01:02 03:04:05\t-\t1") << w.name;
                break;
            case MetadataMode::none: EXPECT_EQ(line, "-\t-\t-\t-\t-") << w.name; break;
        }
    }
}

// libvips' reading of a GIF's frames, one below the other, as a PNG.
void vips_frames(const std::filesystem::path& folder, const std::string& gif, const std::string& png) {
    run_tool(vips, {"copy", gif + "[n=-1]", png}, folder);
}

TEST_F(OtherWriters, GifFramesBeyondTheScreenAreCutOffAsLibvipsShowsThem) {
    // Red over the whole screen, then blue reaching past its right and
    // bottom edges, then green wholly outside it.
    run_tool(imagemagick,
             {"(",       "-size",       "40x30", "xc:red", ")",     "(",     "-size",   "30x30",   "xc:blue",
              "-repage", "40x30+20+10", ")",     "(",      "-size", "10x10", "xc:lime", "-repage", "40x30+50+40",
              ")",       "-set",        "delay", "10",     "-loop", "0",     "past.gif"},
             temp.path());
    // The same with a screen of 20 by 20 declared, smaller than its first frame.
    std::string small_screen = read_file(temp / "past.gif");
    small_screen[6] = 20;
    small_screen[8] = 20;
    write_file(temp / "small_screen.gif", small_screen);
    struct Case {
        const char* name;
        int width, height;  // the canvas, as libvips shows it
    };
    for (const Case& c : {Case{"past.gif", 40, 30}, Case{"small_screen.gif", 40, 30}}) {
        SCOPED_TRACE(c.name);
        vips_frames(temp.path(), c.name, "reference.png");
        for (const int percent : {100, 50}) {
            for (const std::string& extension : {std::string(same_format), std::string("png")}) {
                SCOPED_TRACE(std::to_string(percent) + "% " + extension);
                std::string said;
                const std::string output = resized(c.name, percent, extension, said);
                ASSERT_NE(output, "") << said;
                const auto info = testing::read_image_info(output);
                ASSERT_TRUE(info);
                EXPECT_EQ(info->width, c.width * percent / 100);
                EXPECT_EQ(info->height, c.height * percent / 100);
                if (percent == 100) {
                    if (extension == "png") {
                        // The first frame, as libvips' first.
                        run_tool(imagemagick, {"reference.png", "-crop", "40x30+0+0", "+repage", "first.png"},
                                 temp.path());
                        EXPECT_EQ(psnr_over_white_and_black(temp.path(), output, "first.png"), 100);
                    } else {
                        vips_frames(temp.path(), output, "frames.png");
                        EXPECT_EQ(psnr_over_white_and_black(temp.path(), "frames.png", "reference.png"), 100);
                    }
                }
                std::filesystem::remove(output);
            }
        }
    }
}

}  // namespace
}  // namespace scalora
