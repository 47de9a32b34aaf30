// The small window that shows a resized sample at its own size.
#pragma once

#include "ui/common/message_boxes.h"

#include <QDialog>

#include <optional>
#include <string>

class QLabel;
class QPushButton;
class QScrollArea;

namespace scalora {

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

    explicit SampleWindow(QWidget* parent = nullptr);

    // Loads the picture and fits the window around it, never beyond the
    // screen: a larger picture scrolls. The error when it cannot be shown.
    std::optional<ImageError> load(const std::string& file_name);

private:
    // The room the window may take on its screen, inside the title bar and borders.
    QSize available_room() const;

    QScrollArea* picture_area;
    QLabel* imgSample;
    QLabel* imgCheck;
    QPushButton* cmdClose;
};

// Shows the picture file in a modal sample window; a picture that cannot be
// shown gets show_image_error with the file's full path.
void DisplaySample(QWidget* parent, const std::string& file_name);

}  // namespace scalora
