/*
 * Takes a resize from choice to result: a size is shown, files or folders are picked by dialog or
 * drop, a plan previews the outcome, and Ok performs the run. The choice lives in selection_;
 * set_ready clears the old target and the use_ methods then store the new one, so that order must
 * hold. show_chosen, chosen_targets and run test the selection in the same order:
 * selected_folders, then resize_this_image, then resize_this_folder. While a run is under way,
 * run_ and running_ let Cancel and the progress reports reach it from the event loop. Its summary
 * ends in show_run_status, and clear_run_status wipes that before the next choice.
 */
#include "ui/panel/resize_panel.h"

#include "engine/run/core.h"
#include "engine/run/folder_target.h"
#include "engine/run/folder_tree.h"
#include "engine/run/messages.h"
#include "engine/run/run_plan.h"
#include "profiles/file_io.h"
#include "profiles/image_formats.h"
#include "profiles/number_text.h"
#include "ui/panel/also_make_button.h"
#include "ui/panel/chosen_list.h"
#include "ui/panel/further_choices.h"
#include "ui/panel/fitted_text.h"
#include "ui/panel/thumbnail_maker.h"
#include "ui/panel/panel_design.h"
#include "ui/responsive_runner.h"
#include "ui/common/size_summary.h"
#include "ui/common/twips.h"
#include "ui/common/ui_texts.h"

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

using namespace panel;

namespace {

// The emptiness test comes first because back() on an empty string is undefined. "/home/a" becomes
// "/home/a/", "/" stays as it is, and an empty folder becomes "/".
std::string with_trailing_slash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

ResizePanel::ResizePanel(Core& core, const WindowState& state, ResponsiveRunner& run_jobs, QWidget* parent)
    : QFrame(parent), core_(core), state_(state), run_jobs_(run_jobs) {
    setObjectName("FrmAll");
    setFrameShape(QFrame::NoFrame);
    // A child widget paints its Window colour by itself only with auto fill on; without it the
    // palette change below would not show.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, panel_colour);
    setPalette(palette);
    resize(twips_to_pixels(width_twips), twips_to_pixels(height_twips));
    // The widget pointers have no initial value in the class, so the build steps must come before
    // the connects below, which use them.
    build_summary();
    build_bottom_row();
    build_border();

    connect(cmdImage, &QPushButton::clicked, this, &ResizePanel::choose_images);
    connect(cmdFolder, &QPushButton::clicked, this, &ResizePanel::do_folder);
    connect(cmdSample, &QPushButton::clicked, this, &ResizePanel::sample_requested);
    connect(cmdOk, &QPushButton::clicked, this, &ResizePanel::run);
    connect(cmdCancel, &QPushButton::clicked, this, &ResizePanel::cancel);
    connect(cmdAlsoMake, &AlsoMakeButton::tick_changed, this, &ResizePanel::tick_further_size);
    // The lambda reads finished_folder_ at the moment of the click, so the button opens the folder
    // of the latest run although it is connected once.
    connect(cmdOpenFolder, &QPushButton::clicked, this,
            [this] { emit open_folder_requested(QString::fromStdString(finished_folder_)); });
}

// Until this is called both pointers are null, which is why show_chosen, hide_chosen and
// stop_thumbnails test them first. The list belongs to the given parent and not to the panel, so
// hiding the panel does not hide it; hideEvent sees to that.
void ResizePanel::make_chosen_list(QWidget* parent, ImageJobRunner& runner) {
    chosen_list_ = new ChosenList(parent);
    chosen_list_->hide();
    thumbnails_ = new ThumbnailMaker(runner, this);
    connect(thumbnails_, &ThumbnailMaker::made, chosen_list_, &ChosenList::show_thumbnail);
}

// Builds the list from selection_ and the plan that show_plan has just made. Repeated files are
// listed once, as they are in the run itself.
void ResizePanel::show_chosen(const RunPlan& plan) {
    if (chosen_list_ == nullptr) return;
    std::vector<std::string> files;
    std::vector<ChosenFolder> folders;
    if (!selection_.selected_folders.empty()) {
        files = distinct_files(selection_.selected_files);
        for (const std::string& folder : selection_.selected_folders) {
            // The selection stores one total for several folders, so the number beside each of
            // them is counted again here.
            folders.push_back({folder, count_chosen_folder(folder)});
        }
    } else if (!selection_.resize_this_image.empty()) {
        files = distinct_files(selection_.selected_files);
    } else if (!selection_.resize_this_folder.empty()) {
        folders.push_back({selection_.resize_this_folder, selection_.resize_this_number});
    }
    // A choice of thousands lists its first ones; the rest are counted.
    chosen_list_->show_choice(files, folders, selection_.with_subfolders, core_.new_size, core_.further_sizes,
                              ThumbnailMaker::most_thumbnails);
    chosen_list_->show_plan(plan);
    chosen_list_->show();
    thumbnails_->start(files, core_.new_size);
    emit chosen_list_changed();
}

void ResizePanel::stop_thumbnails() {
    if (thumbnails_ != nullptr) thumbnails_->stop();
}

// The thumbnails are stopped before the test for a hidden list, so work in progress ends in either
// case. The signal goes out only when the list really disappears, which spares the window a
// needless new layout.
void ResizePanel::hide_chosen() {
    if (chosen_list_ == nullptr) return;
    thumbnails_->stop();
    if (chosen_list_->isHidden()) return;
    chosen_list_->hide();
    emit chosen_list_changed();
}

void ResizePanel::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    // A hide event also arrives when the window around the panel is hidden. The panel then still
    // counts as visible to its parent, and the list is kept for when the window returns.
    if (!isVisibleTo(parentWidget())) hide_chosen();
}

