// Keeps the per-user menu files of Dolphin, Nemo, Thunar and Nautilus in step
// with the person's sizes: each file is written only when its text changes,
// entries of sizes that are gone are removed, and nothing of the person's
// own is touched.
#pragma once

#include "desktop/file_manager_menus.h"

#include <filesystem>
#include <string>
#include <vector>

namespace scalora {

struct MenuFolders {
    std::filesystem::path data_home;                 // $XDG_DATA_HOME, ~/.local/share
    std::filesystem::path config_home;               // $XDG_CONFIG_HOME, ~/.config
    std::vector<std::filesystem::path> config_dirs;  // $XDG_CONFIG_DIRS, /etc/xdg
    // Nautilus's Python extensions are loaded: the installed extension lists
    // the sizes itself, and the scripts folder is not used.
    bool nautilus_extension = false;
};

// From the environment, as the desktops read it; empty folders when no home
// is known.
MenuFolders menu_folders_from_environment(const std::filesystem::path& home);

// Brings every menu up to date; gives what could not be written, one line each.
std::vector<std::string> update_file_manager_menus(const std::vector<MenuSize>& sizes, const MenuPrograms& programs,
                                                   const MenuFolders& folders);

}  // namespace scalora
