// The size editor's form: its controls, the layouts that place them, and
// the state the form is designed with. The layouts let the form grow with
// its fonts and its texts; on a small screen it scrolls.
#include "ui/editor/size_editor.h"

#include "ui/common/twips.h"
#include "ui/editor/fit_icons.h"
#include "ui/editor/size_editor_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace scalora {

using editor_text::q;
using editor_text::s;

namespace {

// The width of a box for a number of a few digits, in twips.
constexpr double number_box_width = 900;

// Returns the same pointer with its own type, so a control can be made, named and stored in one
// expression. The names are more than labels: EntryProblem::box refers to a control by its object
// name to give it the focus, so a renamed control needs the same change in the checks.
template <typename Control>
Control* named(Control* control, const char* object_name) {
    control->setObjectName(QString::fromUtf8(object_name));
    return control;
}

QLabel* make_label(QWidget* parent, const char* object_name, const char* caption) {
    return named(new QLabel(QString::fromUtf8(caption), parent), object_name);
}

// With `number` set, the box is right-aligned and limited to 900 twips (five eighths of an inch)
// plus the width of four digits in its own font, so it grows with the font. Nothing limits what
// can be typed; the entries stay plain text until they are checked.
QLineEdit* make_box(QWidget* parent, const char* object_name, bool number = false) {
    auto* box = named(new QLineEdit(parent), object_name);
    if (number) {
        box->setAlignment(Qt::AlignRight);
        box->setMaximumWidth(twips_to_pixels(number_box_width) + box->fontMetrics().horizontalAdvance("0000"));
    }
    return box;
}

// Radio buttons with the same parent exclude each other. The parent passed here therefore decides
// which options form one choice.
QRadioButton* make_option(QWidget* parent, const char* object_name, const char* caption) {
    return named(new QRadioButton(QString::fromUtf8(caption), parent), object_name);
}

QPushButton* make_button(QWidget* parent, const char* object_name, const char* caption) {
    auto* button = named(new QPushButton(QString::fromUtf8(caption), parent), object_name);
    // In a dialog a push button is auto-default unless told otherwise, and Enter would press
    // whichever one has the focus. Switching that off leaves Enter to the default button, Ok.
    button->setAutoDefault(false);
    return button;
}

// A box that keeps its room while hidden, so that choosing an option does
// not make the rest of the form jump.
void keep_room(QWidget* control) {
    // sizePolicy() returns a copy, so the change counts only once it is set back.
    QSizePolicy policy = control->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    control->setSizePolicy(policy);
}

// A list of choices, each with the word it is stored as ("" for the default).
QComboBox* make_choices(QWidget* parent, const char* object_name,
                        std::initializer_list<std::pair<const char*, const char*>> items) {
    // The caption is what the person sees; the word goes into the item data, where entries() reads
    // it. The first item added becomes the current one, so the default with its "" word belongs
    // first in the list.
    auto* list = named(new QComboBox(parent), object_name);
    for (const auto& [caption, word] : items) list->addItem(QString::fromUtf8(caption), QString::fromUtf8(word));
    return list;
}

}  // namespace

