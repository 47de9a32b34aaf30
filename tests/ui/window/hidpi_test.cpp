// The window on a screen scaled by 2: the drawn logo is made at the screen's
// pixels, and the sample is shown one picture pixel to one screen pixel.

#include "ui/ui_test_support.h"

#include "support/test_images.h"
#include "ui/dialogs/sample_window.h"

#include <QLabel>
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

QTEST_MAIN(HiDpiTest)
#include "hidpi_test.moc"
