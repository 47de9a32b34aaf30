/*
 * Turns the list of sizes into menu entries on disk for four file managers. The environment is
 * first resolved into a set of folders; the update then goes through Dolphin, Nemo, Nautilus and
 * Thunar in turn, passing one MenuWriter along. That writer compares before writing and gathers
 * the failures, so trouble with one menu does not keep the next from being updated. Nemo and
 * Nautilus get a file per size and therefore a sweep for leftovers afterwards, while Dolphin has a
 * single file and Thunar's entries are merged into a list that may hold other actions.
 */
#include "desktop/menu_files.h"

#include "profiles/file_io.h"

#include <cstdlib>
#include <map>
#include <set>

namespace scalora {

namespace fs = std::filesystem;

namespace {

// A key of the environment as the XDG rules read it: set and absolute.
fs::path xdg_folder(const char* variable, const fs::path& fallback) {
    const char* value = std::getenv(variable);
    // An empty or relative value is passed over as if unset: XDG_DATA_HOME=data gives the
    // fallback.
    if (value != nullptr && fs::path(value).is_absolute()) return value;
    return fallback;
}

// Shared by the four updates of one run. Failures become lines in `problems` and do not throw or
// stop the caller.
class MenuWriter {
public:
    std::vector<std::string> problems;

    // Writes `text` unless the file holds it already.
    void write(const fs::path& file, const std::string& text, bool executable) {
        std::error_code error;
        // A missing or unreadable file reads as an empty optional, which differs from any text,
        // even an empty one, and so leads to a write.
        if (read_text_file(file) != text) {
            // The error is not looked at here: without its folder the write below fails and
            // reports the file.
            fs::create_directories(file.parent_path(), error);
            if (!replace_file_contents(file, text)) {
                problems.push_back("Could not write " + file.string());
                return;
            }
        }
        // Reached for unchanged text too, so a script that lost its executable bits gets them
        // back. The bits are added, leaving the other permissions alone.
        if (executable) {
            fs::permissions(file, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                            fs::perm_options::add, error);
            if (error) problems.push_back("Could not make " + file.string() + " executable: " + error.message());
        }
    }

    void remove(const fs::path& file) {
        std::error_code error;
        // A file that is already gone gives false without an error, and is no problem to report.
        if (!fs::remove(file, error) && error) problems.push_back("Could not remove " + file.string());
    }
};

// The files of `folder` whose names `ours` accepts and that are not `wanted`.
template <typename Accept>
std::vector<fs::path> stale_files(const fs::path& folder, const std::set<std::string>& wanted, Accept ours) {
    // Collected first and removed by the caller later, so the folder does not change while it is
    // being read. A folder that does not exist sets the error at once and gives an empty list.
    std::vector<fs::path> stale;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (ours(it->path()) && !wanted.contains(name)) stale.push_back(it->path());
    }
    return stale;
}

void update_nemo(const std::vector<MenuSize>& sizes, const MenuPrograms& programs, const fs::path& folder,
                 MenuWriter& writer) {
    std::set<std::string> wanted;
    for (const MenuSize& size : sizes) {
        // A size without an action text stays out of `wanted`, so a file left from an earlier run
        // is swept below.
        if (const auto text = nemo_action(size, programs)) {
            // Marked as wanted before the write: if the write fails, the older file is still kept.
            wanted.insert(nemo_action_file(size));
            writer.write(folder / nemo_action_file(size), *text, false);
        }
    }
    writer.write(folder / nemo_window_action_file, nemo_window_action(programs), false);
    // Keeps the window action out of the sweep, whatever its name is.
    wanted.insert(std::string(nemo_window_action_file));
    const auto ours = [](const fs::path& file) {
        const std::string name = file.filename().string();
        return name.starts_with("scalora-size") && name.ends_with(".nemo_action");
    };
    for (const fs::path& file : stale_files(folder, wanted, ours)) writer.remove(file);
}

// Scripts are named after sizes, so a name cannot tell whose they are; the mark in the text does.
// A file that cannot be read counts as the person's and stays.
bool is_our_script(const fs::path& file) {
    const auto text = read_text_file(file, 4096);
    return text && text->find(nautilus_script_mark) != std::string::npos;
}

void update_nautilus_scripts(const std::vector<MenuSize>& sizes, const MenuPrograms& programs, const fs::path& folder,
                             bool in_use, MenuWriter& writer) {
    // Stays empty when the scripts are not in use, which makes the sweep below take every script
    // that carries the mark.
    std::set<std::string> wanted;
    if (in_use) {
        for (const MenuSize& size : sizes) {
            std::string name = nautilus_script_name(size);
            // Two sizes of one name (possible in a file edited by hand) both stay.
            if (wanted.contains(name)) name += " (" + std::to_string(size.slot) + ")";
            // With two sizes that both come out as "Web", in slots 2 and 5, the set ends up
            // holding "Web" and "Web (5)".
            wanted.insert(name);
            writer.write(folder / name, nautilus_script(size, programs), true);
        }
    }
    for (const fs::path& file : stale_files(folder, wanted, is_our_script)) writer.remove(file);
    std::error_code error;
    // A script of the person's own keeps the folder in place. For a missing folder is_empty sets
    // the error and gives false, so nothing is removed.
    if (!in_use && fs::is_empty(folder, error)) fs::remove(folder, error);
}

// Thunar reads the system's actions only while the person has none of their
// own: starting the person's file from them keeps them.
void update_thunar(const std::vector<MenuSize>& sizes, const MenuPrograms& programs, const MenuFolders& folders,
                   MenuWriter& writer) {
    const fs::path file = folders.config_home / "Thunar" / "uca.xml";
    std::optional<std::string> existing = read_text_file(file);
    std::error_code error;
    if (!existing) {
        // Tells a file that is there but unreadable from one that is absent. Going on with the
        // system's list would replace the person's actions. The status is that of a link itself,
        // so a dangling link counts as present.
        if (fs::exists(fs::symlink_status(file, error))) {
            writer.problems.push_back("Could not read " + file.string());
            return;
        }
        for (const fs::path& dir : folders.config_dirs) {
            // The first folder that has a readable list wins, in the order of XDG_CONFIG_DIRS.
            if ((existing = read_text_file(dir / "Thunar" / "uca.xml"))) break;
        }
        // No Thunar here: nothing to add to.
        if (!existing) return;
    }
    const auto merged = thunar_actions(*existing, sizes, programs);
    if (!merged) {
        writer.problems.push_back(file.string() + " is not a list of actions: left as it is");
        return;
    }
    // Goes to the person's file even when the text came from a system folder; the system's copy is
    // only read.
    writer.write(file, *merged, false);
}

}  // namespace

