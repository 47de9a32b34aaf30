/*
 * Runs the dialog in which named sizes are added, edited and deleted. The list shows only the
 * names found in the numbered slots of the settings, and a chosen name is looked up there again to
 * find its slot. Adding and editing load a section through the main window, set for_edit and
 * OldSizeNumber, and then open the size editor. Editing and deleting end with the main window
 * rebuilding its menu from the settings. ShowSizeList has to fill the list before run shows the
 * dialog.
 */
#include "ui/sizes_dialog.h"

#include "engine/run/core.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/size_checks.h"
#include "ui/size_editor.h"
#include "ui/twips.h"
#include "ui/ui_texts.h"

#include <QListWidget>
#include <QPushButton>

namespace scalora {

namespace {

constexpr double form_width = 4800;
constexpr double form_height = 4005;
constexpr double margin = 120;
constexpr double button_width = 975;
constexpr double button_height = 375;
constexpr double button_gap = 180;
// In twips, like the rest. The list starts at 120 and is 3060 - 240 = 2820 high, so it ends at
// 2940, one margin above the buttons.
constexpr double buttons_top = 3060;

}  // namespace

SizesDialog::SizesDialog(MainWindow& window) : QDialog(&window), window_(window) {
    setObjectName("frmSizes");
    setWindowTitle("Custom Sizes");
    setModal(true);
    set_form_size(*this, form_width, form_height);

    lstSizes = new QListWidget(this);
    lstSizes->setObjectName("lstSizes");
    lstSizes->setSelectionMode(QAbstractItemView::SingleSelection);
    set_twips_geometry(*lstSizes, margin, margin, form_width - form_frame_width - 2 * margin, buttons_top - 2 * margin);

    const auto make_button = [this](const char* object_name, const char* caption, int place) {
        auto* button = new QPushButton(QString::fromUtf8(caption), this);
        button->setObjectName(QString::fromUtf8(object_name));
        // In a QDialog, Enter would otherwise press one of these buttons.
        button->setAutoDefault(false);
        // Place 3, for example, starts at 120 + 3 * (975 + 180) = 3585 and ends at 4560.
        set_twips_geometry(*button, margin + place * (button_width + button_gap), buttons_top, button_width,
                           button_height);
        return button;
    };
    cmdAdd = make_button("cmdAdd", "&Add", 0);
    cmdEdit = make_button("cmdEdit", "&Edit", 1);
    cmdDelete = make_button("cmdDelete", "&Delete", 2);
    cmdDone = make_button("cmdDone", "D&one", 3);

    // A click on an entry, or moving the selection with the keys.
    connect(lstSizes, &QListWidget::itemSelectionChanged, this, [this] {
        if (!lstSizes->selectedItems().isEmpty()) {
            cmdEdit->setEnabled(true);
            cmdDelete->setEnabled(true);
        }
    });
    connect(lstSizes, &QListWidget::itemDoubleClicked, this, [this] { edit(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { add(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { edit(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { remove(); });
    connect(cmdDone, &QPushButton::clicked, this, &SizesDialog::reject);

    cmdEdit->setEnabled(false);
    cmdDelete->setEnabled(false);
    for_edit = false;
    // A list with the focus marks an entry as if chosen; nothing is chosen yet.
    cmdDone->setFocus();
}

void SizesDialog::ShowSizeList() {
    const Settings& settings = window_.core().settings;
    // Held back so that refilling the list does not run the selection handler, which is meant for
    // the user's own choices.
    lstSizes->blockSignals(true);
    lstSizes->clear();
    NumSizes = 0;
    for (int slot = 1; slot <= size_slot_count; ++slot) {
        const std::string name = settings.GetProfileString(slot_section(slot), "Name");
        // Free slots leave no gap, so a row is not a slot number: with only slots 1 and 3 named,
        // slot 3 is in row 1.
        if (name.empty()) continue;
        lstSizes->addItem(QString::fromStdString(name));
        ++NumSizes;
    }
    lstSizes->setCurrentRow(-1);
    lstSizes->clearSelection();
    lstSizes->blockSignals(false);
    // With every slot named there is no free one left for a new size.
    if (NumSizes == size_slot_count) {
        cmdAdd->setEnabled(false);
    } else {
        cmdAdd->setEnabled(true);
        cmdEdit->setEnabled(false);
        cmdDelete->setEnabled(false);
    }
}

void SizesDialog::reject() {
    // Done, Escape and the title bar unload the dialog; the next Custom
    // sizes command makes a new one.
    QDialog::reject();
    // Deletion waits for the event loop, because run still reads show_again_ once exec has
    // returned.
    deleteLater();
}

void SizesDialog::run() {
    do {
        // Cleared before each round, so the dialog comes back only if the flag is set while exec
        // is running.
        show_again_ = false;
        exec();
    } while (show_again_);
}

std::string SizesDialog::SelectedSizeNumber() const {
    const QList<QListWidgetItem*> selected = lstSizes->selectedItems();
    // Without a selection nothing is chosen, not the first free slot.
    if (selected.isEmpty()) return "";
    const std::string text = selected.front()->text().toStdString();
    const Settings& settings = window_.core().settings;
    // Entries carry no slot number, so the text is compared with each slot's name, from slot 1 up;
    // the answer is the section's name, or empty if none matches.
    for (int slot = 1; slot <= size_slot_count; ++slot) {
        const std::string section = slot_section(slot);
        if (settings.GetProfileString(section, "Name") == text) return section;
    }
    return "";
}

void SizesDialog::add() {
    // Hiding a modal dialog also ends its exec, so run goes on after this handler returns.
    hide();
    OldSizeNumber.clear();
    window_.state().for_resize = false;
    for_edit = false;
    // The one-off size's settings are where a new size starts from.
    window_.get_size("Resize", true);
    open_editor();
}

void SizesDialog::edit() {
    const std::string section = SelectedSizeNumber();
    if (!section.empty()) {
        // Passing true loads the size without bringing up the resize panel.
        window_.get_size(section, true);
        OldSizeNumber = section;
        for_edit = true;
        window_.state().for_resize = false;
        open_editor();  // the editor hides this dialog while it is open
    }
    // Reached only after the editor has closed, or at once if nothing was chosen.
    for_edit = false;
    window_.set_menu();
}

void SizesDialog::remove() {
    const std::string section = SelectedSizeNumber();
    if (!section.empty()) {
        const std::string name = window_.core().settings.GetProfileString(section, "Name");
        if (ask_yes_no(this, "Are you sure you want to delete the '" + name + "' size command?") != BoxAnswer::yes) {
            return;
        }
        // The slot keeps its keys, emptied; no other slot moves.
        const Settings& settings = window_.core().settings;
        // An emptied name is what marks the slot as free for ShowSizeList and the menu. The first
        // failed write ends the loop, so one box appears and not one for each key.
        for (const std::string_view key : profile_keys) {
            if (!settings.WriteProfileString(section, key, "")) {
                show_plain_box(this, texts::settings_not_saved(settings.file().string()));
                break;
            }
        }
    }
    ShowSizeList();
    window_.set_menu();
}

void SizesDialog::open_editor() {
    // exec blocks until the editor closes, so what follows in the caller sees its result.
    SizeEditor editor(window_, this);
    editor.exec();
}

}  // namespace scalora
