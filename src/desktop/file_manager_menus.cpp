/*
 * Builds, as strings, the menu entries, actions and scripts through which Dolphin, Nemo, Nautilus
 * and Thunar start the resize runner or the window; no file is read or written here. A size's name
 * gives the label or script name, its option the command's argument. Quoting goes from the inside
 * out: first for the shell or the Exec line, then for the key file or XML around it, with the file
 * placeholder left outside the quoted words. Thunar's text is merged into the person's own actions
 * file, where earlier entries of this program are found by their unique id and replaced.
 */
#include "desktop/file_manager_menus.h"

#include "desktop/menu_quoting.h"

#include <cstdio>
#include <set>

namespace scalora {

namespace {

// Slot 3 gives "03" and slot 12 gives "12". The id comes from the slot and not from the place in
// the list, so leaving out a size does not renumber the others.
std::string slot_id(const MenuSize& size) {
    char id[8];
    std::snprintf(id, sizeof id, "%02d", size.slot);
    return id;
}

// Every type ends with its own semicolon, so the folder type can follow without a separator.
std::string types_list(bool with_folders) {
    std::string list;
    for (const std::string_view type : picture_types()) {
        list += type;
        list += ';';
    }
    if (with_folders) list += "inode/directory;";
    return list;
}

// Nemo replaces %F, %N … in its labels too; a word joiner after the % keeps
// the name as it reads.
std::string without_nemo_codes(std::string_view text) {
    std::string label;
    for (const char c : text) {
        label += c;
        if (c == '%') label += "\u2060";
    }
    return label;
}

// One action of the submenu; `command` is already quoted for the shell.
std::string thunar_action(std::string_view id, std::string_view name, const std::string& command) {
    // The unique id must keep the "scalora-" start that is_ours looks for, or the next merge would
    // keep this action as the person's and add a second one. The command is escaped for XML on top
    // of its shell quoting, since the two are undone one after the other.
    return "<action>\n"
           "\t<icon>scalora</icon>\n"
           "\t<name>" +
           xml_text(menu_label(name, '_')) +
           "</name>\n"
           "\t<submenu>" +
           std::string(menu_title) +
           "</submenu>\n"
           "\t<unique-id>" +
           std::string(id) +
           "</unique-id>\n"
           "\t<command>" +
           xml_text(command) +
           " %F</command>\n"
           "\t<description>" +
           xml_text(std::string(menu_title) + ": " + std::string(name)) +
           "</description>\n"
           "\t<range></range>\n"
           "\t<patterns>*</patterns>\n"
           "\t<directories/>\n"
           "\t<image-files/>\n"
           "</action>\n";
}

// The conditions are the MIME types alone: an Extensions key, even "any",
// would be enough on its own for Nemo and offer the entry on every file.
std::string nemo_action_text(std::string_view label, const std::string& command) {
    // Only the name goes through menu_label, with the underscore that marks an access key in GTK
    // labels; the comment is plain text.
    return "[Nemo Action]\n"
           "Active=true\n"
           "Name=" +
           key_file_value(without_nemo_codes(menu_label(std::string(menu_title) + ": " + std::string(label), '_'))) +
           "\n"
           "Comment=" +
           key_file_value(without_nemo_codes(std::string(menu_title) + ": " + std::string(label))) +
           "\n"
           "Exec=" +
           key_file_value(command) +
           " %F\n"
           "Icon-Name=scalora\n"
           "Selection=notnone\n"
           "Mimetypes=" +
           types_list(true) + "\n";
}

bool is_ours(std::string_view action) { return action.find("<unique-id>scalora-") != std::string_view::npos; }

}  // namespace

const std::vector<std::string_view>& picture_types() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string_view> types = {
        "image/jpeg", "image/png",  "image/gif",  "image/bmp", "image/tiff", "image/vnd.microsoft.icon",
        "image/webp", "image/heif", "image/avif", "image/jxl",
    };
    return types;
}

