// The main window: the menu bar of sizes, the welcome frame of the first run
// and the resize panel. It owns the core and is the engine's front end.
#pragma once

#include "engine/run/core.h"
#include "engine/run/frontend.h"
#include "engine/pixels/target_size.h"
#include "engine/worker/worker_pool.h"
#include "startup/program_start.h"
#include "ui/locked_runner.h"
#include "ui/responsive_runner.h"
#include "ui/window/window_state.h"

#include <QMainWindow>

#include <QPointer>
#include <QUrl>

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QAction;
class QLabel;
class QMenu;
class QFrame;

namespace scalora {

class ResizePanel;
class SizesDialog;
class SizesView;
class WelcomeFrame;

class MainWindow : public QMainWindow, public Frontend {
    Q_OBJECT
public:
    static constexpr double design_width = 11115;
    static constexpr double design_height = 6600;
    static constexpr double min_width = 12000;
    static constexpr double min_height = 7000;

    explicit MainWindow(const ProgramStart& start, QWidget* parent = nullptr);
    // The thumbnails' thread ends before the worker pools go.
    ~MainWindow() override;

    Core& core() { return core_; }
    WindowState& state() { return state_; }
    ResizePanel& panel() { return *panel_; }
    const ProgramStart& start() const { return start_; }

    // Rebuilds the size entries of the menu bar from the settings file and
    // sets the window width from their names.
    void set_menu();

    // Loads a size into the core; unless a settings dialog loads it only to
    // edit it, the resize panel then shows it.
    void get_size(std::string_view section, bool for_custom);

    // Resizes the sample picture (or the chosen image when `use_sample` is
    // false) and shows the result. With `use_custom` the size comes from the
    // current profile; the size editor passes the values open in it instead
    // (nothing when they do not fit the stored sizes), its output choices
    // and format, and what taking the offer to crop instead does in it.
    void sample_image(bool use_sample, bool use_custom, const std::optional<SizingRules>& editor_rules = SizingRules{},
                      const OutputChoices& editor_choices = {},
                      const std::string& editor_format = std::string(same_format),
                      std::function<void()> crop_instead = {});

    // Opens a help page (a file path) in the help viewer, or a web or
    // e-mail address on the desktop; says so when either cannot be done.
    void GotoWebsite(QWidget* window, const std::string& url);

    // The files and folders the program was started with (from a file
    // manager): a line names them until a size is picked, and then they are
    // taken as if dropped on the panel, until the first run ends.
    void open_with(const QStringList& paths);

    // Hands an address to the desktop; false when nothing could open it.
    std::function<bool(const QUrl&)> open_on_desktop;

    // Frontend
    void show_message(const std::string& text) override;
    void image_failure(const std::string& text) override;
    void output_skipped(const std::string& text) override;
    void written_without_metadata(const std::string& text) override;
    void message_box(const std::string& text) override;
    ReplaceAnswer ask_replace(const std::string& output_path) override;
    void folder_run_started() override;
    void folder_progress(const std::string& name, int counter, int total) override;
    void process_events() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Captions of the entries that have a keyboard hint; File loses its hint
    // while it is disabled, so that Alt+F reaches the panel's Folder button.
    static constexpr const char* file_caption = "&File";
    static constexpr const char* file_caption_disabled = "File";
    // The window's parts (main_window_parts.cpp).
    void watch_workers();
    void build_client_area();
    void build_menus();
    void build_shortcuts();
    void press_enter();
    void enable_menus(bool enabled);
    void enable_file_menu(bool enabled);
    void fit_size_captions();
    int widest_on_screen() const;
    QRect screen_area() const;
    void fit_on_screen();
    void open_address(QWidget* owner, const QUrl& address);
    void choose_size(int slot_index);
    void choose_one_off_size();
    bool edit_one_off_size();
    void show_custom_sizes();
    void show_options();
    void show_about();
    void hide_frames();
    void show_sizes_view_when_free();
    void place_sizes_view();
    void show_welcome_once();
    void centre_panel();
    void place_parts();
    void place_chosen_list();
    void place_opened_hint();
    bool busy() const;
    // The slot of the size button under a point of the window, or -1.
    int size_button_at(const QPoint& window_pos) const;

    ProgramStart start_;
    // One worker per core: runs hand images out ahead and take the results
    // in order, so the window keeps its order and its questions; the window's
    // event loop runs while the workers work.
    int worker_count_;
    WorkerPool workers_;
    ResponsiveRunner run_jobs_{workers_, worker_count_};
    // The sample previews have a worker of their own, so a preview opened
    // during a run never shares the run's.
    WorkerPool sample_workers_;
    // The window's event loop runs while a preview is made; a second preview
    // does not start before the first is done.
    // The sample previews and the thumbnails of the chosen pictures share
    // that worker, one call at a time.
    LockedRunner shared_sample_workers_{sample_workers_};
    ResponsiveRunner sample_jobs_{shared_sample_workers_, 1};
    std::atomic<bool> sampling_{false};  // read by the pool from the thumbnails' thread too
    Core core_;
    WindowState state_;

    QMenu* mnuFile;
    QAction* mnuCustom;
    QAction* mnuOptions;
    QAction* mnuQuit;
    QAction* mnuResize;
    QAction* mnuSeparator;
    std::array<QAction*, size_slot_count> mnuSize{};
    std::array<QString, size_slot_count> size_names_;  // the names as stored, for the captions
    QMenu* mnuHelp;

    QWidget* client_ = nullptr;  // the window's own area, inside a scroll area
    QFrame* linMenu;
    WelcomeFrame* welcome_;
    ResizePanel* panel_;
    SizesView* sizes_view_;
    // The Custom Sizes dialog while it is loaded: from the first Custom sizes
    // command until its Done.
    QPointer<SizesDialog> sizes_;
    // What the program was started with, and the line that names it.
    QList<QUrl> opened_;
    QLabel* lblOpened = nullptr;
};

}  // namespace scalora