void SizeEditor::build_form() {
    // The form lies in a scroll area: the dialog is as large as the form
    // asks, or as the screen allows.
    form_ = new QWidget;
    // Has no parent yet; the scroll area takes ownership when setWidget() is called below.
    form_->setObjectName("frmForm");
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName("scrForm");
    scroller->setFrameShape(QFrame::NoFrame);
    // Lets the form stretch with the dialog. Without it the form would keep its own size inside a
    // larger window.
    scroller->setWidgetResizable(true);
    scroller->setWidget(form_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroller);

    auto* column = new QVBoxLayout(form_);
    // The build functions must run in this order as far as parents go: the top frame needs form_,
    // and all the later parts need frmBottom.
    column->addWidget(build_top_frame());
    frmBottom = named(new QFrame(form_), "frmBottom");
    frmBottom->setFrameShape(QFrame::NoFrame);
    auto* bottom = new QVBoxLayout(frmBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(build_format_row());
    auto* groups = new QHBoxLayout;
    // Equal stretch factors share the extra width evenly between the two groups, here and in the
    // row below.
    groups->addWidget(build_size_group(), 1);
    groups->addWidget(build_name_group(), 1);
    bottom->addLayout(groups);
    auto* written = new QHBoxLayout;
    written->addWidget(build_choices_group(), 1);
    written->addWidget(build_fit_group(), 1);
    bottom->addLayout(written);
    bottom->addWidget(build_buttons());
    column->addWidget(frmBottom);
    // Takes the spare height of a tall window, so the groups stay together at the top.
    column->addStretch(1);
    // The design state comes before the handlers, so its setChecked() calls run none of them.
    // Fitting comes last because it measures the complete form, with the boxes already filled and
    // hidden.
    set_design_state();
    connect_handlers();
    fit_to_screen();
}

// Name, command-line option and description; hidden for the one-off size.
QWidget* SizeEditor::build_top_frame() {
    frmTop = named(new QFrame(form_), "frmTop");
    frmTop->setFrameShape(QFrame::NoFrame);
    auto* grid = new QGridLayout(frmTop);
    grid->setContentsMargins(0, 0, 0, 0);
    lblName = make_label(frmTop, "lblName", "Size Name:");
    txtName = make_box(frmTop, "txtName");
    lblOption = make_label(frmTop, "lblOption", "Command Line Option:");
    txtOption = make_box(frmTop, "txtOption");
    lblDescription = make_label(frmTop, "lblDescription", "Description:");
    txtDescription = make_box(frmTop, "txtDescription");
    grid->addWidget(lblName, 0, 0);
    grid->addWidget(txtName, 0, 1);
    grid->addWidget(lblOption, 0, 2);
    grid->addWidget(txtOption, 0, 3);
    grid->addWidget(lblDescription, 1, 0);
    // Spans columns 1 to 3, so the description reaches as far right as the option box above it.
    grid->addWidget(txtDescription, 1, 1, 1, 3);
    // Of any extra width, the name gets two parts for each one the option gets.
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);
    return frmTop;
}

// The output format and the step-down.
QWidget* SizeEditor::build_format_row() {
    auto* row = new QWidget(frmBottom);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    lblFormat = make_label(row, "lblFormat", "Image Format:");
    cmbFormat = named(new QComboBox(row), "cmbFormat");
    // A fixed list: a typed word that is no format would be written as JPEG.
    for (const std::string& word : format_words()) cmbFormat->addItem(q(word));
    // The list is not editable, so this selects the item with that text; if there were none, the
    // current item would stay.
    cmbFormat->setCurrentText("jpg");
    chkMulti = named(new QCheckBox("Multi-step Sizing:", row), "chkMulti");
    chkMulti->setLayoutDirection(Qt::RightToLeft);  // the box stands right of its caption
    line->addWidget(lblFormat);
    line->addWidget(cmbFormat);
    line->addStretch(1);
    line->addWidget(chkMulti);
    return row;
}

