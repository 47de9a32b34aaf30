// The resize panel's widgets: the summary, laid out from the top by a grid,
// and the bottom row and the border, where the design places them.
#include "ui/panel/resize_panel.h"

#include "ui/common/fonts.h"
#include "ui/common/twips.h"
#include "ui/common/ui_texts.h"
#include "ui/panel/also_make_button.h"
#include "ui/panel/fitted_text.h"
#include "ui/panel/panel_design.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace scalora {

using namespace panel;

namespace {

// Where the summary lies: inside the border, above the bottom row.
constexpr double summary_left = 480;
constexpr double summary_top = 300;
constexpr double summary_right = 480;
constexpr double summary_bottom_room = 4065 - (bottom_row_top - 60);
constexpr double line_gap = 30;
// The least height of each line, as designed; a taller font gets more.
constexpr double caption_height = 495;
constexpr double small_line_height = 300;
constexpr double target_height = 720;  // two lines
constexpr double caption_points = 13.5;

QLabel* make_label(QWidget* parent, const char* object_name, double point_size = caption_points) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromUtf8(object_name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(sans_font(point_size));
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, label_text_colour);
    palette.setColor(QPalette::Window, panel_colour);
    label->setPalette(palette);
    return label;
}

// A widget of the summary keeps its room when hidden, so the lines below
// it never move, and its text can be fitted to that room before it shows.
template <typename Widget>
Widget* keeping_room(Widget* widget, double least_height) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
    widget->setMinimumHeight(twips_to_pixels(least_height));
    return widget;
}

QPushButton* make_button(QWidget* parent, const char* object_name, const char* caption, double left) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromUtf8(object_name));
    set_twips_geometry(*button, left, bottom_row_top, button_width, button_height);
    return button;
}

// A drawn line of the panel's border, from (x1, y1) to (x2, y2) in twips.
void make_line(QWidget* parent, const char* object_name, double x1, double y1, double x2, double y2) {
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromUtf8(object_name));
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Qt::black);
    line->setPalette(palette);
    const int left = twips_to_pixels(x1);
    const int top = twips_to_pixels(y1);
    line->setGeometry(left, top, std::max(1, twips_to_pixels(x2) - left), std::max(1, twips_to_pixels(y2) - top));
}

QLabel* make_drop_hint(QWidget* parent) {
    auto* hint = new QLabel(QString::fromUtf8(texts::drop_hint), parent);
    hint->setObjectName("lblDrop");
    hint->setAlignment(Qt::AlignCenter);
    QFont hint_font = sans_font(10);
    hint_font.setItalic(true);
    hint->setFont(hint_font);
    hint->setStyleSheet("QLabel { color: #606060; border: 1px dashed #909090; }");
    // As wide as the buttons below it, or as its text needs.
    hint->setMinimumSize(twips_to_pixels(cancel_left + button_width - image_left), twips_to_pixels(600));
    return hint;
}

}  // namespace

void ResizePanel::build_summary() {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(twips_to_pixels(summary_left), twips_to_pixels(summary_top),
                             twips_to_pixels(summary_right), twips_to_pixels(summary_bottom_room));
    grid->setVerticalSpacing(twips_to_pixels(line_gap));
    lblNamed = keeping_room(make_label(this, "lblNamed"), caption_height);
    lblSized = keeping_room(make_label(this, "lblSized"), caption_height);
    lblLocation = keeping_room(make_label(this, "lblLocation"), caption_height);
    // A smaller line below the three, so the chosen target still fits beneath it.
    lblOptions = keeping_room(make_label(this, "lblOptions", 10.5), small_line_height);
    lblObjects = keeping_room(make_label(this, "lblObjects"), target_height);
    lblObjects->setWordWrap(true);
    lblObjects->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // How the last run ended, where the target was named.
    lblStatus = keeping_room(make_label(this, "lblStatus"), caption_height);
    // Where the chosen target will be named, a hint that files can be dropped.
    lblDrop = make_drop_hint(this);
    // Before Ok, what the run would do with its outputs, where the progress
    // bar comes once it runs.
    lblPlan = keeping_room(make_label(this, "lblPlan", 10.5), small_line_height);
    // How far a run has come: images done of the run's images.
    barProgress = keeping_room(new QProgressBar(this), small_line_height);
    barProgress->setObjectName("barProgress");
    barProgress->setFormat("%v of %m");
    barProgress->setAlignment(Qt::AlignCenter);

    int row = 0;
    for (QLabel* line : {lblNamed, lblSized, lblLocation, lblOptions}) grid->addWidget(line, row++, 0);
    grid->addWidget(lblObjects, row, 0);
    grid->addWidget(lblStatus, row, 0, Qt::AlignTop);
    grid->addWidget(lblDrop, row, 0, Qt::AlignCenter);
    grid->setRowStretch(row++, 1);
    grid->addWidget(lblPlan, row, 0);
    grid->addWidget(barProgress, row, 0);
    for (QWidget* hidden : std::initializer_list<QWidget*>{lblOptions, lblObjects, lblStatus, lblPlan, barProgress}) {
        hidden->hide();
    }
    // The texts are fitted to the room of their labels: it is known now.
    grid->activate();
}

