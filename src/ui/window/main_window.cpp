#include "ui/window/main_window.h"

#include "engine/run/messages.h"
#include "engine/run/profile_job.h"
#include "engine/worker/usable_cores.h"
#include "profiles/sample_setting.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/help_viewer.h"
#include "ui/window/menu_fit.h"
#include "ui/common/desktop_opener.h"
#include "ui/common/message_boxes.h"
#include "ui/dialogs/options_dialog.h"
#include "ui/product_info.h"
#include "ui/dialogs/replace_dialog.h"
#include "ui/panel/chosen_list.h"
#include "ui/panel/resize_panel.h"
#include "ui/dialogs/sample_preview.h"
#include "ui/editor/size_editor.h"
#include "ui/dialogs/sizes_dialog.h"
#include "ui/window/sizes_view.h"
#include "ui/common/twips.h"
#include "ui/common/ui_texts.h"
#include "ui/window/welcome_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMetaObject>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <algorithm>

namespace scalora {

namespace {

constexpr int menu_rule_pixels = 5;

// The window is made as wide as the menu bar needs for the size names in
// its own font, never below 8000 twips (and the least width of the window),
// and never wider than the screen; there the names are shortened instead.
constexpr double menu_least_width = 8000;

}  // namespace

MainWindow::MainWindow(const ProgramStart& start, QWidget* parent)
    : QMainWindow(parent),
      start_(start),
      worker_count_(usable_cores()),
      workers_(start.program_folder / "scalora-worker", worker_count_, memory_budget_from(start.settings())),
      sample_workers_(start.program_folder / "scalora-worker", 1, memory_budget_from(start.settings())),
      core_(start.settings(), *this, sample_jobs_) {
    watch_workers();
    setObjectName("frmScalora");
    setWindowTitle("S c a l o r a");
    build_client_area();
    open_on_desktop = [](const QUrl& address) { return open_on_this_desktop(address); };
    build_menus();
    build_shortcuts();
    setAcceptDrops(true);  // files and folders dropped while a size is chosen

    fit_on_screen();
    resize(twips_to_pixels(design_width), twips_to_pixels(design_height));

    // What the window does when it loads.
    set_menu();
    state_.for_resize = false;
    linMenu->setGeometry(0, 0, width(), menu_rule_pixels);
    show_welcome_once();
    place_sizes_view();
    show_sizes_view_when_free();

    // Centred, and never with the title bar or the menu bar off the screen.
    const QRect area = screen_area();
    if (!area.isEmpty()) {
        const int frame_height = twips_to_pixels(form_frame_height);
        move(std::max(area.x(), area.x() + (area.width() - width()) / 2),
             std::max(area.y(), area.y() + (area.height() - frame_height - height()) / 2));
    }
}

QRect MainWindow::screen_area() const {
    const QScreen* shown_on = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    return shown_on != nullptr ? shown_on->availableGeometry() : QRect();
}

void MainWindow::fit_on_screen() {
    // The designed least size, unless the screen is smaller (a small screen,
    // or one scaled by 2 or more): then the screen less the desktop's frame,
    // and never more than that.
    int least_width = twips_to_pixels(min_width);
    int least_height = twips_to_pixels(min_height);
    QSize most(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QRect area = screen_area();
    if (!area.isEmpty() && area.width() < least_width) {
        least_width = area.width() - twips_to_pixels(form_frame_width);
        most.setWidth(least_width);
    }
    if (!area.isEmpty() && area.height() < least_height + twips_to_pixels(form_frame_height)) {
        least_height = area.height() - twips_to_pixels(form_frame_height);
        most.setHeight(least_height);
    }
    setMinimumSize(least_width, least_height);
    setMaximumSize(most);
}

MainWindow::~MainWindow() { panel_->stop_thumbnails(); }

void MainWindow::show_welcome_once() {
    // Once for each settings file: also a file that the console program or
    // an earlier copy wrote gets its welcome on the window's first start.
    constexpr const char* welcomed_key = "Welcomed";
    if (!start_.first_run && core_.settings.GetProfileString("Options", welcomed_key) == "Yes") return;
    move_twips(*welcome_, (pixels_to_twips(width()) - WelcomeFrame::width_twips) / 2, WelcomeFrame::top_twips);
    welcome_->set_welcome_text();
    welcome_->show();
    core_.settings.WriteProfileString("Options", welcomed_key, "Yes");
}

void MainWindow::place_sizes_view() {
    QWidget* area = client_;
    sizes_view_->setGeometry(0, menu_rule_pixels, area->width(), std::max(0, area->height() - menu_rule_pixels));
}

void MainWindow::show_sizes_view_when_free() { sizes_view_->setVisible(panel_->isHidden() && welcome_->isHidden()); }

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize) {
        place_parts();
        return false;
    }
    if (watched == menuBar() && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QAction* entry = menuBar()->actionAt(help->pos());
        if (entry != nullptr && entry->property(shortened_property).toBool()) {
            QToolTip::showText(help->globalPos(), entry->toolTip(), menuBar());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::set_menu() {
    mnuSeparator->setVisible(false);
    for (int k = 0; k < size_slot_count; ++k) {
        QAction* entry = mnuSize[static_cast<std::size_t>(k)];
        entry->setVisible(false);
        const std::string name = core_.settings.GetProfileString(slot_section(k + 1), "Name");
        size_names_[static_cast<std::size_t>(k)] = QString::fromStdString(name);
        if (name.empty()) continue;
        entry->setText(menu_caption(QString::fromStdString(name)));
        entry->setVisible(true);
        mnuSeparator->setVisible(true);
    }
    const int needed = menu_bar_needed_width(*menuBar());
    const int wanted = std::max(twips_to_pixels(menu_least_width), needed);
    // A maximized, minimized or full-screen window keeps its size.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
        resize(std::min(wanted, widest_on_screen()), height());
    }
    fit_size_captions();
    sizes_view_->refresh(core_.settings);
}

void MainWindow::fit_size_captions() {
    std::vector<NamedEntry> entries;
    for (int k = 0; k < size_slot_count; ++k) {
        entries.push_back({mnuSize[static_cast<std::size_t>(k)], size_names_[static_cast<std::size_t>(k)]});
    }
    fit_entry_captions(*menuBar(), entries, width());
}

int MainWindow::widest_on_screen() const {
    const QScreen* shown_on = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (shown_on == nullptr) return QWIDGETSIZE_MAX;
    // The desktop's borders lie outside the window's own width.
    return shown_on->availableGeometry().width() - twips_to_pixels(form_frame_width);
}

void MainWindow::enable_menus(bool enabled) {
    for (QAction* entry : mnuSize) entry->setEnabled(enabled);
    enable_file_menu(enabled);
    mnuResize->setEnabled(enabled);
    mnuHelp->menuAction()->setEnabled(enabled);
}

void MainWindow::enable_file_menu(bool enabled) {
    mnuFile->menuAction()->setEnabled(enabled);
    mnuFile->setTitle(enabled ? file_caption : file_caption_disabled);
    // The bar takes the keys of its captions when it lays itself out; have
    // it do so now, so that Alt+F goes to the right place at once.
    menuBar()->actionGeometry(mnuFile->menuAction());
}

void MainWindow::get_size(std::string_view section, bool for_custom) {
    core_.get_size(section);
    const bool panel_shown = !for_custom && !state_.for_resize;
    if (panel_shown) {
        centre_panel();
        panel_->show();
        sizes_view_->hide();
        enable_file_menu(false);
        mnuResize->setEnabled(false);
        mnuHelp->menuAction()->setEnabled(false);
    }
    panel_->show_size(std::string(section));
    if (panel_shown && !opened_.isEmpty()) {
        if (lblOpened != nullptr) lblOpened->hide();
        panel_->drop(opened_);
    }
}

void MainWindow::open_with(const QStringList& paths) {
    opened_.clear();
    for (const QString& path : paths) opened_ << QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    if (opened_.isEmpty()) return;
    if (lblOpened == nullptr) {
        lblOpened = new QLabel(client_);
        lblOpened->setObjectName("lblOpened");
        lblOpened->setTextFormat(Qt::PlainText);
        lblOpened->setAlignment(Qt::AlignCenter);
        lblOpened->setWordWrap(true);
        QPalette palette = lblOpened->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        lblOpened->setPalette(palette);
    }
    lblOpened->setText(QString::fromStdString(
        texts::opened_hint(opened_.front().toLocalFile().toStdString(), static_cast<int>(opened_.size()))));
    place_opened_hint();
    lblOpened->show();
}

void MainWindow::place_opened_hint() {
    // Below the welcome frame of a first start, across the window.
    if (lblOpened != nullptr)
        lblOpened->setGeometry(twips_to_pixels(240), twips_to_pixels(5250), client_->width() - twips_to_pixels(480),
                               twips_to_pixels(720));
}

void MainWindow::choose_size(int slot_index) {
    if (busy()) return;
    core_.in_batch = false;
    welcome_->hide();
    panel_->offer_choices();
    get_size(slot_section(slot_index + 1), false);
}

void MainWindow::choose_one_off_size() {
    if (busy()) return;
    panel_->forget_chosen_image();
    state_.for_resize = true;
    if (sizes_) sizes_->for_edit = false;
    get_size("Resize", false);
    if (!edit_one_off_size()) return;

    core_.in_batch = false;
    welcome_->hide();
    panel_->offer_choices();
    state_.for_resize = false;
    get_size("Resize", false);
}

bool MainWindow::edit_one_off_size() {
    // The size editor leaves for_resize set when the person saves the
    // one-off size, and clears it when they leave without saving.
    SizeEditor editor(*this, sizes_);
    editor.exec();
    return state_.for_resize;
}

void MainWindow::show_custom_sizes() {
    hide_frames();
    if (!sizes_) sizes_ = new SizesDialog(*this);
    sizes_->ShowSizeList();
    sizes_->run();
}

void MainWindow::show_options() {
    hide_frames();
    OptionsDialog options(*this);
    options.exec();
}

void MainWindow::show_about() {
    welcome_->hide();
    show_sizes_view_when_free();
    AboutDialog about(*this);
    about.exec();
}

void MainWindow::sample_image(bool use_sample, bool use_custom, const std::optional<SizingRules>& editor_rules,
                              const OutputChoices& editor_choices, const std::string& editor_format,
                              std::function<void()> crop_instead) {
    if (sampling_) return;
    sampling_ = true;
    panel_->enable_sample(false);
    std::string source = panel_->selection().resize_this_image;
    if (use_sample) {
        const SamplePicture sample =
            sample_picture(core_.settings.GetProfileString("Options", "Sample"), start_.program_folder);
        if (!sample.note.empty()) show_plain_box(this, sample.note);
        source = sample.path;
    }
    SizeProfile size = core_.new_size;
    if (!use_custom) {
        size.choices = editor_choices;
        size.extension = editor_format;
    }
    run_sample_preview(core_, start_.data_folder, source,
                       use_custom ? std::optional<SizingRules>(sizing_rules_of(core_.new_size)) : editor_rules, size,
                       use_custom ? std::function<void()>() : std::move(crop_instead), this);
    panel_->enable_sample(true);
    sampling_ = false;
}

void MainWindow::GotoWebsite(QWidget* window, const std::string& url) {
    QWidget* owner = window != nullptr ? window : this;
    const QString text = QString::fromStdString(url);
    if (text.startsWith(QLatin1Char('/'))) {
        // The help pages are read here, in the program's own viewer.
        if (!QFileInfo(text).isFile()) {
            show_plain_box(owner, texts::help_page_missing(url));
            return;
        }
        HelpViewer::open(owner, QUrl::fromLocalFile(text),
                         [this, owner](const QUrl& address) { open_address(owner, address); });
        return;
    }
    open_address(owner, QUrl(text));
}

void MainWindow::open_address(QWidget* owner, const QUrl& address) {
    if (open_on_desktop(address)) return;
    // Without a browser or mail program nothing would happen: say so, and
    // give the address so that it can be used by hand.
    if (address.isLocalFile()) {
        show_plain_box(owner, texts::folder_not_opened(address.toLocalFile().toStdString()));
        return;
    }
    const QString shown = address.scheme() == QLatin1String("mailto") ? address.path() : address.toString();
    show_plain_box(owner, texts::address_not_opened(shown.toStdString()));
}

void MainWindow::hide_frames() {
    welcome_->hide();
    panel_->hide();
    show_sizes_view_when_free();
}

void MainWindow::centre_panel() {
    move_twips(*panel_, std::max(0.0, (pixels_to_twips(client_->width()) - ResizePanel::width_twips) / 2),
               ResizePanel::top_twips);
}

bool MainWindow::busy() const {
    // Cancel during a run re-enables the menus at once, while the run is
    // still finishing its current file; nothing new starts before it ends.
    return panel_->is_running();
}

void MainWindow::show_message(const std::string& text) { show_plain_box(this, text); }

void MainWindow::image_failure(const std::string& text) {
    if (!panel_->gather_failure(text)) show_plain_box(this, text);
}

void MainWindow::output_skipped(const std::string& text) {
    if (!panel_->gather_skipped(text)) show_plain_box(this, text);
}

void MainWindow::written_without_metadata(const std::string& text) {
    if (!panel_->gather_without_metadata(text)) show_plain_box(this, text);
}

void MainWindow::message_box(const std::string& text) { show_plain_box(this, text); }

ReplaceAnswer MainWindow::ask_replace(const std::string& output_path) {
    ReplaceDialog dialog(output_path, this);
    dialog.exec();
    return dialog.answer();
}

void MainWindow::folder_run_started() { panel_->folder_run_started(); }

void MainWindow::folder_progress(const std::string& name, int counter, int total) {
    panel_->folder_progress(name, counter, total);
}

void MainWindow::process_events() { QCoreApplication::processEvents(); }

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (windowState() & Qt::WindowMinimized) return;
    const int least_width = minimumWidth();
    const int least_height = minimumHeight();
    if (width() < least_width || height() < least_height) {
        resize(std::max(width(), least_width), std::max(height(), least_height));
    }
    fit_size_captions();
    place_parts();
}

void MainWindow::place_chosen_list() {
    // Under the panel, as wide; the window's area grows to give it room for
    // a few entries, and scrolls beyond what the screen allows.
    ChosenList* list = panel_->chosen_list();
    const int gap = twips_to_pixels(90);
    const int least_list_height = twips_to_pixels(1800);
    const int panel_bottom = panel_->y() + panel_->height();
    const int least_client_height = twips_to_pixels(ResizePanel::top_twips + ResizePanel::height_twips + 120);
    const bool shown = list != nullptr && !list->isHidden();
    const int wanted = shown ? panel_bottom + gap + least_list_height + gap : least_client_height;
    if (client_->minimumHeight() != wanted) {
        // The room the window shows of its area, before the area takes its
        // new least height (which resizes it at once).
        const int seen = static_cast<QScrollArea*>(centralWidget())->viewport()->height();
        client_->setMinimumHeight(wanted);
        if (shown && seen < wanted) {
            // As tall as the screen allows; past that, the area scrolls.
            const QRect area = screen_area();
            const int room =
                area.isEmpty() ? maximumHeight() : area.bottom() - y() - twips_to_pixels(form_frame_height);
            resize(width(), std::min({maximumHeight(), room, height() + wanted - seen}));
        }
    }
    if (shown) {
        list->setGeometry(panel_->x(), panel_bottom + gap, panel_->width(),
                          std::max(least_list_height, client_->height() - panel_bottom - 2 * gap));
        list->raise();
    }
}

void MainWindow::place_parts() {
    if (!panel_->isHidden()) centre_panel();
    place_chosen_list();
    place_opened_hint();
    linMenu->setGeometry(0, 0, client_->width(), menu_rule_pixels);
    place_sizes_view();
}

int MainWindow::size_button_at(const QPoint& window_pos) const {
    if (!sizes_view_->isVisible() || busy()) return -1;
    return sizes_view_->slot_at(sizes_view_->mapFrom(this, window_pos));
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Taken by the panel while a size is chosen; by a size's button while
    // the sizes are in view (the move event says which button).
    if (event->mimeData()->hasUrls() && (panel_->takes_drops() || sizes_view_->isVisible())) {
        event->acceptProposedAction();
    }
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasUrls()) return;
    if (panel_->takes_drops() || size_button_at(event->position().toPoint()) >= 0) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasUrls()) return;
    const int slot_index = panel_->takes_drops() ? -1 : size_button_at(event->position().toPoint());
    if (!panel_->takes_drops() && slot_index < 0) return;
    event->acceptProposedAction();
    const QList<QUrl> dropped = event->mimeData()->urls();
    // The drop ends before the panel asks anything (a message box would
    // otherwise run inside the desktop's drag).
    QTimer::singleShot(0, panel_, [this, dropped, slot_index] {
        if (slot_index >= 0) choose_size(slot_index);
        panel_->drop(dropped);
    });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A run in progress stops at once, its busy workers killed; every other window
    // goes with this one, so nothing keeps the program alive. The program's
    // event loop is told to end as well: while a run waits for an image it
    // runs inside the run, and the closing of the last window does not reach
    // the outer loop from there.
    if (panel_->is_running() || sampling_) {
        panel_->stop_run();
        QCoreApplication::exit(0);
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != this) widget->close();
    }
    event->accept();
}

}  // namespace scalora
