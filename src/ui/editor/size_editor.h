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
    // Designed sizes of the form, in twips: the classic form and one more
    // row for the output choices.
    static constexpr double form_width = 9090;
    static constexpr double choices_row_height = 450;
    static constexpr double full_height = 6150 + choices_row_height;
    static constexpr double resize_height = 4935 + choices_row_height;
    // Top of the frame under the name, option and description, and its top
    // when those are hidden for the one-off size.
    static constexpr double bottom_frame_top = 1440;
    static constexpr double bottom_frame_top_resize = 100;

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
    // The choices of the size as loaded: those without a box go back as they were.
    OutputChoices loaded_choices_;

    void build_form();
    // Gives the form its designed size for `height` (twips, with the frame),
    // and the dialog that size or the screen's.
    void size_form(double height);
    void build_top_frame();
    void build_format_row();
    void build_size_group();
    void build_name_group();
    void build_choices_row();
    void build_buttons();
    void set_design_state();
    void connect_handlers();
    void load();
    void select_size_option(SizeOption option);
    void select_folder_option(FolderOption option);
    void clear_options();
    void show_size_boxes(SizeOption option);

    bool CheckName();
    bool CheckFolders(EditorEntries& checked);
    bool CheckSizes(EditorEntries& checked);
    bool CheckFormat();
    bool CheckQuality();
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

    QPushButton* cmdOK;
    QPushButton* cmdSample;
    QPushButton* cmdHelp;
    QPushButton* cmdCancel;
};

}  // namespace scalora
