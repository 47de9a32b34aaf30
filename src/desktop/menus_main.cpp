// scalora-menus: brings the file managers' "Resize with Scalora" menus up to
// date with the person's sizes. The desktop runs it at login, and the resize
// runner after each run, so sizes changed in the window or by hand follow.
//   scalora-menus          writes the menus
//   scalora-menus --list   prints each size's option and name, each ended by a NUL
#include "desktop/menu_files.h"
#include "desktop/menu_sizes.h"
#include "profiles/default_settings.h"
#include "profiles/settings.h"
#include "startup/program_start.h"

#include <cstdio>
#include <string>

namespace {

using namespace scalora;

SettingsSnapshot person_settings(const std::filesystem::path& program_folder, const UserFolders& folders) {
    const std::filesystem::path data_folder = choose_data_folder(program_folder, folders);
    const std::filesystem::path file = data_folder.empty() ? std::filesystem::path() : data_folder / "scalora.ini";
    std::error_code error;
    // Before the first start of a program the defaults are what it will write.
    if (file.empty() || !std::filesystem::exists(file, error)) {
        return Settings::from_text(get_ini_file(program_folder)).snapshot();
    }
    return Settings(file).snapshot();
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path program_folder = own_program_folder();
    const UserFolders folders = user_folders_from_environment();
    const std::vector<MenuSize> sizes = menu_sizes(person_settings(program_folder, folders));

    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const MenuSize& size : sizes) {
            std::fwrite(size.option.c_str(), 1, size.option.size() + 1, stdout);
            std::fwrite(size.name.c_str(), 1, size.name.size() + 1, stdout);
        }
        return 0;
    }
    if (argc != 1) {
        std::fputs("Usage: scalora-menus [--list]\n", stderr);
        return 2;
    }

    const std::string home = folders.home && !folders.home->empty() ? *folders.home : folders.password_home;
    const MenuPrograms programs{program_folder / "scalora-resize", program_folder / "scalora"};
    const auto problems = update_file_manager_menus(sizes, programs, menu_folders_from_environment(home));
    for (const std::string& problem : problems) std::fprintf(stderr, "scalora-menus: %s\n", problem.c_str());
    return problems.empty() ? 0 : 1;
}
