/*
 * Draws the program's logo in code, as fractions of the size asked for, so it needs no image file.
 * One helper paints a framed landscape into a given box; the square mark is made of two of these,
 * a big one and a smaller copy, joined by an arrow. The banner and the icon both build on that
 * mark: the banner puts the product name beside it, and the icon holds it at several sizes.
 */
#include "ui/logo.h"

#include "ui/common/fonts.h"
#include "ui/product_info.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace scalora {

namespace {

const QColor warm(0xFF, 0xC0, 0x80);  // the welcome text's colour

// One framed landscape in `box`: sky, sun, two ranges of hills and a lake.
void draw_picture(QPainter& painter, const QRectF& box) {
    const double w = box.width();
    const double h = box.height();
    const double radius = std::max(1.0, w * 0.06);
    QPainterPath frame;
    frame.addRoundedRect(box, radius, radius);

    // The clip keeps sky, sun and hills inside the rounded corners. It is undone before the border
    // is drawn, since it would cut off the outer half of that line.
    painter.save();
    painter.setClipPath(frame);
    QLinearGradient sky(box.topLeft(), box.bottomLeft());
    sky.setColorAt(0.0, QColor(0x1E, 0x5A, 0xA8));
    sky.setColorAt(0.62, QColor(0x9C, 0xCF, 0xF0));
    painter.fillRect(box, sky);

    painter.setPen(Qt::NoPen);
    painter.setBrush(warm);
    painter.drawEllipse(QPointF(box.left() + w * 0.72, box.top() + h * 0.28), w * 0.1, w * 0.1);

    // Maps fractions of the box to painter coordinates, with y growing downwards: at(0, 1) is the
    // bottom left corner.
    const auto at = [&](double x, double y) { return QPointF(box.left() + w * x, box.top() + h * y); };
    QPainterPath far_hills;
    far_hills.moveTo(at(0, 0.72));
    far_hills.lineTo(at(0.22, 0.38));
    far_hills.lineTo(at(0.4, 0.58));
    far_hills.lineTo(at(0.58, 0.42));
    far_hills.lineTo(at(1, 0.7));
    far_hills.lineTo(at(1, 1));
    far_hills.lineTo(at(0, 1));
    painter.setBrush(QColor(0x4A, 0x63, 0x7D));
    painter.drawPath(far_hills);

    QPainterPath near_hills;
    near_hills.moveTo(at(0, 0.8));
    near_hills.cubicTo(at(0.25, 0.6), at(0.5, 0.66), at(0.7, 0.74));
    near_hills.cubicTo(at(0.85, 0.8), at(0.95, 0.7), at(1, 0.72));
    near_hills.lineTo(at(1, 1));
    near_hills.lineTo(at(0, 1));
    painter.setBrush(QColor(0x2E, 0x7D, 0x4F));
    painter.drawPath(near_hills);

    painter.setBrush(QColor(0x3C, 0x8F, 0xC8));
    painter.drawRect(QRectF(at(0, 0.86), at(1, 1)));
    painter.restore();

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, std::max(1.0, w * 0.045)));
    painter.drawPath(frame);
}

}  // namespace

QImage logo_mark(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = side;

    draw_picture(painter, QRectF(s * 0.04, s * 0.08, s * 0.74, s * 0.6));

    // The smaller copy, lifted off the big one by a soft shadow.
    const QRectF small(s * 0.5, s * 0.52, s * 0.46, s * 0.373);
    // draw_picture leaves its white border pen set, which would outline the shadow.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 90));
    painter.drawRoundedRect(small.translated(s * 0.02, s * 0.025), s * 0.03, s * 0.03);
    draw_picture(painter, small);

    // The arrow from the big picture's corner to the small one.
    painter.setPen(QPen(warm, std::max(1.5, s * 0.05), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF from(s * 0.16, s * 0.8);
    const QPointF to(s * 0.4, s * 0.8);
    painter.drawLine(from, to);
    painter.drawLine(to, to + QPointF(-s * 0.08, -s * 0.07));
    painter.drawLine(to, to + QPointF(-s * 0.08, s * 0.07));
    return image;
}

QPixmap logo_banner(QSize size, const QColor& background, qreal pixel_ratio) {
    // Drawn at the screen's own pixels, so that a scaled screen shows it sharp.
    const qreal ratio = pixel_ratio > 0 ? pixel_ratio : 1.0;
    // A 300 by 60 banner at ratio 1.5 is painted on 450 by 90 pixels.
    const QSize pixels(qRound(size.width() * ratio), qRound(size.height() * ratio));
    QPixmap banner(pixels);
    banner.fill(background);
    QPainter painter(&banner);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = pixels.height();
    painter.drawImage(QPoint(0, 0), logo_mark(side));

    QFont font = sans_font(26, true);
    // Whole-number division: a side of 90 gives 49 pixels, and very small banners stop at 8.
    font.setPixelSize(std::max(8, side * 11 / 20));
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QRectF text_room(side * 1.15, 0, pixels.width() - side * 1.15, side);
    painter.drawText(text_room, Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(product::name));
    painter.end();
    // Set only after painting, because the coordinates above count real pixels; a painter opened
    // on a pixmap with this ratio would scale them again.
    banner.setDevicePixelRatio(ratio);
    return banner;
}

QIcon logo_icon() {
    QIcon icon;
    // Each size is drawn afresh, so the least line widths take effect: at 16 the arrow is 1.5
    // wide, not 0.8.
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(logo_mark(side)));
    return icon;
}

}  // namespace scalora
