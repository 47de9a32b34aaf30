/*
 * Works out an image's format from the ending of its name, and takes paths apart and puts them
 * together. One pass tries the last four characters and a second tries the last five, and whatever
 * stands before the ending comes back through `front`. That front, with a prefix, suffix and
 * extension around it, is what output_file_path turns into a full path. Everything works on the
 * text alone, except that split_image_path asks for the current folder when the path has no slash.
 */
#include "engine/image_name.h"

#include "engine/core.h"
#include "profiles/resize_profile.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <utility>

namespace scalora {

namespace {

std::string lower_case(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        // Only ASCII letters change, whatever the locale, so the bytes of UTF-8 names pass through
        // untouched.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

using Ending = std::pair<std::string_view, std::int16_t>;

constexpr std::array<Ending, 5> short_endings{{
    {".jpg", format_code::jpeg},
    {".gif", format_code::gif},
    {".png", format_code::png},
    {".ico", format_code::ico},
    {".bmp", format_code::bmp},
}};

constexpr std::array<Ending, 2> long_endings{{
    {".jpeg", format_code::jpeg},
    {".tiff", format_code::tiff},
}};

// The code of the name's last `length` characters, with `front` set to the rest.
template <std::size_t count>
std::int16_t match_ending(const std::string& name, std::size_t length, const std::array<Ending, count>& endings,
                          std::string& front) {
    // Set before the comparison, so `front` is overwritten even when no ending matches. The caller
    // must make sure the name has at least `length` characters.
    front = name.substr(0, name.size() - length);
    const std::string ending = lower_case(std::string_view(name).substr(name.size() - length));
    for (const auto& [known, code] : endings) {
        if (ending == known) return code;
    }
    return format_code::none;
}

}  // namespace

std::int16_t image_format_of_name(const std::string& name, std::string& front) {
    // At least one character must stand before the ending: "a.jpg" passes with front "a", while
    // ".jpg" is refused and leaves `front` as it was.
    if (name.size() < 5) return format_code::none;
    const std::int16_t code = match_ending(name, 4, short_endings, front);
    // For "a.jpeg" the first pass sees "jpeg" and leaves "a." in `front`; the second sees ".jpeg"
    // and corrects it to "a".
    if (code != format_code::none || name.size() < 6) return code;
    return match_ending(name, 5, long_endings, front);
}

bool name_comes_before(const std::string& a, const std::string& b) {
    const std::string lower_a = lower_case(a);
    const std::string lower_b = lower_case(b);
    // Names that differ only in case fall back to byte order, so "B.jpg" comes before "b.jpg" and
    // only identical names tie.
    return lower_a != lower_b ? lower_a < lower_b : a < b;
}

SplitPath split_image_path(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        std::error_code error;
        const std::filesystem::path current = std::filesystem::current_path(error);
        return {error ? std::string(".") : current.string(), path};
    }
    // A slash at position 0 is the root itself, so "/a.jpg" gives "/" and not an empty folder.
    // join_path has the matching case.
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

std::string join_path(const std::string& folder, const std::string& name) {
    return folder == "/" ? folder + name : folder + "/" + name;
}

std::string same_format_extension(const std::string& name) {
    // The dot is left out because output_file_path adds its own. "A.JPG" gives "JPG", with its
    // case kept, and "a.jpeg" gives "jpeg" through the next line.
    if (name.size() >= 4 && name[name.size() - 4] == '.') return name.substr(name.size() - 3);
    return name.size() >= 4 ? name.substr(name.size() - 4) : name;
}

std::string output_file_path(const std::string& output_folder, const std::string& prefix, const std::string& front,
                             const std::string& suffix, const std::string& extension) {
    return join_path(output_folder, prefix + front + suffix + "." + extension);
}

std::int16_t Core::chk_imagefile(const std::string& image_name, std::string& front, bool show_errors) {
    const std::int16_t code = image_format_of_name(image_name, front);
    if (code == format_code::none && show_errors) show_message("Bad image file: " + image_name);
    return code;
}

}  // namespace scalora
