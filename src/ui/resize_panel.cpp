#include "ui/resize_panel.h"

#include "engine/run/core.h"
#include "engine/run/folder_tree.h"
#include "engine/run/messages.h"
#include "profiles/file_io.h"
#include "profiles/image_formats.h"
#include "profiles/number_text.h"
#include "ui/fonts.h"
#include "ui/image_count.h"
#include "ui/twips.h"
#include "ui/ui_texts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <algorithm>
#include <filesystem>

namespace scalora {

namespace {

const QColor panel_colour(0xF0, 0xF0, 0xF0);
const QColor label_text_colour(0x40, 0x00, 0x40);

constexpr double button_width = 975;
constexpr double button_height = 375;
constexpr double bottom_row_top = 3360;
constexpr double image_left = 1920;
constexpr double folder_left = 3360;
constexpr double sample_left = 4800;
constexpr double ok_left = 8160;
constexpr double resize_label_left = 480;
constexpr double resize_label_width = 4575;
constexpr double count_label_left = 5160;
constexpr double count_label_width = 1935;
// After a run Cancel stands at the right end of the bottom row, inside the border.
constexpr double closing_cancel_left = 7920;
constexpr double status_label_width = closing_cancel_left - 60 - resize_label_left;

QLabel* make_label(QWidget* parent, const char* object_name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromUtf8(object_name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(sans_font(13.5));
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, label_text_colour);
    palette.setColor(QPalette::Window, panel_colour);
    label->setPalette(palette);
    return label;
}

QPushButton* make_button(QWidget* parent, const char* object_name, const char* caption, double left) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromUtf8(object_name));
    set_twips_geometry(*button, left, bottom_row_top, button_width, button_height);
    return button;
}

// A drawn line of the panel's border, from (x1, y1) to (x2, y2) in twips.
void make_line(QWidget* parent, const char* object_name, double x1, double y1, double x2, double y2) {
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromUtf8(object_name));
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Qt::black);
    line->setPalette(palette);
    const int left = twips_to_pixels(x1);
    const int top = twips_to_pixels(y1);
    line->setGeometry(left, top, std::max(1, twips_to_pixels(x2) - left), std::max(1, twips_to_pixels(y2) - top));
}

// The progress labels are narrow for their font: a text that does not fit
// is drawn smaller, down to a size still easy to read, and then shortened in
// the middle, so that the count and the file's ending stay visible.
void show_fitted(QLabel& label, const std::string& text) {
    const QString caption = QString::fromStdString(text);
    const int room = label.contentsRect().width();
    QFont font = sans_font(13.5);
    while (font.pointSizeF() > 8 && QFontMetrics(font).horizontalAdvance(caption) > room) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    label.setFont(font);
    label.setText(QFontMetrics(font).elidedText(caption, Qt::ElideMiddle, room));
    label.setToolTip(caption);
}

std::string with_trailing_slash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

