// Loading a size into the size editor's form, for each of its modes.
#include "ui/editor/size_editor.h"

#include "engine/run/core.h"
#include "profiles/letter_case.h"
#include "profiles/number_text.h"
#include "profiles/resize_profile.h"
#include "ui/window/main_window.h"
#include "ui/common/message_boxes.h"
#include "ui/editor/size_editor_text.h"
#include "ui/dialogs/sizes_dialog.h"
#include "ui/common/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <initializer_list>

namespace scalora {

using editor_text::q;
using editor_text::s;

namespace {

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
        select_folder_option(FolderOption::specific);
        txtSpecific->setText(q(profile.Location));
    }
    txtOption->setText(q(profile.CmdLineOption));
    txtDescription->setText(q(profile.Description));
    if (sizes_ != nullptr) sizes_->hide();
}

void SizeEditor::load() {
    Core& core = window_.core();
    if (window_.state().for_resize) {
        mode_ = EditorMode::resize;
        window_.get_size("Resize", true);
        edit_size();
        frmTop->hide();
        txtName->setText("Resize");
    } else if (sizes_ != nullptr && sizes_->for_edit) {
        mode_ = EditorMode::edit;
        edit_size();
        sizes_->for_edit = false;
        window_.state().for_resize = false;
        frmTop->show();
    } else {
        mode_ = EditorMode::add;  // the design layout stays
    }

    const SizeProfile& profile = core.new_size;
    txtHeight->setText(q(str_form(profile.Height)));
    txtWidth->setText(q(str_form(profile.Width)));
    txtMax->setText(q(str_form(profile.MaxSize)));
    txtPercent->setText(q(str_form(profile.percentage)));
    clear_options();
    show_format(profile.extension);
    txtSubFolder->setText(q(profile.SubFolder));
    txtSpecific->setText(q(profile.Location));

    if (!txtSubFolder->text().isEmpty()) {
        select_folder_option(FolderOption::sub);
    } else if (!txtSpecific->text().isEmpty()) {
        select_folder_option(FolderOption::specific);
    } else {
        select_folder_option(FolderOption::same);
    }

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
        show_plain_box(parentWidget(), "Why don't we have one of the resizing options set???");
    }
    chkMulti->setChecked(profile.MultiStep);

    const OutputChoices& choices = profile.choices;
    txtQuality->setText(choices.quality > 0 ? QString::number(choices.quality) : QString());
    chkEnlarge->setChecked(choices.enlarge);
    cmbMetadata->setCurrentIndex(cmbMetadata->findData(static_cast<int>(choices.metadata)));
    // A new size starts from the one-off size, as its other values do.
    show_further_choices(mode_ == EditorMode::edit && sizes_ != nullptr ? sizes_->OldSizeNumber : "Resize");
    fit_to_screen();
}

namespace {

// Selects the choice stored as `text`; its default word is the first item.
// A word the list lacks is added as it is stored, so the person sees it.
void show_stored_word(QComboBox* list, const std::string& text, std::string_view default_word) {
    const QString word = q(trimmed(text));
    int index = 0;
    if (!word.isEmpty() && word.compare(q(std::string(default_word)), Qt::CaseInsensitive) != 0) {
        index = -1;
        for (int i = 1; i < list->count(); ++i) {
            if (list->itemData(i).toString().compare(word, Qt::CaseInsensitive) == 0) index = i;
        }
        if (index < 0) {
            list->addItem(word, word);
            index = list->count() - 1;
        }
    }
    list->setCurrentIndex(index);
}

// "Yes" ticks the box; a word other than "Yes" or "No" leaves it in doubt,
// holding the word, until it is clicked.
void show_stored_yes(QCheckBox* box, const std::string& text) {
    const std::string word = trimmed(text);
    const bool yes = same_ignoring_case(word, "Yes");
    const bool doubtful = !word.empty() && !yes && !same_ignoring_case(word, "No");
    box->setTristate(doubtful);
    box->setCheckState(doubtful ? Qt::PartiallyChecked : yes ? Qt::Checked : Qt::Unchecked);
    box->setProperty("stored", q(word));
}

}  // namespace

void SizeEditor::show_further_choices(std::string_view section) {
    const SettingsSnapshot stored = window_.core().settings.snapshot();
    const auto text = [&](std::string_view key) { return stored.GetProfileString(section, key); };
    show_stored_word(cmbFilter, text("Filter"), filter_word(FilterChoice::bilinear));
    show_stored_word(cmbSharpen, text("Sharpen"), sharpen_word(SharpenChoice::no));
    show_stored_yes(chkProgressive, text("Progressive"));
    show_stored_word(cmbSubsampling, text("Subsampling"), "");
    show_stored_yes(chkKeepDate, text("KeepDate"));
    txtMaxKB->setText(q(trimmed(text("MaxKB"))));
    show_stored_word(cmbFit, text("Fit"), fit_word(FitChoice::stretch));
    show_stored_word(cmbGravity, text("Gravity"), gravity_word(GravityChoice::centre));
    // A known colour is shown as it is written again, in small letters.
    const std::string background = trimmed(text("Background"));
    txtBackground->setText(q(background.empty() || !is_known_choice_text("Background", background)
                                 ? background
                                 : background_word(background_of_text(background))));
    txtWith->setText(q(trimmed(text("With"))));
}

// A word that the list lacks (a settings file may hold any) is shown as it
// is stored, so the person sees it; Ok then asks for one of the list.
void SizeEditor::show_format(const std::string& word) {
    int index = cmbFormat->findText(q(word), Qt::MatchExactly);
    if (index < 0) {
        cmbFormat->addItem(q(word));
        index = cmbFormat->count() - 1;
    }
    cmbFormat->setCurrentIndex(index);
}

}  // namespace scalora