// Undoes the button changes of set_ready. The old selection_ is left standing: with Ok hidden it
// cannot be started, and set_ready clears its targets before the next choice is stored.
void ResizePanel::offer_choices() {
    hide_chosen();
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

// The order matters: load_further_sizes reads section_ and loads the sizes into core_, and the
// captions and quality shown below are taken from there.
void ResizePanel::show_size(const std::string& section) {
    section_ = section;
    load_further_sizes();
    cmdAlsoMake->setVisible(cmdAlsoMake->offers_any());
    const SummaryCaptions& captions = core_.captions;
    clear_run_status();
    lblPlan->hide();
    // Cancel stands one step to the right of Sample, as Sample stands to Folder.
    const double sample = pixels_to_twips(cmdSample->x());
    const double folder = pixels_to_twips(cmdFolder->x());
    // With Folder at 1500 and Sample at 2700 twips, Cancel goes to 2700 + 1200 = 3900. This also
    // brings it back from where folder_run_started or show_run_status moved it.
    move_twips(*cmdCancel, sample + (sample - folder), bottom_row_top);
    lblResize->clear();
    lblObjects->hide();
    show_top_line(QString::fromStdString(captions.named));
    show_shortened(*lblSized, QString::fromStdString(captions.sized));
    show_shortened(*lblLocation, QString::fromStdString(captions.location));
    // The JPEG quality differs between chosen images and a folder run unless
    // the size names one; the line says which applies.
    std::string options = captions.options;
    // Quality 0 means the size names none. The text is joined with "; " only when there are other
    // options before it, so a lone quality has no leading separator. The line is built in a copy,
    // which leaves the captions in core_ unchanged.
    if (core_.new_size.choices.quality == 0) {
        const std::string quality = jpeg_quality_text(core_.new_size);
        if (!quality.empty()) options = options.empty() ? quality : options + "; " + quality;
    }
    lblOptions->setText(QString::fromStdString(options));
    lblOptions->setToolTip(lblOptions->text());
    lblOptions->setVisible(!options.empty());
}

// The same list of choices decides which sections are loaded and what the button offers, so the
// ticks on display and the sizes in core_ agree.
void ResizePanel::load_further_sizes() {
    const std::vector<FurtherChoice> choices = further_choices(core_.settings.snapshot(), section_, ticked_);
    core_.get_sizes(run_sections(section_, choices));
    cmdAlsoMake->offer(choices);
}

void ResizePanel::tick_further_size(const std::string& name, bool ticked) {
    // The run under way works with the sizes in core_ and yields to events between files; loading
    // other sizes then would change them in the middle of the run.
    if (running_) return;
    if (ticked) {
        ticked_.insert(name);
    } else {
        ticked_.erase(name);
    }
    // Must come before the recount below, since count_chosen_folder passes the further sizes in
    // core_ to the search for folders.
    load_further_sizes();
    show_top_line(QString::fromStdString(core_.captions.named));
    // A tree is counted without the output folders of the run's sizes.
    if (!selection_.resize_this_folder.empty()) {
        selection_.resize_this_number = count_chosen_folder(selection_.resize_this_folder);
    } else if (!selection_.selected_folders.empty()) {
        // The total for several folders is rebuilt from zero. Files chosen along with them are not
        // part of it; resize_chosen_mix adds those itself.
        selection_.resize_this_number = 0;
        for (const std::string& folder : selection_.selected_folders) {
            selection_.resize_this_number += count_chosen_folder(folder);
        }
    }
    // A visible Ok means that a target is armed. Without one there is nothing to plan, and the
    // tick merely changes the loaded sizes.
    if (!cmdOk->isHidden()) show_plan();
}

std::string ResizePanel::GetBrowseFolder() const {
    const std::string browse = core_.settings.GetProfileString("Options", "Browse");
    std::error_code error;
    // The form with an error code does not throw: a path that cannot be examined gives false and
    // leads to the home folder, like a missing one.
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
    // Leaving the dialog without a choice returns before set_ready, so the panel and the earlier
    // selection stay as they were.
    if (dialog.exec() != QDialog::Accepted) return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return;
    use_images(chosen);
}

// Needs at least one file, because front() is taken below; the callers check this first. set_ready
// comes before the selection is filled, as it empties the target fields.
void ResizePanel::use_images(const QStringList& chosen) {
    set_ready();
    selection_.selected_files.clear();
    for (const QString& file : chosen) selection_.selected_files.push_back(file.toStdString());
    selection_.selected_count = static_cast<int>(chosen.size());
    const std::string& first = selection_.selected_files.front();
    if (selection_.selected_count > 1) {
        // A marker and not a path: being non-empty, it makes this an image choice, while the paths
        // themselves are read from selected_files. The caption counts the others, so three files
        // show the first name and 2 more.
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

// Returns -1 when the dialog was dismissed, 0 when no folder came back or it holds no images, and
// otherwise the count. use_folder relies on the difference: it ignores -1 and answers 0 with a
// message.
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

// Goes by the check box as it stands now, not by selection_.with_subfolders. A negative count is
// taken as 0 so that it cannot lower the sum: folders giving 5, -1 and 2 add up to 7, not 6.
int ResizePanel::count_chosen_folder(const std::string& folder) const {
    if (!chkSubfolders->isChecked()) return std::max(count_folder_images(folder), 0);
    int count = 0;
    for (const FolderToResize& found : folders_to_resize(folder, core_.new_size, true, core_.further_sizes)) {
        count += std::max(found.images, 0);
    }
    return count;
}

void ResizePanel::do_folder() {
    std::string folder;
    const int count = choose_folder(folder);
    use_folder(folder, count);
}

// A count of 0 shows a message and a negative one does nothing; in both cases the selection and
// the buttons stay untouched, because set_ready is reached only with images to resize.
void ResizePanel::use_folder(const std::string& folder, int count) {
    if (count == 0) {
        core_.show_message(message::no_image_files_in_folder(folder));
    } else if (count > 0) {
        const bool with_subfolders = chkSubfolders->isChecked();
        set_objects_caption("Resize folder: " + folder + (with_subfolders ? " and its subfolders" : ""));
        lblObjects->show();
        // Must stand before the assignments below, since it empties resize_this_folder.
        set_ready();
        selection_.resize_this_number = count;
        selection_.resize_this_folder = folder;
        selection_.with_subfolders = with_subfolders;
        show_plan();
    }
}

void ResizePanel::use_files_and_folders(const QStringList& files, const QStringList& folders) {
    // Any mix is one run: the files as a list, each folder (with its tree
    // when asked) as folder runs. Folders without pictures are left out.
    std::vector<std::string> kept;
    int count = 0;
    for (const QString& folder : folders) {
        // Counting is done before anything in the panel changes, so a drop without pictures leaves
        // an earlier choice intact.
        const int images = count_chosen_folder(folder.toStdString());
        if (images <= 0) continue;
        kept.push_back(folder.toStdString());
        count += images;
    }
    if (kept.empty() && files.isEmpty()) {
        core_.show_message(texts::nothing_to_drop);
        return;
    }
    if (kept.empty()) {
        use_images(files);
        return;
    }
    // A mix that shrinks to one kind takes the simpler path. Two folders of which one has no
    // pictures end up here as a single folder run.
    if (files.isEmpty() && kept.size() == 1) {
        use_folder(kept.front(), count);
        return;
    }
    // What is left is two or more folders, or at least one folder together with files. Only this
    // path fills selected_folders, and that is what marks a mixed run elsewhere.
    set_ready();
    selection_.selected_files.clear();
    for (const QString& file : files) selection_.selected_files.push_back(file.toStdString());
    selection_.selected_count = static_cast<int>(files.size());
    selection_.selected_folders = kept;
    // Counts the images of the folders only; the files are counted by selected_files.
    selection_.resize_this_number = count;
    selection_.with_subfolders = chkSubfolders->isChecked();
    set_objects_caption(texts::mixed_target(selection_.selected_files.size(), kept, selection_.with_subfolders));
    lblObjects->show();
    show_plan();
}

// Turns the selection into targets, files ahead of folders, and folders expanded by
// folder_run_targets. An empty selection gives an empty list, which show_plan takes as a sign to
// hide the plan.
std::vector<RunTarget> ResizePanel::chosen_targets() const {
    std::vector<RunTarget> targets;
    if (!selection_.selected_folders.empty()) {
        for (const std::string& file : selection_.selected_files) targets.push_back({file, false, {}});
        for (const std::string& folder : selection_.selected_folders) {
            const std::vector<RunTarget> found =
                folder_run_targets(folder, core_.new_size, selection_.with_subfolders, core_.further_sizes);
            targets.insert(targets.end(), found.begin(), found.end());
        }
    } else if (!selection_.resize_this_image.empty()) {
        for (const std::string& file : selection_.selected_files) targets.push_back({file, false, {}});
    } else if (!selection_.resize_this_folder.empty()) {
        targets = folder_run_targets(selection_.resize_this_folder, core_.new_size, selection_.with_subfolders,
                                     core_.further_sizes);
    }
    return targets;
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
        // Links to the web and items that are neither file nor folder are passed over without a
        // word; the message below comes only when nothing usable remains.
        if (!url.isLocalFile()) continue;
        const QFileInfo item(url.toLocalFile());
        if (item.isDir()) {
            folders << QDir::cleanPath(item.absoluteFilePath());
        } else if (item.isFile()) {
            files << item.absoluteFilePath();
        }
    }
    // A single folder goes straight to use_folder, so that one without images gets the message
    // that names it and not the general one.
    if (files.isEmpty() && folders.size() == 1) {
        const std::string folder = folders.front().toStdString();
        use_folder(folder, count_chosen_folder(folder));
    } else if (folders.isEmpty() && !files.isEmpty()) {
        use_images(files);
    } else if (!folders.isEmpty()) {
        use_files_and_folders(files, folders);
    } else {
        core_.show_message(texts::nothing_to_drop);
        return;
    }
    // use_folder may have answered with a message and armed nothing, so Ok can still be hidden
    // here.
    if (cmdOk->isVisible()) cmdOk->setFocus();
}

// Arms the panel for Ok and empties the three target fields, so that at most one kind of target is
// set afterwards. selected_files keeps its old content: it is read only along with
// resize_this_image or selected_folders, and the methods that set those refill it first.
void ResizePanel::set_ready() {
    emit menus_enabled(false);
    clear_run_status();
    lblDrop->hide();
    cmdOk->show();
    cmdImage->hide();
    cmdFolder->hide();
    chkSubfolders->hide();
    cmdSample->hide();
    // Ok takes the place of the Images button, which has just been hidden.
    cmdOk->move(cmdImage->pos());
    cmdOk->setFocus();
    selection_.resize_this_image.clear();
    selection_.resize_this_folder.clear();
    selection_.selected_folders.clear();
}

void ResizePanel::run() {
    // The run yields to the event loop between files; a second click on Ok
    // in that moment must not start it again.
    if (running_) return;
    running_ = true;
    cmdOk->setEnabled(false);
    lblPlan->hide();
    cmdAlsoMake->hide();

    // Each Ok is a run of its own: it starts without a replace-all answer or
    // a stop request.
    ResizeRun run(core_, run_options());
    // stop_run also halts run_jobs_, which outlives a single run. A stop left from the previous
    // run has to be lifted or it would reach into this one.
    run_jobs_.resume_jobs();
    // Points to a local object, so it must be null again before this method returns; stop_run and
    // folder_run_started test it for that reason.
    run_ = &run;
    const ResizeSelection chosen = selection_;  // a copy: events are handled during the run
    // A folder run keeps its failures for one list at its end, as a run of
    // several images does.
    failures_.clear();
    // Set here for a folder run alone. The methods for a mix and for several images switch it on
    // themselves, and a single image leaves it off, so its failure is shown at once.
    gathering_ = !chosen.resize_this_folder.empty();
    if (!chosen.selected_folders.empty()) {
        resize_chosen_mix(run, chosen);
    } else if (!chosen.resize_this_image.empty()) {
        resize_chosen_images(run, chosen);
    } else if (!chosen.resize_this_folder.empty()) {
        start_progress(chosen.resize_this_number);
        set_progress_background(Qt::white);
        resize_chosen_folder(run, chosen);
        set_progress_background(lblObjects->palette().color(QPalette::Window));
    }
    last_run_ = run.summary();
    run_ = nullptr;
    gathering_ = false;
    // Adds the four outcomes. The maximum is raised first because QProgressBar ignores a value
    // beyond it: with a range of 10 and 12 outcomes the bar goes to 12 of 12. After a stop at 4 of
    // 10 it stays at 4.
    const int done = last_run_->saved + last_run_->kept + last_run_->failed + last_run_->skipped;
    barProgress->setMaximum(std::max(barProgress->maximum(), done));
    barProgress->setValue(done);

    emit menus_enabled(true);
    lblCount->clear();
    lblResize->clear();
    cmdOk->setEnabled(true);
    cmdCancel->setEnabled(true);
    // Cleared before the status and the list of failures appear: the list runs an event loop of
    // its own, and Close must act as Close by then.
    running_ = false;
    // The panel stays up and says how the run went, also after Cancel,
    // until it is closed or the next size is chosen.
    // Outputs in several folders are counted; one folder is named and opened.
    if (!isHidden())
        show_run_status(*last_run_, run.folders_written() > 1 ? std::string() : run.output_folder(),
                        static_cast<int>(run.folders_written()));
    // Stands outside the test for a hidden panel, so the failures are listed even if the panel was
    // closed during the run.
    if (!failures_.empty()) {
        FailuresDialog list(failures_, window());
        list.exec();
    }
}

// Shared by run and show_plan, so that the plan is made under the same options as the run it
// announces. The state is read anew on each call.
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
    const std::vector<RunTarget> targets = chosen_targets();
    // Without targets the line and the list of an earlier choice have to go, or they would
    // describe something that Ok no longer does.
    if (targets.empty()) {
        lblPlan->hide();
        hide_chosen();
        return;
    }
    run.plan(targets);
    show_chosen(run.run_plan());
    const PlanCounts counts = count_plan(run.run_plan());
    // The kept count includes outputs the person will be asked about, so these are counted apart
    // and taken off: 5 kept with 2 to ask reads as 3 kept and 2 asked.
    int asked = 0;
    for (const PlannedTarget& target : run.run_plan().targets()) {
        for (const PlannedOutput* output : outputs_of(target)) asked += output->action == PlannedAction::ask ? 1 : 0;
    }
    show_fitted(*lblPlan,
                texts::plan_status(counts.written, counts.replaced, counts.kept - asked, asked, counts.skipped));
    lblPlan->show();
}

// Taken from the tool tip, since the label itself may hold a shortened text.
QString ResizePanel::plan_line() const { return lblPlan->isHidden() ? QString() : lblPlan->toolTip(); }

void ResizePanel::start_progress(int total) {
    // A range from 0 to 0 would turn the bar into Qt's busy indicator, so the maximum is at least
    // 1.
    barProgress->setRange(0, std::max(total, 1));
    barProgress->setValue(0);
    barProgress->show();
}

bool ResizePanel::gather_failure(const std::string& text) {
    if (!gathering_) return false;
    // The entry is filed under image_at_hand_ as it stands at this moment, so that has to be
    // updated before work on an image can report.
    failures_.push_back({image_at_hand_, text});
    return true;
}

bool ResizePanel::gather_skipped(const std::string& text) {
    if (!gathering_) return false;
    failures_.push_back({image_at_hand_, text, true});
    return true;
}

bool ResizePanel::gather_without_metadata(const std::string& text) {
    if (!gathering_) return false;
    failures_.push_back({image_at_hand_, text, false, true});
    return true;
}

// Both captions keep Alt+C as their shortcut. What a click does is decided in cancel by running_,
// not by the caption.
void ResizePanel::set_cancel_caption(bool closing) { cmdCancel->setText(closing ? "&Close" : "&Cancel"); }

// During a run neither branch applies: Ok is disabled and the status line is still hidden, so
// Enter neither starts a second run nor cancels this one.
void ResizePanel::press_default() {
    if (!isVisible()) return;
    if (cmdOk->isVisible() && cmdOk->isEnabled()) {
        cmdOk->click();
    } else if (!lblStatus->isHidden()) {
        cmdCancel->click();
    }
}

void ResizePanel::resize_chosen_images(ResizeRun& run, const ResizeSelection& chosen) {
    // The progress counts targets: a file chosen again is no second one.
    const std::size_t count = std::min(chosen.selected_files.size(), static_cast<std::size_t>(chosen.selected_count));
    // The smaller of the two counts keeps the range inside the vector. Choosing a, b and a again
    // leaves two files, and the bar then runs to 2.
    const std::vector<std::string> files =
        distinct_files({chosen.selected_files.begin(), chosen.selected_files.begin() + count});
    if (files.empty()) return;
    image_at_hand_ = files.front();
    start_progress(static_cast<int>(files.size()));
    if (files.size() == 1) {
        run.resize_image(files.front());
        return;
    }
    // One box a failed file would stop a long run again and again: a run of
    // several images keeps them for one list at its end.
    gathering_ = true;
    // The jobs of the chosen files go out ahead; between two files the
    // caption names the next one and Cancel can be clicked.
    const int total = static_cast<int>(files.size());
    // Called with the index of the file about to start, which equals the number already passed.
    // For index 2 of 5 the bar shows 2 and the caption counts 5 - 3 = 2 further images. Handling
    // events here is what lets a click on Cancel through.
    run.resize_images(files, [&](std::size_t next) {
        const int i = static_cast<int>(next) + 1;
        image_at_hand_ = files[next];
        barProgress->setValue(static_cast<int>(next));
        set_objects_caption(" Image: " + files[next] + " ... + " + str_form(total - i) + " images");
        QCoreApplication::processEvents();
    });
}

void ResizePanel::resize_chosen_mix(ResizeRun& run, const ResizeSelection& chosen) {
    // Planned as a whole first, as the console plans its command line; then
    // the files together, then each folder.
    run.plan(chosen_targets());
    gathering_ = true;
    // Tells folder_run_started and folder_progress to continue on the common bar and not to set a
    // range for each folder. With 3 files and 20 images in the folders the bar runs to 23.
    mixed_run_ = true;
    const std::vector<std::string> files = distinct_files(chosen.selected_files);
    start_progress(static_cast<int>(files.size()) + chosen.resize_this_number);
    set_progress_background(Qt::white);
    if (!files.empty()) {
        image_at_hand_ = files.front();
        run.resize_images(files, [&](std::size_t next) {
            image_at_hand_ = files[next];
            barProgress->setValue(static_cast<int>(next));
            QCoreApplication::processEvents();
        });
    }
    // A hidden panel counts as a stop request. The test is made before each folder and is also
    // handed to the folder run, so a stop does not have to wait for the whole tree.
    const auto stop = [&run, this] { return run.stop_requested() || isHidden(); };
    for (const std::string& folder : chosen.selected_folders) {
        if (stop()) break;
        resize_folder_target(core_, run, folder, chosen.with_subfolders, stop);
    }
    set_progress_background(lblObjects->palette().color(QPalette::Window));
    mixed_run_ = false;
}

void ResizePanel::resize_chosen_folder(ResizeRun& run, const ResizeSelection& chosen) {
    // Each folder of the tree is a folder run of its own, with its outputs
    // where that folder's run puts them.
    resize_folder_target(core_, run, chosen.resize_this_folder, chosen.with_subfolders,
                         [&run, this] { return run.stop_requested() || isHidden(); });
}

void ResizePanel::show_run_status(const RunSummary& summary, const std::string& output_folder, int folders) {
    // Trailing slashes are taken off for display, "/out/" becoming "/out", but a lone "/" is kept
    // because it would otherwise turn into an empty name.
    std::string folder = output_folder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    cmdOk->hide();
    lblObjects->hide();
    set_cancel_caption(true);
    move_twips(*cmdCancel, closing_cancel_left, bottom_row_top);
    lblStatus->show();
    show_fitted(*lblStatus, texts::run_status(summary.saved, summary.kept, summary.failed, summary.skipped,
                                              summary.stopped, folder, folders));
    // Kept for the click on the open button. It is empty when outputs went to several folders, and
    // the button then stays hidden, as it does when the folder does not exist.
    finished_folder_ = folder;
    std::error_code error;
    cmdOpenFolder->setVisible(!folder.empty() && std::filesystem::is_directory(folder, error));
    cmdOpenFolder->setToolTip(QString::fromStdString(folder));
    cmdCancel->setFocus();
}

// Hiding the status line does more than tidy up: takes_drops refuses files while it is shown, and
// press_default would click Close.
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
    // A running panel is not hidden, since it still has to report the result. The button is
    // disabled against repeated clicks until run enables it again.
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
    // The request is made before the jobs are stopped, so the run already knows of it when they
    // come back unfinished.
    run_->request_stop();
    run_jobs_.stop_jobs();
}

