// The size editor's form: its controls, where they stand, and the state the
// form is designed with.
#include "ui/editor/size_editor.h"

#include "ui/editor/size_editor_text.h"
#include "ui/common/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace scalora {

using editor_text::q;
using editor_text::s;

namespace {

// Layout of the form, in twips.
constexpr double own_width = SizeEditor::form_width - form_frame_width;
constexpr double top_frame_height = 1320;
constexpr double bottom_frame_height = 4200 + SizeEditor::choices_row_height;
constexpr double box_height = 315;
constexpr double option_height = 285;
constexpr double button_width = 1100;
constexpr double button_height = 375;
constexpr double choices_top = 3660;
constexpr double buttons_top = 3700 + SizeEditor::choices_row_height;
constexpr double single_box_left = 4110;
constexpr double single_box_width = 780;

QLabel* make_label(QWidget* parent, const char* object_name, const char* caption, double left, double top,
                   double width) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromUtf8(object_name));
    set_twips_geometry(*label, left, top, width, box_height);
    return label;
}

QLineEdit* make_box(QWidget* parent, const char* object_name, double left, double top, double width,
                    bool right_aligned = false) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromUtf8(object_name));
    if (right_aligned) box->setAlignment(Qt::AlignRight);
    set_twips_geometry(*box, left, top, width, box_height);
    return box;
}

QRadioButton* make_option(QWidget* parent, const char* object_name, const char* caption, double left, double top,
                          double width) {
    auto* option = new QRadioButton(QString::fromUtf8(caption), parent);
    option->setObjectName(QString::fromUtf8(object_name));
    set_twips_geometry(*option, left, top, width, option_height);
    return option;
}

QPushButton* make_button(QWidget* parent, const char* object_name, const char* caption, double left, double top,
                         double width = button_width) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromUtf8(object_name));
    button->setAutoDefault(false);
    set_twips_geometry(*button, left, top, width, button_height);
    return button;
}

QFrame* make_plain_frame(QWidget* parent, const char* object_name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromUtf8(object_name));
    frame->setFrameShape(QFrame::NoFrame);
    return frame;
}

}  // namespace

void SizeEditor::build_form() {
    // The form keeps its designed size inside a scroll area; the dialog is
    // as large as the form, or as the screen allows.
    form_ = new QWidget;
    form_->setObjectName("frmForm");
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName("scrForm");
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidget(form_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroller);
    size_form(full_height);
    build_top_frame();
    build_format_row();
    build_size_group();
    build_name_group();
    build_choices_row();
    build_buttons();
    set_design_state();
    connect_handlers();
}

// Name, command-line option and description; hidden for the one-off size.
void SizeEditor::build_top_frame() {
    frmTop = make_plain_frame(form_, "frmTop");
    set_twips_geometry(*frmTop, 0, 0, own_width, top_frame_height);
    lblName = make_label(frmTop, "lblName", "Size Name:", 240, 180, 1500);
    txtName = make_box(frmTop, "txtName", 1800, 150, 2880);
    lblOption = make_label(frmTop, "lblOption", "Command Line Option:", 4920, 180, 2280);
    txtOption = make_box(frmTop, "txtOption", 7260, 150, 1500);
    lblDescription = make_label(frmTop, "lblDescription", "Description:", 240, 720, 1500);
    txtDescription = make_box(frmTop, "txtDescription", 1800, 690, 6960);
}

// The rest of the form, beginning with the output format and the step-down.
void SizeEditor::build_format_row() {
    frmBottom = make_plain_frame(form_, "frmBottom");
    set_twips_geometry(*frmBottom, 0, SizeEditor::bottom_frame_top, own_width, bottom_frame_height);
    lblFormat = make_label(frmBottom, "lblFormat", " Image Format:", 120, 60, 1560);
    cmbFormat = new QComboBox(frmBottom);
    cmbFormat->setObjectName("cmbFormat");
    // A fixed list: a typed word that is no format would be written as JPEG.
    for (const std::string& word : format_words()) cmbFormat->addItem(q(word));
    cmbFormat->setCurrentText("jpg");
    set_twips_geometry(*cmbFormat, 1740, 30, 1800, box_height + 30);
    chkMulti = new QCheckBox("Multi-step Sizing:", frmBottom);
    chkMulti->setObjectName("chkMulti");
    chkMulti->setLayoutDirection(Qt::RightToLeft);  // the box stands right of its caption
    set_twips_geometry(*chkMulti, 6420, 60, 2340, option_height);
}