// The five ways of giving the size, each with its boxes.
QWidget* SizeEditor::build_size_group() {
    // This group box is the parent of all five size options, which makes them one exclusive
    // choice, separate from the folder options in their own group.
    frmSize = named(new QGroupBox("Image size", frmBottom), "frmSize");
    auto* grid = new QGridLayout(frmSize);
    optFixed = make_option(frmSize, "optFixed", "Use fixed size:");
    lblWidth = make_label(frmSize, "lblWidth", "Width:");
    lblHeight = make_label(frmSize, "lblHeight", "Height:");
    txtWidth = make_box(frmSize, "txtWidth", true);
    txtHeight = make_box(frmSize, "txtHeight", true);
    optWidth = make_option(frmSize, "optWidth", "Maintain relation using  fixed width");
    txtFixedWidth = make_box(frmSize, "txtFixedWidth", true);
    optHeight = make_option(frmSize, "optHeight", "Maintain relation using  fixed height");
    txtFixedHeight = make_box(frmSize, "txtFixedHeight", true);
    optMax = make_option(frmSize, "optMax", "Maximuim size");
    txtMax = make_box(frmSize, "txtMax", true);
    optPercent = make_option(frmSize, "optPercent", "Percentage");
    txtPercent = make_box(frmSize, "txtPercent", true);

    auto* sides = new QGridLayout;
    // Indents the width and height boxes so they stand under the caption of the fixed size option.
    sides->setContentsMargins(twips_to_pixels(270), 0, 0, 0);
    sides->addWidget(lblWidth, 0, 0, Qt::AlignHCenter);
    sides->addWidget(lblHeight, 0, 1, Qt::AlignHCenter);
    sides->addWidget(txtWidth, 1, 0);
    sides->addWidget(txtHeight, 1, 1);
    grid->addWidget(optFixed, 0, 0, 1, 2);
    grid->addLayout(sides, 1, 0, 1, 2, Qt::AlignLeft);
    int row = 2;
    // Places the four options that have a single box, each beside its box, in rows 2 to 5. Rows 0
    // and 1 are taken by the fixed size.
    for (const auto& [option, box] : {std::pair<QRadioButton*, QLineEdit*>{optWidth, txtFixedWidth},
                                      {optHeight, txtFixedHeight},
                                      {optMax, txtMax},
                                      {optPercent, txtPercent}}) {
        grid->addWidget(option, row, 0);
        grid->addWidget(box, row, 1);
        ++row;
    }
    grid->setColumnStretch(0, 1);
    // After the loop `row` is 6, an empty row. It takes the spare height, so the options do not
    // drift apart.
    grid->setRowStretch(row, 1);
    // A box or label that show_size_boxes() can hide belongs in this list, or the group would
    // change its layout when the option changes. The casts give the braced list a single element
    // type, which the loop needs.
    for (QWidget* hidden :
         {static_cast<QWidget*>(lblWidth), static_cast<QWidget*>(lblHeight), static_cast<QWidget*>(txtWidth),
          static_cast<QWidget*>(txtHeight), static_cast<QWidget*>(txtFixedWidth), static_cast<QWidget*>(txtFixedHeight),
          static_cast<QWidget*>(txtMax), static_cast<QWidget*>(txtPercent)}) {
        keep_room(hidden);
    }
    return frmSize;
}