ResizePanel::ResizePanel(Core& core, const WindowState& state, ImageJobRunner& run_jobs, QWidget* parent)
    : QFrame(parent), core_(core), state_(state), run_jobs_(run_jobs) {
    setObjectName("FrmAll");
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, panel_colour);
    setPalette(palette);
    resize(twips_to_pixels(width_twips), twips_to_pixels(height_twips));

    lblNamed = make_label(this, "lblNamed");
    set_twips_geometry(*lblNamed, 480, 360, 8205, 495);
    lblSized = make_label(this, "lblSized");
    set_twips_geometry(*lblSized, 480, 960, 8205, 495);
    lblLocation = make_label(this, "lblLocation");
    set_twips_geometry(*lblLocation, 480, 1560, 8205, 495);
    // A smaller line below the three, so the chosen target still fits beneath it.
    lblOptions = make_label(this, "lblOptions");
    lblOptions->setFont(sans_font(10.5));
    set_twips_geometry(*lblOptions, 480, 2070, 8205, 300);
    lblOptions->hide();
    lblObjects = make_label(this, "lblObjects");
    lblObjects->setWordWrap(true);
    lblObjects->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    set_twips_geometry(*lblObjects, 480, 2385, 8205, 945);
    lblObjects->hide();
    // Where the chosen target will be named, a hint that files can be dropped.
    lblDrop = new QLabel(QString::fromUtf8(texts::drop_hint), this);
    lblDrop->setObjectName("lblDrop");
    lblDrop->setAlignment(Qt::AlignCenter);
    QFont hint_font = sans_font(10);
    hint_font.setItalic(true);
    lblDrop->setFont(hint_font);
    lblDrop->setStyleSheet("QLabel { color: #606060; border: 1px dashed #909090; }");
    set_twips_geometry(*lblDrop, 1920, 2400, 5295, 600);
    lblResize = make_label(this, "lblResize");
    set_twips_geometry(*lblResize, resize_label_left, bottom_row_top, resize_label_width, button_height);
    lblCount = make_label(this, "lblCount");
    set_twips_geometry(*lblCount, count_label_left, bottom_row_top, count_label_width, button_height);

    // How the last run ended; it shares the bottom row with the progress
    // labels, which a finished run leaves empty, and is as wide as the row
    // up to Cancel.
    lblStatus = make_label(this, "lblStatus");
    set_twips_geometry(*lblStatus, resize_label_left, bottom_row_top, status_label_width, button_height);
    lblStatus->hide();

    cmdImage = make_button(this, "cmdImage", "&Images", image_left);
    cmdFolder = make_button(this, "cmdFolder", "&Folder", folder_left);
    cmdSample = make_button(this, "cmdSample", "&Sample", sample_left);
    cmdCancel = make_button(this, "cmdCancel", "&Cancel", 6240);
    cmdOk = make_button(this, "cmdOk", "&Ok", ok_left);
    cmdOk->hide();
    chkSubfolders = new QCheckBox(QStringLiteral("with su&bfolders"), this);
    chkSubfolders->setObjectName("chkSubfolders");
    set_twips_geometry(*chkSubfolders, folder_left, bottom_row_top - 330, 2400, 300);

    // The border, drawn inside the panel from its size.
    const double w = width_twips;
    const double bottom = height_twips + 90 - 170;
    make_line(this, "linTop", 88, 90, w - 90, 90);
    make_line(this, "linBottom", 88, bottom, w - 90, bottom);
    make_line(this, "linLeft", 88, 90, 88 + 2, bottom);
    make_line(this, "linRight", w - 90, 90, w - 90, bottom);

    connect(cmdImage, &QPushButton::clicked, this, &ResizePanel::choose_images);
    connect(cmdFolder, &QPushButton::clicked, this, &ResizePanel::do_folder);
    connect(cmdSample, &QPushButton::clicked, this, &ResizePanel::sample_requested);
    connect(cmdOk, &QPushButton::clicked, this, &ResizePanel::run);
    connect(cmdCancel, &QPushButton::clicked, this, &ResizePanel::cancel);
}

void ResizePanel::offer_choices() {
    clear_run_status();
    cmdOk->hide();
    cmdImage->show();
    cmdFolder->show();
    chkSubfolders->show();
    cmdSample->show();
    lblObjects->hide();
    lblDrop->show();
}

void ResizePanel::show_size(const SummaryCaptions& captions) {
    clear_run_status();
    // Cancel stands one step to the right of Sample, as Sample stands to Folder.
    const double sample = pixels_to_twips(cmdSample->x());
    const double folder = pixels_to_twips(cmdFolder->x());
    move_twips(*cmdCancel, sample + (sample - folder), bottom_row_top);
    lblResize->clear();
    lblObjects->hide();
    lblNamed->setText(QString::fromStdString(captions.named));
    lblSized->setText(QString::fromStdString(captions.sized));
    lblLocation->setText(QString::fromStdString(captions.location));
    lblOptions->setText(QString::fromStdString(captions.options));
    lblOptions->setVisible(!captions.options.empty());
}

std::string ResizePanel::GetBrowseFolder() const {
    const std::string browse = core_.settings.GetProfileString("Options", "Browse");
    std::error_code error;
    if (!browse.empty() && std::filesystem::is_directory(browse, error)) return browse;
    // The stored folder is gone (or was written on another system): start at home.
    return QDir::homePath().toStdString();
}

void ResizePanel::choose_images() {
    QFileDialog dialog(this, QStringLiteral("Image file"), QString::fromStdString(GetBrowseFolder()),
                       QString::fromStdString(image_dialog_filter()));
    dialog.setObjectName("comImages");
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (dialog.exec() != QDialog::Accepted) return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return;
    use_images(chosen);
}

