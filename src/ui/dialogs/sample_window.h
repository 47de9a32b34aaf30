// The small window that shows a resized sample at its own size, with the
// sides and bytes of the file the size writes, and a word when a fixed size
// squashes the picture.
#pragma once

#include "ui/common/message_boxes.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QImage;
class QLabel;
class QPushButton;
class QScrollArea;

namespace scalora {

// What the window tells about the output under the picture.
struct SampleFacts {
    int width = 0;
    int height = 0;
    std::uintmax_t bytes = 0;          // of the file as the size writes it
    bool changes_proportions = false;  // a fixed size stretches the picture
};

// "450×281, 38 KB".
QString sample_facts_text(const SampleFacts& facts);

// The picture drawn over a checkerboard, so that what is transparent in it
// shows as such; a picture without alpha comes back as it is.
QImage over_checkerboard(const QImage& picture);

class SampleWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr double close_width = 1095;
    static constexpr double close_height = 375;
    // The layout rules give the window's outer size, as the form was designed
    // on a desktop whose title bar and borders take this much; the window's
    // own area is that much smaller, so Close does not float above a wide
    // empty band.
    static constexpr double frame_width = 120;
    static constexpr double frame_height = 450;
    // The line of the sides and bytes under the picture, and the line of the
    // proportions' warning under that.
    static constexpr double facts_height = 300;
    static constexpr double warning_height = 450;

    explicit SampleWindow(QWidget* parent = nullptr);

    // Loads the picture and fits the window around it, never beyond the
    // screen: a larger picture scrolls. The error when it cannot be shown.
    std::optional<ImageError> load(const std::string& file_name);

    // Shows a picture already read with what is known of its file. With
    // `crop_instead`, a warning about the proportions offers to crop the
    // picture to fill the size instead, which closes the window.
    void show_picture(const QImage& picture, const SampleFacts& facts, std::function<void()> crop_instead = {});

private:
    // The room the window may take on its screen, inside the title bar and borders.
    QSize available_room() const;

    QScrollArea* picture_area;
    QLabel* imgSample;
    QLabel* imgCheck;
    QLabel* lblSampleFacts;
    QLabel* lblProportions;
    QPushButton* cmdFitCrop;
    QPushButton* cmdClose;
    std::function<void()> crop_instead_;
};

// Shows the picture file in a modal sample window; a picture that cannot be
// shown gets show_image_error with the file's full path.
void DisplaySample(QWidget* parent, const std::string& file_name);

// Shows a picture already read, with the facts of its file.
void DisplaySample(QWidget* parent, const QImage& picture, const SampleFacts& facts,
                   std::function<void()> crop_instead = {});

}  // namespace scalora
