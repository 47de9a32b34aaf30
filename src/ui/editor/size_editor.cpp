// The size editor's own handlers: its option buttons, its entries as they
// stand, and the Sample, Browse, Help and Cancel buttons.
#include "ui/editor/size_editor.h"

#include "engine/run/core.h"
#include "profiles/image_formats.h"
#include "profiles/number_text.h"
#include "profiles/resize_profile.h"
#include "ui/window/main_window.h"
#include "ui/product_info.h"
#include "ui/editor/size_editor_text.h"
#include "ui/dialogs/sizes_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

namespace scalora {

using editor_text::q;
using editor_text::s;

// Every control pointer is unset until build_form() has run, so nothing may touch a control before
// it, and load() comes after it to fill the finished form. build_form() also connects the
// handlers, so an option that load() switches on shows its own boxes. From then on the controls
// hold the state: entries() copies them into plain values, and Sample works on such a copy.
// `sizes` may be null, which cancel() tests before using it.
SizeEditor::SizeEditor(MainWindow& window, SizesDialog* sizes) : QDialog(&window), window_(window), sizes_(sizes) {
    setObjectName("frmCustom");
    setWindowTitle("Custom Options");
    setModal(true);
    build_form();
    load();
}

// Runs once, from build_form(), after the design state is set. A second call would connect
// everything twice, and one press of Ok would then run ok() twice.
void SizeEditor::connect_handlers() {
    // Selecting an option, by hand or from code, runs its handler; clearing
    // one runs nothing. Same folder has no handler: the folder boxes stay as
    // they were.
    const auto on_select = [this](QRadioButton* option, auto handler) {
        // toggled is sent for a change from code as well as for a click, but not when the button
        // already has the state asked for. Setting an option that is already selected therefore
        // runs no handler.
        connect(option, &QRadioButton::toggled, this, [handler](bool selected) {
            if (selected) handler();
        });
    };
    on_select(optFixed, [this] { show_size_boxes(SizeOption::fixed); });
    on_select(optWidth, [this] { show_size_boxes(SizeOption::width); });
    on_select(optHeight, [this] { show_size_boxes(SizeOption::height); });
    on_select(optMax, [this] { show_size_boxes(SizeOption::max); });
    on_select(optPercent, [this] { show_size_boxes(SizeOption::percent); });
    // Only visibility changes here. Text typed for the other folder option stays in its hidden box
    // and is back when that option is chosen again.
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

// Sets every size control from the one option, so the result does not depend on what was shown
// before. With SizeOption::width only txtFixedWidth is visible; with SizeOption::none all of them
// are hidden.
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

// Hidden boxes are read too, with whatever text they still hold. The result is a copy, so a check
// that empties or rewrites an entry leaves the controls as they are.
EditorEntries SizeEditor::entries() const {
    EditorEntries entries;
    entries.txtName = s(txtName->text());
    entries.txtOption = s(txtOption->text());
    entries.txtDescription = s(txtDescription->text());
    entries.cmbFormat = s(cmbFormat->currentText());
    entries.chkMulti = chkMulti->isChecked();

    // The five buttons exclude each other because they share a parent, so at most one test
    // succeeds. If none does, size_option keeps its initial value, none.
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
    // The item data is the mode's number, put there by build_choices_group().
    entries.cmbMetadata = static_cast<MetadataMode>(cmbMetadata->currentData().toInt());
    // Takes the stored word, not the caption: "Sharper downscale (Lanczos)" gives "Lanczos", and a
    // default choice gives "".
    const auto word = [](const QComboBox* list) { return s(list->currentData().toString()); };
    const auto yes = [](const QCheckBox* box) {
        // This test must come first, because isChecked() is also true for a partially checked box
        // and would turn the unknown stored word into "Yes".
        if (box->checkState() == Qt::PartiallyChecked) return s(box->property("stored").toString());
        return std::string(box->isChecked() ? "Yes" : "");
    };
    entries.cmbFilter = word(cmbFilter);
    entries.cmbSharpen = word(cmbSharpen);
    entries.chkProgressive = yes(chkProgressive);
    entries.cmbSubsampling = word(cmbSubsampling);
    entries.chkKeepDate = yes(chkKeepDate);
    entries.txtMaxKB = s(txtMaxKB->text());
    entries.cmbFit = word(cmbFit);
    entries.cmbGravity = word(cmbGravity);
    entries.txtBackground = s(txtBackground->text());
    entries.txtWith = s(txtWith->text());
    return entries;
}

void SizeEditor::sample() {
    // One snapshot serves all the arguments, so the rules, output choices and format belong to the
    // same moment. The checks of Ok are not run; the sizing rules may be empty when a value is out
    // of range.
    const EditorEntries entered = entries();
    // Taking the sample's offer to crop chooses it here; Ok then keeps it.
    window_.sample_image(
        true, false, entered_sizing_rules(entered), entered_output_choices(entered), entered.cmbFormat,
        [this] { cmbFit->setCurrentIndex(cmbFit->findData(q(std::string(fit_word(FitChoice::crop))))); });
}

void SizeEditor::browse() {
    const QString current = txtSpecific->text();
    // An empty box or a folder that no longer exists starts the dialog in the home folder.
    QFileDialog dialog(this, "Select a folder to hold your resized images",
                       QFileInfo(current).isDir() ? current : QDir::homePath());
    dialog.setObjectName("comFolder");
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // Leaving the dialog without a choice keeps the text in the box.
    if (dialog.exec() != QDialog::Accepted) return;
    const QStringList chosen = dialog.selectedFiles();
    if (!chosen.isEmpty() && !chosen.front().isEmpty()) txtSpecific->setText(chosen.front());
}

void SizeEditor::help() {
    const char* page = mode_ == EditorMode::resize ? product::help_resize_page : product::help_add_page;
    window_.GotoWebsite(this, (window_.start().program_folder / page).string());
}

void SizeEditor::cancel() {
    // load() takes the mode from this flag, so it must not stay set for the next opening.
    window_.state().for_resize = false;
    // Named with its class on purpose: a plain reject() would call the override below, which calls
    // cancel() again without end.
    QDialog::reject();
    // Opened from the list of sizes, the editor goes back to it.
    if (mode_ != EditorMode::resize && sizes_ != nullptr) sizes_->show_again();
}

// QDialog calls this for Escape and for closing the window, so both also clear for_resize and
// bring the list back.
void SizeEditor::reject() { cancel(); }

}  // namespace scalora
