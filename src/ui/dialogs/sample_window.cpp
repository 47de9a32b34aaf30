#include "ui/dialogs/sample_window.h"

#include "ui/common/twips.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

#include <algorithm>
#include <filesystem>

namespace scalora {

namespace {

// Reads the picture as it is, with no scaling and no turning by its EXIF
// orientation: the window shows the file the resize wrote.
std::optional<ImageError> read_picture(const QString& file, QImage& picture) {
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
    picture = image;
    return std::nullopt;
}

// The squares of the board, in pixels, and their two greys.
constexpr int square_side = 8;
constexpr QRgb light_square = qRgb(255, 255, 255);
constexpr QRgb dark_square = qRgb(204, 204, 204);

}  // namespace

QString sample_facts_text(const SampleFacts& facts) {
    // Whole kilobytes, and at least one: "0 KB" would read as no file at all.
    const auto kilobytes = std::max<std::uintmax_t>(1, (facts.bytes + 512) / 1024);
    return QString("%1×%2, %3 KB").arg(facts.width).arg(facts.height).arg(kilobytes);
}

QImage over_checkerboard(const QImage& picture) {
    if (!picture.hasAlphaChannel()) return picture;
    QImage board(picture.size(), QImage::Format_RGB32);
    QPainter painter(&board);
    for (int y = 0; y < board.height(); y += square_side) {
        for (int x = 0; x < board.width(); x += square_side) {
            const bool dark = ((x / square_side) + (y / square_side)) % 2 == 1;
            painter.fillRect(x, y, square_side, square_side, QColor::fromRgb(dark ? dark_square : light_square));
        }
    }
    painter.drawImage(0, 0, picture);
    painter.end();
    return board;
}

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
    lblSampleFacts = new QLabel(this);
    lblSampleFacts->setObjectName("lblSampleFacts");
    lblSampleFacts->setAlignment(Qt::AlignCenter);
    lblProportions = new QLabel("This size changes the picture's proportions", this);
    lblProportions->setObjectName("lblProportions");
    lblProportions->setAlignment(Qt::AlignCenter);
    lblProportions->hide();
    cmdFitCrop = new QPushButton("Crop to fill instead", this);
    cmdFitCrop->setObjectName("cmdFitCrop");
    cmdFitCrop->setAutoDefault(false);
    cmdFitCrop->hide();
    connect(cmdFitCrop, &QPushButton::clicked, this, [this] {
        if (crop_instead_) crop_instead_();
        accept();
    });
    cmdClose = new QPushButton("Close", this);
    cmdClose->setObjectName("cmdClose");
    cmdClose->resize(twips_to_pixels(close_width), twips_to_pixels(close_height));
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

std::optional<ImageError> SampleWindow::load(const std::string& file_name) {
    QImage picture;
    if (const auto error = read_picture(QString::fromStdString(file_name), picture)) return error;
    std::error_code unknown;
    const std::uintmax_t bytes = std::filesystem::file_size(file_name, unknown);
    show_picture(picture, {picture.width(), picture.height(), unknown ? 0 : bytes, false});
    return std::nullopt;
}

void SampleWindow::show_picture(const QImage& image, const SampleFacts& facts, std::function<void()> crop_instead) {
    crop_instead_ = std::move(crop_instead);
    QPixmap picture = QPixmap::fromImage(over_checkerboard(image));
    lblSampleFacts->setText(sample_facts_text(facts));
    lblProportions->setVisible(facts.changes_proportions);
    cmdFitCrop->setVisible(facts.changes_proportions && crop_instead_);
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
    // Under the picture: its facts, and the warning when there is one.
    const double rows_height = facts_height + (facts.changes_proportions ? warning_height : 0);
    const float form_height = picture_height + 1200 + static_cast<float>(rows_height);
    const float button_width = static_cast<float>(pixels_to_twips(cmdClose->width()));
    if (button_width + 400 > form_width) form_width = button_width + 800;
    // The warning and its offer want a line of their own.
    if (facts.changes_proportions) {
        const int offer = cmdFitCrop->isVisibleTo(this) ? cmdFitCrop->sizeHint().width() + 12 : 0;
        const int wanted_line = lblProportions->sizeHint().width() + offer + 12;
        form_width = std::max(form_width, static_cast<float>(pixels_to_twips(wanted_line) + 270));
    }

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

    const int rows = twips_to_pixels(rows_height);
    QWidget* sheet = picture_area->widget();
    sheet->resize(std::max(wanted.width(), imgSample->geometry().right() + 1),
                  std::max(twips_to_pixels(close_top) - rows, imgSample->geometry().bottom() + 1));
    // The area reaches down to the facts above Close, so a picture that fits
    // the screen fits the area and gets no scroll bar; a bounded window keeps
    // a gap above them.
    const bool bounded = own != wanted;
    const int area_bottom = (bounded ? close_y - twips_to_pixels(60) : close_y) - rows;
    picture_area->setGeometry(0, 0, own.width(), area_bottom);
    lblSampleFacts->setGeometry(0, area_bottom, own.width(), twips_to_pixels(facts_height));
    if (facts.changes_proportions) {
        const int top = area_bottom + twips_to_pixels(facts_height);
        const int line = twips_to_pixels(warning_height) - twips_to_pixels(60);
        const QSize offer = cmdFitCrop->isVisibleTo(this) ? cmdFitCrop->sizeHint() : QSize(0, 0);
        const int words = lblProportions->sizeHint().width();
        const int left = std::max(0, (own.width() - words - offer.width() - 12) / 2);
        lblProportions->setGeometry(left, top, words, line);
        cmdFitCrop->setGeometry(left + words + 12, top + (line - offer.height()) / 2, offer.width(), offer.height());
    }
    setFixedSize(own);
}

QSize SampleWindow::available_room() const {
    const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    const QRect area = screen->availableGeometry();
    return {area.width() - twips_to_pixels(frame_width), area.height() - twips_to_pixels(frame_height)};
}

void DisplaySample(QWidget* parent, const QImage& picture, const SampleFacts& facts,
                   std::function<void()> crop_instead) {
    SampleWindow window(parent);
    window.show_picture(picture, facts, std::move(crop_instead));
    window.exec();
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