void ResizePanel::show_top_line(const QString& named) {
    // The three lines of the summary share the room the design gives them:
    // a top line that needs more than one line (a size with others ticked
    // beside it) takes what the two below it need less than their room.
    const int designed = twips_to_pixels(caption_height);
    const int below = std::max(lblSized->fontMetrics().height(), lblLocation->fontMetrics().height());
    const int taken = std::max(designed, show_in_lines(*lblNamed, named, caption_points, 3 * designed - 2 * below));
    const int spare = taken - designed;
    lblNamed->setMinimumHeight(taken);
    lblSized->setMinimumHeight(designed - spare / 2);
    lblLocation->setMinimumHeight(designed - (spare - spare / 2));
    layout()->activate();
}

void ResizePanel::build_bottom_row() {
    lblResize = make_label(this, "lblResize");
    set_twips_geometry(*lblResize, resize_label_left, bottom_row_top, resize_label_width, button_height);
    lblCount = make_label(this, "lblCount");
    set_twips_geometry(*lblCount, count_label_left, bottom_row_top, count_label_width, button_height);
    cmdImage = make_button(this, "cmdImage", "&Images", image_left);
    cmdFolder = make_button(this, "cmdFolder", "&Folder", folder_left);
    cmdSample = make_button(this, "cmdSample", "&Sample", sample_left);
    cmdCancel = make_button(this, "cmdCancel", "&Cancel", cancel_left);
    cmdOk = make_button(this, "cmdOk", "&Ok", ok_left);
    cmdOk->hide();
    // Over Folder, which it belongs to, as wide as its caption needs.
    chkSubfolders = new QCheckBox(QStringLiteral("with su&bfolders"), this);
    chkSubfolders->setObjectName("chkSubfolders");
    chkSubfolders->resize(chkSubfolders->sizeHint());
    chkSubfolders->move(cmdFolder->x(), cmdFolder->y() - twips_to_pixels(30) - chkSubfolders->height());
    // Enter starts the run once a target is chosen (see press_default).
    cmdOk->setDefault(true);
    cmdOpenFolder = make_button(this, "cmdOpenFolder", "&Open folder", open_folder_left);
    cmdOpenFolder->resize(twips_to_pixels(open_folder_width), cmdOpenFolder->height());
    cmdOpenFolder->hide();
    cmdAlsoMake = new AlsoMakeButton(this);
    set_twips_geometry(*cmdAlsoMake, also_make_left, bottom_row_top, also_make_width, button_height);
    cmdAlsoMake->hide();
    // Tab goes along the row as it reads, the box over Folder just before it.
    QWidget* previous = cmdImage;
    for (QWidget* next : std::initializer_list<QWidget*>{chkSubfolders, cmdFolder, cmdSample, cmdCancel, cmdAlsoMake,
                                                         cmdOk, cmdOpenFolder}) {
        setTabOrder(previous, next);
        previous = next;
    }
}

void ResizePanel::build_border() {
    // Drawn inside the panel from its size.
    const double w = width_twips;
    const double bottom = height_twips + 90 - 170;
    make_line(this, "linTop", 88, 90, w - 90, 90);
    make_line(this, "linBottom", 88, bottom, w - 90, bottom);
    make_line(this, "linLeft", 88, 90, 88 + 2, bottom);
    make_line(this, "linRight", w - 90, 90, w - 90, bottom);
}

}  // namespace scalora
