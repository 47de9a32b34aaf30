// The About box on its real form: caption, size and colours, the texts with
// the product's addresses, the rectangle around the description, the link of
// the description, and the keys that close it.

#include "ui/ui_test_support.h"

#include "ui/about_dialog.h"
#include "ui/product_info.h"
#include "ui/twips.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QLabel>
#include <QtTest>

using namespace scalora;
using namespace scalora::testing;

namespace {

// A line's ends in pixels: (left, top) and (right, bottom).
QRect ends_of(QWidget* about, const char* line) {
    // The geometry is relative to the line's parent widget, so these ends match form coordinates
    // as long as the line is a direct child of the box.
    const QRect box = about->findChild<QWidget*>(line)->geometry();
    // The last pixel lies one short of left plus width. A line at (24, 160) of 321 x 1 pixels ends
    // at (344, 160), so a horizontal line has the same y at both ends.
    return QRect(box.topLeft(), QPoint(box.left() + box.width() - 1, box.top() + box.height() - 1));
}

// Both ends are converted on their own, so rounding falls on the coordinates and not on a length.
// Lines that share a corner in twips therefore share it in pixels too.
QRect line_between(double x1, double y1, double x2, double y2) {
    return QRect(QPoint(twips_to_pixels(x1), twips_to_pixels(y1)), QPoint(twips_to_pixels(x2), twips_to_pixels(y2)));
}

}  // namespace

// Stands in for the browser: QDesktopServices calls a slot of a QObject by its name, which is why
// this is a class with a slot and not a plain function.
class OpenedPages : public QObject {
    Q_OBJECT
public:
    // The addresses in the order they came, so a second opening by the same click would show as
    // well.
    QList<QUrl> opened;
public slots:
    void open(const QUrl& address) { opened << address; }
};

class AboutDialogTest : public QObject {
    Q_OBJECT
private slots:
    void form_and_texts();
    void description_text();
    void the_rectangle_is_closed();
    void description_opens_the_web_site();
    // Qt Test calls the function ending in _data first and then runs the test of the same name
    // once for each of its rows.
    void enter_and_escape_close_it_data();
    void enter_and_escape_close_it();
};

void AboutDialogTest::form_and_texts() {
    WindowProgram program({}, true);
    QString title;
    QSize size;
    QColor background;
    Qt::WindowFlags flags;
    QMap<QString, QString> texts;
    int version_top = 0;
    bool logo = false;
    ModalAnswers answers;
    // The values are copied out while the box is up and compared after trigger() has returned. A
    // failing QCOMPARE inside the lambda would leave just the lambda, not the test.
    answers.then(act_then_click(
        [&](QWidget* about) {
            title = about->windowTitle();
            size = about->size();
            background = about->palette().color(QPalette::Window);
            flags = about->windowFlags();
            for (const char* name : {"lblVersion", "lblDescription", "Label1"}) texts[name] = text_in(about, name);
            texts["cmdOK"] = about->findChild<QAbstractButton*>("cmdOK")->text();
            version_top = about->findChild<QWidget*>("lblVersion")->y();
            logo = !about->findChild<QLabel*>("picIcon")->pixmap().isNull();
        },
        "cmdOK"));
    action(*program.window, "mnuAbout")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);

    QCOMPARE(title, QString("A b o u t   S c a l o r a"));
    // QWidget::size() leaves out the window frame, so the frame's share is taken off the form's
    // measures before they are converted.
    QCOMPARE(size, QSize(twips_to_pixels(AboutDialog::form_width - form_frame_width),
                         twips_to_pixels(AboutDialog::form_height - form_frame_height)));
    QCOMPARE(background, QColor(Qt::black));
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint) && !(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(logo);
    QCOMPARE(version_top, twips_to_pixels(1180));
    QVERIFY(texts["lblVersion"].contains(product::version));
    // The year and the three spaces before it are part of the expected text; a change to the label
    // has to be made here as well.
    QCOMPARE(texts["Label1"], QString("Scalora version %1   2026").arg(product::version));
    QCOMPARE(texts["lblDescription"], QString::fromStdString(AboutDialog::description_text()));
    QCOMPARE(texts["cmdOK"], QString("Ok"));
    // The welcome frame of the first run went and stays away.
    QVERIFY(!program.find<QFrame>("frmWelcome")->isVisible());
}