// Where the outputs go and how they are named.
QWidget* SizeEditor::build_name_group() {
    // The parent of the three folder options. As they do not share it with the size options,
    // choosing a folder leaves the selected size option alone.
    frmName = named(new QGroupBox("Image name and location", frmBottom), "frmName");
    auto* grid = new QGridLayout(frmName);
    optSameFolder = make_option(frmName, "optSameFolder", "Use  same folder");
    optSubFolder = make_option(frmName, "optSubFolder", "Use  sub-folder named:");
    txtSubFolder = make_box(frmName, "txtSubFolder");
    optSpecific = make_option(frmName, "optSpecific", "Use specific folder...");
    cmdBrowse = make_button(frmName, "cmdBrowse", "Browse");
    txtSpecific = make_box(frmName, "txtSpecific");
    lblPrefix = make_label(frmName, "lblPrefix", "Prefix:");
    txtPrefix = make_box(frmName, "txtPrefix");
    lblSuffix = make_label(frmName, "lblSuffix", "Suffix:");
    txtSuffix = make_box(frmName, "txtSuffix");
    grid->addWidget(optSameFolder, 0, 0, 1, 3);
    grid->addWidget(optSubFolder, 1, 0, 1, 3);
    grid->addWidget(txtSubFolder, 2, 1, 1, 2);
    grid->addWidget(optSpecific, 3, 0, 1, 2);
    grid->addWidget(cmdBrowse, 3, 2);
    grid->addWidget(txtSpecific, 4, 0, 1, 3);
    grid->addWidget(lblPrefix, 5, 0);
    grid->addWidget(txtPrefix, 5, 1, 1, 2);
    grid->addWidget(lblSuffix, 6, 0);
    grid->addWidget(txtSuffix, 6, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    // Row 7 is the first empty one, below prefix and suffix, and takes the spare height. A new row
    // of controls would have to move it down.
    grid->setRowStretch(7, 1);
    // The folder handlers show and hide these three. Keeping their room holds the prefix and
    // suffix rows in place.
    for (QWidget* hidden :
         {static_cast<QWidget*>(txtSubFolder), static_cast<QWidget*>(cmdBrowse), static_cast<QWidget*>(txtSpecific)}) {
        keep_room(hidden);
    }
    return frmName;
}

// How the file is written. Each control starts at the choice that keeps the
// program's usual behaviour.
QWidget* SizeEditor::build_choices_group() {
    // Controls are made first and placed by the addRow() calls further down, so the order on the
    // screen is the order of those calls.
    frmOutput = named(new QGroupBox("How the file is written", frmBottom), "frmOutput");
    auto* form = new QFormLayout(frmOutput);
    lblQuality = make_label(frmOutput, "lblQuality", "JPEG Quality:");
    txtQuality = make_box(frmOutput, "txtQuality", true);
    txtQuality->setToolTip("1 to 100; empty for the default quality");
    chkEnlarge = named(new QCheckBox("Enlarge smaller pictures", frmOutput), "chkEnlarge");
    lblMetadata = make_label(frmOutput, "lblMetadata", "Metadata:");
    cmbMetadata = named(new QComboBox(frmOutput), "cmbMetadata");
    // The stored word serves as the caption, and the mode's number is the item data that entries()
    // casts back. The length is passed along because a string_view need not end in a zero byte.
    for (const MetadataMode mode : metadata_modes) {
        const std::string_view word = metadata_word(mode);
        cmbMetadata->addItem(QString::fromUtf8(word.data(), static_cast<int>(word.size())), static_cast<int>(mode));
    }
    lblFilter = make_label(frmOutput, "lblFilter", "Downscale:");
    // The second text of each pair is what entries() returns and what is stored. Captions can be
    // reworded freely, but a changed word would no longer match sizes already saved.
    cmbFilter =
        make_choices(frmOutput, "cmbFilter", {{"Smooth (Bilinear)", ""}, {"Sharper downscale (Lanczos)", "Lanczos"}});
    lblSharpen = make_label(frmOutput, "lblSharpen", "Sharpen:");
    cmbSharpen = make_choices(frmOutput, "cmbSharpen", {{"No", ""}, {"Light", "Light"}, {"Strong", "Strong"}});
    chkProgressive = named(new QCheckBox("Progressive (JPEG)", frmOutput), "chkProgressive");
    chkProgressive->setToolTip("The picture shows coarse first, then finer, while it loads");
    lblSubsampling = make_label(frmOutput, "lblSubsampling", "Colour detail (JPEG):");
    // The stored words leave out the colons: "Half across (4:2:2)" is kept as "422".
    cmbSubsampling = make_choices(frmOutput, "cmbSubsampling",
                                  {{"The encoder's default", ""},
                                   {"Full (4:4:4)", "444"},
                                   {"Half across (4:2:2)", "422"},
                                   {"Half both ways (4:2:0)", "420"}});
    chkKeepDate = named(new QCheckBox("Keep the file's date", frmOutput), "chkKeepDate");
    lblMaxKB = make_label(frmOutput, "lblMaxKB", "File size at most:");
    txtMaxKB = make_box(frmOutput, "txtMaxKB", true);
    txtMaxKB->setToolTip("Kilobytes; empty for no limit");
    lblKB = make_label(frmOutput, "lblKB", "KB");
    // Puts the unit right beside its box; the stretch after it keeps both at the left of the
    // field.
    auto* budget = new QHBoxLayout;
    budget->addWidget(txtMaxKB);
    budget->addWidget(lblKB);
    budget->addStretch(1);

    form->addRow(lblQuality, txtQuality);
    form->addRow(lblMetadata, cmbMetadata);
    form->addRow(lblFilter, cmbFilter);
    form->addRow(lblSharpen, cmbSharpen);
    form->addRow(lblSubsampling, cmbSubsampling);
    form->addRow(lblMaxKB, budget);
    form->addRow(chkEnlarge);
    form->addRow(chkProgressive);
    form->addRow(chkKeepDate);
    // A box the settings file left in doubt becomes a plain box once chosen.
    for (QCheckBox* box : {chkProgressive, chkKeepDate}) {
        // clicked is sent for the person's click, not for setCheckState(), so a doubtful state set
        // from code survives. A click on a partially checked box first moves it to checked, which
        // entries() reads as "Yes"; with the third state then switched off, further clicks only go
        // between checked and unchecked.
        connect(box, &QCheckBox::clicked, box, [box] { box->setTristate(false); });
    }
    return frmOutput;
}

// How a fixed size is filled, and the sizes made in the same run.
QWidget* SizeEditor::build_fit_group() {
    frmFit = named(new QGroupBox("Fixed size and other sizes", frmBottom), "frmFit");
    auto* form = new QFormLayout(frmFit);
    lblFit = make_label(frmFit, "lblFit", "Fill the size:");
    // "Crop" must stay the word that fit_word() gives for FitChoice::crop, since sample() finds
    // this item by that word.
    cmbFit = make_choices(frmFit, "cmbFit", {{"Stretch", ""}, {"Crop to fill", "Crop"}, {"Pad to fit", "Pad"}});
    // Uses the value of each FitChoice as the item's index, so the items above must stand in the
    // order of the enum. An item moved or inserted there would get another choice's picture.
    for (const FitChoice fit : fit_choices) cmbFit->setItemIcon(static_cast<int>(fit), fit_icon(fit));
    cmbFit->setIconSize(QSize(32, 32));
    cmbFit->setToolTip("Stretch squashes a picture of other proportions; crop cuts its edges off; pad adds bands");
    lblGravity = make_label(frmFit, "lblGravity", "A crop keeps:");
    cmbGravity = make_choices(frmFit, "cmbGravity", {{"Centre", ""}, {"The most detailed part", "Attention"}});
    lblBackground = make_label(frmFit, "lblBackground", "Background:");
    txtBackground = make_box(frmFit, "txtBackground");
    // A placeholder is not part of text(), so an untouched box still reads as empty. The same goes
    // for the box below.
    txtBackground->setPlaceholderText("#rrggbb or transparent");
    lblWith = make_label(frmFit, "lblWith", "Also make:");
    txtWith = make_box(frmFit, "txtWith");
    txtWith->setPlaceholderText("the options of other sizes, such as -l -t");
    form->addRow(lblFit, cmbFit);
    form->addRow(lblGravity, cmbGravity);
    form->addRow(lblBackground, txtBackground);
    form->addRow(lblWith, txtWith);
    return frmFit;
}

// The "&" in each caption marks its access key, so Alt with O, S, H or C presses the button; the
// letters must stay different from each other.
QWidget* SizeEditor::build_buttons() {
    auto* row = new QWidget(frmBottom);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, twips_to_pixels(120), 0, 0);
    line->setSpacing(twips_to_pixels(360));
    cmdOK = make_button(row, "cmdOK", "&Ok");
    cmdSample = make_button(row, "cmdSample", "&Sample");
    cmdHelp = make_button(row, "cmdHelp", "&Help");
    cmdCancel = make_button(row, "cmdCancel", "&Cancel");
    // Together with the equal stretch after the buttons, this centres them in the row.
    line->addStretch(1);
    for (QPushButton* button : {cmdOK, cmdSample, cmdHelp, cmdCancel}) {
        button->setMinimumWidth(twips_to_pixels(1100));
        line->addWidget(button);
    }
    line->addStretch(1);
    // Enter in one of the text boxes therefore acts as Ok.
    cmdOK->setDefault(true);
    return row;
}

