#include "ui/resize_panel.h"

#include "engine/run/core.h"
#include "engine/run/folder_tree.h"
#include "engine/run/messages.h"
#include "profiles/file_io.h"
#include "profiles/image_formats.h"
#include "profiles/number_text.h"
#include "ui/fonts.h"
#include "ui/image_count.h"
#include "ui/responsive_runner.h"
#include "ui/size_summary.h"
#include "ui/twips.h"
#include "ui/ui_texts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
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
// After a run Cancel, now Close, stands at the right end of the bottom row,
// inside the border, with "Open folder" before it.
constexpr double closing_cancel_left = 7920;
constexpr double open_folder_width = 1380;
constexpr double open_folder_left = closing_cancel_left - 60 - open_folder_width;
// The chosen target, then the progress bar of a run under it.
constexpr double objects_top = 2220;
constexpr double objects_height = 720;  // two lines
constexpr double progress_top = 2970;
constexpr double progress_height = 300;
constexpr double summary_left = 480;
constexpr double summary_width = 8205;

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

// A summary line keeps its font; when it is too long for the panel it is
// shortened in the middle, and the whole text is its tooltip.
void show_shortened(QLabel& label, const QString& text) {
    const int room = label.contentsRect().width();
    const QFontMetrics metrics(label.font());
    label.setText(metrics.horizontalAdvance(text) > room ? metrics.elidedText(text, Qt::ElideMiddle, room) : text);
    label.setToolTip(label.text() == text ? QString() : text);
}

std::string with_trailing_slash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

ResizePanel::ResizePanel(Core& core, const WindowState& state, ResponsiveRunner& run_jobs, QWidget* parent)
    : QFrame(parent), core_(core), state_(state), run_jobs_(run_jobs) {
    setObjectName("FrmAll");
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, panel_colour);
    setPalette(palette);
    resize(twips_to_pixels(width_twips), twips_to_pixels(height_twips));

    lblNamed = make_label(this, "lblNamed");
    set_twips_geometry(*lblNamed, 480, 300, 8205, 495);
    lblSized = make_label(this, "lblSized");
    set_twips_geometry(*lblSized, 480, 840, 8205, 495);
    lblLocation = make_label(this, "lblLocation");
    set_twips_geometry(*lblLocation, 480, 1380, 8205, 495);
    // A smaller line below the three, so the chosen target still fits beneath it.
    lblOptions = make_label(this, "lblOptions");
    lblOptions->setFont(sans_font(10.5));
    set_twips_geometry(*lblOptions, 480, 1890, 8205, 300);
    lblOptions->hide();
    lblObjects = make_label(this, "lblObjects");
    lblObjects->setWordWrap(true);
    lblObjects->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    set_twips_geometry(*lblObjects, summary_left, objects_top, summary_width, objects_height);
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

    // How the last run ended, where the target was named.
    lblStatus = make_label(this, "lblStatus");
    set_twips_geometry(*lblStatus, summary_left, objects_top, summary_width, 495);
    lblStatus->hide();

    // Before Ok, what the run would do with its outputs, where the progress
    // bar comes once it runs.
    lblPlan = make_label(this, "lblPlan");
    lblPlan->setFont(sans_font(10.5));
    set_twips_geometry(*lblPlan, summary_left, progress_top, summary_width, progress_height);
    lblPlan->hide();

    // How far a run has come: images done of the run's images.
    barProgress = new QProgressBar(this);
    barProgress->setObjectName("barProgress");
    barProgress->setFormat("%v of %m");
    barProgress->setAlignment(Qt::AlignCenter);
    set_twips_geometry(*barProgress, summary_left, progress_top, summary_width, progress_height);
    barProgress->hide();

    cmdImage = make_button(this, "cmdImage", "&Images", image_left);
    cmdFolder = make_button(this, "cmdFolder", "&Folder", folder_left);
    cmdSample = make_button(this, "cmdSample", "&Sample", sample_left);
    cmdCancel = make_button(this, "cmdCancel", "&Cancel", 6240);
    cmdOk = make_button(this, "cmdOk", "&Ok", ok_left);
    cmdOk->hide();
    chkSubfolders = new QCheckBox(QStringLiteral("with su&bfolders"), this);
    chkSubfolders->setObjectName("chkSubfolders");
    set_twips_geometry(*chkSubfolders, folder_left, bottom_row_top - 330, 2400, 300);
    // Enter starts the run once a target is chosen (see press_default).
    cmdOk->setDefault(true);
    cmdOpenFolder = make_button(this, "cmdOpenFolder", "&Open folder", open_folder_left);
    cmdOpenFolder->resize(twips_to_pixels(open_folder_width), cmdOpenFolder->height());
    cmdOpenFolder->hide();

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
    connect(cmdOpenFolder, &QPushButton::clicked, this,
            [this] { emit open_folder_requested(QString::fromStdString(finished_folder_)); });
}

