/*
 * Converts between twips and pixels and applies the results to widgets. The screen's DPI is read
 * at each conversion and not kept.
 */
#include "ui/common/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace scalora {

namespace {
constexpr double twips_per_inch = 1440.0;
}

double logical_dpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInchX() : 96.0;
}

int twips_to_pixels(double twips) { return static_cast<int>(std::lround(twips * logical_dpi() / twips_per_inch)); }

double pixels_to_twips(int pixels) { return pixels * twips_per_inch / logical_dpi(); }

QRect twips_rect(double left, double top, double width, double height) {
    // Position and size are rounded separately: at 96 DPI a left of 8 and a width of 8 give 1 + 1
    // pixels, though 16 twips alone give 1.
    return QRect(twips_to_pixels(left), twips_to_pixels(top), twips_to_pixels(width), twips_to_pixels(height));
}

void set_twips_geometry(QWidget& widget, double left, double top, double width, double height) {
    widget.setGeometry(twips_rect(left, top, width, height));
}

void move_twips(QWidget& widget, double left, double top) { widget.move(twips_to_pixels(left), twips_to_pixels(top)); }

void set_form_size(QWidget& form, double width, double height) {
    // At 96 DPI a designed 5490 by 6585 becomes 358 by 409 pixels.
    form.setFixedSize(twips_to_pixels(width - form_frame_width), twips_to_pixels(height - form_frame_height));
}

}  // namespace scalora
