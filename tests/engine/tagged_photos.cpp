/*
 * Makes test pictures by running command-line tools on files in the caller's folder. A picture is
 * first drawn, then exiftool writes the shared set of tags plus those particular to its kind; the
 * PNG, HEIC and WebP writers tag nothing themselves and convert a finished camera JPEG, which must
 * therefore exist first. Every tool runs through one helper that turns a failing exit status into
 * an exception, so a writer that returns has had each of its tools exit with 0. The tools run in
 * the output file's folder, which also collects the exiftool configuration and a helper thumbnail
 * picture.
 */
#include "tagged_photos.h"

#include "engine_images.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

#include <stdexcept>

namespace scalora::testing {

namespace {

// Only the exit status decides: a tool that merely warns and exits with 0 passes, and its warning
// is dropped, since just the normal output is returned.
std::string run_tool(const std::filesystem::path& tool, const std::vector<std::string>& arguments,
                     const std::filesystem::path& folder) {
    const ProgramRun run = run_program(tool, arguments, folder);
    if (run.exit_status != 0) throw std::runtime_error(tool.string() + " failed: " + run.errors);
    return run.output;
}

// A Perl file that exiftool evaluates, so it has to end in a true value, the last "1;". The tag
// names must match the -XMP-survey: arguments in common_tags(); tags with empty braces take the
// table's WRITABLE type, string.
constexpr const char* survey_definition = R"(%Image::ExifTool::UserDefined = (
    'Image::ExifTool::XMP::Main' => {
        survey => { SubDirectory => { TagTable => 'Image::ExifTool::UserDefined::survey' } },
    },
);
%Image::ExifTool::UserDefined::survey = (
    GROUPS => { 0 => 'XMP', 1 => 'XMP-survey', 2 => 'Location' },
    NAMESPACE => { 'survey' => 'http://example.com/survey/1.0/' },
    WRITABLE => 'string',
    SiteLatitude => { },
    SiteLongitude => { },
    SiteName => { },
);
1;
)";

// Takes the tags by value because it wraps them: options go in front and the file's bare name
// last, which works because exiftool runs in the file's folder. Without -overwrite_original
// exiftool would leave a backup copy beside each picture.
void tag(const std::filesystem::path& file, std::vector<std::string> tags) {
    tags.insert(tags.begin(), {"-q", "-overwrite_original"});
    tags.push_back(file.filename().string());
    run_exiftool(file.parent_path(), tags);
}

// What every tagged picture says: where it was taken, in several ways, and
// what it shows, which a size without the position keeps.
std::vector<std::string> common_tags() {
    // Exif stores GPS degrees without a sign, so the N and E references are needed to fix the
    // hemisphere.
    return {"-Make=TestCam",
            "-GPSLatitude=48.8566",
            "-GPSLatitudeRef=N",
            "-GPSLongitude=2.3522",
            "-GPSLongitudeRef=E",
            "-GPSAltitude=35",
            "-XMP-exif:GPSDestLatitude=48.8566",
            "-XMP-survey:SiteLatitude=48.8566",
            "-XMP-survey:SiteLongitude=2.3522",
            "-XMP-survey:SiteName=North field",
            "-XMP-dc:Title=Holiday",
            "-XMP-dc:Subject=beach",
            "-XMP-photoshop:City=Paris",
            "-XMP-photoshop:Country=France",
            "-XMP-photoshop:State=IDF",
            "-IPTC:City=Paris",
            "-IPTC:Sub-location=Tower",
            "-IPTC:Province-State=IDF",
            "-IPTC:Country-PrimaryLocationCode=FRA",
            "-IPTC:Country-PrimaryLocationName=France",
            "-IPTC:Keywords=beach"};
}

}  // namespace

// Written on first use and then reused; a survey.config already in the folder is kept as it is,
// whatever it holds.
std::filesystem::path survey_config(const std::filesystem::path& folder) {
    const auto file = folder / "survey.config";
    if (!std::filesystem::exists(file)) write_file(file, survey_definition);
    return file;
}