void ResizePanel::offer_choices() {
    clear_run_status();
    lblPlan->hide();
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
    lblPlan->hide();
    // Cancel stands one step to the right of Sample, as Sample stands to Folder.
    const double sample = pixels_to_twips(cmdSample->x());
    const double folder = pixels_to_twips(cmdFolder->x());
    move_twips(*cmdCancel, sample + (sample - folder), bottom_row_top);
    lblResize->clear();
    lblObjects->hide();
    show_shortened(*lblNamed, QString::fromStdString(captions.named));
    show_shortened(*lblSized, QString::fromStdString(captions.sized));
    show_shortened(*lblLocation, QString::fromStdString(captions.location));
    // The JPEG quality differs between chosen images and a folder run unless
    // the size names one; the line says which applies.
    std::string options = captions.options;
    if (core_.new_size.choices.quality == 0) {
        const std::string quality = jpeg_quality_text(core_.new_size);
        if (!quality.empty()) options = options.empty() ? quality : options + "; " + quality;
    }
    lblOptions->setText(QString::fromStdString(options));
    lblOptions->setToolTip(lblOptions->text());
    lblOptions->setVisible(!options.empty());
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
    show_plan();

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
        show_plan();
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
    cmdOk->setFocus();
    selection_.resize_this_image.clear();
    selection_.resize_this_folder.clear();
}

void ResizePanel::run() {
    // The run yields to the event loop between files; a second click on Ok
    // in that moment must not start it again.
    if (running_) return;
    running_ = true;
    cmdOk->setEnabled(false);
    lblPlan->hide();

    // Each Ok is a run of its own: it starts without a replace-all answer or
    // a stop request.
    ResizeRun run(core_, run_options());
    run_jobs_.resume_jobs();
    run_ = &run;
    const ResizeSelection chosen = selection_;  // a copy: events are handled during the run
    // One box a failed file would stop a long run again and again: a run of
    // several images keeps them for one list at its end.
    failures_.clear();
    gathering_ = chosen.resize_this_image.empty() ? !chosen.resize_this_folder.empty() : chosen.selected_count > 1;
    if (!chosen.resize_this_image.empty()) {
        image_at_hand_ = chosen.selected_count == 1 ? chosen.resize_this_image : chosen.selected_files.front();
        start_progress(chosen.selected_count);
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
                image_at_hand_ = files[next];
                barProgress->setValue(static_cast<int>(next));
                set_objects_caption(" Image: " + files[next] + " ... + " + str_form(chosen.selected_count - i) +
                                    " images");
                QCoreApplication::processEvents();
            });
        }
    } else if (!chosen.resize_this_folder.empty()) {
        start_progress(chosen.resize_this_number);
        set_progress_background(Qt::white);
        resize_chosen_folder(run, chosen);
        set_progress_background(lblObjects->palette().color(QPalette::Window));
    }
    last_run_ = run.summary();
    run_ = nullptr;
    gathering_ = false;
    const int done = last_run_->saved + last_run_->kept + last_run_->failed;
    barProgress->setMaximum(std::max(barProgress->maximum(), done));
    barProgress->setValue(done);

    emit menus_enabled(true);
    lblCount->clear();
    lblResize->clear();
    cmdOk->setEnabled(true);
    cmdCancel->setEnabled(true);
    running_ = false;
    // The panel stays up and says how the run went, also after Cancel,
    // until it is closed or the next size is chosen.
    if (!isHidden()) show_run_status(*last_run_, run.output_folder());
    if (!failures_.empty()) {
        FailuresDialog list(failures_, window());
        list.exec();
    }
}

RunOptions ResizePanel::run_options() {
    RunOptions options;
    options.collect_images_first = state_.use_same_folder;
    options.runner = &run_jobs_;
    return options;
}

