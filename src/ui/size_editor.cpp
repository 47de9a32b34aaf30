/*
 * Shows the form on which a size is added or edited, or the one-off size is set, and saves it. The
 * constructor builds the widgets; load then picks the mode and fills them from the core's
 * new_size. From then on the widgets hold the state: entries takes a snapshot of them, the checks
 * work on such a snapshot, and put_entries writes back the size and folder texts that a check
 * changed. OK runs the checks in turn, asks before originals are replaced and writes the profile.
 * The window's for_resize flag stays set only if the one-off size was saved.
 */
#include "ui/size_editor.h"

#include "engine/run/core.h"
#include "profiles/image_formats.h"
#include "profiles/number_text.h"
#include "profiles/resize_profile.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/resize_panel.h"
#include "ui/product_info.h"
#include "ui/sizes_dialog.h"
#include "ui/twips.h"
#include "ui/ui_texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include <initializer_list>

namespace scalora {

namespace {

// Layout of the form, in twips.
constexpr double own_width = SizeEditor::form_width - form_frame_width;
constexpr double top_frame_height = 1320;
constexpr double bottom_frame_top = 1440;
constexpr double bottom_frame_top_resize = 100;
// The frame and the top of the buttons grow by the same choices_row_height, so 4200 - 3700 - 375 =
// 125 twips stay free below the buttons whatever that height is.
constexpr double bottom_frame_height = 4200 + SizeEditor::choices_row_height;
constexpr double box_height = 315;
constexpr double option_height = 285;
constexpr double button_width = 1100;
constexpr double button_height = 375;
constexpr double choices_top = 3660;
constexpr double buttons_top = 3700 + SizeEditor::choices_row_height;
constexpr double single_box_left = 4110;
constexpr double single_box_width = 780;

// The format words a size can write, then the one that keeps each input's format.
QStringList format_words() {
    QStringList words;
    for (const ImageFormat& format : image_formats()) {
        if (format.can_be_written) words << QString::fromUtf8(format.word.data(), static_cast<int>(format.word.size()));
    }
    words << QString::fromUtf8(same_format.data(), static_cast<int>(same_format.size()));
    return words;
}

// Both directions use UTF-8, so text survives the way from box to entries and back; put_entries
// relies on that to find the boxes that changed.
QString q(const std::string& text) { return QString::fromStdString(text); }
std::string s(const QString& text) { return text.toStdString(); }

// The parent deletes the widgets made by these helpers, so the pointers kept in the editor own
// nothing. Left and top count from the parent's corner, not from the form's.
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
    // Buttons in a dialog are auto-default unless told otherwise, and the one with the focus would
    // then take Enter. With this off, Enter goes to cmdOK, which build_buttons makes the default.
    button->setAutoDefault(false);
    set_twips_geometry(*button, left, top, width, button_height);
    return button;
}

// A frame without a border serves as a container: hiding or moving it takes its children along,
// which load uses to drop the name part for the one-off size.
QFrame* make_plain_frame(QWidget* parent, const char* object_name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromUtf8(object_name));
    frame->setFrameShape(QFrame::NoFrame);
    return frame;
}

// Unchecks option buttons that share a frame; an auto-exclusive button
// cannot be unchecked on its own. Clearing runs no handler.
void clear(std::initializer_list<QRadioButton*> options) {
    for (QRadioButton* option : options) {
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
}

}  // namespace

// The form is built before load, which writes to its widgets and needs the handlers in place so
// that the options it selects show their boxes. `sizes` may be null, so sizes_ is tested before it
// is used.
SizeEditor::SizeEditor(MainWindow& window, SizesDialog* sizes) : QDialog(&window), window_(window), sizes_(sizes) {
    setObjectName("frmCustom");
    setWindowTitle("Custom Options");
    setModal(true);
    build_form();
    load();
}

