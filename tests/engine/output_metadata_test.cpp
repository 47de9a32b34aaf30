// The metadata of written pictures as exiftool reads it, for every kind of
// tagged input, every output format and every metadata mode: "none" leaves
// only the file's own structure, "no location" leaves no place a position
// can be told from but keeps the rest, and no mode carries an old preview.
#include "engine/formats/format_home.h"
#include "engine/pipeline/prepare_image.h"
#include "engine/photo/metadata_rules.h"
#include "engine/photo/place_free_fields.h"

#include "engine_images.h"
#include "support/temp_folder.h"
#include "tagged_photos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace scalora {
namespace {

using testing::TempFolder;
using testing::write_file;

// One line of exiftool's answer. The value is text even for numbers, and stands in the raw form
// that -n prints, so comparisons are made on strings such as "1" for an upright Orientation or
// "0.008" for 1/125 s.
struct TagLine {
    std::string group, name, value;
};
using Tags = std::vector<TagLine>;

// exiftool -a -G1 -s -n over several files, each file's lines apart.
std::map<std::string, Tags> read_tags(const std::filesystem::path& folder, const std::vector<std::string>& names) {
    std::vector<std::string> arguments{"-a", "-G1", "-s", "-n"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    std::istringstream lines(testing::run_exiftool(folder, arguments));
    std::map<std::string, Tags> result;
    // exiftool prints a "======== name" line before each file only when it is given several. With
    // a single name no such line comes, so the name has to be known beforehand or the tags would
    // land under an empty key.
    std::string line, file = names.size() == 1 ? names.front() : "";
    while (std::getline(lines, line)) {
        if (line.starts_with("======== ")) {
            // Nine is the length of "======== ". The rest is the name exactly as it was passed in,
            // which lets callers look a file up by the name they asked for.
            file = line.substr(9);
            continue;
        }
        // A line looks like "[IFD0]   Make   : TestCam". The first " : " ends the name, so a value
        // that holds " : " itself stays whole.
        const auto close = line.find(']'), colon = line.find(" : ");
        // Drops lines that are not tags, such as the closing count of files read.
        if (!line.starts_with("[") || close == std::string::npos || colon == std::string::npos) continue;
        // The name sits between blanks that exiftool adds to align its columns. Both ends are
        // trimmed, since the names are compared exactly afterwards.
        std::string name = line.substr(close + 1, colon - close - 1);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        // An entry comes into being with a file's first tag line. A file that gave none is absent
        // from the map, so callers must expect find() to fail or at() to throw. Repeated tags,
        // which -a lets through, are kept in the order printed.
        result[file].push_back({line.substr(1, close - 1), name, line.substr(colon + 3)});
    }
    return result;
}

// Group and name must match exactly. An empty value accepts any, so this cannot ask whether a tag
// is present with an empty value.
bool has_tag(const Tags& tags, const std::string& group, const std::string& name, const std::string& value = "") {
    return std::any_of(tags.begin(), tags.end(), [&](const TagLine& t) {
        return t.group == group && t.name == name && (value.empty() || t.value == value);
    });
}

std::string lower(std::string text) {
    // std::tolower is defined only for values an unsigned char can hold (and EOF), so a negative
    // char from a UTF-8 byte must be converted first.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// What exiftool "-*GPS*" "-*Latitude*" "-*Longitude*" "-*Location*"
// "-*City*" "-*Country*" "-*Province*" prints.
Tags place_tags(const Tags& tags) {
    Tags found;
    for (const TagLine& t : tags) {
        // Only the tag's name is searched, not its group or value, and anywhere within it:
        // "SiteLatitude" counts as well as "GPSLatitude".
        const std::string name = lower(t.name);
        for (const char* word : {"gps", "latitude", "longitude", "location", "city", "country", "province"}) {
            if (name.find(word) != std::string::npos) {
                found.push_back(t);
                // One match is enough. Without leaving the loop, GPSLatitude would be listed
                // twice, once for "gps" and once for "latitude".
                break;
            }
        }
    }
    return found;
}

// Some previews are known by their tag's name, others by where they stand. In the groups named
// here every tag counts, so even [IFD1] Compression shows that a second picture's directory was
// carried over. SubIFD and MPF are matched by their beginning because exiftool numbers them.
bool is_preview(const TagLine& t) {
    const std::string name = lower(t.name);
    return name.find("thumbnail") != std::string::npos || name.find("preview") != std::string::npos ||
           t.group == "JFXX" || t.group == "IFD1" || t.group.starts_with("SubIFD") || t.group.starts_with("MPF") ||
           t.group == "Photoshop";
}

// The groups of a file's structure, and in the two groups that mix structure
// and metadata, the structure's tags. A TIFF's byte order is its own.
bool is_structure(const TagLine& t, bool tiff_file) {
    // Groups whose tags are accepted whole. Composite tags are worked out by exiftool from other
    // tags, and those show up under their own groups, where they are judged separately.
    static const std::set<std::string> groups{"System",     "ExifTool",    "File",     "Composite",
                                              "JFIF",       "PNG-pHYs",    "RIFF",     "GIF",
                                              "ICC-header", "ICC_Profile", "ICC-view", "ICC-meas"};
    // The PNG group holds header and colour chunks as well as text chunks, so only these names
    // pass. A text such as [PNG] Title is metadata.
    static const std::set<std::string> png{
        "ImageWidth", "ImageHeight",   "BitDepth",     "ColorType",       "Compression", "Filter",      "Interlace",
        "Gamma",      "SRGBRendering", "Transparency", "BackgroundColor", "WhitePointX", "WhitePointY", "RedX",
        "RedY",       "GreenX",        "GreenY",       "BlueX",           "BlueY"};
    // IFD0 likewise mixes the tags a TIFF needs to be decoded with ones like Make or Artist. This
    // list is used whatever the format, so an IFD0 found in a JPEG is held to the same names.
    static const std::set<std::string> tiff{"SubfileType",     "ImageWidth",   "ImageHeight",
                                            "BitsPerSample",   "Compression",  "PhotometricInterpretation",
                                            "FillOrder",       "StripOffsets", "Orientation",
                                            "SamplesPerPixel", "RowsPerStrip", "StripByteCounts",
                                            "XResolution",     "YResolution",  "PlanarConfiguration",
                                            "ResolutionUnit",  "Predictor",    "SampleFormat",
                                            "ExtraSamples"};
    // exiftool files these under "File" although they tell of a comment, an Exif block or an IPTC
    // block. They are refused by name, or the group test at the end would let them pass.
    static const std::set<std::string> metadata_in_structure{"Comment", "ExifByteOrder", "CurrentIPTCDigest"};
    // Has to come before the set that refuses ExifByteOrder: in a TIFF the byte order belongs to
    // the file's own header, elsewhere it shows that an Exif block is left.
    if (tiff_file && t.name == "ExifByteOrder") return true;
    if (metadata_in_structure.contains(t.name)) return false;
    if (t.group == "PNG") return png.contains(t.name);
    if (t.group == "IFD0") return tiff.contains(t.name);
    // An unlisted group counts as metadata, so a new or unexpected one makes the "none" checks
    // fail instead of slipping through.
    return groups.contains(t.group);
}

// Gives "" for no tags. The no-location check compares against that, so a failure prints the very
// tags that were left.
std::string listed(const Tags& tags) {
    std::string text;
    for (const TagLine& t : tags) text += "  [" + t.group + "] " + t.name + " = " + t.value + "\n";
    return text;
}

// The flags state what the picture carries on its way in. The expectations combine them with the
// output's flags, so a wrong flag here turns a correct output into a failure.
struct InputKind {
    const char* name;
    std::int16_t format;
    bool iptc;     // heif-enc and cwebp do not carry IPTC
    bool comment;  // a JPEG comment or PNG text comment
};

// The names must be those SetUpTestSuite writes, and the format must fit the file, since it is
// handed to the job as the input format.
const InputKind inputs[] = {
    {"camera.jpg", format_code::jpeg, true, true},   {"editor.png", format_code::png, true, true},
    {"tagged.png", format_code::png, true, true},    {"scan.tiff", format_code::tiff, true, false},
    {"phone.heic", format_code::heif, false, false}, {"web.webp", format_code::webp, false, false},
};

// What an output can hold. The word serves as the job's extension, without a dot, and as the
// ending of the file the test writes.
struct OutputKind {
    const char* word;
    std::int16_t format;
    bool metadata;  // holds Exif and XMP
    bool iptc;
};

// GIF and BMP stay in the table with both flags false: for them the same checks demand that the
// tags are absent.
const OutputKind outputs[] = {
    {"jpg", format_code::jpeg, true, true},  {"png", format_code::png, true, true},
    {"tiff", format_code::tiff, true, true}, {"webp", format_code::webp, true, false},
    {"gif", format_code::gif, false, false}, {"bmp", format_code::bmp, false, false},
};

// The words become part of the output names, so they must differ between modes or one mode's file
// would overwrite another's.
const char* mode_name(MetadataMode mode) {
    switch (mode) {
        case MetadataMode::keep: return "keep";
        case MetadataMode::no_location: return "nolocation";
        case MetadataMode::none: return "none";
    }
    return "";
}

// Fills only the fields these tests vary and leaves the rest of ImageJob at its defaults. In the
// sizing the fourth number is a percentage and the third a longest side: for 1200x800, {0, 0, 0,
// 50} gives 600x400 and {0, 0, 300, 0} gives 300x200.
ImageJob job_for(const std::filesystem::path& file, std::int16_t input_format, SizingRules sizing,
                 const OutputKind& output, MetadataMode mode) {
    ImageJob job;
    job.load_path = file.string();
    job.input_format = input_format;
    job.sizing = sizing;
    job.output.extension = output.word;
    job.output.format = output.format;
    job.output.metadata = mode;
    return job;
}

// The folder is shared by all tests of the suite. Tests add files of their own and leave the
// common inputs as they are; each uses its own name prefix ("out-", "reduced-", "wide-out",
// "profiled-", "nolocation-"), so their order does not matter.
class OutputMetadataTest : public ::testing::Test {
protected:
    // The tagged pictures are made once: exiftool, heif-enc and cwebp take a while.
    static void SetUpTestSuite() {
        folder = std::make_unique<TempFolder>();
        const TempFolder& in = *folder;
        // Has to be written first: the editor PNG, the HEIC and the WebP writers are given its
        // path.
        testing::write_camera_jpeg(in / "camera.jpg", 1200, 800);
        testing::write_editor_png(in / "editor.png", in / "camera.jpg");
        testing::write_tagged_file(in / "tagged.png", format_code::png, 600, 400);
        testing::write_tagged_file(in / "scan.tiff", format_code::tiff, 600, 400);
        testing::write_phone_heic(in / "phone.heic", in / "camera.jpg");
        testing::write_web_webp(in / "web.webp", in / "camera.jpg");
    }
    // Lets the folder go when the last test of the suite is done, not at some point during the
    // program's exit.
    static void TearDownTestSuite() { folder.reset(); }

    static std::unique_ptr<TempFolder> folder;
};

std::unique_ptr<TempFolder> OutputMetadataTest::folder;

// Works in two passes. The first prepares and writes 6 inputs x 6 outputs x 3 modes = 108
// pictures, the second judges their tags. Reading lies between them so that one exiftool run
// serves all 108 files.
TEST_F(OutputMetadataTest, EachModeKeepsWhatItPromisesInEveryFormat) {
    // What the second pass must know of a written picture. The pointers lead into the constant
    // tables above, which outlive the test.
    struct Cell {
        const InputKind* input;
        const OutputKind* output;
        MetadataMode mode;
        std::string name;
        ImageSize size;
    };
    std::vector<Cell> cells;
    const TempFolder& in = *folder;
    for (const InputKind& input : inputs) {
        for (const OutputKind& output : outputs) {
            for (const MetadataMode mode : {MetadataMode::keep, MetadataMode::no_location, MetadataMode::none}) {
                const PreparedImage prepared =
                    prepare_image(job_for(in / input.name, input.format, {0, 0, 0, 50}, output, mode));
                const std::string name = std::string("out-") + input.name + "-" + mode_name(mode) + "." + output.word;
                ASSERT_EQ(prepared.status, JobStatus::ok) << name;
                write_file(in / name, prepared.encoded);
                // The sides come from decoding the output itself, so the Exif sides are later
                // compared with the real pixels and not with a size worked out here.
                const auto info = testing::decoded_info(prepared.encoded);
                ASSERT_TRUE(info) << name;
                cells.push_back({&input, &output, mode, name, {info->width, info->height}});
            }
        }
    }
    std::vector<std::string> names;
    for (const Cell& cell : cells) names.push_back(cell.name);
    // The names are relative to the folder exiftool runs in. That makes its header lines, and with
    // them the map's keys, equal to the cells' names.
    const std::map<std::string, Tags> all = read_tags(in.path(), names);

    for (const Cell& cell : cells) {
        const auto found = all.find(cell.name);
        ASSERT_NE(found, all.end()) << cell.name;
        const Tags& tags = found->second;
        // Adds the file's name and its full tag list to any failure in this round of the loop.
        SCOPED_TRACE(cell.name + "\n" + listed(tags));
        const bool holds = cell.output->metadata;

        // These checks hold in every mode, "keep" included. Orientation and the Exif sides may be
        // absent, but where they stand they must fit the written pixels: a turn that is already
        // applied must not be applied again by a viewer.
        for (const TagLine& t : tags) {
            EXPECT_FALSE(is_preview(t)) << "an old preview: " << t.name;
            EXPECT_FALSE(t.name.starts_with("OriginalJPEG")) << "the library's note of the input's sides";
            EXPECT_NE(t.name, "Warning") << t.value;
            if (t.name == "Orientation") {
                EXPECT_EQ(t.value, "1");
            } else if (t.name == "ExifImageWidth") {
                EXPECT_EQ(t.value, std::to_string(cell.size.width));
            } else if (t.name == "ExifImageHeight") {
                EXPECT_EQ(t.value, std::to_string(cell.size.height));
            }
        }
        switch (cell.mode) {
            case MetadataMode::none:
                for (const TagLine& t : tags)
                    EXPECT_TRUE(is_structure(t, cell.output->format == format_code::tiff))
                        << "left: [" << t.group << "] " << t.name;
                break;
            case MetadataMode::no_location:
                EXPECT_EQ(listed(place_tags(tags)), "");
                // EXPECT_EQ against the flag checks both ways: Make must be there in a JPEG and
                // must not be there in a GIF.
                EXPECT_EQ(has_tag(tags, "IFD0", "Make", "TestCam"), holds);
                EXPECT_EQ(has_tag(tags, "XMP-dc", "Title"), holds) << "the XMP is kept without its places";
                EXPECT_FALSE(has_tag(tags, "XMP-survey", "SiteName")) << "a namespace not known to hold no place";
                // Keywords need both ends: web.webp to JPEG expects none because the input has
                // none, camera.jpg to WebP expects none because the output cannot hold IPTC.
                EXPECT_EQ(has_tag(tags, "IPTC", "Keywords", "beach"), cell.input->iptc && cell.output->iptc);
                break;
            // Also the counterpart to the no-location case: it shows that the places do travel
            // from these inputs, so their absence there is the mode's work and not an empty input.
            case MetadataMode::keep:
                EXPECT_EQ(has_tag(tags, "GPS", "GPSLatitude"), holds);
                EXPECT_EQ(has_tag(tags, "XMP-survey", "SiteLatitude"), holds);
                EXPECT_EQ(has_tag(tags, "IPTC", "City", "Paris"), cell.input->iptc && cell.output->iptc);
                break;
        }
        // The group is left out of the comparison because a JPEG comment is listed under File and
        // a PNG one under PNG. Mode "none" needs no check here, as is_structure already refuses
        // the name Comment.
        if (cell.mode != MetadataMode::none && cell.input->comment &&
            (cell.output->format == format_code::jpeg || cell.output->format == format_code::png)) {
            EXPECT_TRUE(std::any_of(tags.begin(), tags.end(), [](const TagLine& t) {
                return t.name == "Comment" && t.value == "From the tower";
            }));
        }
    }
}

// The reduced decode of an upright JPEG lands exactly on the target here
// (1/2 and 1/4 of 1200x800), so the bitmap the library decoded, with the
// Exif thumbnail it read, is the one saved: its JPEG saver writes that
// thumbnail as JFXX and its TIFF saver as a reduced-resolution SubIFD.
TEST_F(OutputMetadataTest, NoOldPreviewWhenTheReducedDecodeIsTheTarget) {
    const TempFolder& in = *folder;
    testing::write_camera_jpeg(in / "upright.jpg", 1200, 800, 1);
    const Tags input = read_tags(in.path(), {"upright.jpg"}).at("upright.jpg");
    // First makes sure the input carries a preview in each of these places, for otherwise finding
    // none in the outputs would prove nothing. XMP-xmp is not a preview group as such, so there a
    // thumbnail or preview must be found by name.
    for (const char* group : {"IFD1", "Photoshop", "XMP-xmp"}) {
        EXPECT_TRUE(std::any_of(input.begin(), input.end(),
                                [&](const TagLine& t) { return t.group == group && is_preview(t); }))
            << "the input has a preview in " << group;
    }
    const OutputKind jpeg{"jpg", format_code::jpeg, true, true}, tiff{"tiff", format_code::tiff, true, true};
    std::vector<std::string> names;
    for (const MetadataMode mode : {MetadataMode::keep, MetadataMode::no_location, MetadataMode::none}) {
        // Each format gets one of the two exact reductions: JPEG the half, 600x400, and TIFF the
        // quarter, 300x200. Another size would mean a further resize and so a different bitmap
        // being saved.
        for (const auto& [output, sizing] :
             {std::pair{jpeg, SizingRules{0, 0, 0, 50}}, std::pair{tiff, SizingRules{0, 0, 300, 0}}}) {
            const PreparedImage prepared =
                prepare_image(job_for(in / "upright.jpg", format_code::jpeg, sizing, output, mode));
            ASSERT_EQ(prepared.status, JobStatus::ok);
            const std::string name = std::string("reduced-") + mode_name(mode) + "." + output.word;
            write_file(in / name, prepared.encoded);
            names.push_back(name);
        }
    }
    for (const auto& [name, tags] : read_tags(in.path(), names)) {
        for (const TagLine& t : tags) EXPECT_FALSE(is_preview(t)) << name << ": " << t.group << " " << t.name;
    }
}

// Writing the metadata rewrites the file the library saved; the colour
// profile the library put there stays.
TEST_F(OutputMetadataTest, ColourProfileStaysWhenTheMetadataIsWritten) {
    const TempFolder& in = *folder;
    const std::string wide = testing::read_file("/usr/share/color/icc/ghostscript/a98.icc");
    {
        const Bitmap bitmap = testing::gradient_bitmap(64, 48, 24);
        // FreeImage_CreateICCProfile takes a pointer to non-const data, so it gets a copy and
        // "wide" remains as the reference for the comparison below.
        std::string bytes = wide;
        FreeImage_CreateICCProfile(bitmap.get(), bytes.data(), static_cast<long>(bytes.size()));
        testing::write_bitmap(in / "wide.jpg", format_code::jpeg, bitmap.get());
    }
    // Gives the job something to write in mode "keep"; without tags the output's metadata would
    // not need writing and the profile would not be put to the test. -overwrite_original keeps
    // exiftool from leaving a second file beside it.
    testing::run_exiftool(in.path(), {"-q", "-overwrite_original", "-Make=TestCam", "-XMP-dc:Title=Holiday",
                                      "-IPTC:Keywords=beach", "wide.jpg"});
    for (const OutputKind& output : outputs) {
        // Asks the engine's own format description which outputs can hold a profile, as the table
        // above has no flag for it.
        if (!format_home(output.format)->holds.profile) continue;
        const PreparedImage prepared =
            prepare_image(job_for(in / "wide.jpg", format_code::jpeg, {0, 0, 0, 100}, output, MetadataMode::keep));
        ASSERT_EQ(prepared.status, JobStatus::ok) << output.word;
        const std::string name = std::string("wide-out.") + output.word;
        write_file(in / name, prepared.encoded);
        // -b gives the raw profile, so it is compared byte for byte. The Make checked next shows
        // that the metadata really was written into the same file.
        EXPECT_EQ(testing::run_exiftool(in.path(), {"-b", "-ICC_Profile", name}), wide) << output.word;
        EXPECT_EQ(testing::run_exiftool(in.path(), {"-s3", "-Make", name}), "TestCam\n") << output.word;
    }
}

// What a profile read back differs in from the one expected, briefly.
std::string profile_difference(const std::string& found, const std::string& expected) {
    // "" stands for equal, so a failed EXPECT_EQ prints one short line instead of hundreds of
    // kilobytes of binary data.
    if (found == expected) return "";
    std::ostringstream text;
    text << found.size() << " bytes instead of " << expected.size() << ", starting";
    // At most 16 bytes, fewer for a short or empty profile. The mask undoes sign extension: a char
    // of 0xFF would otherwise print as ffffffff. Both sizes are already written when std::hex is
    // set, so they stay decimal.
    for (std::size_t i = 0; i < std::min<std::size_t>(found.size(), 16); ++i)
        text << ' ' << std::hex << (static_cast<unsigned>(found[i]) & 0xFF);
    return text.str();
}

// A TIFF's profile is a tag of its page beside the pointer to its Exif
// directory; ImageMagick and exiftool write TIFFs of either depth with both,
// and the profile comes out whole, not merely present, at any size, in JPEG
// and in TIFF, also from a document of several pages.
TEST_F(OutputMetadataTest, TiffsColourProfileComesOutWhole) {
    const TempFolder& in = *folder;
    const std::filesystem::path icc = "/usr/share/color/icc/ghostscript";
    // A profile as large as a printer's: memory that size goes back to the
    // system when freed, so a copy taken after the free fails outright.
    std::string large = testing::read_file(icc / "srgb.icc") + std::string(600 * 1024, '\0');
    // An ICC profile begins with its own length as four bytes, highest first. After the padding
    // the old length would be wrong, so it is written anew: a length of 0x00096C48 becomes 00 09
    // 6C 48, with shifts of 24, 16, 8 and 0.
    for (int i = 0; i < 4; ++i) large[i] = static_cast<char>((large.size() >> (24 - 8 * i)) & 0xFF);
    write_file(in / "large.icc", large);
    const OutputKind jpeg{"jpg", format_code::jpeg, true, true}, tiff{"tiff", format_code::tiff, true, true};
    struct Case {
        int bits;
        std::filesystem::path profile;
        int pages;
    };
    // Both depths meet both profiles on a single page; two cases add a second page, and the last
    // takes the large profile.
    for (const Case& c : {Case{16, icc / "srgb.icc", 1}, Case{16, icc / "a98.icc", 1}, Case{8, icc / "srgb.icc", 1},
                          Case{8, icc / "a98.icc", 1}, Case{8, icc / "a98.icc", 2}, Case{16, icc / "srgb.icc", 2},
                          Case{8, in / "large.icc", 1}}) {
        // Depth, pages and profile all go into the name, as in "profiled-16-1-srgb.icc.tiff", so
        // no case overwrites another's file.
        const std::string input = "profiled-" + std::to_string(c.bits) + "-" + std::to_string(c.pages) + "-" +
                                  c.profile.filename().string() + ".tiff";
        testing::write_profiled_tiff(in / input, c.bits, c.profile, c.pages);
        const std::string profile = testing::read_file(c.profile);
        // The input must hold the whole profile before the engine sees it; otherwise a failure
        // further down would be blamed on the wrong step.
        ASSERT_EQ(profile_difference(testing::run_exiftool(in.path(), {"-b", "-ICC_Profile", input}), profile), "")
            << input;
        for (const OutputKind& output : {jpeg, tiff}) {
            // One sizing bounds the longest side, the other keeps the full size. The size in the
            // output's name keeps their two files apart.
            for (const SizingRules sizing : {SizingRules{0, 0, 300, 0}, SizingRules{0, 0, 0, 100}}) {
                const PreparedImage prepared =
                    prepare_image(job_for(in / input, format_code::tiff, sizing, output, MetadataMode::keep));
                const std::string name = input + "-" + std::to_string(sizing.MaxSize) + "." + output.word;
                ASSERT_EQ(prepared.status, JobStatus::ok) << name;
                write_file(in / name, prepared.encoded);
                const std::string found = testing::run_exiftool(in.path(), {"-b", "-ICC_Profile", name});
                EXPECT_EQ(profile_difference(found, profile), "") << name;
                // -s3 prints bare values, one to a line in the order asked. Without -n the
                // reference reads "North", where read_tags would give "N". The two values show
                // that both the page's own tags and the GPS directory came through beside the
                // profile.
                EXPECT_EQ(testing::run_exiftool(in.path(), {"-s3", "-Make", "-GPSLatitudeRef", name}),
                          "TestCam\nNorth\n")
                    << name;
                // exiftool reports damage in a file's structure as a Warning tag, so an empty
                // answer means it read the file without complaint.
                EXPECT_EQ(testing::run_exiftool(in.path(), {"-s3", "-Warning", name}), "") << name;
            }
        }
    }
}

// "No location" keeps a stated set of fields; whatever it does not know
// goes, and so does a kept free text that holds coordinates.
TEST(PlaceFreeFields, OnlyTheStatedFieldsAreKept) {
    const char* dc = "http://purl.org/dc/elements/1.1/";
    const char* exif = "http://ns.adobe.com/exif/1.0/";
    const char* photoshop = "http://ns.adobe.com/photoshop/1.0/";
    const char* iptc_core = "http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/";
    // A property as the rule receives it, with the answer expected. Prefix and namespace are
    // separate because a file may bind any prefix to any namespace.
    struct Property {
        const char *prefix, *uri, *path;
        bool kept;
    };
    // Within one namespace the property decides, as with dc title and coverage. An unknown name in
    // a known namespace, such as NoSuchTag, is refused like an unknown namespace. The CiAdrCity
    // row gives a field inside a structure, its path joined by a slash. The list's type is spelled
    // out because nested braces alone cannot be deduced.
    for (const Property& p : std::initializer_list<Property>{
             {"dc", dc, "title", true},
             {"dc", dc, "subject", true},
             {"dc", dc, "coverage", false},
             {"dc", "http://example.com/mine/", "title", false},  // a well-known prefix for a namespace of its own
             {"my", "http://example.com/my/", "Coords", false},
             {"my", "http://example.com/my/", "Note", false},
             {"exif", exif, "ExposureTime", true},
             {"exif", exif, "GPSLatitude", false},
             {"exif", exif, "NoSuchTag", false},
             {"photoshop", photoshop, "Headline", true},
             {"photoshop", photoshop, "City", false},
             {"Iptc4xmpCore", iptc_core, "Scene", true},
             {"Iptc4xmpCore", iptc_core, "CreatorContactInfo/Iptc4xmpCore:CiAdrCity", false},
             {"Iptc4xmpCore", iptc_core, "Location", false},
             {"crs", "http://ns.adobe.com/camera-raw-settings/1.0/", "Exposure2012", true},
         }) {
        EXPECT_EQ(place_free_xmp_property(p.prefix, p.uri, p.path), p.kept) << p.prefix << ":" << p.path;
    }
    EXPECT_TRUE(place_free_image_tag(0x010F));   // Make
    EXPECT_FALSE(place_free_image_tag(0x8825));  // the GPS directory
    EXPECT_FALSE(place_free_image_tag(0x87B1));  // a GeoTIFF tag
    // Photo tags go by name, unlike the image tags above. A tag that has only a number for a name
    // is not kept, and neither is MakerNote.
    EXPECT_TRUE(place_free_photo_tag("DateTimeOriginal"));
    EXPECT_FALSE(place_free_photo_tag("0xc4a5"));
    EXPECT_FALSE(place_free_photo_tag("MakerNote"));
    EXPECT_TRUE(place_free_iptc_data_set(2, 25));   // keywords
    EXPECT_FALSE(place_free_iptc_data_set(2, 90));  // city
    EXPECT_FALSE(place_free_iptc_data_set(2, 13));  // not stated
    for (const char* keyword : {"Title", "comment", "Copyright", "Creation Time"}) {
        EXPECT_TRUE(place_free_text_keyword(keyword)) << keyword;
    }
    // The empty keyword is refused like any other that is not stated.
    for (const char* keyword : {"Geo", "Place", "Where", ""}) EXPECT_FALSE(place_free_text_keyword(keyword)) << keyword;

    // Pairs of decimals, degrees with minutes, and labelled single values all count. The bytes C2
    // B0 are the degree sign in UTF-8. The literals are split after it because a hex escape takes
    // in every hex digit that follows, and "\xB051" would be one number too large for a char.
    for (const char* text : {"48.8584, 2.2945", "at 48.85841 2.29452 today",
                             "48\xC2\xB0"
                             "51'29\"N 2\xC2\xB0"
                             "17'40\"E",
                             "48 deg 51' 29.00\" N",
                             "N 48\xC2\xB0"
                             "51.5'",
                             "geo:48.85,2.29", "lat=48.85", "Longitude 2.29"}) {
        EXPECT_TRUE(holds_coordinates(text)) << text;
    }
    // Near misses that must stay, or harmless texts would be lost: a date, a temperature with its
    // degree sign, two decimals that are a room's sides, and words that merely begin with "Lon" or
    // "Lat".
    for (const char* text : {"From the tower", "2024:05:01 12:00:00", "1/125",
                             "It was 20\xC2\xB0"
                             "C and sunny",
                             "A room of 12.5 x 3.25 m", "Version 1.2.3", "Longest day", "Latch"}) {
        EXPECT_FALSE(holds_coordinates(text)) << text;
    }
}

// What a hostile file puts where a position may hide: no byte of the
// position reaches an output made without the location.
TEST_F(OutputMetadataTest, NoLocationLeavesNoPositionAnywhere) {
    const TempFolder& in = *folder;
    testing::write_gradient(in / "hidden.png", 300, 200);
    // Geo and Place are keywords that are not kept. The comment's keyword is kept but its text
    // holds coordinates, so it must go for what it says. Title is harmless and has to survive.
    testing::run_convert(in.path(), {"hidden.png", "-set", "Geo", "48.8566,2.3522", "-set", "Place", "Paris", "-set",
                                     "Title", "Holiday", "-set", "comment", "Taken at 48.8566 2.3522", "hidden.png"});
    testing::write_camera_jpeg(in / "hidden.jpg", 300, 200);
    testing::run_exiftool(in.path(), {"-q", "-overwrite_original", "-XMP-dc:Coverage=Paris",
                                      "-ImageDescription=Seen from 48.8566, 2.3522", "-Comment=lat=48.8566",
                                      "-XMP-survey:SiteName=North field", "-Artist=Ann", "-Copyright=(c) Ann",
                                      "-ExposureTime=1/125", "hidden.jpg"});
    for (const char* input : {"hidden.png", "hidden.jpg"}) {
        for (const OutputKind& output : outputs) {
            const PreparedImage prepared = prepare_image(
                job_for(in / input, input == std::string("hidden.png") ? format_code::png : format_code::jpeg,
                        {0, 0, 0, 50}, output, MetadataMode::no_location));
            ASSERT_EQ(prepared.status, JobStatus::ok) << input << " " << output.word;
            const std::string name = std::string("nolocation-") + input + "." + output.word;
            write_file(in / name, prepared.encoded);
            // Searches the output's raw bytes instead of exiftool's listing, so a leftover in a
            // spot exiftool does not show is found too. The numbers are cut short to catch rounded
            // forms as well: "48.85" matches 48.8566 and 48.857, and "48,85" the same with a
            // decimal comma.
            for (const char* secret : {"48.85", "2.352", "Paris", "North field", "48,85"}) {
                EXPECT_EQ(prepared.encoded.find(secret), std::string::npos) << name << " holds " << secret;
            }
            // GIF and BMP hold no Exif or XMP, so the byte search is all there is to check for
            // them.
            if (!output.metadata) continue;
            const Tags tags = read_tags(in.path(), {name}).at(name);
            if (input == std::string("hidden.jpg")) {
                EXPECT_TRUE(has_tag(tags, "IFD0", "Artist", "Ann")) << name;
                EXPECT_TRUE(has_tag(tags, "IFD0", "Copyright", "(c) Ann")) << name;
                EXPECT_TRUE(has_tag(tags, "ExifIFD", "ExposureTime", "0.008")) << name;
                // This title is not among the tags set above; it comes with the picture
                // write_camera_jpeg makes.
                EXPECT_TRUE(has_tag(tags, "XMP-dc", "Title", "Holiday")) << name;
            } else if (output.format == format_code::png) {
                EXPECT_TRUE(has_tag(tags, "PNG", "Title", "Holiday")) << name << "\n" << listed(tags);
            }
        }
    }
}

}  // namespace
}  // namespace scalora
