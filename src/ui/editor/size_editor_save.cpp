// The size editor's Ok: the checks of what was entered, the replace
// question, and writing the size to the settings file.
#include "ui/editor/size_editor.h"

#include "engine/run/core.h"
#include "ui/window/main_window.h"
#include "ui/common/message_boxes.h"
#include "ui/panel/resize_panel.h"
#include "ui/editor/size_editor_text.h"
#include "ui/dialogs/sizes_dialog.h"
#include "ui/common/ui_texts.h"

#include <QLineEdit>

namespace scalora {

using editor_text::q;

// Shows why Ok was refused and puts the cursor in the box at fault.
bool SizeEditor::refuse(const std::optional<EntryProblem>& problem) {
    if (!problem) return true;
    show_plain_box(this, problem->message);
    if (auto* box = findChild<QWidget*>(q(problem->box)); box != nullptr && box->isVisibleTo(this)) {
        box->setFocus(Qt::OtherFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(box)) line->selectAll();
    }
    return false;
}

bool SizeEditor::CheckName() {
    const std::string old_size_number = sizes_ != nullptr ? sizes_->OldSizeNumber : std::string();
    return refuse(name_problem(entries(), mode_, window_.core().settings, old_size_number));
}

// The folder and size checks work on `checked`, the entries as they are
// saved; the boxes keep what was typed, also of the options not chosen, so
// a choice taken again shows its value again.
bool SizeEditor::CheckFolders(EditorEntries& checked) {
    clear_unused_folders(checked);
    return refuse(folder_names_problem(checked));
}

bool SizeEditor::CheckSizes(EditorEntries& checked) { return refuse(sizes_problem(checked)); }

bool SizeEditor::CheckFormat() { return refuse(format_problem(entries())); }

bool SizeEditor::CheckQuality() { return refuse(quality_problem(entries())); }

bool SizeEditor::CheckFurther() { return refuse(further_choices_problem(entries(), window_.core().settings)); }

bool SizeEditor::CheckOption() {
    const std::string old_size_number = sizes_ != nullptr ? sizes_->OldSizeNumber : std::string();
    return refuse(option_problem(entries(), window_.core().settings, old_size_number));
}

void SizeEditor::ok() {
    Core& core = window_.core();
    std::string section;
    if (mode_ == EditorMode::resize) {
        section = "Resize";
    } else if (sizes_ != nullptr && !sizes_->OldSizeNumber.empty()) {
        section = sizes_->OldSizeNumber;
    } else {
        section = core.settings.NextSizeNumber();
    }
    bool replace = false;

    EditorEntries checked = entries();
    if (!CheckName() || !CheckFolders(checked) || !CheckSizes(checked) || !CheckFormat() || !CheckQuality() ||
        !CheckFurther() || !CheckOption())
        return;

    if (replaces_originals(checked, window_.panel().GetBrowseFolder())) {
        // Enter must not agree to replacing the originals, and Cancel must
        // not throw the edit away: both leave the editor as it is.
        if (ask_yes_no_cancel(this, replace_warning_text(checked.cmbFormat), BoxAnswer::no) != BoxAnswer::yes) return;
        replace = true;
    }

    if (!write_profile(core.settings, section, stored_profile(checked, replace))) {
        // The editor stays open with what was typed: the list, the menu bar
        // and the one-off size go on as they were.
        show_plain_box(this, texts::settings_not_saved(core.settings.file().string()));
        return;
    }
    window_.state().use_same_folder = checked.txtSpecific.empty() && checked.txtSubFolder.empty();

    if (mode_ == EditorMode::resize) {
        accept();  // for_resize stays set: the window goes on with the saved size
    } else {
        back_to_sizes_list();
    }
}

void SizeEditor::back_to_sizes_list() {
    if (sizes_ != nullptr) sizes_->ShowSizeList();
    window_.set_menu();
    accept();
    if (sizes_ != nullptr) sizes_->show_again();
}

}  // namespace scalora
