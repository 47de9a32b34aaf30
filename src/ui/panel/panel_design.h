// The places of the resize panel that its design fixes, in twips inside the
// panel: the bottom row of buttons and progress labels, and where Cancel
// moves to. The summary above the row is laid out by a Qt layout.
#pragma once

#include <QColor>

namespace scalora::panel {

inline const QColor panel_colour(0xF0, 0xF0, 0xF0);
inline const QColor label_text_colour(0x40, 0x00, 0x40);

inline constexpr double button_width = 975;
inline constexpr double button_height = 375;
inline constexpr double bottom_row_top = 3360;
inline constexpr double image_left = 1920;
inline constexpr double folder_left = 3360;
inline constexpr double sample_left = 4800;
inline constexpr double cancel_left = 6240;
inline constexpr double ok_left = 8160;
inline constexpr double resize_label_left = 480;
inline constexpr double resize_label_width = 4575;
inline constexpr double count_label_left = 5160;
inline constexpr double count_label_width = 1935;
// After a run Cancel, now Close, stands at the right end of the bottom row,
// inside the border, with "Open folder" before it.
inline constexpr double closing_cancel_left = 7920;
inline constexpr double open_folder_width = 1380;
inline constexpr double open_folder_left = closing_cancel_left - 60 - open_folder_width;
// "Also make" stands right of Cancel, inside the border (at 9075) with a gap.
inline constexpr double also_make_left = cancel_left + button_width + 90;
inline constexpr double also_make_width = 9075 - 120 - also_make_left;

}  // namespace scalora::panel
