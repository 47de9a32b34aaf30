#include "ui/editor/fit_icons.h"

#include <QPainter>
#include <QPixmap>

namespace scalora {

QIcon fit_icon(FitChoice fit) {
    // A picture of 3:2 (a sun over a hill) in a square frame.
    constexpr int side = 32;
    constexpr double proportions = 1.5;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(2, 2, side - 4, side - 4);
    QRectF picture = frame;  // stretched: the picture is squeezed into the square
    if (fit == FitChoice::crop) {
        const double width = frame.height() * proportions;
        picture = QRectF(frame.center().x() - width / 2, frame.top(), width, frame.height());
    } else if (fit == FitChoice::pad) {
        const double height = frame.width() / proportions;
        picture = QRectF(frame.left(), frame.center().y() - height / 2, frame.width(), height);
    }
    painter.setClipRect(frame);
    painter.fillRect(frame, QColor(235, 235, 235));  // the background a padded picture gets
    painter.fillRect(picture, QColor(160, 200, 240));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(240, 190, 40));
    // The sun is round in the picture's own proportions, so a stretch makes it an oval.
    const double radius = picture.height() * 0.2;
    const double squeeze = picture.width() / picture.height() / proportions;
    painter.drawEllipse(QPointF(picture.center().x(), picture.top() + picture.height() * 0.35), radius * squeeze,
                        radius);
    painter.setBrush(QColor(90, 160, 80));
    painter.drawRect(
        QRectF(picture.left(), picture.top() + picture.height() * 0.65, picture.width(), picture.height() * 0.35));
    painter.setClipping(false);
    painter.setPen(QPen(QColor(60, 60, 60), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace scalora
