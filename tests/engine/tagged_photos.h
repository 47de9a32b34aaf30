// Pictures tagged the way cameras, phones, drones and editors tag them, made
// with the tools they are made with: exiftool writes a position into Exif,
// XMP (in the standard namespaces, a drone maker's and one of its own,
// declared with -config) and IPTC, and gives the Exif a thumbnail of another
// picture; ImageMagick carries all of it into PNG text chunks; heif-enc and
// cwebp -metadata all carry Exif and XMP into HEIC and WebP.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace scalora::testing {

// The exiftool configuration that declares the custom XMP namespace "survey".
std::filesystem::path survey_config(const std::filesystem::path& folder);

// Runs exiftool in `folder` with the survey namespace known; its output.
std::string run_exiftool(const std::filesystem::path& folder, const std::vector<std::string>& arguments);

// Runs ImageMagick's convert in `folder`.
void run_convert(const std::filesystem::path& folder, const std::vector<std::string>& arguments);

// A camera's JPEG, `width` x `height` stored, with the Orientation and the
// position in Exif GPS, XMP and IPTC, places by name, a title, keywords,
// a comment, and previews showing a different picture: an Exif thumbnail,
// a Photoshop thumbnail resource and an XMP thumbnail.
void write_camera_jpeg(const std::filesystem::path& file, int width, int height, int orientation = 6);

// The camera's JPEG converted by ImageMagick: its Exif, IPTC and XMP in
// "Raw profile type" chunks and their tags repeated in text chunks.
void write_editor_png(const std::filesystem::path& file, const std::filesystem::path& camera_jpeg);

// A PNG or TIFF written by the library and tagged by exiftool (eXIf chunk,
// XMP, IPTC and a PNG comment; TIFF tags).
void write_tagged_file(const std::filesystem::path& file, std::int16_t format, int width, int height);

// A TIFF of `pages` pages with `bits` per channel, each page with the ICC
// profile at `profile`, as ImageMagick writes one; exiftool gives its first
// page a full Exif block (camera, exposure, dates and a GPS position).
void write_profiled_tiff(const std::filesystem::path& file, int bits, const std::filesystem::path& profile,
                         int pages = 1);

// The camera's JPEG encoded by heif-enc (HEIC) or cwebp -metadata all (WebP).
void write_phone_heic(const std::filesystem::path& file, const std::filesystem::path& camera_jpeg);
void write_web_webp(const std::filesystem::path& file, const std::filesystem::path& camera_jpeg);

}  // namespace scalora::testing