void ResizePanel::use_images(const QStringList& chosen) {
    set_ready();
    selection_.selected_files.clear();
    for (const QString& file : chosen) selection_.selected_files.push_back(file.toStdString());
    selection_.selected_count = static_cast<int>(chosen.size());
    const std::string& first = selection_.selected_files.front();
    if (selection_.selected_count > 1) {
        selection_.resize_this_image = "xxx";
        set_objects_caption(" Image: " + first + " ... + " + str_form(selection_.selected_count - 1) + " images");
    } else {
        selection_.resize_this_image = first;
        set_objects_caption(" Image: " + first);
    }
    lblObjects->show();

    // The next dialog opens where these files were found.
    const std::string folder = std::filesystem::path(first).parent_path().string();
    core_.settings.WriteProfileString("Options", "Browse", with_trailing_slash(folder));
}

int ResizePanel::choose_folder(std::string& folder) {
    QFileDialog dialog(this, QStringLiteral("Select a folder of images"), QString::fromStdString(GetBrowseFolder()));
    dialog.setObjectName("comFolder");
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted) return -1;
    const QStringList chosen = dialog.selectedFiles();
    folder = chosen.isEmpty() ? std::string() : chosen.front().toStdString();
    if (folder.empty()) return 0;
    return count_chosen_folder(folder);
}

int ResizePanel::count_chosen_folder(const std::string& folder) const {
    if (!chkSubfolders->isChecked()) return count_image_files(folder);
    int count = 0;
    for (const FolderToResize& found : folders_to_resize(folder, core_.new_size, true)) {
        count += std::max(found.images, 0);
    }
    return count;
}

void ResizePanel::do_folder() {
    std::string folder;
    const int count = choose_folder(folder);
    use_folder(folder, count);
}

void ResizePanel::use_folder(const std::string& folder, int count) {
    if (count == 0) {
        core_.show_message(message::no_image_files_in_folder(folder));
    } else if (count > 0) {
        const bool with_subfolders = chkSubfolders->isChecked();
        set_objects_caption("Resize folder: " + folder + (with_subfolders ? " and its subfolders" : ""));
        lblObjects->show();
        set_ready();
        selection_.resize_this_number = count;
        selection_.resize_this_folder = folder;
        selection_.with_subfolders = with_subfolders;
    }
}

bool ResizePanel::takes_drops() const {
    // While a size is chosen and nothing runs: Images or Folder could be
    // clicked. A panel that tells how a run ended offers neither.
    return isVisible() && !running_ && lblStatus->isHidden();
}

void ResizePanel::drop(const QList<QUrl>& dropped) {
    if (!takes_drops()) return;
    QStringList files;
    QStringList folders;
    for (const QUrl& url : dropped) {
        if (!url.isLocalFile()) continue;
        const QFileInfo item(url.toLocalFile());
        if (item.isDir()) {
            folders << QDir::cleanPath(item.absoluteFilePath());
        } else if (item.isFile()) {
            files << item.absoluteFilePath();
        }
    }
    if (files.isEmpty() && folders.size() == 1) {
        const std::string folder = folders.front().toStdString();
        use_folder(folder, count_chosen_folder(folder));
    } else if (!files.isEmpty()) {
        use_images(files);  // folders dropped along with files are left out, as the file dialog would
    } else {
        core_.show_message(texts::nothing_to_drop);
        return;
    }
    if (cmdOk->isVisible()) cmdOk->setFocus();
}

void ResizePanel::set_ready() {
    emit menus_enabled(false);
    clear_run_status();
    lblDrop->hide();
    cmdOk->show();
    cmdImage->hide();
    cmdFolder->hide();
    chkSubfolders->hide();
    cmdSample->hide();
    cmdOk->move(cmdImage->pos());
    selection_.resize_this_image.clear();
    selection_.resize_this_folder.clear();
}

