// The resize panel of the main window: a summary of the chosen size, the
// choice of image files or a folder, and the run that Ok starts.
#pragma once

#include "engine/run/resize_run.h"
#include "profiles/profile_loading.h"
#include "ui/dialogs/failures_dialog.h"
#include "ui/window/window_state.h"

#include <QFrame>
#include <QList>
#include <QStringList>

#include <optional>
#include <set>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QUrl;

namespace scalora {

class AlsoMakeButton;
class ChosenList;
class Core;
class ResponsiveRunner;
class ThumbnailMaker;

// What the person chose to resize.
struct ResizeSelection {
    std::string resize_this_image;            // the one chosen file, "xxx" for several, or empty
    std::string resize_this_folder;           // the chosen folder, or empty
    int resize_this_number = 0;               // image files counted in that folder (and below it)
    bool with_subfolders = false;             // every folder below the chosen one is resized too
    std::vector<std::string> selected_files;  // full paths of the chosen files, as the dialog gave them
    int selected_count = 0;                   // how many files were chosen
    // Folders dropped with files, or with other folders: each a folder run
    // of the same run, after the files. Empty for one folder on its own.
    std::vector<std::string> selected_folders;
};

class ResizePanel : public QFrame {
    Q_OBJECT
public:
    static constexpr double width_twips = 9165;
    static constexpr double height_twips = 4065;
    static constexpr double top_twips = 1320;

    // `run_jobs` is where the jobs of a run go.
    ResizePanel(Core& core, const WindowState& state, ResponsiveRunner& run_jobs, QWidget* parent);

    // The list of the chosen pictures, a sibling of the panel that the
    // window places under it; its thumbnails are made through `runner`.
    void make_chosen_list(QWidget* parent, ImageJobRunner& runner);
    ChosenList* chosen_list() const { return chosen_list_; }
    // Gives up the thumbnails not yet made, and waits for the one at hand.
    void stop_thumbnails();

    // A size was picked: Images, Folder and Sample are offered again.
    void offer_choices();
    // The one-off size starts without a chosen image.
    void forget_chosen_image() { selection_.resize_this_image.clear(); }
    // The part of loading a size that touches the panel: Cancel in its place,
    // no progress text, no target named, the sizes ticked to go with it
    // loaded into the core too, and the summary of them.
    void show_size(const std::string& section);

    // The folder browser and the arming of the panel for a folder.
    void do_folder();
    // The folder in which the file dialog opens.
    std::string GetBrowseFolder() const;

    // Whether dropped files or a folder would be taken now.
    bool takes_drops() const;
    // Dropped files are taken as if chosen with Images, one dropped folder as
    // if chosen with Folder; the panel is then ready for Ok.
    void drop(const QList<QUrl>& dropped);

    // Click of Cancel: closes the panel; during a run it stops the run at
    // once, its busy workers killed, and the panel stays to say how the run
    // ended.
    void cancel();

    // Enter: Ok when it is offered, else Close after a run.
    void press_default();

    // A failure reported during the run: true when the panel keeps it for
    // the list at the end (a run of several images or of a folder), false
    // when it is to be shown at once.
    bool gather_failure(const std::string& text);
    // An output skipped for a clash of sizes, and one written without its
    // metadata, kept for the same list.
    bool gather_skipped(const std::string& text);
    bool gather_without_metadata(const std::string& text);

    // The line under the summary that tells how the last run ended; empty
    // until a run ends, and again once the next size is chosen.
    QString status_line() const;

    // The line under the chosen target before Ok, saying what the run would
    // write, replace and keep; empty when no target is chosen.
    QString plan_line() const;

    // A run is under way (Ok was clicked and has not finished).
    bool is_running() const { return running_; }
    // Greyed while a sample preview is being made.
    void enable_sample(bool enabled);
    // Stops the run under way, if any: the images being worked on are given
    // up and nothing more is written.
    void stop_run();
    // How the last run ended; nothing before the first.
    const std::optional<RunSummary>& last_run() const { return last_run_; }
    const ResizeSelection& selection() const { return selection_; }

    // Reports of a folder run.
    void folder_run_started();
    void folder_progress(const std::string& name, int counter, int total);

signals:
    // The list of the chosen pictures was shown or hidden.
    void chosen_list_changed();
    // enable_menus of the main window.
    void menus_enabled(bool enabled);
    void sample_requested();
    // "Open folder" after a run: the folder the images were written to.
    void open_folder_requested(const QString& folder);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void show_chosen(const RunPlan& plan);
    void hide_chosen();
    // The widgets, made once by the constructor (panel_parts.cpp).
    void build_summary();
    void build_bottom_row();
    void build_border();
    // The top line of the summary, whole, on as many lines as it takes.
    void show_top_line(const QString& named);
    void choose_images();
    int choose_folder(std::string& folder);
    void set_ready();
    void use_images(const QStringList& chosen);
    void use_folder(const std::string& folder, int count);
    void use_files_and_folders(const QStringList& files, const QStringList& folders);
    std::vector<RunTarget> chosen_targets() const;
    void resize_chosen_mix(ResizeRun& run, const ResizeSelection& chosen);
    int count_chosen_folder(const std::string& folder) const;
    void resize_chosen_images(ResizeRun& run, const ResizeSelection& chosen);
    void resize_chosen_folder(ResizeRun& run, const ResizeSelection& chosen);
    void run();
    void set_objects_caption(const std::string& caption);
    void set_progress_background(const QColor& colour);
    void show_run_status(const RunSummary& summary, const std::string& output_folder, int folders = 1);
    void clear_run_status();
    void start_progress(int total);
    void set_cancel_caption(bool closing);
    RunOptions run_options();
    void show_plan();
    // The chosen size, the sizes its With= brings and the ticked ones, into
    // the core, and the Also make entries to match.
    void load_further_sizes();
    void tick_further_size(const std::string& name, bool ticked);

    Core& core_;
    const WindowState& state_;
    ResponsiveRunner& run_jobs_;
    ResizeSelection selection_;
    bool running_ = false;
    ResizeRun* run_ = nullptr;  // the run under way
    std::optional<RunSummary> last_run_;
    bool gathering_ = false;     // the run's failures are kept for one list
    std::string image_at_hand_;  // the image the run is working on
    std::vector<ImageFailure> failures_;
    std::string finished_folder_;  // where the last run wrote
    bool mixed_run_ = false;       // files and folders in one run: the bar counts them all
    int progress_before_folder_ = 0;

    std::string section_;           // the chosen size's section
    std::set<std::string> ticked_;  // names of the sizes ticked under Also make, kept while the window is open

    ChosenList* chosen_list_ = nullptr;
    ThumbnailMaker* thumbnails_ = nullptr;

    QLabel* lblNamed;
    QLabel* lblSized;
    QLabel* lblLocation;
    QLabel* lblOptions;  // the size's output choices, shown only when one differs from the default
    QLabel* lblObjects;
    QLabel* lblDrop;
    QLabel* lblResize;
    QLabel* lblCount;
    QLabel* lblStatus;
    QLabel* lblPlan;  // before Ok: what the run would do, where the progress bar comes
    QProgressBar* barProgress;
    QPushButton* cmdImage;
    QPushButton* cmdFolder;
    QCheckBox* chkSubfolders;  // the Folder choice takes the folders below it too
    QPushButton* cmdSample;
    QPushButton* cmdCancel;
    QPushButton* cmdOk;
    QPushButton* cmdOpenFolder;
    AlsoMakeButton* cmdAlsoMake;
};

}  // namespace scalora
