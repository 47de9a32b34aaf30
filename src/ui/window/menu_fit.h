// Widths of the menu bar's entries, measured with the bar's own font and
// style, and the shortening of the size names when the bar is too narrow
// for them, so that every entry and Help stay on the bar.
#pragma once

#include <QString>

#include <vector>

class QAction;
class QMenuBar;

namespace scalora {

// The width in pixels that the bar needs to show each of its visible entries.
int menu_bar_needed_width(const QMenuBar& bar);

// An entry whose caption may be shortened, and the name it stands for.
struct NamedEntry {
    QAction* entry;
    QString name;  // as stored; '&' in it is shown as it is
};

// The property of an entry whose caption is a shortened name.
inline constexpr const char* shortened_property = "shortened";

// Gives the entries captions that fit a bar `bar_width` pixels wide: the
// whole names when they fit, else names cut in the middle, the longest ones
// first. A shortened entry carries its whole name as its tool tip. Returns
// whether any name had to be shortened.
bool fit_entry_captions(const QMenuBar& bar, const std::vector<NamedEntry>& entries, int bar_width);

// The caption of a name: '&' shown as it is, not as a keyboard hint.
QString menu_caption(const QString& name);

}  // namespace scalora
