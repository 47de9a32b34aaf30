/*
 * Builds the welcome frame: a logo painted in code, a version line and a description below it. The
 * constructor leaves the description empty; set_welcome_text fills it later, finding the label by
 * its object name. Positions are in twips, while the logo is painted in the pixels of the label
 * that holds it.
 */
#include "ui/welcome_frame.h"

#include "profiles/file_io.h"
#include "ui/fonts.h"
#include "ui/product_info.h"
#include "ui/twips.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <string>

namespace scalora {

namespace {

const QColor frame_colour(0x40, 0x40, 0x40);
const QColor welcome_colour(0xFF, 0xC0, 0x80);

// The logo: a large picture and its smaller copy, with the program's name.
QPixmap draw_logo(int width, int height) {
    QPixmap logo(width, height);
    // A new pixmap has undefined content; the frame's own colour lets the logo blend into it.
    logo.fill(frame_colour);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);

    const auto draw_picture = [&](QRectF box) {
        painter.setPen(QPen(welcome_colour, 2));
        painter.setBrush(QColor(0x60, 0x60, 0x60));
        painter.drawRect(box);
        painter.setPen(Qt::NoPen);
        painter.setBrush(welcome_colour);
        // The disc and the heights of the hills scale with the box's height, so both copies keep
        // their look.
        const double s = box.height();
        painter.drawEllipse(QPointF(box.right() - s * 0.28, box.top() + s * 0.28), s * 0.1, s * 0.1);
        // The base stays two pixels inside the box, clear of its outline.
        const QPointF hills[] = {{box.left() + 2, box.bottom() - 2},
                                 {box.left() + box.width() * 0.38, box.top() + s * 0.4},
                                 {box.left() + box.width() * 0.62, box.bottom() - s * 0.3},
                                 {box.left() + box.width() * 0.75, box.top() + s * 0.55},
                                 {box.right() - 2, box.bottom() - 2}};
        painter.drawPolygon(hills, 5);
    };
    const double h = height;
    draw_picture(QRectF(4, 4, h * 1.1, h - 8));
    // At a height of 80 the large picture spans 4 to 92 across, the small one 100 to 144, and the
    // name starts at 160.
    draw_picture(QRectF(h * 1.25, h * 0.45, h * 0.55, h * 0.5 - 4));

    painter.setPen(Qt::white);
    painter.setFont(sans_font(24, true));
    painter.drawText(QRectF(h * 2.0, 0, width - h * 2.0, h), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromUtf8(product::name));
    return logo;
}

QLabel* make_text(QWidget* parent, const char* object_name, const QColor& colour, double points) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromUtf8(object_name));
    // Plain text keeps Qt from reading any of the text as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(sans_font(points));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

}  // namespace

WelcomeFrame::WelcomeFrame(QWidget* parent) : QFrame(parent) {
    setObjectName("frmWelcome");
    setFrameShape(QFrame::NoFrame);
    // Without this a child widget does not paint the palette's window colour.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, frame_colour);
    setPalette(palette);
    resize(twips_to_pixels(width_twips), twips_to_pixels(height_twips));

    auto* picture = new QLabel(this);
    picture->setObjectName("Picture1");
    // Centred over the texts: 1140 + 4815 / 2 and 240 + 6615 / 2 both give 3547.5.
    set_twips_geometry(*picture, 1140, 240, 4815, 1200);
    // Drawn only after the label has its geometry, since the logo takes its pixel size from it.
    picture->setPixmap(draw_logo(picture->width(), picture->height()));

    QLabel* version = make_text(this, "txtVersion", Qt::white, 8.25);
    version->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    set_twips_geometry(*version, 240, 1560, 6615, 300);
    version->setText(QString::fromStdString(std::string(product::name) + " version " + product::version +
                                            "   " + product::year));

    QLabel* description = make_text(this, "txtDescription", welcome_colour, 12);
    description->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    set_twips_geometry(*description, 240, 2160, 6615, 1815);
}

void WelcomeFrame::set_welcome_text() {
    // This name must stay the same as the one given in the constructor, as the label is not kept
    // in a member.
    auto* description = findChild<QLabel*>("txtDescription");
    description->setText(QString::fromStdString(std::string("Welcome to Scalora!") + line_end + line_end +
                                                "Use the  'Help -> Getting Started' command for a quick tour."));
}

}  // namespace scalora
