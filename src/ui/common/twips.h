// Layout values are kept in twips (1/1440 inch), as the forms are designed;
// this is the one place that turns them into pixels and back.
#pragma once

#include <QRect>

class QWidget;

namespace scalora {

// Logical dots per inch of the primary screen; 96 when there is no screen.
double logical_dpi();

// pixels = twips x logical DPI / 1440, rounded to the nearest pixel.
int twips_to_pixels(double twips);

// The inverse, unrounded: 15 twips a pixel at 96 DPI.
double pixels_to_twips(int pixels);

// A rectangle given in twips, in pixels.
QRect twips_rect(double left, double top, double width, double height);

// Moves and sizes a widget by twips.
void set_twips_geometry(QWidget& widget, double left, double top, double width, double height);
void move_twips(QWidget& widget, double left, double top);

// A form's designed size counts the title bar and borders that the desktop
// draws around it; the form's own area is this much smaller.
inline constexpr double form_frame_width = 120;
inline constexpr double form_frame_height = 450;

// Gives a dialog of fixed size the own area of a form of that designed size.
void set_form_size(QWidget& form, double width, double height);

}  // namespace scalora
