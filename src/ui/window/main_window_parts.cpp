// The main window's parts, made once when it opens: its own area with the
// sizes, the welcome frame and the panel, the menu bar and the keys.
#include "ui/window/main_window.h"

#include "engine/run/messages.h"
#include "ui/common/twips.h"
#include "ui/panel/resize_panel.h"
#include "ui/product_info.h"
#include "ui/window/sizes_view.h"
#include "ui/window/welcome_frame.h"

#include <QApplication>
#include <QMenuBar>
#include <QScrollArea>
#include <QPushButton>
#include <QMetaObject>
#include <QShortcut>
#include <QThread>
#include <QUrl>

namespace scalora {

namespace {

const QColor window_colour(0x40, 0x40, 0x40);
const QColor menu_rule_colour(0x80, 0x80, 0x80);

}  // namespace

void MainWindow::watch_workers() {
    // A missing worker program is a broken installation: said once by each
    // pool. A pool may find it out while a result is awaited on another
    // thread; the box is then shown by the window's own thread.
    const auto say_broken = [this](const std::filesystem::path& program) {
        const std::string text = message::could_not_start(program.string());
        if (QThread::currentThread() == thread()) {
            message_box(text);
        } else {
            QMetaObject::invokeMethod(
                this, [this, text] { message_box(text); }, Qt::QueuedConnection);
        }
    };
    workers_.on_start_failure = say_broken;
    // The sample's pool also makes the thumbnails of the chosen pictures;
    // those go without one when it cannot start, and the run says why.
    sample_workers_.on_start_failure = [this, say_broken](const std::filesystem::path& program) {
        if (sampling_) say_broken(program);
    };
    // Cancel or closing the window kills the run's busy workers.
    workers_.stop_requested = [this] { return run_jobs_.stopping(); };
}

void MainWindow::build_client_area() {
    // The dark grey is the window's own area; the menu bar keeps the
    // desktop's colours, as menu bars do.
    auto* central = new QWidget(this);
    central->setObjectName("clientArea");
    QPalette palette = central->palette();
    palette.setColor(QPalette::Window, window_colour);
    central->setPalette(palette);
    central->setAutoFillBackground(true);
    // On a small or highly scaled screen the window is smaller than its
    // parts need: they scroll, and the window stays on the screen.
    central->setMinimumSize(twips_to_pixels(ResizePanel::width_twips + 2 * 120),
                            twips_to_pixels(ResizePanel::top_twips + ResizePanel::height_twips + 120));
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName("clientScroll");
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setPalette(palette);
    scroller->setAutoFillBackground(true);
    scroller->setWidget(central);
    setCentralWidget(scroller);
    client_ = central;
    client_->installEventFilter(this);  // its parts are placed when it changes size

    linMenu = new QFrame(central);
    linMenu->setObjectName("linMenu");
    linMenu->setAutoFillBackground(true);
    QPalette rule = linMenu->palette();
    rule.setColor(QPalette::Window, menu_rule_colour);
    linMenu->setPalette(rule);

    sizes_view_ = new SizesView(central);
    connect(sizes_view_, &SizesView::size_chosen, this, [this](int slot_index) { choose_size(slot_index); });
    welcome_ = new WelcomeFrame(central);
    welcome_->hide();
    connect(welcome_, &WelcomeFrame::started, this, [this] {
        welcome_->hide();
        show_sizes_view_when_free();
    });
    panel_ = new ResizePanel(core_, state_, run_jobs_, central);
    panel_->make_chosen_list(central, shared_sample_workers_);
    connect(panel_, &ResizePanel::chosen_list_changed, this, [this] { place_chosen_list(); });
    panel_->hide();
    move_twips(*panel_, 0, ResizePanel::top_twips);
    connect(panel_, &ResizePanel::menus_enabled, this, [this](bool enabled) {
        enable_menus(enabled);
        // The files the program was started with have had their run.
        if (enabled && panel_->last_run()) opened_.clear();
        show_sizes_view_when_free();
    });
    connect(panel_, &ResizePanel::sample_requested, this, [this] { sample_image(true, true); });
    connect(panel_, &ResizePanel::open_folder_requested, this,
            [this](const QString& folder) { open_address(this, QUrl::fromLocalFile(folder)); });
}

void MainWindow::build_menus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("menuBar");

