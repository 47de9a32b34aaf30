/*
 * Shows help pages in a modeless window and passes links that lead elsewhere to a callback.
 * Callers go through open, which finds or makes the owner's viewer and loads the page. Clicked
 * links return to follow, which sorts them, while Back, Forward and the title are driven by the
 * browser's signals. Relative links and the Contents page are resolved against the browser's
 * current source.
 */
#include "ui/dialogs/help_viewer.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace scalora {

namespace {

constexpr int preferred_width = 760;
constexpr int preferred_height = 620;
const char* const contents_page = "topics.htm";

// A page given as a bare path has no scheme, and neither has a relative link resolved against it,
// so both count as help.
bool is_help_page(const QUrl& link) { return link.isLocalFile() || link.scheme().isEmpty(); }

}  // namespace

HelpViewer::HelpViewer(QWidget* parent, std::function<void(const QUrl&)> open_outside)
    : QDialog(parent), open_outside_(std::move(open_outside)) {
    setObjectName("frmHelp");
    setWindowTitle("Scalora Help");
    setModal(false);
    // Closing destroys the viewer, so a pointer kept from open is no longer valid then.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    browser_ = new QTextBrowser(this);
    browser_->setObjectName("txtHelp");
    // Links are followed here, so that a link out of the help goes to the desktop.
    browser_->setOpenLinks(false);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpViewer::follow);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Scalora Help") : title + QStringLiteral(" - Scalora Help"));
    });

    cmdBack = new QPushButton("&Back", this);
    cmdBack->setObjectName("cmdBack");
    cmdForward = new QPushButton("&Forward", this);
    cmdForward->setObjectName("cmdForward");
    cmdContents = new QPushButton("&Contents", this);
    cmdContents->setObjectName("cmdContents");
    cmdClose = new QPushButton("Close", this);
    cmdClose->setObjectName("cmdClose");
    for (QPushButton* button : {cmdBack, cmdForward, cmdContents}) button->setAutoDefault(false);
    cmdClose->setDefault(true);
    cmdBack->setEnabled(false);
    cmdForward->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, cmdBack, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, cmdForward, &QPushButton::setEnabled);
    connect(cmdBack, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(cmdForward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    // The name is resolved beside the page shown: from /help/options.htm it leads to
    // /help/topics.htm.
    connect(cmdContents, &QPushButton::clicked, this,
            [this] { show_page(browser_->source().resolved(QUrl(QString::fromUtf8(contents_page)))); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdBack);
    buttons->addWidget(cmdForward);
    buttons->addWidget(cmdContents);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_, 1);
    layout->addLayout(buttons);

    // As large as reads well, never beyond the screen.
    QSize size(preferred_width, preferred_height);
    if (const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen()) {
        // With 800 by 600 available, the room is 784 by 540 and the window opens at 760 by 540.
        const QSize room = screen->availableGeometry().size() - QSize(16, 60);
        size = size.boundedTo(room);
    }
    resize(size);
}

void HelpViewer::show_page(const QUrl& page) { browser_->setSource(page); }

void HelpViewer::follow(const QUrl& link) {
    // A bare "#part" link resolves to the current page and so stays in the viewer.
    const QUrl target = browser_->source().resolved(link);
    if (is_help_page(target)) {
        show_page(target);
    } else if (open_outside_) {
        open_outside_(target);
    }
}

HelpViewer* HelpViewer::open(QWidget* owner, const QUrl& page, std::function<void(const QUrl&)> open_outside) {
    // Only direct children count, so a viewer belonging to a dialog under the owner is not taken.
    // Without an owner, each call makes a new one.
    auto* viewer = owner != nullptr ? owner->findChild<HelpViewer*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    // A viewer that was found keeps the callback it was made with; the one passed here is then
    // unused.
    if (viewer == nullptr) viewer = new HelpViewer(owner, std::move(open_outside));
    viewer->show_page(page);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

}  // namespace scalora