void AboutDialogTest::description_text() {
    const std::string site = product::web_site;
    const std::string bare = site.substr(site.find("://") + 3);
    QVERIFY(bare.find(".example") != std::string::npos);  // the placeholder domain of a build without settings
    // The addresses are part of the description here, set apart by line breaks and runs of spaces,
    // so the spacing counts in this comparison.
    QCOMPARE(AboutDialog::description_text(),
             "Scalora provides an easy way to resize your photographs.    Resizing can be done using the GUI or in "
             "batch mode at the command line.\n\nScalora also allows you to define standard sizes for your email "
             "and web usage.    This gives you one-click, repeatable sizing.\n\n\n             Email:           " +
                 std::string(product::support_email) + "\n\n             Web site:     " + bare);
}

void AboutDialogTest::the_rectangle_is_closed() {
    WindowProgram program;
    QMap<QString, QRect> lines;
    ModalAnswers answers;
    answers.then(act_then_click(
        [&](QWidget* about) {
            for (const char* name : {"linTop", "linBottom", "linLeft", "linRight"}) lines[name] = ends_of(about, name);
        },
        "cmdOK"));
    action(*program.window, "mnuAbout")->trigger();
    // The four expected lines share their end points, such as (360, 2400) for the top and the left
    // one. When all four match, the corners meet and no gap is left.
    QCOMPARE(lines["linTop"], line_between(360, 2400, 5160, 2400));
    QCOMPARE(lines["linBottom"], line_between(360, 5400, 5160, 5400));
    QCOMPARE(lines["linLeft"], line_between(360, 2400, 360, 5400));
    QCOMPARE(lines["linRight"], line_between(5160, 2400, 5160, 5400));
}

void AboutDialogTest::description_opens_the_web_site() {
    WindowProgram program;
    OpenedPages pages;
    // The handler replaces the desktop's own for this one scheme in the whole process, so the web
    // site's address must begin with https for the click to be caught.
    QDesktopServices::setUrlHandler("https", &pages, "open");
    bool still_open = false;
    ModalAnswers answers;
    answers.then([&](QWidget* about) {
        auto* description = about->findChild<QLabel*>("lblDescription");
        QTest::mouseClick(description, Qt::LeftButton, {}, description->rect().center());
        still_open = about->isVisible();
        about->findChild<QAbstractButton*>("cmdOK")->click();
    });
    action(*program.window, "mnuAbout")->trigger();
    // Taken back before the checks, because a failing check returns at once and `pages` ends with
    // this function, while the handler would stay registered.
    QDesktopServices::unsetUrlHandler("https");
    QVERIFY(still_open);
    // The list has to hold this one address, so a click that opened nothing fails, and so does one
    // that opened it twice.
    QCOMPARE(pages.opened, QList<QUrl>{QUrl(QString::fromUtf8(product::web_site))});
}

void AboutDialogTest::enter_and_escape_close_it_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void AboutDialogTest::enter_and_escape_close_it() {
    QFETCH(int, key);
    WindowProgram program;
    // A QPointer turns null when the box is deleted, so it can be asked after trigger() whether
    // the box was destroyed or just hidden; the last check accepts either.
    QPointer<QWidget> about_box;
    ModalAnswers answers;
    answers.then([&](QWidget* about) {
        about_box = about;
        QTest::keyClick(about, static_cast<Qt::Key>(key));
    });
    action(*program.window, "mnuAbout")->trigger();  // returns once the box is closed
    QCOMPARE(answers.unexpected.size(), 0u);
    QVERIFY(about_box.isNull() || !about_box->isVisible());
}

QTEST_MAIN(AboutDialogTest)
#include "about_dialog_test.moc"
