/*
 * Builds a black modal box of fixed size, with its widgets placed at positions given in twips. The
 * constructor creates the children and places what can be placed at once, then calls load(), which
 * needs them all to exist: it picks a font that fits, sets the description, moves the version
 * label to its final height and draws the side lines. Later, a left click released on the
 * description reaches eventFilter, which passes the web address to the main window.
 */
#include "ui/about_dialog.h"

#include "profiles/file_io.h"
#include "ui/fonts.h"
#include "ui/logo.h"
#include "ui/main_window.h"
#include "ui/product_info.h"
#include "ui/twips.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace scalora {

namespace {

// The rectangle around the description, in twips.
constexpr double box_left = 360;
// At 96 DPI a pixel is 15 twips, so the rectangle runs from pixel (24, 160) to pixel (344, 360).
constexpr double box_right = 5160;
constexpr double box_top = 2400;
constexpr double box_bottom = 5400;
constexpr double version_top = 1180;
constexpr double description_points = 12;
constexpr double least_description_points = 8;

// The label belongs to its parent. palette() gives read-only access, so a copy is changed and set
// back.
QLabel* white_label(QWidget* parent, const char* object_name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromUtf8(object_name));
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

QFrame* white_line(QWidget* parent, const char* object_name) {
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromUtf8(object_name));
    // A frame without a frame style paints nothing of its own; the filled white background is what
    // makes the line visible.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Qt::white);
    line->setPalette(palette);
    return line;
}

// A line from (x1, y1) to (x2, y2) in twips; horizontal or vertical, one pixel thick.
void place_line(QFrame& line, double x1, double y1, double x2, double y2) {
    const int left = twips_to_pixels(x1);
    const int top = twips_to_pixels(y1);
    // The + 1 counts both end pixels: at 96 DPI the top line runs from pixel 24 to 344 and is 321
    // wide. Where both ends share a coordinate the difference is 0, which gives the thickness of
    // 1.
    line.setGeometry(left, top, std::max(1, twips_to_pixels(x2) - left + 1),
                     std::max(1, twips_to_pixels(y2) - top + 1));
}

// The description is written at 12 points; a desktop whose sans-serif face
// runs wider than the form was made for gets a smaller size rather than a
// text cut off at the rectangle.
QFont fitted_font(const QString& text, const QRect& room) {
    QFont font = sans_font(description_points, true);
    // The text is wrapped to the width of the room and only its height is compared. The size falls
    // by half a point a turn, from 12 to 8 in eight turns at most, and 8 is returned without
    // asking whether the text fits.
    while (font.pointSizeF() > least_description_points &&
           QFontMetrics(font).boundingRect(room, Qt::TextWordWrap, text).height() > room.height()) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    return font;
}

}  // namespace

std::string AboutDialog::description_text() {
    const std::string e = line_end;
    // The addresses are part of this single text and stand where the runs of blanks put them, so a
    // click cannot tell them from the sentences above.
    return std::string("Scalora provides an easy way to resize your photographs.") +
           "    Resizing can be done using the GUI or in batch mode at the command line." + e + e +
           "Scalora also allows you to define standard sizes for your email and web usage.    " +
           "This gives you one-click, repeatable sizing." + e + e + e + std::string(13, ' ') +
           "Email:" + std::string(11, ' ') + product::support_email + e + e + std::string(13, ' ') +
           "Web site:" + std::string(5, ' ') + product::web_site_without_scheme();
}

AboutDialog::AboutDialog(MainWindow& window) : QDialog(&window), window_(window) {
    setObjectName("frmAbout");
    setWindowTitle("A b o u t   S c a l o r a");
    setModal(true);
    // CustomizeWindowHint drops the default title bar hints, so only the title and the close
    // button are asked for.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    set_form_size(*this, form_width, form_height);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);

    picIcon = new QLabel(this);
    picIcon->setObjectName("picIcon");
    set_twips_geometry(*picIcon, 960, 120, 3480, 960);
    // The banner is made for the label's size, so the geometry has to be set first.
    picIcon->setPixmap(logo_banner(picIcon->size(), Qt::black));

    lblVersion = white_label(this, "lblVersion");
    lblVersion->setAlignment(Qt::AlignCenter);
    // The top of 0 is provisional, since load() moves the label to version_top; width and height
    // stay. Being as wide as the rectangle, the label centres its text over it.
    set_twips_geometry(*lblVersion, box_left, 0, box_right - box_left, 300);
    std::string version = std::string("Version ") + product::version;
    if (*product::build_date != '\0') version += "   built " + std::string(product::build_date);
    lblVersion->setText(QString::fromStdString(version));

    lblDescription = white_label(this, "lblDescription");
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDescription->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the dialog watches the label's events itself.
    lblDescription->installEventFilter(this);
    // Inset by 120 twips on each side, hence 240 off the width and the height. load() measures the
    // text against this area, so it must be set before that call.
    set_twips_geometry(*lblDescription, box_left + 120, box_top + 120, box_right - box_left - 240,
                       box_bottom - box_top - 240);

    linTop = white_line(this, "linTop");
    linBottom = white_line(this, "linBottom");
    linLeft = white_line(this, "linLeft");
    linRight = white_line(this, "linRight");
    place_line(*linTop, box_left, box_top, box_right, box_top);
    place_line(*linBottom, box_left, box_bottom, box_right, box_bottom);

    Label1 = white_label(this, "Label1");
    set_twips_geometry(*Label1, box_left, 5610, 3300, 300);
    Label1->setText(QString::fromStdString(product::version_line()));

    cmdOK = new QPushButton("Ok", this);
    cmdOK->setObjectName("cmdOK");
    set_twips_geometry(*cmdOK, 4020, 5550, 1140, 375);
    cmdOK->setDefault(true);  // Enter presses it; Escape closes the box as well
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    load();
}

void AboutDialog::load() {
    const QString text = QString::fromStdString(description_text());
    // The font is chosen for exactly the text set below; a longer text may come out smaller.
    lblDescription->setFont(fitted_font(text, lblDescription->rect()));
    lblDescription->setText(text);
    move_twips(*lblVersion, box_left, version_top);
    // The side lines join the ends of the top and bottom lines.
    place_line(*linLeft, box_left, box_top, box_left, box_bottom);
    place_line(*linRight, box_right, box_top, box_right, box_bottom);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    // The event type is tested before the cast, because only a mouse event may be read as a
    // QMouseEvent.
    if (watched == lblDescription && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        window_.GotoWebsite(this, product::web_site);
        // True ends the handling here, so the label does not see the release; other events go on
        // to QDialog.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace scalora
