// The size editor ("Custom Options"): edits one size and writes it to the
// settings file. It adds a size, edits a slot of the Custom Sizes dialog, or
// sets the one-off size of the Resize command; which one is decided when it
// loads, from the main window's for_resize and the sizes dialog's for_edit.
#pragma once

#include "ui/editor/size_checks.h"

#include <QDialog>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace scalora {

class MainWindow;
class SizesDialog;

class SizeEditor : public QDialog {
    Q_OBJECT
public:
    // Builds the form and loads it from the main window's current size.
    // `sizes` is the Custom Sizes dialog, or null when the Resize command
    // opens the editor.
    SizeEditor(MainWindow& window, SizesDialog* sizes);

    EditorMode mode() const { return mode_; }

    // Copies the current size's name, numbers, folders, option and
    // description into the boxes, and hides the Custom Sizes dialog.
    void edit_size();

    // True when the command-line option is free.
    bool CheckOption();

    // The entries as they stand.
    EditorEntries entries() const;

    // Escape and the title bar are Cancel.
    void reject() override;

private:
    void build_form();
    // Gives the dialog the size its form asks for, or the screen's.
    void fit_to_screen();
    QWidget* build_top_frame();
    QWidget* build_format_row();
    QWidget* build_size_group();
    QWidget* build_name_group();
    QWidget* build_choices_group();
    QWidget* build_fit_group();
    QWidget* build_buttons();
    void set_design_state();
    void connect_handlers();
    void load();
    void select_size_option(SizeOption option);
    void select_folder_option(FolderOption option);
    void clear_options();
    void show_size_boxes(SizeOption option);
    // Shows the size's further choices, each as stored in `section`: a word
    // the program does not know is shown as it is, and Ok refuses it.
    void show_further_choices(std::string_view section);

    bool CheckName();
    bool CheckFolders(EditorEntries& checked);
    bool CheckSizes(EditorEntries& checked);
    bool CheckFormat();
    bool CheckQuality();
    bool CheckFurther();
    bool refuse(const std::optional<EntryProblem>& problem);
    void show_format(const std::string& word);

    void ok();
    void sample();
    void browse();
    void help();
    void cancel();
    void back_to_sizes_list();

    MainWindow& window_;
    SizesDialog* sizes_;
    EditorMode mode_ = EditorMode::add;

    QWidget* form_;  // everything but the frame, in a scroll area
    QFrame* frmTop;
    QLabel* lblName;
    QLineEdit* txtName;
    QLabel* lblOption;
    QLineEdit* txtOption;
    QLabel* lblDescription;
    QLineEdit* txtDescription;

    QFrame* frmBottom;
    QLabel* lblFormat;
    QComboBox* cmbFormat;
    QCheckBox* chkMulti;

    QGroupBox* frmSize;
    QRadioButton* optFixed;
    QLabel* lblWidth;
    QLineEdit* txtWidth;
    QLabel* lblHeight;
    QLineEdit* txtHeight;
    QRadioButton* optWidth;
    QLineEdit* txtFixedWidth;
    QRadioButton* optHeight;
    QLineEdit* txtFixedHeight;
    QRadioButton* optMax;
    QLineEdit* txtMax;
    QRadioButton* optPercent;
    QLineEdit* txtPercent;

    QGroupBox* frmName;
    QRadioButton* optSameFolder;
    QRadioButton* optSubFolder;
    QLineEdit* txtSubFolder;
    QRadioButton* optSpecific;
    QPushButton* cmdBrowse;
    QLineEdit* txtSpecific;
    QLabel* lblPrefix;
    QLineEdit* txtPrefix;
    QLabel* lblSuffix;
    QLineEdit* txtSuffix;

    QLabel* lblQuality;
    QLineEdit* txtQuality;
    QCheckBox* chkEnlarge;
    QLabel* lblMetadata;
    QComboBox* cmbMetadata;

    QGroupBox* frmOutput;
    QLabel* lblFilter;
    QComboBox* cmbFilter;
    QLabel* lblSharpen;
    QComboBox* cmbSharpen;
    QCheckBox* chkProgressive;
    QLabel* lblSubsampling;
    QComboBox* cmbSubsampling;
    QCheckBox* chkKeepDate;
    QLabel* lblMaxKB;
    QLineEdit* txtMaxKB;
    QLabel* lblKB;

    QGroupBox* frmFit;
    QLabel* lblFit;
    QComboBox* cmbFit;
    QLabel* lblGravity;
    QComboBox* cmbGravity;
    QLabel* lblBackground;
    QLineEdit* txtBackground;
    QLabel* lblWith;
    QLineEdit* txtWith;

    QPushButton* cmdOK;
    QPushButton* cmdSample;
    QPushButton* cmdHelp;
    QPushButton* cmdCancel;
};

}  // namespace scalora
