// The text of each file manager's menu entries for the person's sizes. Every
// entry runs the resize runner with the size's option and the chosen files
// (each file one argument), so a size resizes at once; the window stays one
// entry away for a size that is not in the list.
#pragma once

#include "desktop/menu_sizes.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scalora {

struct MenuPrograms {
    std::filesystem::path resize_runner;  // scalora-resize OPTION FILE...
    std::filesystem::path window;         // scalora FILE...
};

// The submenu (Dolphin, Thunar) or the label's start (Nemo).
inline constexpr std::string_view menu_title = "Resize with Scalora";

// The entry of every menu that opens the window with the chosen files.
inline constexpr std::string_view window_entry = "Choose a Size…";

// The picture types the programs read, as the desktop entry lists them.
const std::vector<std::string_view>& picture_types();

// Dolphin's service menu: one submenu with an entry a size, and one that
// opens the window. It has the name of the installed service menu, which a
// per-user one of that name replaces.
inline constexpr std::string_view dolphin_menu_file = "scalora-resize.desktop";
std::string dolphin_service_menu(const std::vector<MenuSize>& sizes, const MenuPrograms& programs);

// One Nemo action (Nemo has no submenus). Nothing for a size whose option
// holds a %, which Nemo would take for one of its codes.
std::string nemo_action_file(const MenuSize& size);
std::optional<std::string> nemo_action(const MenuSize& size, const MenuPrograms& programs);
// The Nemo action that opens the window, beside those of the sizes.
inline constexpr std::string_view nemo_window_action_file = "scalora-window.nemo_action";
std::string nemo_window_action(const MenuPrograms& programs);

// A script of Nautilus's scripts folder, named after the size.
std::string nautilus_script_name(const MenuSize& size);
std::string nautilus_script(const MenuSize& size, const MenuPrograms& programs);
// The first line of every such script: what marks it as written here.
inline constexpr std::string_view nautilus_script_mark = "# Resize with Scalora: written by scalora-menus";

// Thunar's uca.xml with the person's own actions as they were and this
// program's actions those of `sizes` (sizes whose option holds a % are left
// out, as with Nemo) and the one that opens the window. Nothing when
// `existing` is not an actions file that can be added to: it is then left
// alone.
std::optional<std::string> thunar_actions(std::string_view existing, const std::vector<MenuSize>& sizes,
                                          const MenuPrograms& programs);

}  // namespace scalora