// With an empty home the two fallbacks are empty paths, so a folder is known only if its variable
// is set. update_file_manager_menus refuses to run on an empty one.
MenuFolders menu_folders_from_environment(const fs::path& home) {
    MenuFolders folders;
    folders.data_home = xdg_folder("XDG_DATA_HOME", home.empty() ? fs::path() : home / ".local" / "share");
    folders.config_home = xdg_folder("XDG_CONFIG_HOME", home.empty() ? fs::path() : home / ".config");
    std::string dirs = std::getenv("XDG_CONFIG_DIRS") ? std::getenv("XDG_CONFIG_DIRS") : "";
    if (dirs.empty()) dirs = "/etc/xdg";
    // Cuts at the colons; the last piece ends at the text's size. "/etc/xdg:/opt/x" gives 0 to 8,
    // then 9 to 15, and start 16 ends the loop. Empty and relative pieces are dropped.
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        if (const fs::path dir = dirs.substr(start, end - start); dir.is_absolute()) folders.config_dirs.push_back(dir);
        start = end + 1;
    }
    std::error_code error;
    for (const char* loader : {"/usr/lib/x86_64-linux-gnu/nautilus/extensions-4/libnautilus-python.so",
                               "/usr/lib/nautilus/extensions-4/libnautilus-python.so"}) {
        if (fs::exists(loader, error)) folders.nautilus_extension = true;
    }
    return folders;
}

std::vector<std::string> update_file_manager_menus(const std::vector<MenuSize>& sizes, const MenuPrograms& programs,
                                                   const MenuFolders& folders) {
    MenuWriter writer;
    // Checked before the first write, since an empty base would turn the paths below into relative
    // ones.
    if (folders.data_home.empty() || folders.config_home.empty()) return {"No home folder is known"};
    // A service menu of one's own must be executable for Dolphin to trust it.
    writer.write(folders.data_home / "kio" / "servicemenus" / dolphin_menu_file, dolphin_service_menu(sizes, programs),
                 true);
    update_nemo(sizes, programs, folders.data_home / "nemo" / "actions", writer);
    // The folder is a submenu of its own below Nautilus's scripts, so removing it when empty
    // leaves the scripts folder itself.
    update_nautilus_scripts(sizes, programs, folders.data_home / "nautilus" / "scripts" / menu_title,
                            !folders.nautilus_extension, writer);
    update_thunar(sizes, programs, folders, writer);
    return writer.problems;
}

}  // namespace scalora