void ResizePanel::run() {
    // The run yields to the event loop between files; a second click on Ok
    // in that moment must not start it again.
    if (running_) return;
    running_ = true;
    cmdOk->setEnabled(false);

    // Each Ok is a run of its own: it starts without a replace-all answer or
    // a stop request.
    RunOptions options;
    options.collect_images_first = state_.use_same_folder;
    options.runner = &run_jobs_;
    ResizeRun run(core_, options);
    run_ = &run;
    const ResizeSelection chosen = selection_;  // a copy: events are handled during the run
    if (!chosen.resize_this_image.empty()) {
        if (chosen.selected_count == 1) {
            run.resize_image(chosen.resize_this_image);
        } else {
            // The jobs of the chosen files go out ahead; between two files
            // the caption names the next one and Cancel can be clicked.
            const std::size_t count =
                std::min(chosen.selected_files.size(), static_cast<std::size_t>(chosen.selected_count));
            const std::vector<std::string> files(chosen.selected_files.begin(), chosen.selected_files.begin() + count);
            run.resize_images(files, [&](std::size_t next) {
                const int i = static_cast<int>(next) + 1;
                set_objects_caption(" Image: " + files[next] + " ... + " + str_form(chosen.selected_count - i) +
                                    " images");
                QCoreApplication::processEvents();
            });
        }
    } else if (!chosen.resize_this_folder.empty()) {
        set_progress_background(Qt::white);
        resize_chosen_folder(run, chosen);
        set_progress_background(lblObjects->palette().color(QPalette::Window));
    }
    last_run_ = run.summary();
    run_ = nullptr;

    emit menus_enabled(true);
    lblCount->clear();
    lblResize->clear();
    cmdOk->setEnabled(true);
    running_ = false;
    // A panel closed with Cancel during the run stays closed; otherwise it
    // stays up and says how the run went, until it is closed or the next
    // size is chosen.
    if (!isHidden()) {
        show_run_status(*last_run_, run.output_folder());
    } else {
        hide();
    }
}

void ResizePanel::resize_chosen_folder(ResizeRun& run, const ResizeSelection& chosen) {
    if (!chosen.with_subfolders) {
        run.resize_folder(chosen.resize_this_folder, chosen.resize_this_number);
        return;
    }
    // Each folder of the tree is a folder run of its own, with its outputs
    // where that folder's run puts them.
    for (const FolderToResize& found : folders_to_resize(chosen.resize_this_folder, core_.new_size, true)) {
        if (found.images == unreadable_folder) {
            core_.show_message(message::could_not_read_folder(found.path));
        } else if (found.images > 0) {
            run.resize_folder(found.path, found.images);
        }
        if (run.stop_requested() || isHidden()) break;
    }
}

void ResizePanel::show_run_status(const RunSummary& summary, const std::string& output_folder) {
    std::string folder = output_folder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    cmdOk->hide();
    lblObjects->hide();
    move_twips(*cmdCancel, closing_cancel_left, bottom_row_top);
    lblStatus->show();
    show_fitted(*lblStatus, texts::run_status(summary.saved, summary.kept, summary.failed, summary.stopped, folder));
    cmdCancel->setFocus();
}

void ResizePanel::clear_run_status() {
    lblStatus->clear();
    lblStatus->setToolTip(QString());
    lblStatus->hide();
}

// The whole line: the label may show it shortened in the middle.
QString ResizePanel::status_line() const { return lblStatus->isHidden() ? QString() : lblStatus->toolTip(); }

void ResizePanel::cancel() {
    hide();
    stop_run();
    emit menus_enabled(true);
}

void ResizePanel::enable_sample(bool enabled) { cmdSample->setEnabled(enabled); }

void ResizePanel::stop_run() {
    if (run_ != nullptr) run_->request_stop();
}

void ResizePanel::folder_run_started() {
    cmdOk->hide();
    move_twips(*cmdCancel, count_label_left + count_label_width + 60, bottom_row_top);
}

void ResizePanel::folder_progress(const std::string& name, int counter, int total) {
    show_fitted(*lblResize, "Resizing: " + name + " ...");
    show_fitted(*lblCount, str_form(counter) + " of " + str_form(total) + " images.");
}

void ResizePanel::set_objects_caption(const std::string& caption) {
    lblObjects->setText(QString::fromStdString(caption));
}

void ResizePanel::set_progress_background(const QColor& colour) {
    for (QLabel* label : {lblResize, lblCount}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, colour);
        label->setPalette(palette);
    }
}

}  // namespace scalora
