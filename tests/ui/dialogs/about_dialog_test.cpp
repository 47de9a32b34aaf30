// The About box on its real form: caption, size and colours, the texts with
// the product's addresses lined up, every text whole at its designed size,
// the rectangle around them, the links, and the keys that close it.

#include "ui/ui_test_support.h"

#include "ui/dialogs/about_dialog.h"
#include "ui/product_info.h"
#include "ui/common/twips.h"

#include <QAbstractButton>
#include <QLabel>
#include <QtTest>

using namespace scalora;
using namespace scalora::testing;

namespace {
// Queues the click on Ok instead of making it at once, so that the caller's step returns before
// the box closes. With `about` as the timer's context nothing fires once the box is gone, and the
// QPointer covers a button deleted earlier or not found.
void press_ok_later(QWidget* about) {
    QPointer<QAbstractButton> ok = about->findChild<QAbstractButton*>("cmdOK");
    QTimer::singleShot(0, about, [ok] {
        if (ok) ok->click();
    });
}
}  // namespace

namespace {

// A child's rectangle in the About box's own coordinates.
QRect place_in(QWidget* about, const char* name) {
    // mapTo adds up the offsets of all parents in between, so children inside nested widgets can
    // be compared with one another; geometry() would be relative to the direct parent alone.
    auto* child = about->findChild<QWidget*>(name);
    return QRect(child->mapTo(about, QPoint(0, 0)), child->size());
}

}  // namespace

class AboutDialogTest : public QObject {
    Q_OBJECT
private slots:
    void form_and_texts();
    void description_text();
    void the_rectangle_is_closed();
    void every_text_whole_and_lined_up();
    void description_opens_the_web_site();
    void addresses_that_cannot_be_opened_are_named();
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
    // Everything is read while the box is open, into locals that outlive it. The checks wait until
    // trigger() has returned, because a failing QCOMPARE in here would leave the lambda and not
    // the test.
    answers.then(act_then_click(
        [&](QWidget* about) {
            title = about->windowTitle();
            size = about->size();
            background = about->palette().color(QPalette::Window);
            flags = about->windowFlags();
            for (const char* name :
                 {"lblVersion", "lblDescription", "Label1", "lblEmailCaption", "lblEmail", "lblWebCaption", "lblWeb"}) {
                texts[name] = text_in(about, name);
            }
            texts["cmdOK"] = shown_caption(about->findChild<QAbstractButton*>("cmdOK")->text());
            version_top = about->findChild<QWidget*>("lblVersion")->y();
            logo = !about->findChild<QLabel*>("picIcon")->pixmap().isNull();
        },
        "cmdOK"));
    action(*program.window, "mnuAbout")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);

    QCOMPARE(title, QString("A b o u t   S c a l o r a"));
    // Never smaller than designed.
    QVERIFY(size.width() >= twips_to_pixels(AboutDialog::form_width - form_frame_width));
    // Bounded from below alone, so the box may grow when its texts need more room.
    QVERIFY(size.height() >= twips_to_pixels(AboutDialog::form_height - form_frame_height));
    QCOMPARE(background, QColor(Qt::black));
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint) && !(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(logo);
    QCOMPARE(version_top, twips_to_pixels(1180));
    QVERIFY(texts["lblVersion"].contains(product::version));
    QCOMPARE(texts["Label1"], QString("Scalora version %1   2026").arg(product::version));
    QCOMPARE(texts["lblDescription"], QString::fromStdString(AboutDialog::description_text()));
    // The captions and the addresses are labels of their own, so each is compared apart from the
    // description.
    QCOMPARE(texts["lblEmailCaption"], QString("Email:"));
    QCOMPARE(texts["lblEmail"], QString::fromUtf8(product::support_email));
    QCOMPARE(texts["lblWebCaption"], QString("Web site:"));
    QCOMPARE(texts["lblWeb"], QString::fromStdString(product::web_site_without_scheme()));
    QCOMPARE(texts["cmdOK"], QString("Ok"));
    // The welcome frame of the first run went and stays away.
    QVERIFY(!program.find<QFrame>("frmWelcome")->isVisible());
}

void AboutDialogTest::description_text() {
    const std::string site = product::web_site;
    const std::string bare = site.substr(site.find("://") + 3);
    QVERIFY(bare.find(".example") != std::string::npos);  // the placeholder domain of a build without settings
    // The text ends with the sizing sentence. The addresses must not come back into it, or the box
    // would show them twice.
    QCOMPARE(AboutDialog::description_text(),
             "Scalora provides an easy way to resize your photographs.    Resizing can be done using the GUI or in "
             "batch mode at the command line.\n\nScalora also allows you to define standard sizes for your email "
             "and web usage.    This gives you one-click, repeatable sizing.");
    // The lblWeb check in form_and_texts relies on this function, so its result is settled here
    // against the address itself.
    QCOMPARE(product::web_site_without_scheme(), bare);
}

