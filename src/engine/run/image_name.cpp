/*
 * Tells a picture's format from the ending of its name alone, without opening the file, and
 * splits, joins and orders paths as plain strings. The folder filter and Core::chk_imagefile both
 * go through image_format_of_name, so they agree on every ending. Only split_image_path asks the
 * file system, for the current directory.
 */
#include "engine/run/image_name.h"

#include "engine/run/core.h"
#include "engine/run/messages.h"
#include "profiles/image_formats.h"

#include <filesystem>
#include <string_view>

namespace scalora {

namespace {

std::string lower_case(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        // Only ASCII letters change; other bytes pass through, whatever the locale.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

}  // namespace

std::int16_t image_format_of_name(const std::string& name, std::string& front) {
    // A bare ".jpg" stops here, and front keeps whatever the caller had in it.
    if (name.size() < 5) return format_code::none;
    front = name.substr(0, name.size() - 4);
    if (const ImageFormat* format = format_of_ending(name, 4)) return format->code;
    if (name.size() < 6) return format_code::none;
    // Replaces the four-character cut: for "photo.jpeg" front goes from "photo." to "photo".
    front = name.substr(0, name.size() - 5);
    const ImageFormat* format = format_of_ending(name, 5);
    return format != nullptr ? format->code : format_code::none;
}

bool is_folder_image_name(const std::string& name) {
    std::string front;
    const ImageFormat* format = format_of_code(image_format_of_name(name, front));
    return format != nullptr && format->in_folder_runs;
}

bool name_comes_before(const std::string& a, const std::string& b) {
    const std::string lower_a = lower_case(a);
    const std::string lower_b = lower_case(b);
    // Without the case-sensitive tie-break, "A.jpg" and "a.jpg" would count as equal and a sort
    // could leave them in either order.
    return lower_a != lower_b ? lower_a < lower_b : a < b;
}

SplitPath split_image_path(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        std::error_code error;
        const std::filesystem::path current = std::filesystem::current_path(error);
        return {error ? std::string(".") : current.string(), path};
    }
    // For "/a.jpg" the part before the slash is empty, so the root is named outright.
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

std::string join_path(const std::string& folder, const std::string& name) {
    return folder == "/" ? folder + name : folder + "/" + name;
}

std::string same_format_extension(const std::string& name) {
    // The dot is left out, as output_file_path adds its own.
    if (name.size() >= 4 && name[name.size() - 4] == '.') return name.substr(name.size() - 3);
    return name.size() >= 4 ? name.substr(name.size() - 4) : name;
}

std::string output_file_path(const std::string& output_folder, const std::string& prefix, const std::string& front,
                             const std::string& suffix, const std::string& extension) {
    return join_path(output_folder, prefix + front + suffix + "." + extension);
}

std::int16_t Core::chk_imagefile(const std::string& image_name, std::string& front, bool show_errors) {
    const std::int16_t code = image_format_of_name(image_name, front);
    if (code == format_code::none && show_errors) show_message(message::bad_image_file(image_name));
    return code;
}

}  // namespace scalora