void ResizePanel::show_plan() {
    // The run's own plan, made as the run would make it: nothing is written
    // and no folder is made for it.
    ResizeRun run(core_, run_options());
    std::vector<RunTarget> targets;
    if (!selection_.resize_this_image.empty()) {
        for (const std::string& file : selection_.selected_files) targets.push_back({file, false, {}});
    } else if (!selection_.resize_this_folder.empty()) {
        if (selection_.with_subfolders) {
            for (const FolderToResize& found : folders_to_resize(selection_.resize_this_folder, core_.new_size, true)) {
                if (found.images > 0) targets.push_back({found.path, true, found.key});
            }
        } else {
            targets.push_back({selection_.resize_this_folder, true, {}});
        }
    }
    if (targets.empty()) {
        lblPlan->hide();
        return;
    }
    run.plan(targets);
    const PlanCounts counts = count_plan(run.run_plan());
    int asked = 0;
    for (const PlannedTarget& target : run.run_plan().targets()) asked += target.action == PlannedAction::ask ? 1 : 0;
    show_fitted(*lblPlan,
                texts::plan_status(counts.written, counts.replaced, counts.kept - asked, asked, counts.skipped));
    lblPlan->show();
}

QString ResizePanel::plan_line() const { return lblPlan->isHidden() ? QString() : lblPlan->toolTip(); }

void ResizePanel::start_progress(int total) {
    barProgress->setRange(0, std::max(total, 1));
    barProgress->setValue(0);
    barProgress->show();
}

bool ResizePanel::gather_failure(const std::string& text) {
    if (!gathering_) return false;
    failures_.push_back({image_at_hand_, text});
    return true;
}

void ResizePanel::set_cancel_caption(bool closing) { cmdCancel->setText(closing ? "&Close" : "&Cancel"); }

void ResizePanel::press_default() {
    if (!isVisible()) return;
    if (cmdOk->isVisible() && cmdOk->isEnabled()) {
        cmdOk->click();
    } else if (!lblStatus->isHidden()) {
        cmdCancel->click();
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
    set_cancel_caption(true);
    move_twips(*cmdCancel, closing_cancel_left, bottom_row_top);
    lblStatus->show();
    show_fitted(*lblStatus, texts::run_status(summary.saved, summary.kept, summary.failed, summary.stopped, folder));
    finished_folder_ = folder;
    std::error_code error;
    cmdOpenFolder->setVisible(!folder.empty() && std::filesystem::is_directory(folder, error));
    cmdOpenFolder->setToolTip(QString::fromStdString(folder));
    cmdCancel->setFocus();
}

void ResizePanel::clear_run_status() {
    lblStatus->clear();
    lblStatus->setToolTip(QString());
    lblStatus->hide();
    barProgress->hide();
    cmdOpenFolder->hide();
    set_cancel_caption(false);
}

// The whole line: the label may show it shortened in the middle.
QString ResizePanel::status_line() const { return lblStatus->isHidden() ? QString() : lblStatus->toolTip(); }

void ResizePanel::cancel() {
    if (running_) {
        // The run ends at once and then says how far it came.
        stop_run();
        cmdCancel->setEnabled(false);
        return;
    }
    hide();
    emit menus_enabled(true);
}

void ResizePanel::enable_sample(bool enabled) { cmdSample->setEnabled(enabled); }

void ResizePanel::stop_run() {
    if (run_ == nullptr) return;
    run_->request_stop();
    run_jobs_.stop_jobs();
}

void ResizePanel::folder_run_started() {
    cmdOk->hide();
    move_twips(*cmdCancel, count_label_left + count_label_width + 60, bottom_row_top);
}

void ResizePanel::folder_progress(const std::string& name, int counter, int total) {
    if (running_ && !selection_.resize_this_folder.empty()) {
        image_at_hand_ = (std::filesystem::path(selection_.resize_this_folder) / name).string();
    }
    barProgress->setRange(0, std::max(total, 1));
    barProgress->setValue(counter);
    show_fitted(*lblResize, "Resizing: " + name + " ...");
    show_fitted(*lblCount, str_form(counter) + " of " + str_form(total) + " images.");
}

void ResizePanel::set_objects_caption(const std::string& caption) {
    // Two lines when the words allow it; a path too long for a line (which
    // a label cannot break) is shortened in the middle on one.
    const QString text = QString::fromStdString(caption);
    const int room = lblObjects->contentsRect().width();
    const QFontMetrics metrics(lblObjects->font());
    bool fits = true;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts))
        fits = fits && metrics.horizontalAdvance(word) <= room;
    fits = fits && metrics.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, text).height() <=
                       lblObjects->contentsRect().height();
    lblObjects->setWordWrap(fits);
    lblObjects->setText(fits ? text : metrics.elidedText(text, Qt::ElideMiddle, room));
    lblObjects->setToolTip(fits ? QString() : text);
}

void ResizePanel::set_progress_background(const QColor& colour) {
    for (QLabel* label : {lblResize, lblCount}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, colour);
        label->setPalette(palette);
    }
}

}  // namespace scalora