void AboutDialogTest::the_rectangle_is_closed() {
    WindowProgram program;
    QMap<QString, QRect> places;
    ModalAnswers answers;
    answers.then(act_then_click(
        [&](QWidget* about) {
            // The labels are measured in the same visit as the lines, so both belong to the same
            // layout.
            for (const char* name : {"linTop", "linBottom", "linLeft", "linRight", "lblDescription", "lblEmail",
                                     "lblWeb", "lblEmailCaption", "lblWebCaption"}) {
                places[name] = place_in(about, name);
            }
        },
        "cmdOK"));
    action(*program.window, "mnuAbout")->trigger();
    const QRect top = places["linTop"];
    const QRect bottom = places["linBottom"];
    const QRect left = places["linLeft"];
    const QRect right = places["linRight"];
    // One pixel thick; the side lines join the ends of the top and bottom lines.
    QCOMPARE(top.height(), 1);
    QCOMPARE(bottom.height(), 1);
    QCOMPARE(left.width(), 1);
    QCOMPARE(right.width(), 1);
    // The side lines must start and end on the very pixels where the top and bottom lines do. With
    // the thickness of one pixel checked above, the four corners are then closed.
    QCOMPARE(left.topLeft(), top.topLeft());
    QCOMPARE(left.bottomLeft(), bottom.topLeft());
    QCOMPARE(right.topRight(), top.topRight());
    QCOMPARE(right.bottomRight(), bottom.bottomRight());
    // The left edge may lie one pixel short of the converted 360 twips, which leaves room for
    // rounding; farther to the right passes too.
    QVERIFY(top.left() >= twips_to_pixels(360) - 1);
    // The description and the addresses lie inside it.
    const QRect inside(top.bottomLeft(), bottom.topRight());
    // The area reaches from the top line to the bottom line and counts the lines' own pixels:
    // lines at y 160 and 400 give 160 to 400. A label that touches a line still passes, one that
    // crosses it does not.
    for (const char* name : {"lblDescription", "lblEmail", "lblWeb", "lblEmailCaption", "lblWebCaption"}) {
        QVERIFY2(inside.contains(places[name]), name);
    }
}

void AboutDialogTest::every_text_whole_and_lined_up() {
    WindowProgram program;
    QMap<QString, QRect> places;
    QMap<QString, QLabel*> labels;
    QSize box;
    bool whole = true;
    QString cut;
    double description_points = 0;
    ModalAnswers answers;
    answers.then(act_then_click(
        [&](QWidget* about) {
            box = about->size();
            for (QLabel* label : about->findChildren<QLabel*>()) {
                // The icon's label holds a picture, so there is no text to measure.
                if (label->objectName() == "picIcon") continue;
                // The place is looked up again by object name, which is also the key of the map,
                // so the labels need names that differ.
                const QRect place = place_in(about, label->objectName().toUtf8().constData());
                places[label->objectName()] = place;
                // A text is whole when the label has the room its text needs at its font.
                const int needed_height =
                    label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
                // A label must lie within the box and be as high as its text needs. The width is
                // asked of labels without word wrap alone, since a wrapped text trades width for
                // height: 300 pixels wide and 76 high fails when heightForWidth(300) is 80.
                const bool fits = QRect(QPoint(0, 0), box).contains(place) && label->height() >= needed_height &&
                                  (label->wordWrap() || label->width() >= label->sizeHint().width());
                if (!fits) {
                    whole = false;
                    // The names are gathered instead of stopping at the first, so one failing run
                    // tells every label that is cut.
                    cut += label->objectName() + " ";
                }
            }
            // A font sized in pixels reports -1 here, so the check below also requires a size set
            // in points.
            description_points = about->findChild<QLabel*>("lblDescription")->font().pointSizeF();
        },
        "cmdOK"));
    action(*program.window, "mnuAbout")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    QVERIFY2(whole, qPrintable(cut));
    QCOMPARE(description_points, 12.0);  // the designed size, never shrunk
    // The captions stand in one column and the addresses in the next.
    QCOMPARE(places["lblEmailCaption"].left(), places["lblWebCaption"].left());
    QCOMPARE(places["lblEmail"].left(), places["lblWeb"].left());
    // Starting right of the caption's last pixel keeps an address from covering its caption.
    QVERIFY(places["lblEmail"].left() > places["lblEmailCaption"].right());
    // The middles are compared and not the tops, so a caption and its address may differ in height
    // and still stand on one row.
    QCOMPARE(places["lblEmail"].center().y(), places["lblEmailCaption"].center().y());
    QCOMPARE(places["lblWeb"].center().y(), places["lblWebCaption"].center().y());
    QVERIFY(places["lblWeb"].top() > places["lblEmail"].bottom());
}

