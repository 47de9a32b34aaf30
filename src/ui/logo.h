// The program's logo: a picture with a smaller copy of itself in front,
// which is what the program makes. Drawn rather than loaded, so the welcome
// frame, the About box and the window icon never lack it; the icon files
// that are installed for the desktop are drawn by the same code.
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>

namespace scalora {

// The square mark on a transparent ground, `side` pixels each way.
QImage logo_mark(int side);

// The mark with the program's name beside it, on `background`: `size` in
// the window's units, drawn at `pixel_ratio` screen pixels to each unit.
QPixmap logo_banner(QSize size, const QColor& background, qreal pixel_ratio = 1.0);

// The window icon, in the sizes desktops ask for.
QIcon logo_icon();

}  // namespace scalora