// Sizes the dialog to the whole form where the screen has room for it, and otherwise to that room,
// leaving the rest to the scroll area.
void SizeEditor::fit_to_screen() {
    form_->adjustSize();
    // Boxes that keep their room while hidden are counted in this hint, so selecting another size
    // option later does not make the form outgrow the dialog.
    QSize wanted = form_->sizeHint();
    // Measures the screen the main window is on, which with several screens need not be the
    // primary one.
    const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // Without a screen there is nothing to limit the size by, and the form's own wish is used as
    // it is.
    if (screen != nullptr) {
        const QRect area = screen->availableGeometry();
        // resize() sets the size inside the window frame, so the frame's share is taken off the
        // usable area first.
        const QSize room(area.width() - twips_to_pixels(form_frame_width),
                         area.height() - twips_to_pixels(form_frame_height));
        // A form that scrolls up and down keeps room for its scroll bar, so
        // that it need not scroll sideways too.
        if (wanted.height() > room.height()) wanted.rwidth() += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // Width and height are limited separately. A form of 700 x 900 with room for 1200 x 800
        // and a scroll bar of 16 is first widened to 716, then cut to 716 x 800.
        wanted = wanted.boundedTo(room);
    }
    resize(wanted);
}

// Shows the boxes to match the fixed size option by hand, because no handler is connected yet when
// this runs. What is hidden here has to agree with what show_size_boxes() does for
// SizeOption::fixed: if load() leaves that option selected, no toggled signal comes to correct it.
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
    // The same starting value as EditorEntries::chkEnlarge.
    chkEnlarge->setChecked(true);
    // The first of metadata_modes, as the items were added in that order.
    cmbMetadata->setCurrentIndex(0);
}

}  // namespace scalora
