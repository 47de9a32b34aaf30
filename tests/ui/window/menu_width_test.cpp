// The menu bar of sizes on a 1280 x 800 screen: the window grows with the
// names as the bar's own font measures them, stays on the screen, and every
// size and Help stay on the bar (never in its overflow button), down to the
// least width of the window; names are shortened only when they must be.

#include "ui/ui_test_support.h"

#include "ui/window/menu_fit.h"
#include "ui/common/twips.h"

#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QToolButton>
#include <QtTest>

using namespace scalora;
using namespace scalora::testing;

namespace {

// A settings file with `count` sizes whose names are `length` characters long.
std::string settings_with_names(int count, int length) {
    const std::string words = "Holiday pictures for the family album and the web gallery of the club ";
    std::string text;
    for (int slot = 1; slot <= count; ++slot) {
        std::string name = std::to_string(slot) + " " + words;
        while (static_cast<int>(name.size()) < length) name += words;
        name.resize(static_cast<std::size_t>(length));
        if (name.back() == ' ') name.back() = 'x';  // names are stored trimmed
        text += "[" + slot_section(slot) + "]\nName=" + name + "\nMaxSize=450\n\n";
    }
    return text + "[Options]\nSample=\n";
}

// What the bar shows: every visible entry wholly on the bar, and no overflow button.
QString entries_off_the_bar(MainWindow& window) {
    QMenuBar* bar = window.menuBar();
    QString off;
    if (auto* overflow = bar->findChild<QToolButton*>("qt_menubar_ext_button"); overflow && overflow->isVisible()) {
        off += "[overflow button] ";
    }
    for (QAction* entry : bar->actions()) {
        if (!entry->isVisible()) continue;
        const QRect place = bar->actionGeometry(entry);
        if (place.isEmpty() || !bar->rect().contains(place)) off += shown_caption(entry->text()) + " ";
    }
    return off;
}

int screen_room(MainWindow& window) {
    return window.screen()->availableGeometry().width() - twips_to_pixels(form_frame_width);
}

}  // namespace

class MenuWidthTest : public QObject {
    Q_OBJECT
private slots:
    void the_screen_is_the_one_of_this_test();
    void every_size_and_help_stay_on_the_bar_data();
    void every_size_and_help_stay_on_the_bar();
    void names_that_fit_are_shown_whole();
    void a_shortened_name_is_shown_whole_on_hover();
};

void MenuWidthTest::the_screen_is_the_one_of_this_test() {
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 800));
}

void MenuWidthTest::every_size_and_help_stay_on_the_bar_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("length");
    QTest::newRow("the default sizes") << 0 << 0;
    QTest::newRow("ten names of 12 characters") << 10 << 12;
    QTest::newRow("ten names of 20 characters") << 10 << 20;
    QTest::newRow("ten names of 30 characters") << 10 << 30;
    QTest::newRow("ten names of 200 characters") << 10 << 200;
}

void MenuWidthTest::every_size_and_help_stay_on_the_bar() {
    QFETCH(int, count);
    QFETCH(int, length);
    WindowProgram program(count > 0 ? std::optional<std::string>(settings_with_names(count, length))
                                    : std::optional<std::string>());
    MainWindow& window = *program.window;
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The width the window takes for the names: on the screen, at least the least width.
    QVERIFY(window.width() <= screen_room(window));
    QVERIFY(window.width() >= twips_to_pixels(MainWindow::min_width));
    QVERIFY2(entries_off_the_bar(window).isEmpty(), qPrintable(entries_off_the_bar(window)));
    QCOMPARE(visible_menu_captions(window).back(), QString("Help"));

    // Made as narrow as the window goes, the bar still shows them all.
    window.resize(1, window.height());
    QCOMPARE(window.width(), twips_to_pixels(MainWindow::min_width));
    QVERIFY2(entries_off_the_bar(window).isEmpty(), qPrintable(entries_off_the_bar(window)));

    // And made wide again, the names come back as far as they fit.
    window.resize(screen_room(window), window.height());
    QVERIFY2(entries_off_the_bar(window).isEmpty(), qPrintable(entries_off_the_bar(window)));
}

void MenuWidthTest::names_that_fit_are_shown_whole() {
    // The case: ten names of about 20 characters, at the width the window takes.
    WindowProgram program(settings_with_names(10, 20));
    MainWindow& window = *program.window;
    const std::vector<QAction*> entries = size_entries(window);
    const int needed_whole = menu_bar_needed_width(*window.menuBar());
    bool all_whole = true;
    for (int k = 0; k < 10; ++k) {
        const std::string name = program.setting(slot_section(k + 1), "Name");
        if (shown_caption(entries[static_cast<std::size_t>(k)]->text()).toStdString() != name) all_whole = false;
    }
    // Names are shortened only when the window has reached the screen's width.
    if (!all_whole) {
        QCOMPARE(window.width(), screen_room(window));
    } else {
        QVERIFY(window.width() >= needed_whole);
    }

    // Few short names: whole, and the window keeps its least width.
    WindowProgram few(settings_with_names(3, 12));
    QCOMPARE(few.window->width(), twips_to_pixels(MainWindow::min_width));
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(shown_caption(size_entries(*few.window)[static_cast<std::size_t>(k)]->text()).toStdString(),
                 few.setting(slot_section(k + 1), "Name"));
    }

    // Names that need more than the least width but fit on the screen: the
    // window grows to show them whole.
    WindowProgram wider(settings_with_names(7, 14));
    QVERIFY(wider.window->width() > twips_to_pixels(MainWindow::min_width));
    QVERIFY(wider.window->width() < screen_room(*wider.window));
    for (int k = 0; k < 7; ++k) {
        QCOMPARE(shown_caption(size_entries(*wider.window)[static_cast<std::size_t>(k)]->text()).toStdString(),
                 wider.setting(slot_section(k + 1), "Name"));
    }
    QVERIFY2(entries_off_the_bar(*wider.window).isEmpty(), qPrintable(entries_off_the_bar(*wider.window)));
}

void MenuWidthTest::a_shortened_name_is_shown_whole_on_hover() {
    WindowProgram program(settings_with_names(10, 30));
    MainWindow& window = *program.window;
    window.resize(1, window.height());
    int shortened = 0;
    for (int k = 0; k < 10; ++k) {
        QAction* entry = size_entries(window)[static_cast<std::size_t>(k)];
        const QString name = QString::fromStdString(program.setting(slot_section(k + 1), "Name"));
        if (shown_caption(entry->text()) == name) continue;
        ++shortened;
        QVERIFY(shown_caption(entry->text()).contains(QChar(0x2026)));  // cut in the middle, marked
        QCOMPARE(entry->toolTip(), name);
        QVERIFY(entry->property(shortened_property).toBool());
    }
    QVERIFY(shortened > 0);  // ten names of 30 characters cannot all be whole at the least width
    // Clicking a shortened entry still picks its size.
    size_entries(window)[9]->trigger();
    QVERIFY(program.label("lblNamed")->text().startsWith("10 HOLIDAY"));
}

QTEST_MAIN(MenuWidthTest)
#include "menu_width_test.moc"
