// What both programs do first: find their own folder and the data folder,
// write the default settings file on the first start, and turn away a
// program started in the other one's role.
#pragma once

#include "profiles/settings.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace scalora {

using MessageBox = std::function<void(const std::string& text)>;

struct ProgramStart {
    std::filesystem::path program_folder;  // the folder of the program file
    std::filesystem::path data_folder;     // holds scalora.ini; empty when there is none
    bool first_run = false;                // the data folder was just created
    std::vector<std::string> arguments;    // argv[1..], one piece each
    std::string command_text;              // the arguments joined by single blanks

    std::filesystem::path settings_file() const;
    // The settings file; the default settings, in memory, when there is no
    // data folder or its file cannot be used (all but one too large, whose
    // message asks for it to be made smaller).
    Settings settings() const;
};

// The folder of the running program file, links resolved.
std::filesystem::path own_program_folder();

// The install step leaves a file of this name in the program folder: an
// installed program keeps its settings with each user, never beside itself,
// even when it may write there (run as root, or installed under a home).
inline constexpr const char* installed_marker = "scalora.installed";

// Where the per-user settings live, from the environment.
struct UserFolders {
    std::optional<std::string> xdg_config_home;  // $XDG_CONFIG_HOME
    std::optional<std::string> home;             // $HOME
    std::string password_home;                   // the home of the password entry
};
UserFolders user_folders_from_environment();

// The per-user data folder: $XDG_CONFIG_HOME/scalora when that is an
// absolute path, else $HOME/.config/scalora, and the password entry's home
// only when HOME is unset (or empty). Empty when none is known.
std::filesystem::path user_data_folder(const UserFolders& folders);

// The data folder for a program in `program_folder`: that folder when it is
// writable and the program is not installed (a portable copy, the build
// tree), otherwise the per-user one.
std::filesystem::path choose_data_folder(const std::filesystem::path& program_folder, const UserFolders& folders);

// Chooses the data folder and creates the per-user one (with its parents)
// when missing; `message_box` reports a file standing in its place. Sets
// `first_run` when the folder was created. Writes the default settings file
// when there is none.
void setup_data_folder(ProgramStart& start, const MessageBox& message_box,
                       const UserFolders& folders = user_folders_from_environment());

// The guard's text when a program runs in the wrong role, or nothing.
std::optional<std::string> wrong_role_message(bool is_console_build, const std::string& command_text);

// Runs the steps above. Returns nothing when the program must end because of
// the guard (its message has been shown).
std::optional<ProgramStart> start_program(bool is_console_build, int argc, char** argv, const MessageBox& message_box);

}  // namespace scalora
