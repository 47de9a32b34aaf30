/*
 * Builds a black modal box in which layouts place the logo, the version, a bordered box of texts
 * and a bottom row. The constructor calls build_box() before it fills the main layout, which takes
 * frmBox, and sizes the dialog last, from what the layout then needs. After that eventFilter does
 * the work: a resize of frmBox places its border again through place_lines(), and a left click on
 * the description or an address goes to the main window's GotoWebsite.
 */
#include "ui/dialogs/about_dialog.h"

#include "profiles/file_io.h"
#include "ui/common/fonts.h"
#include "ui/logo.h"
#include "ui/window/main_window.h"
#include "ui/product_info.h"
#include "ui/common/twips.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace scalora {

namespace {

constexpr double description_points = 12;
constexpr double side_margin = 360;  // twips between the form's edge and the rectangle
constexpr double version_top = 1180;

QLabel* white_label(QWidget* parent, const char* object_name, const QString& text = {}) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromUtf8(object_name));
    // Plain text keeps a '<' in a text from being read as markup.
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

// A text of the rectangle: white, bold, at the designed size.
QLabel* box_label(QWidget* parent, const char* object_name, const QString& text) {
    QLabel* label = white_label(parent, object_name, text);
    // The layouts measure the label with this font, so a wider face makes the dialog ask for more
    // room.
    label->setFont(sans_font(description_points, true));
    return label;
}

QFrame* white_line(QWidget* parent, const char* object_name) {
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromUtf8(object_name));
    // The filled background is the line; a frame without a frame style paints nothing itself.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Qt::white);
    line->setPalette(palette);
    return line;
}

}  // namespace

std::string AboutDialog::description_text() {
    const std::string e = line_end;
    return std::string("Scalora provides an easy way to resize your photographs.") +
           "    Resizing can be done using the GUI or in batch mode at the command line." + e + e +
           "Scalora also allows you to define standard sizes for your email and web usage.    " +
           "This gives you one-click, repeatable sizing.";
}

AboutDialog::AboutDialog(MainWindow& window) : QDialog(&window), window_(window) {
    setObjectName("frmAbout");
    setWindowTitle("A b o u t   S c a l o r a");
    setModal(true);
    // CustomizeWindowHint drops the default title bar hints, leaving the title and the close
    // button that are named here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);

    picIcon = new QLabel(this);
    picIcon->setObjectName("picIcon");
    // 232 by 64 pixels at 96 DPI. The size is fixed before the banner is made, because the banner
    // takes it from the label.
    picIcon->setFixedSize(twips_to_pixels(3480), twips_to_pixels(960));
    picIcon->setPixmap(logo_banner(picIcon->size(), Qt::black, picIcon->devicePixelRatioF()));

    std::string version = std::string("Version ") + product::version;
    // With an empty build date the text ends after the version number.
    if (*product::build_date != '\0') version += "   built " + std::string(product::build_date);
    lblVersion = white_label(this, "lblVersion", QString::fromStdString(version));
    lblVersion->setAlignment(Qt::AlignCenter);

    build_box();

    Label1 = white_label(this, "Label1", QString::fromStdString(product::version_line()));
    cmdOK = new QPushButton("&Ok", this);
    cmdOK->setObjectName("cmdOK");
    // Only a minimum, so a larger desktop font can widen the button; the '&' in its text makes
    // Alt+O press it.
    cmdOK->setMinimumSize(twips_to_pixels(1140), twips_to_pixels(375));
    cmdOK->setDefault(true);  // Enter presses it; Escape closes the box as well
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* bottom = new QHBoxLayout;
    // The stretch of 1 gives Label1 the spare width, which keeps the button at the right edge.
    bottom->addWidget(Label1, 1);
    bottom->addWidget(cmdOK);

    auto* layout = new QVBoxLayout(this);
    const int side = twips_to_pixels(side_margin);
    // The top margin of 120 is counted again in the gap before the version line: 120 + 960 for the
    // logo + 100 = 1180, which is version_top. Change the margin or the logo's height here and
    // that gap must follow.
    layout->setContentsMargins(side, twips_to_pixels(120), side, twips_to_pixels(180));
    // No spacing of the layout's own, so the gaps are exactly those added below.
    layout->setSpacing(0);
    layout->addWidget(picIcon, 0, Qt::AlignHCenter);
    // The version line stands where the form was designed to have it.
    layout->addSpacing(twips_to_pixels(version_top - 120 - 960));
    layout->addWidget(lblVersion);
    layout->addSpacing(twips_to_pixels(240));
    // The only stretch in this column, so extra height goes to the rectangle.
    layout->addWidget(frmBox, 1);
    layout->addSpacing(twips_to_pixels(180));
    layout->addLayout(bottom);
    // Never below the designed size; larger when the texts need it.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    // The title bar and borders that the desktop draws are taken off the designed size, as
    // set_form_size does, but the dialog is left free to grow.
    setMinimumSize(twips_to_pixels(form_width - form_frame_width), twips_to_pixels(form_height - form_frame_height));
    // The designed width unless a line that cannot wrap needs more; then as
    // high as the wrapped description needs at that width.
    const int width = std::max(minimumWidth(), layout->minimumSize().width());
    // The width is settled first, because the height of a wrapped text depends on it.
    resize(width, std::max(minimumHeight(), layout->totalHeightForWidth(width)));
}

