#include "ui/dialogs/options_dialog.h"

#include "engine/run/core.h"
#include "profiles/default_settings.h"
#include "profiles/file_io.h"
#include "ui/window/main_window.h"
#include "ui/common/message_boxes.h"
#include "ui/product_info.h"
#include "ui/common/twips.h"
#include "ui/common/ui_texts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

#include <filesystem>

namespace scalora {

namespace {

constexpr double form_width = 7200;
constexpr double form_height = 2565;
constexpr double button_width = 1100;
constexpr double button_height = 375;
constexpr double buttons_top = 1500;
constexpr double button_gap = 360;

// The sample must be one JPEG, named as .jpg is or as its kin .jpe and
// .jfif; upper-case endings are listed too, since file names here are
// case-sensitive.
const char* const sample_filter = "Image files (*.jpg *.jpe *.jfif *.JPG *.JPE *.JFIF)";

QPushButton* make_button(QWidget* parent, const char* object_name, const char* caption, double left, double top) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromUtf8(object_name));
    button->setAutoDefault(false);
    set_twips_geometry(*button, left, top, button_width, button_height);
    return button;
}

QLabel* make_label(QWidget* parent, const char* object_name, const char* caption) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromUtf8(object_name));
    return label;
}

}  // namespace

OptionsDialog::OptionsDialog(MainWindow& window) : QDialog(&window), window_(window) {
    setObjectName("frmOptions");
    setWindowTitle("Options");
    setModal(true);
    set_form_size(*this, form_width, form_height);

    lblSample = make_label(this, "lblSample", "Sample image:");
    set_twips_geometry(*lblSample, 240, 270, 1440, 315);
    lblImage = make_label(this, "lblImage", "");
    lblImage->setTextFormat(Qt::PlainText);
    lblImage->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblImage->setLineWidth(1);
    lblImage->setTextInteractionFlags(Qt::TextSelectableByMouse);  // it can be read and copied, not typed into
    set_twips_geometry(*lblImage, 1740, 240, 4100, 345);
    cmdbrowse = make_button(this, "cmdbrowse", "&Browse", 5960, 225);
    cmdbrowse->resize(twips_to_pixels(975), cmdbrowse->height());

    lblReset = make_label(this, "lblReset", "Default sizes:");
    set_twips_geometry(*lblReset, 240, 810, 1440, 315);
    cmdDefaults = make_button(this, "cmdDefaults", "&Restore", 1740, 780);

    const double own_width = form_width - form_frame_width;
    const double left = (own_width - 3 * button_width - 2 * button_gap) / 2;
    cmdOk = make_button(this, "cmdOk", "&Ok", left, buttons_top);
    cmdHelp = make_button(this, "cmdHelp", "&Help", left + button_width + button_gap, buttons_top);
    cmdCancel = make_button(this, "cmdCancel", "&Cancel", left + 2 * (button_width + button_gap), buttons_top);
    cmdOk->setDefault(true);

    connect(cmdbrowse, &QPushButton::clicked, this, [this] { browse(); });
    connect(cmdDefaults, &QPushButton::clicked, this, [this] { restore_defaults(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { ok(); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { help(); });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [this] { help(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    const QString sample = QString::fromStdString(window_.core().settings.GetProfileString("Options", "Sample"));
    lblImage->setText(sample);
    lblImage->setToolTip(sample);
}

void OptionsDialog::browse() {
    // Only one picture can be the sample, so only one file can be chosen.
    const QFileInfo current(lblImage->text());
    QFileDialog dialog(this, "sample Image", current.dir().exists() ? current.absolutePath() : QDir::homePath(),
                       QString::fromUtf8(sample_filter));
    dialog.setObjectName("comImages");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (dialog.exec() != QDialog::Accepted) return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) return;
    lblImage->setText(chosen.front());
    lblImage->setToolTip(chosen.front());
}

void OptionsDialog::restore_defaults() {
    // Every size of the person's own goes: ask first, No being the safe answer.
    if (ask_yes_no(this, texts::restore_question, BoxAnswer::no) != BoxAnswer::yes) return;
    // The default text takes the old file's place in one step: a file that
    // cannot be written keeps its old content, and that is said.
    const Settings& settings = window_.core().settings;
    const std::filesystem::path& file = settings.file();
    // The welcome has been seen: it is no setting to restore.
    const std::string welcomed = settings.GetProfileString("Options", "Welcomed");
    std::error_code error;
    bool restored = !file.empty();
    if (restored && std::filesystem::exists(file, error) && !is_writable_regular_file(file)) restored = false;
    if (restored) restored = replace_file_contents(file, get_ini_file(window_.start().program_folder));
    if (!restored) {
        show_plain_box(this, "Could not restore the default settings");
        return;
    }
    if (!welcomed.empty()) settings.WriteProfileString("Options", "Welcomed", welcomed);
    window_.set_menu();
    const QString sample = QString::fromStdString(window_.core().settings.GetProfileString("Options", "Sample"));
    lblImage->setText(sample);
    lblImage->setToolTip(sample);
}

void OptionsDialog::ok() {
    const Settings& settings = window_.core().settings;
    if (!settings.WriteProfileString("Options", "Sample", lblImage->text().toStdString())) {
        // The dialog stays, so the choice is not lost and Cancel is a clear way out.
        show_plain_box(this, texts::settings_not_saved(settings.file().string()));
        return;
    }
    accept();
}

void OptionsDialog::help() {
    window_.GotoWebsite(this, (window_.start().program_folder / product::help_options_page).string());
}

}  // namespace scalora
