#include "ui/image_count.h"

#include "profiles/image_formats.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace scalora {

namespace {

std::string lower_tail(std::string_view name, std::size_t length) {
    std::string tail(name.substr(name.size() > length ? name.size() - length : 0));
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail;
}

}  // namespace

bool is_counted_image_name(std::string_view name) {
    // A four-character ending starts with its dot; otherwise try five.
    std::string ending = lower_tail(name, 4);
    if (ending.empty() || ending.front() != '.') ending = lower_tail(name, 5);
    for (const ImageFormat& format : image_formats()) {
        if (!format.in_folder_runs) continue;
        for (std::string_view known : format.endings) {
            if (!known.empty() && ending == known) return true;
        }
    }
    return false;
}

int count_image_files(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return 0;
    int count = 0;
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        std::error_code entry_error;
        if (entries->is_regular_file(entry_error) && is_counted_image_name(entries->path().filename().string())) {
            ++count;
        }
    }
    return count;
}

}  // namespace scalora
