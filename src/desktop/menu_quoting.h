// How a text is written into each kind of menu file so that it stays what it
// is: a name is only ever shown, an argument stays one argument.
#pragma once

#include <string>
#include <string_view>

namespace scalora {

// A value of a desktop entry or key file (Dolphin, Nemo): backslash, line
// ends and tabs escaped, a leading blank kept.
std::string key_file_value(std::string_view text);

// One argument of a desktop entry's Exec key, before key_file_value: always
// in double quotes, with " ` $ \ escaped and % doubled.
std::string desktop_exec_argument(std::string_view argument);

// One word for a POSIX shell, or for the command-line parsing of GLib that
// Nemo and Thunar use: in single quotes.
std::string shell_word(std::string_view word);

// Text inside an XML element (Thunar's uca.xml).
std::string xml_text(std::string_view text);

// A label for a menu that takes `marker` as its mnemonic sign ('&' in KDE,
// '_' in GTK): the sign is doubled so that it shows.
std::string menu_label(std::string_view text, char marker);

}  // namespace scalora
