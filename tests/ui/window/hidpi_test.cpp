// The window on a screen scaled by 2: the drawn logo is made at the screen's
// pixels, and the sample is shown one picture pixel to one screen pixel.

#include "ui/ui_test_support.h"

#include "support/test_images.h"
#include "ui/dialogs/sample_window.h"
#include "ui/editor/size_editor.h"

#include <QLabel>
#include <QFrame>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace scalora;
using namespace scalora::testing;

class HiDpiTest : public QObject {
    Q_OBJECT
private slots:
    void the_logo_is_drawn_at_the_screens_pixels();
    void the_sample_is_shown_at_its_own_pixels();
    void the_window_and_the_editor_fit_the_screen();
};

void HiDpiTest::the_logo_is_drawn_at_the_screens_pixels() {
    WindowProgram program({}, true);
    auto* picture = program.find<QLabel>("Picture1");
    QCOMPARE(picture->devicePixelRatioF(), 2.0);
    const QPixmap logo = picture->pixmap();
    QCOMPARE(logo.devicePixelRatio(), 2.0);
    QCOMPARE(logo.size(), picture->size() * 2);  // twice the pixels of the label's units
}

void HiDpiTest::the_sample_is_shown_at_its_own_pixels() {
    TempFolder folder;
    write_gradient(folder / "web.jpg", 450, 338);
    SampleWindow window;
    QVERIFY(!window.load((folder / "web.jpg").string()).has_value());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* picture = window.findChild<QLabel*>("imgSample");
    // 450 x 338 screen pixels are 225 x 169 of the window's units.
    QCOMPARE(picture->contentsRect().size(), QSize(225, 169));
    QCOMPARE(picture->pixmap().size(), QSize(450, 338));
    auto* area = window.findChild<QScrollArea*>("picture_area");
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    QVERIFY(!area->verticalScrollBar()->isVisible());
}

void HiDpiTest::the_window_and_the_editor_fit_the_screen() {
    // 1280 x 800 pixels scaled by 2: 640 x 400 of the window's units, less
    // than the window's designed least size.
    WindowProgram program;
    MainWindow& window = *program.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect screen = window.screen()->availableGeometry();
    QVERIFY2(screen.contains(window.frameGeometry()), qPrintable(QString("%1,%2 %3x%4")
                                                                     .arg(window.frameGeometry().x())
                                                                     .arg(window.frameGeometry().y())
                                                                     .arg(window.frameGeometry().width())
                                                                     .arg(window.frameGeometry().height())));
    QVERIFY(window.minimumWidth() <= screen.width());
    QVERIFY(window.minimumHeight() <= screen.height());
    // The panel is all there, to be scrolled to.
    size_entries(window)[0]->trigger();
    auto* scroller = program.find<QScrollArea>("clientScroll");
    QVERIFY(scroller != nullptr);
    QWidget* panel = program.find<QFrame>("FrmAll");
    QVERIFY(scroller->widget()->rect().contains(panel->geometry()));

    // The size editor, as Custom sizes > Add opens it, in full.
    SizeEditor editor(window, nullptr);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const QRect editor_frame = editor.frameGeometry();
    QVERIFY2(editor.screen()->availableGeometry().contains(editor_frame), qPrintable(QString("%1,%2 %3x%4")
                                                                                         .arg(editor_frame.x())
                                                                                         .arg(editor_frame.y())
                                                                                         .arg(editor_frame.width())
                                                                                         .arg(editor_frame.height())));
}

QTEST_MAIN(HiDpiTest)
#include "hidpi_test.moc"
