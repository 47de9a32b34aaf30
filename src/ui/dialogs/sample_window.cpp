#include "ui/dialogs/sample_window.h"

#include "ui/common/twips.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

#include <algorithm>

namespace scalora {

namespace {

// Reads the picture as it is, with no scaling and no turning by its EXIF
// orientation: the window shows the file the resize wrote.
std::optional<ImageError> read_picture(const QString& file, QPixmap& picture) {
    if (!QFileInfo(file).isFile()) return ImageError::missing_file;
    QImageReader reader(file);
    reader.setAutoTransform(false);
    const QImage image = reader.read();
    if (image.isNull()) {
        switch (reader.error()) {
            case QImageReader::UnsupportedFormatError:
            case QImageReader::InvalidDataError: return ImageError::not_a_picture;
            case QImageReader::FileNotFoundError: return ImageError::missing_file;
            default: return ImageError::other;
        }
    }
    picture = QPixmap::fromImage(image);
    if (picture.isNull()) return ImageError::other;
    return std::nullopt;
}

}  // namespace

SampleWindow::SampleWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("frmSample");
    setWindowTitle("Sample image");
    setModal(true);

    // The picture lies on a sheet in a scroll area above Close: a picture
    // larger than the screen is scrolled, and Close stays in reach.
    picture_area = new QScrollArea(this);
    picture_area->setObjectName("picture_area");
    picture_area->setFrameShape(QFrame::NoFrame);
    picture_area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* sheet = new QWidget;
    sheet->setObjectName("picture_sheet");
    picture_area->setWidget(sheet);

    imgSample = new QLabel(sheet);
    imgSample->setObjectName("imgSample");
    imgSample->setFrameShape(QFrame::Box);
    imgSample->setLineWidth(1);
    imgCheck = new QLabel(this);
    imgCheck->setObjectName("imgCheck");
    cmdClose = new QPushButton("Close", this);
    cmdClose->setObjectName("cmdClose");
    cmdClose->resize(twips_to_pixels(close_width), twips_to_pixels(close_height));
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

std::optional<ImageError> SampleWindow::load(const std::string& file_name) {
    QPixmap picture;
    if (const auto error = read_picture(QString::fromStdString(file_name), picture)) return error;

    // One pixel of the picture to one pixel of the screen, also on a scaled
    // screen: the picture then measures its pixels over the scale.
    picture.setDevicePixelRatio(devicePixelRatioF());
    const QSize shown = picture.deviceIndependentSize().toSize();
    // imgCheck takes the picture's own size and is only measured.
    imgCheck->setPixmap(picture);
    imgCheck->resize(shown);
    imgCheck->hide();
    const float picture_width = static_cast<float>(pixels_to_twips(imgCheck->width()));
    const float picture_height = static_cast<float>(pixels_to_twips(imgCheck->height()));

    float form_width = picture_width + 270;
    const float form_height = picture_height + 1200;
    const float button_width = static_cast<float>(pixels_to_twips(cmdClose->width()));
    if (button_width + 400 > form_width) form_width = button_width + 800;

    // The picture keeps its own pixels; the single-line border lies around them.
    float picture_left = 40;
    if (form_width - 800 > picture_width) picture_left = (form_width - picture_width) / 2;
    const int border = imgSample->frameWidth();
    imgSample->setPixmap(picture);
    imgSample->setGeometry(twips_to_pixels(picture_left), twips_to_pixels(40), shown.width() + 2 * border,
                           shown.height() + 2 * border);

    // The window the layout rules ask for, held to the screen's free area
    // (less the title bar and borders around it).
    const double close_top = form_height - 1000;
    const QSize wanted(twips_to_pixels(form_width - frame_width), twips_to_pixels(form_height - frame_height));
    const QSize room = available_room();
    const QSize own(std::min(wanted.width(), room.width()), std::min(wanted.height(), room.height()));
    // Close stands where the rules put it; a bounded window keeps it centred
    // and as far from the bottom edge.
    const int close_x = twips_to_pixels((form_width - button_width) / 2) - (wanted.width() - own.width()) / 2;
    const int close_y = own.height() - (wanted.height() - twips_to_pixels(close_top));
    cmdClose->move(close_x, close_y);

    QWidget* sheet = picture_area->widget();
    sheet->resize(std::max(wanted.width(), imgSample->geometry().right() + 1),
                  std::max(twips_to_pixels(close_top), imgSample->geometry().bottom() + 1));
    // The area reaches down to Close, so a picture that fits the screen fits
    // the area and gets no scroll bar; a bounded window keeps a gap above Close.
    const bool bounded = own != wanted;
    picture_area->setGeometry(0, 0, own.width(), bounded ? close_y - twips_to_pixels(60) : close_y);
    setFixedSize(own);
    return std::nullopt;
}

QSize SampleWindow::available_room() const {
    const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    const QRect area = screen->availableGeometry();
    return {area.width() - twips_to_pixels(frame_width), area.height() - twips_to_pixels(frame_height)};
}

void DisplaySample(QWidget* parent, const std::string& file_name) {
    SampleWindow window(parent);
    if (const auto error = window.load(file_name)) {
        show_image_error(parent, *error, file_name);
        return;
    }
    window.exec();
}

}  // namespace scalora
