// The help viewer: the help pages beside the program, shown inside the
// program, with their links and their style sheet. Links that lead out of
// the help pages (web pages, e-mail addresses) go to the desktop.
#pragma once

#include <QDialog>

#include <functional>

class QPushButton;
class QTextBrowser;
class QUrl;

namespace scalora {

class HelpViewer : public QDialog {
    Q_OBJECT
public:
    // `open_outside` opens an address that is no help page; it gives false
    // when the desktop could not open it.
    HelpViewer(QWidget* parent, std::function<void(const QUrl&)> open_outside);

    // Shows a page (a file path, with an optional "#part").
    void show_page(const QUrl& page);

    QTextBrowser* browser() const { return browser_; }

    // Shows `page` in the viewer of `owner`, making the viewer when there is
    // none yet. The viewer belongs to `owner`: it stays usable while `owner`
    // is a modal dialog, and it goes with it.
    static HelpViewer* open(QWidget* owner, const QUrl& page, std::function<void(const QUrl&)> open_outside);

private:
    void follow(const QUrl& link);

    std::function<void(const QUrl&)> open_outside_;
    QTextBrowser* browser_;
    QPushButton* cmdBack;
    QPushButton* cmdForward;
    QPushButton* cmdContents;
    QPushButton* cmdClose;
};

}  // namespace scalora
