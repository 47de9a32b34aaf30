/*
 * Escapes text for the formats the menu files are made of, one function per layer of syntax. Each
 * makes a single pass and returns a new string, so the escapes it adds are not escaped again.
 * Layers are applied from the inside out: the argument a$b becomes "a\$b" as an Exec argument, and
 * its backslash is doubled when that goes through key_file_value.
 */
#include "desktop/menu_quoting.h"

namespace scalora {

std::string key_file_value(std::string_view text) {
    std::string value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '\\': value += "\\\\"; break;
            case '\n': value += "\\n"; break;
            case '\r': value += "\\r"; break;
            case '\t': value += "\\t"; break;
            // Only a leading blank would be lost to a reader that skips space after the equals
            // sign: " a b" becomes "\sa b".
            case ' ': value += i == 0 ? "\\s" : " "; break;
            default: value += c;
        }
    }
    return value;
}

std::string desktop_exec_argument(std::string_view argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        // A single % would start a field code such as %f.
        if (c == '%') quoted += '%';
        quoted += c;
    }
    return quoted + '"';
}

std::string shell_word(std::string_view word) {
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'') {
            // Nothing can be escaped inside single quotes, so the word is closed, a quote added
            // and the word reopened: it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::string xml_text(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&apos;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

std::string menu_label(std::string_view text, char marker) {
    std::string label;
    for (const char c : text) {
        if (c == marker) label += marker;
        label += c;
    }
    return label;
}

}  // namespace scalora