// The order matters: build_format_row makes frmBottom, the parent of what is built after it, and
// the design state is set before the handlers are connected, so selecting its options runs none of
// them.
void SizeEditor::build_form() {
    set_form_size(*this, form_width, full_height);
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
    frmTop = make_plain_frame(this, "frmTop");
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
    frmBottom = make_plain_frame(this, "frmBottom");
    set_twips_geometry(*frmBottom, 0, bottom_frame_top, own_width, bottom_frame_height);
    lblFormat = make_label(frmBottom, "lblFormat", " Image Format:", 120, 60, 1560);
    cmbFormat = new QComboBox(frmBottom);
    cmbFormat->setObjectName("cmbFormat");
    // Editable, so that load can show a stored format word that is not in the list.
    cmbFormat->setEditable(true);
    cmbFormat->setInsertPolicy(QComboBox::NoInsert);
    cmbFormat->addItems(format_words());
    cmbFormat->setEditText("jpg");
    set_twips_geometry(*cmbFormat, 1740, 30, 1800, box_height + 30);
    chkMulti = new QCheckBox("Multi-step Sizing:", frmBottom);
    chkMulti->setObjectName("chkMulti");
    chkMulti->setLayoutDirection(Qt::RightToLeft);  // the box stands right of its caption
    set_twips_geometry(*chkMulti, 6420, 60, 2340, option_height);
}

// The five ways of giving the size, each with its boxes.
void SizeEditor::build_size_group() {
    // Radio buttons exclude each other only among those with the same parent. With the size
    // options in this group and the folder options in frmName, each group keeps its own choice.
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
    // Each item carries its mode as data. entries and load go by that, so neither depends on the
    // order or the wording of the list.
    for (const MetadataMode mode : metadata_modes) {
        const std::string_view word = metadata_word(mode);
        cmbMetadata->addItem(QString::fromUtf8(word.data(), static_cast<int>(word.size())), static_cast<int>(mode));
    }
    set_twips_geometry(*cmbMetadata, 6540, choices_top, 2220, box_height + 30);
}

void SizeEditor::build_buttons() {
    // Four buttons of 1100 and three gaps of 360 take 5480 twips; half of what remains goes to the
    // left, which centres the row.
    constexpr double buttons_left = (own_width - 4 * button_width - 3 * 360) / 2;
    cmdOK = make_button(frmBottom, "cmdOK", "&Ok", buttons_left, buttons_top);
    cmdSample = make_button(frmBottom, "cmdSample", "&Sample", buttons_left + (button_width + 360), buttons_top);
    cmdHelp = make_button(frmBottom, "cmdHelp", "&Help", buttons_left + 2 * (button_width + 360), buttons_top);
    cmdCancel = make_button(frmBottom, "cmdCancel", "&Cancel", buttons_left + 3 * (button_width + 360), buttons_top);
    cmdOK->setDefault(true);
}