    mnuFile = bar->addMenu(file_caption);
    mnuFile->setObjectName("mnuFile");
    mnuCustom = mnuFile->addAction("&Custom sizes");
    mnuCustom->setObjectName("mnuCustom");
    mnuOptions = mnuFile->addAction("&Options");
    mnuOptions->setObjectName("mnuOptions");
    mnuQuit = mnuFile->addAction("&Quit");
    mnuQuit->setObjectName("mnuQuit");
    mnuQuit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    mnuQuit->setShortcutContext(Qt::WindowShortcut);
    addAction(mnuQuit);  // Ctrl+Q works also while the File menu is greyed

    mnuResize = bar->addAction("&Resize");
    mnuResize->setObjectName("mnuResize");
    mnuSeparator = bar->addAction("||");
    mnuSeparator->setObjectName("mnuSeparator");
    mnuSeparator->setEnabled(false);
    mnuSeparator->setVisible(false);

    for (int k = 0; k < size_slot_count; ++k) {
        QAction* entry = bar->addAction(QString());
        entry->setObjectName("mnuSize");
        entry->setData(k);
        entry->setVisible(false);
        connect(entry, &QAction::triggered, this, [this, k] { choose_size(k); });
        mnuSize[static_cast<std::size_t>(k)] = entry;
    }

    mnuHelp = bar->addMenu("&Help");
    mnuHelp->setObjectName("mnuHelp");
    const auto add_help = [this](const char* object_name, const char* caption, auto handler) {
        QAction* item = mnuHelp->addAction(QString::fromUtf8(caption));
        item->setObjectName(QString::fromUtf8(object_name));
        connect(item, &QAction::triggered, this, handler);
    };
    add_help("mnuStart", "&Getting started with Scalora",
             [this] { GotoWebsite(this, (start_.program_folder / product::help_start_page).string()); });
    add_help("mnuTopics", "&Topics",
             [this] { GotoWebsite(this, (start_.program_folder / product::help_topics_page).string()); });
    add_help("mnuFaq", "&FAQ", [this] { GotoWebsite(this, std::string(product::web_site) + product::faq_page); });
    add_help("mnuWeb", "Scalora &web site", [this] { GotoWebsite(this, product::web_site); });
    add_help("mnuAbout", "&About Scalora", [this] { show_about(); });

    connect(mnuCustom, &QAction::triggered, this, &MainWindow::show_custom_sizes);
    connect(mnuOptions, &QAction::triggered, this, &MainWindow::show_options);
    connect(mnuQuit, &QAction::triggered, this, &QWidget::close);
    connect(mnuResize, &QAction::triggered, this, &MainWindow::choose_one_off_size);

    // A shortened size name shows in full when the pointer rests on it.
    bar->installEventFilter(this);
}

void MainWindow::build_shortcuts() {
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setObjectName("keyHelp");
    connect(help, &QShortcut::activated, this,
            [this] { GotoWebsite(this, (start_.program_folder / product::help_topics_page).string()); });
    auto* close_panel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    close_panel->setObjectName("keyClosePanel");
    connect(close_panel, &QShortcut::activated, this, [this] {
        if (panel_->isVisible()) panel_->cancel();
    });
    // Buttons outside a dialog take no Enter of their own: Enter starts what
    // has the focus (a size of the menu bar reached with the arrow keys, a
    // button), else it is Ok once a target is chosen, and Close after a run.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), this);
        enter->setObjectName("keyDefault");
        connect(enter, &QShortcut::activated, this, [this] { press_enter(); });
    }
}

void MainWindow::press_enter() {
    QAction* highlighted = menuBar()->activeAction();
    if (highlighted != nullptr && highlighted->menu() == nullptr && highlighted->isEnabled()) {
        menuBar()->setActiveAction(nullptr);
        highlighted->trigger();
        return;
    }
    auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (button != nullptr && button->window() == this && button->isVisible() && button->isEnabled()) {
        button->click();
        return;
    }
    panel_->press_default();
}

}  // namespace scalora
