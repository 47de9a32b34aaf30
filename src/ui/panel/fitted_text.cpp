/*
 * Measures a text against the room a label has at the moment of the call, then sets the label's
 * text, tooltip and, where needed, font and wrapping. A label must therefore have its geometry
 * first, and a later resize needs a new call. Two of the functions step a font down by half points
 * until the text fits; the other two keep the label's font.
 */
#include "ui/panel/fitted_text.h"

#include "ui/common/fonts.h"

#include <QFontMetrics>
#include <QLabel>

namespace scalora {

void show_fitted(QLabel& label, const std::string& text) {
    const QString caption = QString::fromStdString(text);
    const int room = label.contentsRect().width();
    QFont font = sans_font(13.5);
    // Tries 13.5, 13 and so on; 8 is the smallest size used, whether the text fits there or not.
    while (font.pointSizeF() > 8 && QFontMetrics(font).horizontalAdvance(caption) > room) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    label.setFont(font);
    label.setText(QFontMetrics(font).elidedText(caption, Qt::ElideMiddle, room));
    label.setToolTip(caption);
}

void show_shortened(QLabel& label, const QString& text) {
    const int room = label.contentsRect().width();
    const QFontMetrics metrics(label.font());
    label.setText(metrics.horizontalAdvance(text) > room ? metrics.elidedText(text, Qt::ElideMiddle, room) : text);
    // The label's text differs from the whole text only when it was shortened, so only then is
    // there a tooltip.
    label.setToolTip(label.text() == text ? QString() : text);
}

int show_in_lines(QLabel& label, const QString& text, double points, int most_height) {
    const int room = label.contentsRect().width();
    // From 13.5 points this tries ten sizes, the last being 9.
    for (QFont font = sans_font(points); font.pointSizeF() >= 9; font.setPointSizeF(font.pointSizeF() - 0.5)) {
        const QFontMetrics metrics(font);
        // A word is never broken: one wider than the label does not fit.
        bool fits = true;
        for (const QString& word : text.split(' ', Qt::SkipEmptyParts))
            fits = fits && metrics.horizontalAdvance(word) <= room;
        // The height of 10000 only leaves the wrapped text free to grow; the real limit is
        // most_height, tested below.
        const QRect needed = metrics.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, text);
        if (!fits || needed.width() > room || needed.height() > most_height) continue;
        label.setFont(font);
        label.setWordWrap(true);
        label.setText(text);
        label.setToolTip(QString());
        return needed.height();
    }
    // The one shortened line goes back to the full starting size, as shrinking did not help.
    const QFont font = sans_font(points);
    label.setFont(font);
    label.setWordWrap(false);
    label.setText(QFontMetrics(font).elidedText(text, Qt::ElideMiddle, room));
    label.setToolTip(text);
    return QFontMetrics(font).height();
}

void show_wrapped(QLabel& label, const QString& text) {
    const int room = label.contentsRect().width();
    const QFontMetrics metrics(label.font());
    bool fits = true;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts))
        fits = fits && metrics.horizontalAdvance(word) <= room;
    // Here the label's own height is the limit, and wrapping stays off for a shortened text.
    fits = fits && metrics.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, text).height() <=
                       label.contentsRect().height();
    label.setWordWrap(fits);
    label.setText(fits ? text : metrics.elidedText(text, Qt::ElideMiddle, room));
    label.setToolTip(fits ? QString() : text);
}

}  // namespace scalora
