/*
 * Builds the default settings text in memory from a template compiled into the program. The
 * template is walked line by line through a shrinking view; each line is copied, has its folder
 * marker replaced if it holds one, and is joined to the result with the shared line ending.
 * Nothing is written to disk here, and no state is kept between calls.
 */
#include "profiles/default_settings.h"

#include "profiles/file_io.h"

namespace scalora {

namespace {

// The default settings file, one line per line; the program's folder is
// filled in where @PROGRAM_FOLDER@ stands.
constexpr std::string_view default_text = R"([Resize]
Name=
Width=0
Height=0
MaxSize=0
percentage=50
MultiStep=No
ImageType=Same Format
SubFolder=resized
Replace=No
Remove=No
Cmdline Option=
Description=

[Size01]
Name=Small Web
Width=
Height=
MaxSize=450
Percentage=
MultiStep=No
ImageType=Same Format
Subfolder=web_small
Location=
Prefix=
Suffix=
Replace=No
Remove=No
Cmdline Option=-s
Description=Small images for the web

[Size02]
Name=Large Web
Width=
Height=
MaxSize=650
Percentage=
MultiStep=No
ImageType=Same Format
Subfolder=web_large
Location=
Prefix=
Suffix=
Replace=No
Remove=No
Cmdline Option=-l
Description=Large images for the web

[Size03]
Name=Thumbnails
Width=
Height=
MaxSize=100
Percentage=
MultiStep=Yes
ImageType=Same Format
SubFolder=thumbs
Location=
Prefix=
suffix=abc
Replace=Yes
Remove=Yes
Cmdline Option=-t
description=Creates thumbnail images.

[Size04]
Name=Icons
Width=32
Height=32
MaxSize=
Percentage=
MultiStep=Yes
ImageType=ico
SubFolder=icons
Location=
Prefix=
Suffix=
Replace=No
Remove=No
Cmdline Option=-i
Description=Converts to Windows icons

[Size05]
Name=Bitmap
Width=85
Height=85
MaxSize=
Percentage=
MultiStep=Yes
ImageType=bmp
Subfolder=bitmaps
Location=
Prefix=
Suffix=
Replace=
Remove=
Cmdline Option=-b
Description=Creates bitmaps

[Size06]
Name=Half Size
Width=
Height=
MaxSize=
percentage=50
MultiStep=No
ImageType=Same Format
Subfolder=half_size
Location=
Prefix=
Suffix=
Replace=No
Remove=No
Cmdline Option=-h
Description=Makes a half-sized image

[Size07]
Name=
Width=
Height=
MaxSize=
Percentage=
MultiStep=No
ImageType=
Subfolder=
Location=
Prefix=
Suffix=
Replace=
Remove=
Cmdline Option=
Description=

[Size08]
Name=
Width=
Height=
MaxSize=
Percentage=
MultiStep=No
ImageType=
Subfolder=
Location=
Prefix=
Suffix=
Replace=
Remove=
Cmdline Option=
Description=

[Size09]
Name=
Width=
Height=
MaxSize=
Percentage=
MultiStep=No
ImageType=
Subfolder=
Location=
Prefix=
Suffix=
Replace=
Remove=
Cmdline Option=
Description=

[Size10]
Name=
Width=
Height=
MaxSize=
Percentage=
MultiStep=No
ImageType=
Subfolder=
Location=
Prefix=
Suffix=
Replace=
Remove=
Cmdline Option=
Description=

[Options]
Sample=@PROGRAM_FOLDER@/sample.jpg
Browse=
)";

// Must match the spelling in the template exactly, or the marker would stay in the text as it is.
constexpr std::string_view program_folder_marker = "@PROGRAM_FOLDER@";

}  // namespace

std::string get_ini_file(const std::filesystem::path& program_folder) {
    std::string text;
    std::string_view rest = default_text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // A copy, since the template is constant and the line may change. A blank line between
        // sections gives an empty copy and is kept.
        std::string line(rest.substr(0, end));
        if (const std::size_t marker = line.find(program_folder_marker); marker != std::string::npos) {
            // Only the first marker in a line is replaced. With the folder /opt/app,
            // "Sample=@PROGRAM_FOLDER@/sample.jpg" becomes "Sample=/opt/app/sample.jpg"; the slash
            // after the folder comes from the template.
            line.replace(marker, program_folder_marker.size(), program_folder.string());
        }
        text += line;
        text += line_end;
        // Steps over the line and its newline. The template must end with a newline: without one,
        // end would be npos, end + 1 would wrap to 0, and the loop would never finish.
        rest.remove_prefix(end + 1);
    }
    return text;
}

}  // namespace scalora
