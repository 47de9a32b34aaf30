/*
 * Builds a fixed-size frame of logo, version line, description and Start button, each placed by
 * hand in twips. The constructor leaves the description empty; set_welcome_text finds that label
 * again by its object name and fills it. A click on the button is passed on as the started signal,
 * so the frame's owner decides what follows.
 */
#include "ui/window/welcome_frame.h"

#include "profiles/file_io.h"
#include "ui/common/fonts.h"
#include "ui/logo.h"
#include "ui/product_info.h"
#include "ui/common/twips.h"

#include <QLabel>
#include <QPushButton>

#include <string>

namespace scalora {

namespace {

const QColor frame_colour(0x40, 0x40, 0x40);
const QColor welcome_colour(0xFF, 0xC0, 0x80);

// The parent owns the label and deletes it. The colour goes into the label's own palette, so the
// frame's palette does not decide it.
QLabel* make_text(QWidget* parent, const char* object_name, const QColor& colour, double points) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromUtf8(object_name));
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
    // Without this a child widget shows its parent's background, and the Window colour set below
    // would not be painted.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, frame_colour);
    setPalette(palette);
    resize(twips_to_pixels(width_twips), twips_to_pixels(height_twips));

    auto* picture = new QLabel(this);
    picture->setObjectName("Picture1");
    set_twips_geometry(*picture, 1140, 240, 4815, 1200);
    // Comes after the geometry is set, because the banner is made to the label's size.
    picture->setPixmap(logo_banner(picture->size(), frame_colour, picture->devicePixelRatioF()));

    QLabel* version = make_text(this, "txtVersion", Qt::white, 8.25);
    version->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    set_twips_geometry(*version, 240, 1560, 6615, 300);
    version->setText(QString::fromStdString(product::version_line()));

    QLabel* description = make_text(this, "txtDescription", welcome_colour, 12);
    description->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    set_twips_geometry(*description, 240, 2160, 6615, 1215);

    auto* start = new QPushButton("&Start", this);
    start->setObjectName("cmdStart");
    // Centred: (7095 - 1215) / 2 = 2940 twips on either side.
    set_twips_geometry(*start, (width_twips - 1215) / 2, 3495, 1215, 405);
    connect(start, &QPushButton::clicked, this, &WelcomeFrame::started);
}

void WelcomeFrame::set_welcome_text() {
    // The name must match the one given in the constructor, as the result is used directly.
    auto* description = findChild<QLabel*>("txtDescription");
    description->setText(QString::fromStdString(std::string("Welcome to Scalora!") + line_end + line_end +
                                                "Use the  'Help -> Getting Started' command for a quick tour."));
}

}  // namespace scalora