std::string dolphin_service_menu(const std::vector<MenuSize>& sizes, const MenuPrograms& programs) {
    std::string actions;
    std::string entries;
    const std::string runner = desktop_exec_argument(programs.resize_runner.string());
    for (const MenuSize& size : sizes) {
        // The same id has to stand in the Actions list and in the group's heading: slot 3 gives
        // "size03;" and "[Desktop Action size03]". An action missing from either place is not
        // shown.
        const std::string id = "size" + slot_id(size);
        actions += id + ";";
        entries += "\n[Desktop Action " + id + "]\n";
        entries += "Name=" + key_file_value(menu_label(size.name, '&')) + "\n";
        entries += "Icon=scalora\n";
        entries += "Exec=" + key_file_value(runner + " " + desktop_exec_argument(size.option)) + " %F\n";
    }
    actions += "window;";
    entries += "\n[Desktop Action window]\n";
    entries += "Name=" + key_file_value(menu_label(window_entry, '&')) + "\n";
    entries += "Icon=scalora\n";
    entries += "Exec=" + key_file_value(desktop_exec_argument(programs.window.string())) + " %F\n";
    return "[Desktop Entry]\n"
           "Type=Service\n"
           "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
           "MimeType=" +
           types_list(true) +
           "\n"
           "Actions=" +
           actions +
           "\n"
           "X-KDE-Submenu=" +
           std::string(menu_title) +
           "\n"
           "X-KDE-Priority=TopLevel\n"
           "Icon=scalora\n" +
           entries;
}

std::string nemo_action_file(const MenuSize& size) { return "scalora-size" + slot_id(size) + ".nemo_action"; }

std::optional<std::string> nemo_action(const MenuSize& size, const MenuPrograms& programs) {
    if (size.option.find('%') != std::string::npos) return std::nullopt;
    return nemo_action_text(size.name, shell_word(programs.resize_runner.string()) + " " + shell_word(size.option));
}

std::string nemo_window_action(const MenuPrograms& programs) {
    return nemo_action_text(window_entry, shell_word(programs.window.string()));
}

std::string nautilus_script_name(const MenuSize& size) {
    std::string name;
    for (const char c : size.name) {
        if (c == '/') {
            name += "\u2215";  // a file name cannot hold a slash; the division slash looks the same
        } else {
            name += c;
        }
    }
    if (name.front() == '.') name.replace(0, 1, "\u2024");  // hidden scripts are not offered
    return name;
}

std::string nautilus_script(const MenuSize& size, const MenuPrograms& programs) {
    // The mark comes second because the system looks for "#!" only at the very start of a file.
    // "$@" in quotes hands over each chosen file as one argument, even with spaces in its name.
    return "#!/bin/sh\n" + std::string(nautilus_script_mark) + "\nexec " + shell_word(programs.resize_runner.string()) +
           " " + shell_word(size.option) + " \"$@\"\n";
}

std::optional<std::string> thunar_actions(std::string_view existing, const std::vector<MenuSize>& sizes,
                                          const MenuPrograms& programs) {
    std::string text = existing.empty() ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n</actions>\n"
                                        : std::string(existing);
    // The last closing tag bounds the search below, and new actions go in just before it.
    const std::size_t closing = text.rfind("</actions>");
    if (closing == std::string::npos || text.find("<actions") == std::string::npos) return std::nullopt;

    // The person's actions stay as they are, byte for byte; ours are taken out.
    std::string kept;
    // Everything before `at` has been either copied to `kept` or dropped. The search for
    // "<action>" cannot stop at the root "<actions>", whose next letter is an s.
    std::size_t at = 0;
    while (true) {
        const std::size_t start = text.find("<action>", at);
        if (start == std::string::npos || start > closing) break;
        const std::size_t end = text.find("</action>", start);
        // An action without an end inside the list makes the whole merge give up, as its extent is
        // unknown.
        if (end == std::string::npos || end > closing) return std::nullopt;
        const std::size_t after = end + std::string_view("</action>").size();
        if (is_ours(std::string_view(text).substr(start, after - start))) {
            // The indentation before the action and one line break after it go too, so no blank
            // line stays behind. The walk back stops at `at`, before which the text is already
            // dealt with.
            std::size_t line_start = start;
            while (line_start > at && (text[line_start - 1] == ' ' || text[line_start - 1] == '\t')) --line_start;
            kept += text.substr(at, line_start - at);
            at = after;
            if (at < text.size() && text[at] == '\n') ++at;
        } else {
            // Copying from `at` and not from `start` also keeps comments and spacing between the
            // actions.
            kept += text.substr(at, after - at);
            at = after;
        }
    }
    // Moves the closing tag's position from `text` to `kept`, and must be worked out before the
    // rest is appended. With 100 bytes kept, `at` 400 and the tag at 410, it will stand at 110.
    const std::size_t new_closing = kept.size() + (closing - at);
    kept += text.substr(at);

    std::string ours;
    for (const MenuSize& size : sizes) {
        if (size.option.find('%') != std::string::npos) continue;
        ours += thunar_action("scalora-size" + slot_id(size), size.name,
                              shell_word(programs.resize_runner.string()) + " " + shell_word(size.option));
    }
    ours += thunar_action("scalora-window", window_entry, shell_word(programs.window.string()));
    kept.insert(new_closing, ours);
    return kept;
}

}  // namespace scalora