// The lines are in no layout, so nothing else places them. The constructor need not call this:
// frmBox gets a Resize event when the layout first gives it its size.
void AboutDialog::place_lines() {
    // The four lines close the rectangle along the box's edges.
    const int width = frmBox->width();
    // The last row is height - 1: in a box 200 pixels high the bottom line lies at 199. One pixel
    // further and the parent would clip it away.
    const int height = frmBox->height();
    linTop->setGeometry(0, 0, width, 1);
    linBottom->setGeometry(0, height - 1, width, 1);
    linLeft->setGeometry(0, 0, 1, height);
    linRight->setGeometry(width - 1, 0, 1, height);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    // No return here, so frmBox still gets its own Resize event through the last line.
    if (watched == frmBox && event->type() == QEvent::Resize) place_lines();
    // The type is tested before the cast, because only a mouse event may be read as a QMouseEvent.
    const bool click =
        event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    // The description and the web address open the same page. The captions have no event filter,
    // so a click on them does nothing here.
    if (click && (watched == lblDescription || watched == lblWeb)) {
        window_.GotoWebsite(this, product::web_site);
        return true;
    }
    if (click && watched == lblEmail) {
        // The mailto: scheme marks the address as one for a mail program.
        window_.GotoWebsite(this, std::string("mailto:") + product::support_email);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AboutDialog::build_box() {
    // The rectangle: the description, and below it the addresses, their
    // captions in one column and the addresses lined up in the next.
    frmBox = new QWidget(this);
    frmBox->setObjectName("frmBox");
    lblDescription = box_label(frmBox, "lblDescription", QString::fromStdString(description_text()));
    lblDescription->setWordWrap(true);
    lblDescription->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal; without the filter the hand cursor would promise a click
    // that nothing handles.
    lblDescription->installEventFilter(this);
    lblEmailCaption = box_label(frmBox, "lblEmailCaption", QString::fromStdString(email_caption()));
    lblEmail = box_label(frmBox, "lblEmail", QString::fromUtf8(product::support_email));
    lblWebCaption = box_label(frmBox, "lblWebCaption", QString::fromStdString(web_site_caption()));
    lblWeb = box_label(frmBox, "lblWeb", QString::fromStdString(product::web_site_without_scheme()));
    for (QLabel* address : {lblEmail, lblWeb}) {
        address->setCursor(Qt::PointingHandCursor);
        address->installEventFilter(this);
    }
    auto* addresses = new QGridLayout;
    addresses->setHorizontalSpacing(twips_to_pixels(180));
    addresses->addWidget(lblEmailCaption, 0, 0);
    addresses->addWidget(lblEmail, 0, 1);
    addresses->addWidget(lblWebCaption, 1, 0);
    addresses->addWidget(lblWeb, 1, 1);
    // The address column takes the spare width, so the captions' column stays as narrow as its
    // longer caption.
    addresses->setColumnStretch(1, 1);
    auto* box_layout = new QVBoxLayout(frmBox);
    const int inside = twips_to_pixels(120);
    box_layout->setContentsMargins(inside, inside, inside, inside);
    box_layout->setSpacing(twips_to_pixels(300));
    box_layout->addWidget(lblDescription);
    // The grid was made without a parent; adding it here gives it an owner and places its labels.
    box_layout->addLayout(addresses);
    // Takes up the height that is left, so the texts stay together at the top of a taller box.
    box_layout->addStretch(1);

    linTop = white_line(frmBox, "linTop");
    linBottom = white_line(frmBox, "linBottom");
    linLeft = white_line(frmBox, "linLeft");
    linRight = white_line(frmBox, "linRight");
    // Installed once the four lines exist, because a Resize event leads straight to place_lines(),
    // which uses them all.
    frmBox->installEventFilter(this);
}

}  // namespace scalora
