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

// A line that may take several: wrapped at its blanks in a font of `points`,
// drawn smaller (down to a size still easy to read) when its lines would be
// taller than `most_height`, and shortened in the middle on one line, the
// whole text its tooltip, only when even that is not enough. Gives the
// height its text takes.
int show_in_lines(QLabel& label, const QString& text, double points, int most_height);

// Two lines when the words allow it; a path too long for a line (which a
// label cannot break) is shortened in the middle on one.
void show_wrapped(QLabel& label, const QString& text);

}  // namespace scalora
