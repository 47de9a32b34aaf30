/*
 * Gathers what a program needs before its real work: the arguments, its own folder, a data folder
 * and a settings file in it. start_program drives the steps in order, and setup_data_folder fills
 * in the data folder of the shared ProgramStart. An empty data folder is the signal for having
 * none: it is cleared when the folder is blocked or cannot be created, settings_file then gives an
 * empty path, and settings falls back to the default text. Such trouble is reported yet does not
 * end the start; the role guard does.
 */
#include "startup/program_start.h"

#include "profiles/default_settings.h"
#include "profiles/file_io.h"
#include "profiles/ini_file.h"
#include "profiles/settings.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace scalora {

namespace fs = std::filesystem;

namespace {

// Puts line ends between the lines and none after the last, as the console's box writer adds its
// own.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += line_end;
        text += lines[i];
    }
    return text;
}

}  // namespace

Settings ProgramStart::settings() const {
    const fs::path file = settings_file();
    if (file.empty() || (settings_file_problem(file) && !ini_file_too_large(file))) {
        return Settings::from_text(get_ini_file(program_folder));
    }
    return Settings(file);
}

// Joining an empty folder with the name would give a relative path, and so a file in the current
// folder.
fs::path ProgramStart::settings_file() const { return data_folder.empty() ? fs::path() : data_folder / "scalora.ini"; }

fs::path own_program_folder() {
    std::error_code error;
    // The kernel's link names the running file itself, however it was called; argv[0] may be a
    // bare name found through PATH.
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return fs::current_path(error);
    return program.parent_path();
}

UserFolders user_folders_from_environment() {
    UserFolders folders;
    if (const char* value = std::getenv("XDG_CONFIG_HOME")) folders.xdg_config_home = value;
    if (const char* value = std::getenv("HOME")) folders.home = value;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        folders.password_home = entry->pw_dir;
    }
    return folders;
}

fs::path user_data_folder(const UserFolders& folders) {
    // A relative XDG_CONFIG_HOME is to be ignored, as the desktops do.
    if (folders.xdg_config_home && fs::path(*folders.xdg_config_home).is_absolute()) {
        return fs::path(*folders.xdg_config_home) / "scalora";
    }
    // An empty HOME names no folder: taken as unset rather than as the current one.
    const std::string home = folders.home && !folders.home->empty() ? *folders.home : folders.password_home;
    return home.empty() ? fs::path() : fs::path(home) / ".config" / "scalora";
}

fs::path choose_data_folder(const fs::path& program_folder, const UserFolders& folders) {
    std::error_code error;
    // The marker's own entry is tested without following it, so even a dangling link marks the
    // program as installed.
    const bool installed = fs::exists(fs::symlink_status(program_folder / installed_marker, error));
    if (!installed && ::access(program_folder.c_str(), W_OK) == 0) return program_folder;
    return user_data_folder(folders);
}

void setup_data_folder(ProgramStart& start, const MessageBox& message_box, const UserFolders& folders) {
    start.first_run = false;
    start.data_folder = choose_data_folder(start.program_folder, folders);
    if (start.data_folder.empty()) return;

    std::error_code error;
    if (!fs::is_directory(start.data_folder, error)) {
        // is_directory follows links, so a link to a folder was accepted above; this test does
        // not, and so a dangling link is reported here like a file.
        if (fs::exists(fs::symlink_status(start.data_folder, error))) {
            message_box("There is a file named '" + start.data_folder.string() + "'.  Stopping");
            start.data_folder.clear();
            return;
        }
        if (!fs::create_directories(start.data_folder, error)) {
            message_box("Could not create the folder '" + start.data_folder.string() + "'");
            start.data_folder.clear();
            return;
        }
        // Set for a created folder alone: a portable copy that gets its first settings file below
        // still has false.
        start.first_run = true;
    }

    const fs::path settings = start.settings_file();
    // Whatever already bears the name is kept, a dangling link included, so existing settings are
    // not overwritten by the defaults.
    if (fs::exists(fs::symlink_status(settings, error))) return;
    replace_file_contents(settings, get_ini_file(start.program_folder));
}

// The texts name the programs as they are called here, lower case and without
// an ending, just as paths are written with "/".
std::optional<std::string> wrong_role_message(bool is_console_build, const std::string& command_text) {
    if (!command_text.empty() && !is_console_build) {
        return joined({
            "Command line arguments can not be used with the GUI version of Scalora.",
            "You are probably running the wrong version.  If you intend to use Scalora",
            "from the command line, make sure you are running --",
            "",
            "                    scalora2",
        });
    }
    if (command_text.empty() && is_console_build) {
        return joined({
            "It looks like you are running the wrong version of Scalora.  If you",
            "intend to run a windowed program, make sure you are running --",
            "",
            "                    scalora",
            "",
            "The version you just ran is meant to be used at the command line.",
        });
    }
    return std::nullopt;
}

std::optional<ProgramStart> start_program(bool is_console_build, int argc, char** argv, const MessageBox& message_box) {
    ProgramStart start;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) start.command_text += ' ';
        start.command_text += argv[i];
        start.arguments.emplace_back(argv[i]);
    }
    start.program_folder = own_program_folder();
    setup_data_folder(start, message_box);
    // The guard comes after the folder setup, so a program turned away here may already have
    // created the folder and the default settings.
    if (const auto message = wrong_role_message(is_console_build, start.command_text)) {
        message_box(*message);
        return std::nullopt;
    }
    // The file then reads as empty; saying so once spares a search for the missing sizes.
    if (!start.data_folder.empty()) {
        if (const auto problem = settings_file_problem(start.settings_file())) message_box(*problem);
    }
    return start;
}

}  // namespace scalora
