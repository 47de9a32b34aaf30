// Texts set on the panel's labels so that they fit the room the label has:
// drawn smaller, wrapped, or shortened in the middle, the whole text then
// being the label's tooltip.
#pragma once

#include <QString>

#include <string>

class QLabel;

namespace scalora {

// For the narrow progress labels: a text that does not fit is drawn
// smaller, down to a size still easy to read, and then shortened in the
// middle, so that the count and the file's ending stay visible.
void show_fitted(QLabel& label, const std::string& text);

// A summary line keeps its font; when it is too long for the label it is
// shortened in the middle.
void show_shortened(QLabel& label, const QString& text);

// Two lines when the words allow it; a path too long for a line (which a
// label cannot break) is shortened in the middle on one.
void show_wrapped(QLabel& label, const QString& text);

}  // namespace scalora
