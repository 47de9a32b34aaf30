#include "startup/program_start.h"

#include "profiles/default_settings.h"
#include "profiles/file_io.h"
#include "profiles/ini_file.h"
#include "profiles/settings.h"

#include <pwd.h>
#include <unistd.h>

namespace scalora {

namespace fs = std::filesystem;

namespace {

fs::path home_folder() {
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? fs::path(entry->pw_dir) : fs::path();
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += line_end;
        text += lines[i];
    }
    return text;
}

}  // namespace

fs::path ProgramStart::settings_file() const {
    return data_folder.empty() ? fs::path() : data_folder / "scalora.ini";
}

fs::path own_program_folder() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return fs::current_path(error);
    return program.parent_path();
}

void setup_data_folder(ProgramStart& start, const MessageBox& message_box) {
    start.first_run = false;
    std::error_code error;
    if (::access(start.program_folder.c_str(), W_OK) == 0) {
        start.data_folder = start.program_folder;
    } else {
        // An installed program's folder is not ours to write: keep the
        // settings with the user instead.
        const fs::path home = home_folder();
        start.data_folder = home.empty() ? fs::path() : home / ".config" / "scalora";
        if (!start.data_folder.empty() && !fs::is_directory(start.data_folder, error)) {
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
            start.first_run = true;
        }
    }
    if (start.data_folder.empty()) return;

    const fs::path settings = start.settings_file();
    if (fs::exists(fs::symlink_status(settings, error))) return;
    replace_file_contents(settings, get_ini_file(start.program_folder));
}

std::optional<std::string> wrong_role_message(bool is_console_build, const std::string& command_text) {
    if (!command_text.empty() && !is_console_build) {
        return joined({
            "Command line arguments can not be used with the GUI version of Scalora.",
            "You are probably running the wrong version.  If you intend to use Scalora",
            "from the command line, make sure you are running --",
            "",
            "                    SCALORA2.EXE",
        });
    }
    if (command_text.empty() && is_console_build) {
        return joined({
            "It looks like you are running the wrong version of Scalora.  If you",
            "intend to run a Windows GUI, make sure you are running --",
            "",
            "                    SCALORA.EXE",
            "",
            "The version you just ran is meant to be used at the command line.",
        });
    }
    return std::nullopt;
}

std::optional<ProgramStart> start_program(bool is_console_build, int argc, char** argv,
                                          const MessageBox& message_box) {
    ProgramStart start;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) start.command_text += ' ';
        start.command_text += argv[i];
        start.arguments.emplace_back(argv[i]);
    }
    start.program_folder = own_program_folder();
    setup_data_folder(start, message_box);
    if (const auto message = wrong_role_message(is_console_build, start.command_text)) {
        message_box(*message);
        return std::nullopt;
    }
    // The file then reads as empty; saying so once spares a search for the missing sizes.
    if (!start.data_folder.empty() && ini_file_too_large(start.settings_file())) {
        message_box(settings_too_large_message(start.settings_file()));
    }
    return start;
}

}  // namespace scalora