void ResizePanel::folder_run_started() {
    // In a run of files and folders the bar goes on from what is done.
    if (mixed_run_ && run_ != nullptr) {
        const RunSummary done = run_->summary();
        // The base for this folder: after 3 saved and 1 failed it is 4, and the folder's second
        // image then puts the bar at 6.
        progress_before_folder_ = done.saved + done.kept + done.failed + done.skipped;
    }
    cmdOk->hide();
    move_twips(*cmdCancel, count_label_left + count_label_width + 60, bottom_row_top);
}

void ResizePanel::folder_progress(const std::string& name, int counter, int total) {
    if (running_ && !selection_.resize_this_folder.empty()) {
        // The name is joined to the chosen folder, so that an entry in the list of failures
        // carries the full path.
        image_at_hand_ = (std::filesystem::path(selection_.resize_this_folder) / name).string();
    }
    if (mixed_run_) {
        // Held at the maximum because a larger value would be ignored and leave the bar behind:
        // base 4 plus 20 on a bar of 23 shows 23.
        barProgress->setValue(std::min(barProgress->maximum(), progress_before_folder_ + counter));
    } else {
        // The range is set with each report, as the total given here can differ from the one
        // start_progress received.
        barProgress->setRange(0, std::max(total, 1));
        barProgress->setValue(counter);
    }
    show_fitted(*lblResize, "Resizing: " + name + " ...");
    show_fitted(*lblCount, str_form(counter) + " of " + str_form(total) + " images.");
}

void ResizePanel::set_objects_caption(const std::string& caption) {
    show_wrapped(*lblObjects, QString::fromStdString(caption));
}

// Works on a copy of each label's palette, so the other colours are kept. The callers set white
// for the run and afterwards restore the colour of lblObjects.
void ResizePanel::set_progress_background(const QColor& colour) {
    for (QLabel* label : {lblResize, lblCount}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, colour);
        label->setPalette(palette);
    }
}

}  // namespace scalora
