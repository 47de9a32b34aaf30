// The forms are designed with MS Sans Serif and Arial; here both are the
// platform's sans-serif face at the designed point size.
#pragma once

#include <QFont>

namespace scalora {

inline QFont sans_font(double points, bool bold = false) {
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace scalora