void SizeEditor::set_design_state() {
    // The design state: fixed size 500 x 300, same folder.
    txtWidth->setText("500");
    txtHeight->setText("300");
    // No handler is connected yet, so the boxes of the other options are hidden by hand, as
    // show_size_boxes would do for a fixed size.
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

void SizeEditor::connect_handlers() {
    // Selecting an option, by hand or from code, runs its handler; clearing
    // one runs nothing. Same folder has no handler: the folder boxes stay as
    // they were.
    const auto on_select = [this](QRadioButton* option, auto handler) {
        // toggled reports both directions, but only a real change: checking an option that is
        // already checked runs nothing. The handler is copied into the slot because on_select's
        // parameter is gone by the time the signal comes.
        connect(option, &QRadioButton::toggled, this, [handler](bool selected) {
            if (selected) handler();
        });
    };
    on_select(optFixed, [this] { show_size_boxes(SizeOption::fixed); });
    on_select(optWidth, [this] { show_size_boxes(SizeOption::width); });
    on_select(optHeight, [this] { show_size_boxes(SizeOption::height); });
    on_select(optMax, [this] { show_size_boxes(SizeOption::max); });
    on_select(optPercent, [this] { show_size_boxes(SizeOption::percent); });
    on_select(optSubFolder, [this] {
        txtSubFolder->show();
        txtSpecific->hide();
        cmdBrowse->hide();
    });
    on_select(optSpecific, [this] {
        txtSubFolder->hide();
        txtSpecific->show();
        cmdBrowse->show();
    });

    connect(cmdOK, &QPushButton::clicked, this, [this] { ok(); });
    connect(cmdSample, &QPushButton::clicked, this, [this] { sample(); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { help(); });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [this] { help(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cancel(); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { browse(); });
}

// Boxes are hidden, not emptied, so a value is still there when the user returns to its option. On
// OK, CheckSizes sets the boxes of the options not selected to "0".
void SizeEditor::show_size_boxes(SizeOption option) {
    const bool fixed = option == SizeOption::fixed;
    lblWidth->setVisible(fixed);
    lblHeight->setVisible(fixed);
    txtWidth->setVisible(fixed);
    txtHeight->setVisible(fixed);
    txtFixedWidth->setVisible(option == SizeOption::width);
    txtFixedHeight->setVisible(option == SizeOption::height);
    txtMax->setVisible(option == SizeOption::max);
    txtPercent->setVisible(option == SizeOption::percent);
}

// Checking the button is enough: its toggled handler shows the matching boxes. With `none` the
// present choice stays.
void SizeEditor::select_size_option(SizeOption option) {
    switch (option) {
        case SizeOption::fixed: optFixed->setChecked(true); break;
        case SizeOption::width: optWidth->setChecked(true); break;
        case SizeOption::height: optHeight->setChecked(true); break;
        case SizeOption::max: optMax->setChecked(true); break;
        case SizeOption::percent: optPercent->setChecked(true); break;
        case SizeOption::none: break;
    }
}

void SizeEditor::select_folder_option(FolderOption option) {
    switch (option) {
        case FolderOption::same: optSameFolder->setChecked(true); break;
        case FolderOption::sub: optSubFolder->setChecked(true); break;
        case FolderOption::specific: optSpecific->setChecked(true); break;
        case FolderOption::none: break;
    }
}

void SizeEditor::clear_options() {
    clear({optFixed, optWidth, optHeight, optMax, optPercent});
    clear({optSameFolder, optSubFolder, optSpecific});
}

// Fills the form for an existing size or the one-off one. load sets the sizes, the format and the
// folders again afterwards, but the prefix, suffix, command-line option and description come only
// from here, so in add mode they stay empty.
void SizeEditor::edit_size() {
    const SizeProfile& profile = window_.core().new_size;
    txtName->setText(q(profile.Name));
    for (QLineEdit* box : {txtMax, txtHeight, txtWidth, txtFixedWidth, txtFixedHeight, txtPercent, txtSpecific}) {
        box->clear();
    }
    clear({optFixed, optHeight, optWidth, optPercent, optSubFolder, optSpecific});

    // A first choice of size option; the load makes the final one.
    if (profile.percentage > 0) {
        txtPercent->setText(q(str_form(profile.percentage)));
        select_size_option(SizeOption::percent);
    } else if (profile.MaxSize > 0) {
        txtMax->setText(q(str_form(profile.MaxSize)));
        select_size_option(SizeOption::max);
    } else if (profile.Height <= 0) {
        txtFixedWidth->setText(q(str_form(profile.Width)));
        select_size_option(SizeOption::width);
    } else if (profile.Width <= 0) {
        txtFixedHeight->setText(q(str_form(profile.Height)));
        select_size_option(SizeOption::height);
    } else {
        txtHeight->setText(q(str_form(profile.Height)));
        txtWidth->setText(q(str_form(profile.Width)));
        select_size_option(SizeOption::fixed);
    }

    txtPrefix->setText(q(profile.Prefix));
    txtSuffix->setText(q(profile.suffix));
    txtSubFolder->setText(q(profile.SubFolder));
    if (!txtSubFolder->text().isEmpty()) {
        select_folder_option(FolderOption::sub);
    } else {
        // Specific is chosen here even when Location is empty; load then changes that to the same
        // folder.
        select_folder_option(FolderOption::specific);
        txtSpecific->setText(q(profile.Location));
    }
    txtOption->setText(q(profile.CmdLineOption));
    txtDescription->setText(q(profile.Description));
    if (sizes_ != nullptr) sizes_->hide();
}

// The one-off size goes before an edit asked for by the list, and whatever is left is a new size.
// In each mode the second half fills the form from new_size, so a new size too starts from the
// values found there.
void SizeEditor::load() {
    Core& core = window_.core();
    if (window_.state().for_resize) {
        mode_ = EditorMode::resize;
        window_.get_size("Resize", true);
        edit_size();
        frmTop->hide();
        // With the name part hidden, the rest moves up from 1440 to 100 twips and the form takes
        // its own height for this mode.
        move_twips(*frmBottom, 0, bottom_frame_top_resize);
        set_form_size(*this, form_width, resize_height);
        txtName->setText("Resize");
    } else if (sizes_ != nullptr && sizes_->for_edit) {
        mode_ = EditorMode::edit;
        edit_size();
        // The request is used up here, so that an editor opened later without it starts in add
        // mode.
        sizes_->for_edit = false;
        window_.state().for_resize = false;
        frmTop->show();
        move_twips(*frmBottom, 0, bottom_frame_top);
        set_form_size(*this, form_width, full_height);
    } else {
        mode_ = EditorMode::add;  // the design layout stays
    }

    const SizeProfile& profile = core.new_size;
    txtHeight->setText(q(str_form(profile.Height)));
    txtWidth->setText(q(str_form(profile.Width)));
    txtMax->setText(q(str_form(profile.MaxSize)));
    txtPercent->setText(q(str_form(profile.percentage)));
    // Clearing first makes each selection below a change, even of an option that was already
    // checked. Otherwise toggled would not fire and the boxes on show could belong to another
    // option.
    clear_options();
    cmbFormat->setEditText(q(profile.extension));
    txtSubFolder->setText(q(profile.SubFolder));
    txtSpecific->setText(q(profile.Location));

    // The folder choice is told from which text is filled, and the sub-folder wins when both are.
    if (!txtSubFolder->text().isEmpty()) {
        select_folder_option(FolderOption::sub);
    } else if (!txtSpecific->text().isEmpty()) {
        select_folder_option(FolderOption::specific);
    } else {
        select_folder_option(FolderOption::same);
    }

    // The size option is told from which values are above zero, both sides first. Height 600 with
    // Width 0 means a fixed height: 600 goes to txtFixedHeight and txtHeight shows "0". This is
    // the reverse of the copying in sizes_problem. A maximum or percentage decides only when
    // neither side is set.
    if (profile.Height > 0 && profile.Width > 0) {
        select_size_option(SizeOption::fixed);
    } else if (profile.Height > 0) {
        txtHeight->setText("0");
        txtFixedHeight->setText(q(str_form(profile.Height)));
        select_size_option(SizeOption::height);
    } else if (profile.Width > 0) {
        txtWidth->setText("0");
        txtFixedWidth->setText(q(str_form(profile.Width)));
        select_size_option(SizeOption::width);
    } else if (profile.MaxSize > 0) {
        select_size_option(SizeOption::max);
    } else if (profile.percentage > 0) {
        select_size_option(SizeOption::percent);
    } else {
        // The constructor is still running and the editor is not yet visible, so its parent
        // carries the box. No size option is selected after this.
        show_plain_box(parentWidget(), "Why don't we have one of the resizing options set???");
    }
    chkMulti->setChecked(profile.MultiStep);

    const OutputChoices& choices = profile.choices;
    // Zero or less shows as an empty box, which the tooltip gives as the way to ask for the
    // default quality.
    txtQuality->setText(choices.quality > 0 ? QString::number(choices.quality) : QString());
    chkEnlarge->setChecked(choices.enlarge);
    cmbMetadata->setCurrentIndex(cmbMetadata->findData(static_cast<int>(choices.metadata)));
}

// Copies the texts just as typed; trimming and checking are left to the functions that take the
// result. Each call reads the widgets anew, so a snapshot taken before put_entries may no longer
// match the boxes.
EditorEntries SizeEditor::entries() const {
    EditorEntries entries;
    entries.txtName = s(txtName->text());
    entries.txtOption = s(txtOption->text());
    entries.txtDescription = s(txtDescription->text());
    entries.cmbFormat = s(cmbFormat->currentText());
    entries.chkMulti = chkMulti->isChecked();

    // At most one option of a group is checked, so the order of these tests does not matter. With
    // none checked, size_option keeps its initial value.
    if (optFixed->isChecked()) entries.size_option = SizeOption::fixed;
    if (optWidth->isChecked()) entries.size_option = SizeOption::width;
    if (optHeight->isChecked()) entries.size_option = SizeOption::height;
    if (optMax->isChecked()) entries.size_option = SizeOption::max;
    if (optPercent->isChecked()) entries.size_option = SizeOption::percent;
    entries.txtWidth = s(txtWidth->text());
    entries.txtHeight = s(txtHeight->text());
    entries.txtFixedWidth = s(txtFixedWidth->text());
    entries.txtFixedHeight = s(txtFixedHeight->text());
    entries.txtMax = s(txtMax->text());
    entries.txtPercent = s(txtPercent->text());

    if (optSameFolder->isChecked()) entries.folder_option = FolderOption::same;
    if (optSubFolder->isChecked()) entries.folder_option = FolderOption::sub;
    if (optSpecific->isChecked()) entries.folder_option = FolderOption::specific;
    entries.txtSubFolder = s(txtSubFolder->text());
    entries.txtSpecific = s(txtSpecific->text());
    entries.txtPrefix = s(txtPrefix->text());
    entries.txtSuffix = s(txtSuffix->text());

    entries.txtQuality = s(txtQuality->text());
    entries.chkEnlarge = chkEnlarge->isChecked();
    entries.cmbMetadata = static_cast<MetadataMode>(cmbMetadata->currentData().toInt());
    return entries;
}

// Only the size and folder boxes are written, because clear_unused_folders and sizes_problem
// change no other entries.
void SizeEditor::put_entries(const EditorEntries& entries) {
    // Only boxes whose text changed are set, so a box keeps its cursor.
    const auto put = [](QLineEdit* box, const std::string& text) {
        if (box->text() != q(text)) box->setText(q(text));
    };
    put(txtWidth, entries.txtWidth);
    put(txtHeight, entries.txtHeight);
    put(txtFixedWidth, entries.txtFixedWidth);
    put(txtFixedHeight, entries.txtFixedHeight);
    put(txtMax, entries.txtMax);
    put(txtPercent, entries.txtPercent);
    put(txtSubFolder, entries.txtSubFolder);
    put(txtSpecific, entries.txtSpecific);
}

bool SizeEditor::CheckName() {
    const std::string old_size_number = sizes_ != nullptr ? sizes_->OldSizeNumber : std::string();
    if (const auto problem = name_problem(entries(), mode_, window_.core().settings, old_size_number)) {
        show_plain_box(this, *problem);
        return false;
    }
    return true;
}

bool SizeEditor::CheckFolders() {
    EditorEntries checked = entries();
    // Cleared before the check, so that a bad sub-folder name left under an option not chosen does
    // not block saving. The boxes are updated even when the prefix or suffix then fails.
    clear_unused_folders(checked);
    put_entries(checked);
    if (const auto problem = folder_names_problem(checked)) {
        show_plain_box(this, *problem);
        return false;
    }
    return true;
}

bool SizeEditor::CheckSizes() {
    EditorEntries checked = entries();
    // Changes the snapshot as it checks, also copying a fixed width or height into txtWidth or
    // txtHeight, the entries that are saved.
    const auto problem = sizes_problem(checked);
    put_entries(checked);  // boxes set to "0" stay so, also when the check fails
    if (problem) {
        show_plain_box(this, *problem);
        return false;
    }
    return true;
}

bool SizeEditor::CheckQuality() {
    if (const auto problem = quality_problem(entries())) {
        show_plain_box(this, *problem);
        // The refused value is selected, so that typing replaces it.
        txtQuality->setFocus();
        txtQuality->selectAll();
        return false;
    }
    return true;
}

bool SizeEditor::CheckOption() {
    const std::string old_size_number = sizes_ != nullptr ? sizes_->OldSizeNumber : std::string();
    if (const auto problem = option_problem(entries(), window_.core().settings, old_size_number)) {
        show_plain_box(this, *problem);
        return false;
    }
    return true;
}

void SizeEditor::ok() {
    Core& core = window_.core();
    std::string section;
    // The one-off size goes to its own section, an edited size back to the one it came from, and a
    // new size to the number the settings hand out. Nothing is written there until the checks have
    // passed.
    if (mode_ == EditorMode::resize) {
        section = "Resize";
    } else if (sizes_ != nullptr && !sizes_->OldSizeNumber.empty()) {
        section = sizes_->OldSizeNumber;
    } else {
        section = core.settings.NextSizeNumber();
    }
    bool replace = false;

    // The first check that fails ends the row, so one message is shown at a time and the editor
    // stays open. The snapshot below must be taken after them, since CheckFolders and CheckSizes
    // change the boxes.
    if (!CheckName() || !CheckFolders() || !CheckSizes() || !CheckQuality() || !CheckOption()) return;

    const EditorEntries checked = entries();
    // Asked after the checks, when the folder texts of options not chosen are already empty; a
    // leftover sub-folder would otherwise hide that originals are replaced.
    if (replaces_originals(checked, window_.panel().GetBrowseFolder())) {
        switch (ask_yes_no_cancel(this, replace_warning_text(checked.cmbFormat))) {
            case BoxAnswer::yes: replace = true; break;
            // No returns to the form with nothing saved, so that a prefix or another folder can
            // still be given.
            case BoxAnswer::no: return;
            case BoxAnswer::cancel:
                // Nothing is saved. The one-off size is left as after Cancel, so
                // the window does not go on with settings that were not kept.
                if (mode_ == EditorMode::resize) {
                    cancel();
                } else {
                    back_to_sizes_list();
                }
                return;
        }
    }

    if (!core.settings.WriteProfileStrings(section, profile_values(checked, replace))) {
        // The editor stays open with what was typed: the list, the menu bar
        // and the one-off size go on as they were.
        show_plain_box(this, texts::settings_not_saved(core.settings.file().string()));
        return;
    }
    // Both are empty when the same folder is chosen, and also when the box of the chosen folder
    // option was left empty.
    window_.state().use_same_folder = checked.txtSpecific.empty() && checked.txtSubFolder.empty();

    if (mode_ == EditorMode::resize) {
        accept();  // for_resize stays set: the window goes on with the saved size
    } else {
        back_to_sizes_list();
    }
}

// accept closes this modal editor before the list is shown again. OK comes here both after saving
// and after Cancel in the question about replacing files, but not for the one-off size.
void SizeEditor::back_to_sizes_list() {
    if (sizes_ != nullptr) sizes_->ShowSizeList();
    window_.set_menu();
    accept();
    if (sizes_ != nullptr) sizes_->show_again();
}

// Previews what is on the form without saving it, running the checks or changing a box. A size
// that does not fit in 16 bits gives no rules, and sample_image is handed that as it is.
void SizeEditor::sample() {
    const EditorEntries entered = entries();
    window_.sample_image(true, false, entered_sizing_rules(entered), entered_output_choices(entered));
}

void SizeEditor::browse() {
    const QString current = txtSpecific->text();
    // The dialog starts in the folder already given if it exists, otherwise in the home folder.
    // Cancelling it leaves the text as it was.
    QFileDialog dialog(this, "Select a folder to hold your resized images",
                       QFileInfo(current).isDir() ? current : QDir::homePath());
    dialog.setObjectName("comFolder");
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted) return;
    const QStringList chosen = dialog.selectedFiles();
    if (!chosen.isEmpty() && !chosen.front().isEmpty()) txtSpecific->setText(chosen.front());
}

void SizeEditor::help() {
    const char* page = mode_ == EditorMode::resize ? product::help_resize_page : product::help_add_page;
    window_.GotoWebsite(this, (window_.start().program_folder / page).string());
}

// Clearing for_resize keeps the window from going on with the one-off size; ok leaves it set for
// that. QDialog::reject is named in full because the editor's own reject calls cancel, and a plain
// call would never end.
void SizeEditor::cancel() {
    window_.state().for_resize = false;
    QDialog::reject();
}

// Qt calls reject for Escape and for closing the dialog, so those ways out clear for_resize too.
void SizeEditor::reject() { cancel(); }

}  // namespace scalora