std::string run_exiftool(const std::filesystem::path& folder, const std::vector<std::string>& arguments) {
    // exiftool accepts -config only as its first argument, so the caller's arguments follow it.
    std::vector<std::string> all{"-config", survey_config(folder).string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return run_tool("/usr/bin/exiftool", all, folder);
}

void run_convert(const std::filesystem::path& folder, const std::vector<std::string>& arguments) {
    run_tool("/usr/bin/convert", arguments, folder);
}

// Width and height are those of the stored pixels and are not swapped for the orientation: 400x300
// with orientation 6 is seen as 300x400, yet ExifImageWidth says 400.
void write_camera_jpeg(const std::filesystem::path& file, int width, int height, int orientation) {
    const auto folder = file.parent_path();
    write_gradient(file, width, height);
    // The thumbnail shows something else, so that an old preview is told apart.
    run_tool("/usr/bin/convert", {"-size", "160x120", "xc:yellow", "secret.jpg"}, folder);
    // In the tags below, "<=" reads the value from a file, found by its bare name because
    // secret.jpg lies in the folder exiftool runs in, and "#=" sets the raw number, where a plain
    // "=" would expect the orientation in words.
    std::vector<std::string> tags = common_tags();
    for (const std::string& extra :
         std::vector<std::string>{"-ThumbnailImage<=secret.jpg",
                                  "-Photoshop:PhotoshopThumbnail<=secret.jpg",
                                  "-XMP-xmp:Thumbnails={Format=JPEG,Width=160,Height=120,Image=c2VjcmV0}",
                                  "-Orientation#=" + std::to_string(orientation),
                                  "-XMP-tiff:Orientation#=" + std::to_string(orientation),
                                  "-XMP-exif:ExifImageWidth=" + std::to_string(width),
                                  "-Model=M1",
                                  "-ExifImageWidth=" + std::to_string(width),
                                  "-ExifImageHeight=" + std::to_string(height),
                                  "-XMP-drone-dji:GpsLatitude=48.8566",
                                  "-XMP-drone-dji:GpsLongitude=2.3522",
                                  "-XMP-drone-dji:AbsoluteAltitude=+35.0",
                                  "-XMP-drone-dji:FlightYawDegree=12.5",
                                  "-XMP-dc:Rights=(c) Me",
                                  "-XMP-iptcCore:Location=Tower",
                                  "-XMP-iptcCore:CountryCode=FR",
                                  "-XMP-iptcExt:LocationCreatedCity=Paris",
                                  "-XMP-iptcExt:LocationShownCountryName=France",
                                  "-IPTC:ObjectName=Holiday",
                                  "-Comment=From the tower"}) {
        tags.push_back(extra);
    }
    tag(file, tags);
}

// convert picks the output format from the extension of the file name.
void write_editor_png(const std::filesystem::path& file, const std::filesystem::path& camera_jpeg) {
    run_tool("/usr/bin/convert", {camera_jpeg.string(), file.string()}, file.parent_path());
}

void write_tagged_file(const std::filesystem::path& file, std::int16_t format, int width, int height) {
    // The temporary bitmap lives until the end of this statement, long enough for the write.
    write_bitmap(file, format, gradient_bitmap(width, height, 24).get());
    std::vector<std::string> tags = common_tags();
    tags.push_back("-Orientation#=6");
    tags.push_back("-ExifImageWidth=" + std::to_string(width));
    tags.push_back("-PNG:Comment=From the tower");
    tag(file, tags);
}

void write_profiled_tiff(const std::filesystem::path& file, int bits, const std::filesystem::path& profile, int pages) {
    std::vector<std::string> arguments{"-size", "600x400"};
    // Pages alternate, so three pages are red-blue, green-yellow, red-blue. The -size given before
    // them applies to each gradient, and the depth and profile that follow act on all pages read
    // so far.
    for (int page = 0; page < pages; ++page)
        arguments.push_back(page % 2 == 0 ? "gradient:red-blue" : "gradient:green-yellow");
    // The literals are wrapped in std::string so that the list has a single element type, shared
    // with the computed strings.
    for (const std::string& rest :
         {std::string("-depth"), std::to_string(bits), std::string("-profile"), profile.string(), file.string()}) {
        arguments.push_back(rest);
    }
    run_tool("/usr/bin/convert", arguments, file.parent_path());
    std::vector<std::string> tags = common_tags();
    for (const char* extra :
         {"-Model=M1", "-LensModel=Zoom 24-70", "-ExposureTime=1/250", "-FNumber=5.6", "-ISO=200", "-FocalLength=35",
          "-DateTimeOriginal=2021:06:01 10:00:00", "-CreateDate=2021:06:01 10:00:00", "-Artist=Me", "-Copyright=(c) Me",
          "-ImageDescription=Holiday", "-ExifImageWidth=600", "-ExifImageHeight=400"}) {
        tags.push_back(extra);
    }
    tag(file, tags);
}

void write_phone_heic(const std::filesystem::path& file, const std::filesystem::path& camera_jpeg) {
    run_tool("/usr/bin/heif-enc", {"-q", "50", camera_jpeg.string(), "-o", file.string()}, file.parent_path());
}

void write_web_webp(const std::filesystem::path& file, const std::filesystem::path& camera_jpeg) {
    // cwebp copies no metadata unless told to, so "-metadata all" is what carries the tags over.
    run_tool("/usr/bin/cwebp", {"-quiet", "-metadata", "all", camera_jpeg.string(), "-o", file.string()},
             file.parent_path());
}

}  // namespace scalora::testing