// The five ways of giving the size, each with its boxes.
void SizeEditor::build_size_group() {
    frmSize = new QGroupBox("Image size", frmBottom);
    frmSize->setObjectName("frmSize");
    set_twips_geometry(*frmSize, 120, 480, 5010, 3060);
    optFixed = make_option(frmSize, "optFixed", "Use fixed size:", 150, 300, 3000);
    lblWidth = make_label(frmSize, "lblWidth", "Width:", 420, 630, 1320);
    lblWidth->setAlignment(Qt::AlignCenter);
    lblHeight = make_label(frmSize, "lblHeight", "Height:", 2040, 630, 1320);
    lblHeight->setAlignment(Qt::AlignCenter);
    txtWidth = make_box(frmSize, "txtWidth", 420, 930, 1320, true);
    txtHeight = make_box(frmSize, "txtHeight", 2040, 930, 1320, true);
    optWidth = make_option(frmSize, "optWidth", "Maintain relation using  fixed width", 150, 1380, 3900);
    txtFixedWidth = make_box(frmSize, "txtFixedWidth", single_box_left, 1365, single_box_width, true);
    optHeight = make_option(frmSize, "optHeight", "Maintain relation using  fixed height", 150, 1800, 3900);
    txtFixedHeight = make_box(frmSize, "txtFixedHeight", single_box_left, 1785, single_box_width, true);
    optMax = make_option(frmSize, "optMax", "Maximuim size", 150, 2220, 3900);
    txtMax = make_box(frmSize, "txtMax", single_box_left, 2205, single_box_width, true);
    optPercent = make_option(frmSize, "optPercent", "Percentage", 150, 2640, 3900);
    txtPercent = make_box(frmSize, "txtPercent", single_box_left, 2625, single_box_width, true);
}

// Where the outputs go and how they are named.
void SizeEditor::build_name_group() {
    frmName = new QGroupBox("Image name and location", frmBottom);
    frmName->setObjectName("frmName");
    set_twips_geometry(*frmName, 5250, 480, 3600, 3060);
    optSameFolder = make_option(frmName, "optSameFolder", "Use  same folder", 150, 300, 3300);
    optSubFolder = make_option(frmName, "optSubFolder", "Use  sub-folder named:", 150, 660, 3300);
    txtSubFolder = make_box(frmName, "txtSubFolder", 420, 960, 3030);
    optSpecific = make_option(frmName, "optSpecific", "Use specific folder...", 150, 1380, 2330);
    cmdBrowse = make_button(frmName, "cmdBrowse", "Browse", 2520, 1350, 930);
    txtSpecific = make_box(frmName, "txtSpecific", 150, 1770, 3300);
    lblPrefix = make_label(frmName, "lblPrefix", "Prefix:", 150, 2250, 700);
    txtPrefix = make_box(frmName, "txtPrefix", 900, 2220, 2550);
    lblSuffix = make_label(frmName, "lblSuffix", "Suffix:", 150, 2640, 700);
    txtSuffix = make_box(frmName, "txtSuffix", 900, 2610, 2550);
}

// How the pictures are written: JPEG quality, enlarging, metadata. Each
// control starts at the choice that keeps the program's usual behaviour.
void SizeEditor::build_choices_row() {
    lblQuality = make_label(frmBottom, "lblQuality", " JPEG Quality:", 120, choices_top + 30, 1560);
    txtQuality = make_box(frmBottom, "txtQuality", 1740, choices_top, 600, true);
    txtQuality->setToolTip("1 to 100; empty for the default quality");
    chkEnlarge = new QCheckBox("Enlarge smaller pictures", frmBottom);
    chkEnlarge->setObjectName("chkEnlarge");
    set_twips_geometry(*chkEnlarge, 2640, choices_top + 15, 2880, option_height);
    lblMetadata = make_label(frmBottom, "lblMetadata", "Metadata:", 5520, choices_top + 30, 960);
    lblMetadata->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmbMetadata = new QComboBox(frmBottom);
    cmbMetadata->setObjectName("cmbMetadata");
    for (const MetadataMode mode : metadata_modes) {
        const std::string_view word = metadata_word(mode);
        cmbMetadata->addItem(QString::fromUtf8(word.data(), static_cast<int>(word.size())), static_cast<int>(mode));
    }
    set_twips_geometry(*cmbMetadata, 6540, choices_top, 2220, box_height + 30);
}

void SizeEditor::build_buttons() {
    constexpr double buttons_left = (own_width - 4 * button_width - 3 * 360) / 2;
    cmdOK = make_button(frmBottom, "cmdOK", "&Ok", buttons_left, buttons_top);
    cmdSample = make_button(frmBottom, "cmdSample", "&Sample", buttons_left + (button_width + 360), buttons_top);
    cmdHelp = make_button(frmBottom, "cmdHelp", "&Help", buttons_left + 2 * (button_width + 360), buttons_top);
    cmdCancel = make_button(frmBottom, "cmdCancel", "&Cancel", buttons_left + 3 * (button_width + 360), buttons_top);
    cmdOK->setDefault(true);
}

void SizeEditor::size_form(double height) {
    const QSize designed(twips_to_pixels(form_width - form_frame_width), twips_to_pixels(height - form_frame_height));
    form_->setFixedSize(designed);
    QSize shown = designed;
    const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect area = screen->availableGeometry();
        shown = shown.boundedTo(QSize(area.width() - twips_to_pixels(form_frame_width),
                                      area.height() - twips_to_pixels(form_frame_height)));
    }
    setFixedSize(shown);
}

void SizeEditor::set_design_state() {
    // The design state: fixed size 500 x 300, same folder.
    txtWidth->setText("500");
    txtHeight->setText("300");
    txtFixedWidth->hide();
    txtFixedHeight->hide();
    txtMax->hide();
    txtPercent->hide();
    cmdBrowse->hide();
    txtSpecific->hide();
    optFixed->setChecked(true);
    optSameFolder->setChecked(true);
    chkEnlarge->setChecked(true);
    cmbMetadata->setCurrentIndex(0);
}

}  // namespace scalora