void AboutDialogTest::description_opens_the_web_site() {
    WindowProgram program;
    QList<QUrl> opened;
    // The window's opener is replaced, so no browser starts. Returning true reports success, and
    // the box has no failure to tell.
    program.window->open_on_desktop = [&opened](const QUrl& address) {
        opened << address;
        return true;
    };
    bool still_open = false;
    ModalAnswers answers;
    answers.then([&](QWidget* about) {
        auto* description = about->findChild<QLabel*>("lblDescription");
        QTest::mouseClick(description, Qt::LeftButton, {}, description->rect().center());
        // Read straight after the click and before Ok is pressed, which shows that following the
        // link does not close the box.
        still_open = about->isVisible();
        about->findChild<QAbstractButton*>("cmdOK")->click();
    });
    action(*program.window, "mnuAbout")->trigger();
    QVERIFY(still_open);
    QCOMPARE(opened, QList<QUrl>{QUrl(QString::fromUtf8(product::web_site))});
}

void AboutDialogTest::addresses_that_cannot_be_opened_are_named() {
    WindowProgram program;
    QList<QUrl> tried;
    // Records the address and reports failure, which is what brings up the messages answered
    // below.
    program.window->open_on_desktop = [&tried](const QUrl& address) {
        tried << address;
        return false;  // as on a desktop without a browser or a mail program
    };
    ModalAnswers answers;
    // Three windows in a row: the About box, the message about the mail address and the message
    // about the web site. The work done on answering one leads to the next, so the order of these
    // steps is fixed.
    answers
        .then([](QWidget* about) {
            QPointer<QWidget> box = about;
            // The click is queued because it brings up a message that needs the next step, and
            // this one has to return first. The timer hangs on `about`, so the box still exists
            // when it fires.
            QTimer::singleShot(0, about, [box] {
                auto* email = box->findChild<QLabel*>("lblEmail");
                QTest::mouseClick(email, Qt::LeftButton, {}, email->rect().center());
            });
        })
        .then(answer_box("OK",
                         [](QWidget* about) {
                             auto* web = about->findChild<QLabel*>("lblWeb");
                             QTimer::singleShot(
                                 0, about, [web] { QTest::mouseClick(web, Qt::LeftButton, {}, web->rect().center()); });
                         }))
        .then(answer_box("OK", [](QWidget* about) { press_ok_later(about); }));
    action(*program.window, "mnuAbout")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    // Mail first, then the web site, as they were clicked, and each tried once although it failed.
    QCOMPARE(tried, (QList<QUrl>{QUrl(QString("mailto:") + product::support_email),
                                 QUrl(QString::fromUtf8(product::web_site))}));
    // Entry 0 is the About box itself, so the two messages are entries 1 and 2.
    QCOMPARE(answers.seen.size(), 3u);
    QVERIFY2(answers.seen[1].text.contains(QString::fromUtf8(product::support_email)),
             qPrintable(answers.seen[1].text));
    // The mail address is shown bare, for a reader to copy, while the web address below keeps its
    // scheme.
    QVERIFY(!answers.seen[1].text.contains("mailto:"));
    QVERIFY2(answers.seen[2].text.contains(QString::fromUtf8(product::web_site)), qPrintable(answers.seen[2].text));
}

void AboutDialogTest::enter_and_escape_close_it_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void AboutDialogTest::enter_and_escape_close_it() {
    QFETCH(int, key);
    WindowProgram program;
    QPointer<QWidget> about_box;
    ModalAnswers answers;
    answers.then([&](QWidget* about) {
        about_box = about;
        // The key goes to the box itself and not to cmdOK, so closing does not depend on sending
        // it to the button.
        QTest::keyClick(about, static_cast<Qt::Key>(key));
    });
    action(*program.window, "mnuAbout")->trigger();  // returns once the box is closed
    QCOMPARE(answers.unexpected.size(), 0u);
    // Null when the box was deleted on closing, hidden when it is kept; both count as closed.
    QVERIFY(about_box.isNull() || !about_box->isVisible());
}

QTEST_MAIN(AboutDialogTest)
#include "about_dialog_test.moc"
