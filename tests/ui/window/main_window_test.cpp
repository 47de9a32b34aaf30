// The main window: caption, colours, the menu bar of sizes and its width,
// the least size, the enabled states, the welcome frame, the keyboard, the
// help viewer and the desktop's addresses, and closing.

#include "ui/ui_test_support.h"

#include "support/test_images.h"
#include "ui/dialogs/help_viewer.h"
#include "ui/product_info.h"
#include "ui/panel/resize_panel.h"
#include "ui/common/twips.h"
#include "ui/window/welcome_frame.h"
#include "profiles/default_settings.h"

#include <QFileInfo>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>

using namespace scalora;
using namespace scalora::testing;
namespace fs = std::filesystem;

namespace {

// A settings file whose slots hold the given names (slot number, name).
std::string settings_with_names(const std::vector<std::pair<int, std::string>>& names) {
    // Each pair becomes one section: {1, "Alpha"} gives the section of slot 1 with Name=Alpha,
    // MaxSize=450 and the description "slot 1", closed by an empty line. An empty name still
    // writes its section, with nothing after "Name=", while a slot left out of the list gets no
    // section at all. Tests can therefore cover both kinds of unused slot.
    std::string text;
    for (const auto& [slot, name] : names) {
        text += "[" + slot_section(slot) + "]\nName=" + name + "\nMaxSize=450\nDescription=slot " +
                std::to_string(slot) + "\n\n";
    }
    return text + "[Options]\nSample=\n";
}

// The parentheses are needed: with braces the compiler would take the two values as a list of
// characters and refuse the narrowing. `count` must not be negative, since the cast would turn it
// into a huge length.
std::string repeated(char letter, int count) { return std::string(static_cast<std::size_t>(count), letter); }

// A menu's entry in the menu bar is its menuAction, so that is what is asked. `menu_name` must be
// the object name of an existing QMenu; Resize and the separator are plain actions and are looked
// up with action() instead.
bool enabled(MainWindow& window, const char* menu_name) {
    return window.findChild<QMenu*>(menu_name)->menuAction()->isEnabled();
}

}  // namespace

// A stand-in for the desktop's xdg-open, first on the PATH while it lives:
// it notes each address it is given, and answers with `status` (xdg-open
// answers 3 when no program opens the address).
class DesktopOpener {
public:
    // The old PATH is saved before the body changes it. The body can already use folder_ through
    // log(), because members are built first.
    explicit DesktopOpener(int status) : old_path_(qgetenv("PATH")) {
        // The doubled backslash leaves \n in the script for the shell's printf to turn into a line
        // end. ">>" appends, so several openings in one test add up to one line each, and the exit
        // code is what the caller sees as xdg-open's answer.
        write_file(folder_ / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log().string() + "'\nexit " +
                                             std::to_string(status) + "\n");
        // Without the execute permission the search along the PATH would pass over the script.
        fs::permissions(folder_ / "xdg-open", fs::perms::owner_all);
        // The first match on the PATH wins, so the script's folder goes in front. The old folders
        // stay behind it so that other programs are still found.
        qputenv("PATH", QByteArray::fromStdString(folder_.path().string()) + ":" + old_path_);
    }
    // The body of a destructor runs before the members are destroyed, so the PATH has stopped
    // naming the temporary folder by the time folder_ goes.
    ~DesktopOpener() { qputenv("PATH", old_path_); }
    // The log file comes into being with the first address, so a missing file means that nothing
    // was opened. The script ends each address with a line end; "a\nb\n" would split into "a", "b"
    // and an empty part, which is skipped.
    QStringList opened() const {
        return fs::exists(log()) ? QString::fromStdString(read_file(log())).split('\n', Qt::SkipEmptyParts)
                                 : QStringList();
    }

private:
    fs::path log() const { return folder_ / "opened.txt"; }
    TempFolder folder_;
    QByteArray old_path_;
};

// Qt Test runs the private slots in the order declared here. A slot ending in _data is not a test
// of its own: it fills the table of rows for the slot with the same name without the ending, which
// then runs once for each row. Tests that need a window build their own WindowProgram, so they
// share no settings file.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void twips_follow_the_screen();
    void caption_colour_and_menu_bar();
    void menu_of_sizes_data();
    void menu_of_sizes();
    void entries_keep_their_slots_across_gaps();
    void menu_rebuilt_from_a_changed_settings_file();
    void never_below_the_least_size();
    void panel_stays_centred_and_welcome_stays();
    void panel_layout();
    void enabled_states_follow_the_panel();
    void welcome_frame_on_the_first_run_only();
    void welcome_once_for_each_settings_file();
    void the_sizes_are_in_view_as_buttons();
    void menu_commands_open_their_dialogs_data();
    void menu_commands_open_their_dialogs();
    void help_pages_open_in_the_help_viewer();
    void links_and_styles_of_the_help_pages();
    void the_shipped_help_pages_read_well_in_the_viewer();
    void a_missing_help_page_is_named();
    void web_pages_go_to_the_desktop();
    void addresses_the_desktop_cannot_open_are_named();
    void what_the_desktop_cannot_open_is_named_data();
    void what_the_desktop_cannot_open_is_named();
    void keyboard_hints_on_menus_and_buttons_data();
    void keyboard_hints_on_menus_and_buttons();
    void enter_starts_what_has_the_focus();
    void tab_follows_the_reading_order_of_the_panel();
    void keys_reach_the_commands();
    void closing_ends_the_program();
    void closing_during_a_run_stops_it_and_ends_the_program();
};

void MainWindowTest::twips_follow_the_screen() {
    // The off-screen platform reports 96 DPI: 15 twips a pixel.
    QCOMPARE(logical_dpi(), 96.0);
    QCOMPARE(twips_to_pixels(12000), 800);
    // 7000 / 15 is 466.67, so this holds the conversion to rounding; cutting off the fraction
    // would give 466.
    QCOMPARE(twips_to_pixels(7000), 467);
    // The way back gives a fraction type and is exact here: 611 x 15 = 9165, the panel's designed
    // width that the layout tests use.
    QCOMPARE(pixels_to_twips(611), 9165.0);
}

void MainWindowTest::caption_colour_and_menu_bar() {
    WindowProgram program;
    MainWindow& window = *program.window;
    QCOMPARE(window.windowTitle(), QString("S c a l o r a"));
    QCOMPARE(window.centralWidget()->palette().color(QPalette::Window), QColor(0x40, 0x40, 0x40));
    // The palette's colour is painted by the widget only when it fills its own background, so the
    // colour check above would mean little without this one.
    QVERIFY(window.centralWidget()->autoFillBackground());

    QCOMPARE(visible_menu_captions(window), QStringList({"File", "Resize", "||", "Small Web", "Large Web", "Thumbnails",
                                                         "Icons", "Bitmap", "Half Size", "Help"}));
    // The "||" entry is a visible mark between the commands and the sizes, and is kept disabled so
    // that it cannot be chosen.
    QVERIFY(!action(window, "mnuSeparator")->isEnabled());

    QStringList file_items;
    for (QAction* item : window.findChild<QMenu*>("mnuFile")->actions()) file_items << shown_caption(item->text());
    QCOMPARE(file_items, QStringList({"Custom sizes", "Options", "Quit"}));
    QStringList help_items;
    for (QAction* item : window.findChild<QMenu*>("mnuHelp")->actions()) help_items << shown_caption(item->text());
    QCOMPARE(help_items,
             QStringList({"Getting started with Scalora", "Topics", "FAQ", "Scalora web site", "About Scalora"}));

    // The rule under the menu bar: grey, 5 pixels, the window's width.
    auto* rule = program.find<QFrame>("linMenu");
    QCOMPARE(rule->geometry(), QRect(0, 0, window.width(), 5));
    QCOMPARE(rule->palette().color(QPalette::Window), QColor(0x80, 0x80, 0x80));
}

void MainWindowTest::menu_of_sizes_data() {
    QTest::addColumn<QString>("settings");
    // The numbers are places in size_entries(), which count from 0, while the settings count slots
    // from 1: names in slots 1 and 4 are expected as {0, 3}. The separator is expected only when
    // at least one size has a name.
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<bool>("separator");
    QTest::addColumn<int>("width_twips");

    QTest::newRow("no named size") << QString::fromStdString(settings_with_names({{1, ""}, {2, ""}})) << QList<int>{}
                                   << false << 12000;
    QTest::newRow("names in slots 1 and 4")
        << QString::fromStdString(settings_with_names({{1, "Alpha"}, {2, ""}, {4, "Delta"}})) << QList<int>{0, 3}
        << true << 12000;
    std::vector<std::pair<int, std::string>> five;
    for (int slot = 1; slot <= 5; ++slot) five.emplace_back(slot, repeated('a', 10));
    QTest::newRow("five names of 10 characters")
        << QString::fromStdString(settings_with_names(five)) << QList<int>{0, 1, 2, 3, 4} << true << 12000;
    // Longer names widen the window by their measured width; menu_width_test
    // has those cases, on a screen of a known size.
}

void MainWindowTest::menu_of_sizes() {
    QFETCH(QString, settings);
    QFETCH(QList<int>, shown);
    QFETCH(bool, separator);
    QFETCH(int, width_twips);

    WindowProgram program(settings.toStdString());
    MainWindow& window = *program.window;
    const std::vector<QAction*> entries = size_entries(window);
    // All ten entries are looked at, not just the expected ones, so an unnamed slot that shows by
    // mistake fails as well.
    for (int k = 0; k < 10; ++k) QCOMPARE(entries[static_cast<std::size_t>(k)]->isVisible(), shown.contains(k));
    QCOMPARE(action(window, "mnuSeparator")->isVisible(), separator);
    // Each row expects 12000 twips, which are 800 pixels at 15 twips a pixel. The height does not
    // depend on the sizes.
    QCOMPARE(window.width(), twips_to_pixels(width_twips));
    QCOMPARE(window.height(), twips_to_pixels(7000));
}

void MainWindowTest::entries_keep_their_slots_across_gaps() {
    WindowProgram program(settings_with_names({{1, "Alpha"}, {4, "Delta & Co"}}));
    MainWindow& window = *program.window;
    // The '&' in the name has to reach the menu as "&&". A single one would count as the mark of a
    // keyboard hint, and shown_caption would leave it out, so this comparison also covers the
    // doubling.
    QCOMPARE(visible_menu_captions(window), QStringList({"File", "Resize", "||", "Alpha", "Delta & Co", "Help"}));

    // The second visible entry stands for the fourth slot.
    size_entries(window)[3]->trigger();
    // The label joins the name in capitals, a colon, two spaces and the description. "slot 4"
    // comes from the section itself, so it proves which slot was read; an entry that used its
    // visible position would have read slot 2.
    QCOMPARE(program.label("lblNamed")->text(), QString("DELTA & CO:  slot 4"));
    // The panel is still up here: another size can be chosen straight away, without Cancel in
    // between.
    size_entries(window)[0]->trigger();
    QCOMPARE(program.label("lblNamed")->text(), QString("ALPHA:  slot 1"));
}

void MainWindowTest::menu_rebuilt_from_a_changed_settings_file() {
    WindowProgram program;
    MainWindow& window = *program.window;
    const Settings settings = program.start.settings();
    // An emptied name is enough to take a size off the menu; the rest of its section stays in the
    // file.
    settings.WriteProfileString("Size02", "Name", "");
    settings.WriteProfileString("Size09", "Name", "Posters for the hall");
    // The window does not look at the file by itself; set_menu does.
    QVERIFY(size_entries(window)[1]->isVisible());
    window.set_menu();
    // "Large Web" has gone without moving the others to new slots, and slot 9 follows slot 6
    // directly because the unnamed slots between them stay hidden.
    QCOMPARE(visible_menu_captions(window), QStringList({"File", "Resize", "||", "Small Web", "Thumbnails", "Icons",
                                                         "Bitmap", "Half Size", "Posters for the hall", "Help"}));
    QCOMPARE(size_entries(window)[8]->text(), QString("Posters for the hall"));
}

void MainWindowTest::never_below_the_least_size() {
    WindowProgram program;
    MainWindow& window = *program.window;
    window.resize(300, 200);
    // The request for 300 x 200 is raised in both directions to the designed least size, 800 x 467
    // pixels.
    QCOMPARE(window.size(), QSize(twips_to_pixels(12000), twips_to_pixels(7000)));
    window.resize(twips_to_pixels(15000), twips_to_pixels(9000));
    QCOMPARE(window.size(), QSize(twips_to_pixels(15000), twips_to_pixels(9000)));
    // The rule under the menu bar has to be widened with the window; it was laid out for the first
    // width only.
    QCOMPARE(program.find<QFrame>("linMenu")->width(), window.width());
}

void MainWindowTest::panel_stays_centred_and_welcome_stays() {
    WindowProgram program({}, true);
    MainWindow& window = *program.window;
    auto* welcome = program.find<QFrame>("frmWelcome");
    const QPoint welcome_place = welcome->pos();
    QCOMPARE(twips_y(*welcome), 900);
    // The place is worked out from the designed width of 12000, not from the present one. Dividing
    // by 2.0 keeps the half twip: 4905 / 2.0 = 2452.5, which is 163.5 pixels, while whole-number
    // division would give 2452 and could round to another pixel.
    QCOMPARE(welcome->x(), twips_to_pixels((12000 - 7095) / 2.0));

    window.resize(twips_to_pixels(16000), twips_to_pixels(8000));
    // Unlike the panel below, the welcome frame keeps its place when the window grows.
    QCOMPARE(welcome->pos(), welcome_place);

    size_entries(window)[0]->trigger();
    auto* panel = program.find<QFrame>("FrmAll");
    QVERIFY(panel->isVisible());
    // The window's real width is converted back to twips, because 16000 twips are not a whole
    // number of pixels. They round to 1067 pixels, or 16005 twips, so the left edge is (16005 -
    // 9165) / 2 = 3420 twips, which is pixel 228.
    QCOMPARE(panel->x(), twips_to_pixels((pixels_to_twips(window.width()) - 9165) / 2));
    window.resize(twips_to_pixels(20000), twips_to_pixels(8000));
    // The panel must move while it is already showing, not just be centred when it opens.
    QCOMPARE(panel->x(), twips_to_pixels((pixels_to_twips(window.width()) - 9165) / 2));
    QCOMPARE(twips_y(*panel), 1320);
}

void MainWindowTest::panel_layout() {
    WindowProgram program;
    size_entries(*program.window)[0]->trigger();
    auto* panel = program.find<QFrame>("FrmAll");
    QCOMPARE(panel->size(), QSize(twips_to_pixels(9165), twips_to_pixels(4065)));

    // The left edges are 1440 twips apart, or 96 pixels, and each button is 975 x 375 twips, or 65
    // x 25 pixels, in one row at 3360.
    const struct {
        const char* name;
        double left;
    } buttons[] = {{"cmdImage", 1920}, {"cmdFolder", 3360}, {"cmdSample", 4800}, {"cmdCancel", 6240}};
    for (const auto& expected : buttons) {
        QPushButton* button = program.button(expected.name);
        QVERIFY2(button->isVisible(), expected.name);
        QCOMPARE(button->geometry(), twips_rect(expected.left, 3360, 975, 375));
    }
    // Ok is not offered yet, as no images or folder have been chosen. Tests that start a run make
    // that choice before they click it.
    QVERIFY(!program.button("cmdOk")->isVisible());
    // Just the corner is compared, so the width and height passed as 0 do not matter.
    QCOMPARE(program.label("lblResize")->geometry().topLeft(), twips_rect(480, 3360, 0, 0).topLeft());
    QCOMPARE(program.label("lblCount")->geometry().topLeft(), twips_rect(5160, 3360, 0, 0).topLeft());

    // The drawn border: top at 90 and bottom at H - 80, from 88 to W - 90.
    const QRect top = program.find<QFrame>("linTop")->geometry();
    const QRect bottom = program.find<QFrame>("linBottom")->geometry();
    const QRect left = program.find<QFrame>("linLeft")->geometry();
    const QRect right = program.find<QFrame>("linRight")->geometry();
    QCOMPARE(top.topLeft(), QPoint(twips_to_pixels(88), twips_to_pixels(90)));
    // The width is the distance between two edges that are rounded separately: 9075 twips are
    // pixel 605 and 88 twips are pixel 6, which leaves 599. Working from edges lets the right line
    // start exactly where the top line ends, as checked further down.
    QCOMPARE(top.width(), twips_to_pixels(9165 - 90) - twips_to_pixels(88));
    QCOMPARE(bottom.y(), twips_to_pixels(4065 - 80));
    QCOMPARE(bottom.x(), top.x());
    QCOMPARE(bottom.width(), top.width());
    QCOMPARE(left.topLeft(), top.topLeft());
    // QRect::bottom() names the last row inside the rectangle, one less than top plus height.
    // Adding 1 gives the first row below the left line, which must be the row of the bottom line,
    // with no gap and no overlap.
    QCOMPARE(left.bottom() + 1, bottom.y());
    QCOMPARE(right.x(), top.x() + top.width());
    QCOMPARE(right.height(), left.height());

    const QLabel* named = program.label("lblNamed");
    QCOMPARE(named->palette().color(QPalette::WindowText), QColor(0x40, 0x00, 0x40));
    QCOMPARE(named->font().pointSizeF(), 13.5);
}

void MainWindowTest::enabled_states_follow_the_panel() {
    WindowProgram program;
    MainWindow& window = *program.window;
    write_gradient(program.images / "a.jpg", 40, 30);

    // `sizes` is the state expected of the visible size entries, `others` that of File, Resize and
    // Help. The separator has to be disabled in every state, so it needs no parameter. `state` is
    // printed with a failure to tell which step it belongs to.
    const auto expect = [&](bool sizes, bool others, const char* state) {
        for (QAction* entry : size_entries(window)) {
            if (entry->isVisible()) QVERIFY2(entry->isEnabled() == sizes, state);
        }
        QVERIFY2(enabled(window, "mnuFile") == others, state);
        QVERIFY2(action(window, "mnuResize")->isEnabled() == others, state);
        QVERIFY2(enabled(window, "mnuHelp") == others, state);
        QVERIFY2(!action(window, "mnuSeparator")->isEnabled(), state);
    };
    expect(true, true, "no panel");

    size_entries(window)[2]->trigger();
    // With the panel up the other commands are greyed, but the sizes stay enabled so that one can
    // change to another size.
    expect(true, false, "panel shown");

    ModalAnswers answers;
    // The answer is queued before the click, because the dialog comes up during it. A dialog that
    // finds no answer waiting is closed and recorded in `unexpected`.
    answers.then(choose_folder(program.images));
    program.button("cmdFolder")->click();
    QCOMPARE(answers.unexpected.size(), 0u);
    // Once a folder is chosen, the size is settled too, so now the size entries are greyed as
    // well.
    expect(false, false, "target chosen");

    program.button("cmdCancel")->click();
    QVERIFY(!program.find<QFrame>("FrmAll")->isVisible());
    // One Cancel leads from the chosen target straight back to the first state, not to the step
    // before.
    expect(true, true, "after Cancel");
}

void MainWindowTest::welcome_frame_on_the_first_run_only() {
    {
        // The inner block destroys this window and its folders before the first-run program below
        // is built.
        WindowProgram program({}, false);
        QVERIFY(!program.find<QFrame>("frmWelcome")->isVisible());
    }
    WindowProgram program({}, true);
    auto* welcome = program.find<QFrame>("frmWelcome");
    QVERIFY(welcome->isVisible());
    QCOMPARE(welcome->size(), QSize(twips_to_pixels(7095), twips_to_pixels(4215)));
    QCOMPARE(welcome->palette().color(QPalette::Window), QColor(0x40, 0x40, 0x40));
    auto* description = program.label("txtDescription");
    QCOMPARE(description->text(),
             QString("Welcome to Scalora!\n\nUse the  'Help -> Getting Started' command for a quick tour."));
    QCOMPARE(description->palette().color(QPalette::WindowText), QColor(0xFF, 0xC0, 0x80));
    QVERIFY(program.label("txtVersion")->text().contains("Scalora"));

    size_entries(*program.window)[0]->trigger();
    // Choosing a size puts the welcome away, as the panel takes its place.
    QVERIFY(!welcome->isVisible());
}

void MainWindowTest::welcome_once_for_each_settings_file() {
    // A settings file that another program wrote (the console program, or
    // an older copy): the window's first start with it greets, the next not.
    TempFolder elsewhere;
    const std::string settings = get_ini_file(elsewhere.path());
    std::string after_first;
    {
        WindowProgram program(settings, false);
        // The program's own window has already started with this file and may have changed it.
        // Putting the text back makes the window built on the next line the first one to meet
        // these settings.
        write_file(program.start.settings_file(), settings);
        MainWindow window(program.start);
        // isHidden tells whether the widget itself was hidden, and so gives an answer even while
        // its window is not on the screen. isVisible would be false for both widgets then, and the
        // two checks could not tell them apart.
        QVERIFY(!window.findChild<QFrame*>("frmWelcome")->isHidden());
        QVERIFY(window.findChild<QWidget*>("frmSizesView")->isHidden());
        // Start leaves the welcome for the sizes.
        window.findChild<QPushButton*>("cmdStart")->click();
        QVERIFY(window.findChild<QFrame*>("frmWelcome")->isHidden());
        QVERIFY(!window.findChild<QWidget*>("frmSizesView")->isHidden());
        // The text is taken while the program and its folders still exist. It is all that passes
        // to the second half, which has new folders, so whatever stops a second greeting must be
        // in the settings file.
        after_first = read_file(program.start.settings_file());
    }
    WindowProgram program(after_first, false);
    write_file(program.start.settings_file(), after_first);
    MainWindow window(program.start);
    // Here the first-run flag is false, as it was above, and the settings text is what differs: it
    // now comes from after a first start.
    QVERIFY(window.findChild<QFrame*>("frmWelcome")->isHidden());
}

void MainWindowTest::the_sizes_are_in_view_as_buttons() {
    WindowProgram program;
    auto* view = program.find<QWidget>("frmSizesView");
    QVERIFY(view->isVisible());
    // All size buttons share one object name, so they are told apart by their place in the list,
    // which follows the named slots: place 0 is Small Web and place 3 is Icons.
    const QList<QPushButton*> buttons = view->findChildren<QPushButton*>("cmdSize");
    QCOMPARE(buttons.size(), 6);
    // Each shows the size's name, description and summary, whole, within the view.
    const QStringList expected[] = {
        {"Small Web", "Small images for the web", "longest side 450 → web_small/, same format"},
        {"Icons", "Converts to Windows icons", "32 × 32 → icons/, ICO"}};
    for (const auto& lines : {std::pair{0, expected[0]}, std::pair{3, expected[1]}}) {
        QPushButton* button = buttons[lines.first];
        QCOMPARE(button->findChild<QLabel*>("lblSizeName")->text(), lines.second[0]);
        QCOMPARE(button->findChild<QLabel*>("lblSizeDescription")->text(), lines.second[1]);
        QCOMPARE(button->findChild<QLabel*>("lblSizeSummary")->text(), lines.second[2]);
        // The button's geometry is in its parent's coordinates and is compared with the view's own
        // rectangle, so a button that is cut off at an edge fails.
        QVERIFY(view->rect().contains(button->geometry()));
    }
    QVERIFY(view->findChild<QLabel*>("lblDropHint")->text().contains("Drop pictures or a folder"));

    // A button does what its menu entry does; the view goes while the panel is up.
    buttons[3]->click();
    QVERIFY(program.find<QFrame>("FrmAll")->isVisible());
    QCOMPARE(program.label("lblNamed")->text(), QString("ICONS:  Converts to Windows icons"));
    QVERIFY(!view->isVisible());
    program.button("cmdCancel")->click();
    QVERIFY(view->isVisible());

    // A size added elsewhere gets its button when the menu bar is rebuilt.
    program.core().settings.WriteProfileString("Size07", "Name", "Mail");
    program.window->set_menu();
    // The count is taken at once, with no events handled after set_menu. Old buttons that were
    // merely marked for later deletion would still be found, and six old ones beside seven new
    // ones would count as 13.
    QCOMPARE(view->findChildren<QPushButton*>("cmdSize").size(), 7);
}

void MainWindowTest::menu_commands_open_their_dialogs_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("leave_with");
    // Whether the welcome frame is still up after the dialog has closed.
    QTest::addColumn<bool>("welcome_stays");
    QTest::newRow("Custom sizes") << "mnuCustom"
                                  << "frmSizes"
                                  << "Custom Sizes"
                                  << "cmdDone" << false;
    QTest::newRow("Options") << "mnuOptions"
                             << "frmOptions"
                             << "Options"
                             << "cmdCancel" << false;
    QTest::newRow("About") << "mnuAbout"
                           << "frmAbout"
                           << "A b o u t   S c a l o r a"
                           << "cmdOK" << false;
    // Resize opens the size editor; leaving it unsaved leaves the window as it was.
    QTest::newRow("Resize") << "mnuResize"
                            << "frmCustom"
                            << "Custom Options"
                            << "cmdCancel" << true;
}

void MainWindowTest::menu_commands_open_their_dialogs() {
    QFETCH(QString, entry);
    QFETCH(QString, dialog);
    QFETCH(QString, title);
    QFETCH(QString, leave_with);
    QFETCH(bool, welcome_stays);

    WindowProgram program({}, true);
    ModalAnswers answers;
    // The answer must be waiting before the entry is triggered: trigger() comes back only when the
    // modal dialog has closed, which this click brings about. The checks below therefore see the
    // window as the dialog left it.
    answers.then(click_later(leave_with.toUtf8().constData()));
    action(*program.window, entry.toUtf8().constData())->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(answers.seen.size(), 1u);
    QCOMPARE(answers.seen[0].object_name, dialog);
    QCOMPARE(answers.seen[0].title, title);
    QCOMPARE(program.find<QFrame>("frmWelcome")->isVisible(), welcome_stays);
    QVERIFY(!program.find<QFrame>("FrmAll")->isVisible());
    // Matters most for the Resize row: leaving the size editor with Cancel must not leave the
    // window set for a resize, nor the Resize entry greyed.
    QVERIFY(!program.window->state().for_resize);
    QVERIFY(action(*program.window, "mnuResize")->isEnabled());
}

namespace {

// The help viewer that the window shows, if any.
HelpViewer* help_viewer(MainWindow& window) { return window.findChild<HelpViewer*>(); }

// Two small help pages that link to each other, with a shared style sheet,
// and a link that leads out to the web.
void write_help_pages(const fs::path& program_folder) {
    // The colour is an unusual one on purpose of the check: a heading that shows it can have got
    // it from this style sheet, not from the viewer's defaults.
    write_help_page(program_folder, "help.css", "h1 { color: #123456; }\n");
    // The texts and titles here are relied on by the tests: the title becomes part of the viewer's
    // caption, and the two link texts are what click_link searches for.
    write_help_page(
        program_folder, "start01.htm",
        "<html><head><title>Getting started</title><link rel=\"stylesheet\" type=\"text/css\" href=\"help.css\"></head>"
        "<body><h1>Start here</h1><p><a href=\"topics.htm#menu\">All topics</a></p>"
        "<p><a href=\"https://example.org/more\">More on the web</a></p></body></html>");
    write_help_page(
        program_folder, "topics.htm",
        "<html><head><title>Help topics</title><link rel=\"stylesheet\" type=\"text/css\" href=\"help.css\"></head>"
        "<body><h1>Topics</h1><h2 id=\"menu\">The menu bar</h2></body></html>");
}

// Clicks the link whose text is `text`, where the viewer shows it.
void click_link(HelpViewer& viewer, const QString& text) {
    QTextBrowser* browser = viewer.browser();
    const QTextCursor found = browser->document()->find(text);
    // find() gives a null cursor when the text is not on the page. The check leaves this helper
    // before a position is worked out from it.
    QVERIFY2(!found.isNull(), qPrintable(text));
    QTextCursor inside = found;
    // One character past the start puts the point inside the link's text; at the start itself the
    // cursor's rectangle lies on the link's left edge, where the click could miss.
    inside.setPosition(found.selectionStart() + 1);
    // cursorRect counts from the corner of the viewport, so the click has to go to the viewport
    // and not to the browser around it. Nothing is scrolled, so the link must be in view.
    const QPoint point = browser->cursorRect(inside).center();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, point);
}

QColor heading_colour(QTextBrowser* browser) {
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        // The first level 1 heading that has any text decides; an empty one has no fragment to
        // take a colour from and is passed over.
        if (block.blockFormat().headingLevel() == 1 && !block.begin().atEnd()) {
            return block.begin().fragment().charFormat().foreground().color();
        }
    }
    // A page without such a heading gives an invalid colour, which equals none of the colours the
    // tests expect.
    return {};
}

}  // namespace

void MainWindowTest::help_pages_open_in_the_help_viewer() {
    WindowProgram program;
    write_help_pages(program.program_folder);
    QList<QUrl> desktop;
    // Replaced before anything is triggered, so that no address leaves the test. Returning true
    // says that the desktop opened it; false would bring up the message that another test checks.
    program.window->open_on_desktop = [&desktop](const QUrl& address) {
        desktop << address;
        return true;
    };
    const QString folder = QString::fromStdString(program.program_folder.string());

    action(*program.window, "mnuStart")->trigger();
    HelpViewer* viewer = help_viewer(*program.window);
    QVERIFY(viewer != nullptr);
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->browser()->source(), QUrl::fromLocalFile(folder + "/help/start01.htm"));
    QCOMPARE(viewer->windowTitle(), QString("Getting started - Scalora Help"));

    // Topics shows in the same viewer.
    action(*program.window, "mnuTopics")->trigger();
    // The count shows that the viewer was used again, so the pointer taken before is still the
    // right one.
    QCOMPARE(program.window->findChildren<HelpViewer*>().size(), 1);
    QCOMPARE(viewer->browser()->source(), QUrl::fromLocalFile(folder + "/help/topics.htm"));
    QVERIFY(desktop.isEmpty());  // nothing went to the desktop
    // It fits on the screen.
    QVERIFY(viewer->screen()->availableGeometry().size().width() >= viewer->width());
    QVERIFY(viewer->screen()->availableGeometry().size().height() >= viewer->height());
}

void MainWindowTest::links_and_styles_of_the_help_pages() {
    WindowProgram program;
    write_help_pages(program.program_folder);
    QList<QUrl> desktop;
    program.window->open_on_desktop = [&desktop](const QUrl& address) {
        desktop << address;
        return true;
    };
    const QString folder = QString::fromStdString(program.program_folder.string());
    action(*program.window, "mnuStart")->trigger();
    HelpViewer* viewer = help_viewer(*program.window);
    QVERIFY(viewer != nullptr);
    // The click in click_link goes to a place on the screen, so the page has to be laid out and
    // showing first.
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    // The style sheet beside the pages is applied.
    QCOMPARE(heading_colour(viewer->browser()), QColor("#123456"));

    // A link to another page, to a part of it, is followed in the viewer.
    click_link(*viewer, "All topics");
    QUrl menu_part = QUrl::fromLocalFile(folder + "/help/topics.htm");
    // The part is set separately because fromLocalFile takes its whole argument as a path: a '#'
    // in it would become part of the file name.
    menu_part.setFragment("menu");
    // The link is followed while events are handled, so the comparison is tried again until it
    // holds or the time runs out.
    QTRY_COMPARE(viewer->browser()->source(), menu_part);
    QCOMPARE(heading_colour(viewer->browser()), QColor("#123456"));
    QVERIFY(viewer->findChild<QPushButton*>("cmdBack")->isEnabled());
    // Going back is also needed for the next step: the link to the web is on the start page only.
    viewer->findChild<QPushButton*>("cmdBack")->click();
    QCOMPARE(viewer->browser()->source(), QUrl::fromLocalFile(folder + "/help/start01.htm"));

    // A link out of the help goes to the desktop.
    click_link(*viewer, "More on the web");
    QTRY_COMPARE(desktop, QList<QUrl>{QUrl("https://example.org/more")});
    // The viewer stays on its page when a link goes to the desktop.
    QCOMPARE(viewer->browser()->source(), QUrl::fromLocalFile(folder + "/help/start01.htm"));

    // Escape closes the viewer.
    viewer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(viewer));
    // Closing may delete the viewer. The QPointer turns null in that case, where the plain pointer
    // would be left dangling, and the check accepts a deleted viewer as well as a hidden one.
    QPointer<HelpViewer> watched = viewer;
    QTest::keyClick(viewer, Qt::Key_Escape);
    QTRY_VERIFY(watched.isNull() || !watched->isVisible());
}

void MainWindowTest::the_shipped_help_pages_read_well_in_the_viewer() {
    WindowProgram program;
    // The pages are copied to where the window looks for help, in the "help" folder inside the
    // program folder, so they are read as in an installed program.
    fs::copy(SCALORA_HELP_FOLDER, program.program_folder / "help", fs::copy_options::recursive);
    const QString folder = QString::fromStdString((program.program_folder / "help").string());
    int pages = 0;
    for (const auto& item : fs::directory_iterator(program.program_folder / "help")) {
        if (item.path().extension() != ".htm") continue;
        ++pages;
        // Called directly with the page's path, since the menu has entries for just a few of the
        // pages.
        program.window->GotoWebsite(program.window.get(), item.path().string());
        HelpViewer* viewer = help_viewer(*program.window);
        QVERIFY(viewer != nullptr);
        QTextBrowser* browser = viewer->browser();
        const QString page = item.path().filename().c_str();
        QVERIFY2(!browser->documentTitle().isEmpty(), qPrintable(page));
        // The shared style sheet is read: headings take its colour.
        QVERIFY2(heading_colour(browser) == QColor("#404040"), qPrintable(page));
        // Every link to another help page leads to a page that is there.
        for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
            for (auto part = block.begin(); !part.atEnd(); ++part) {
                const QString href = part.fragment().charFormat().anchorHref();
                // Left out are text that is no link, links within the same page and full web
                // addresses; what remains is taken as a file name in the help folder.
                if (href.isEmpty() || href.startsWith('#') || href.contains("://")) continue;
                // path() drops the part after '#': "topics.htm#menu" is looked up as "topics.htm".
                const QString target = QUrl(href).path();
                QVERIFY2(QFileInfo(folder + "/" + target).isFile(), qPrintable(page + " links to " + href));
            }
        }
    }
    // Without a least number, a help folder with no pages in it would pass, as the loop would
    // check nothing.
    QVERIFY(pages >= 5);
}

void MainWindowTest::a_missing_help_page_is_named() {
    WindowProgram program;  // no help folder beside the program
    ModalAnswers answers;
    answers.then(press_ok());
    action(*program.window, "mnuStart")->trigger();
    QCOMPARE(answers.seen.size(), 1u);
    QCOMPARE(answers.seen[0].text.toStdString(),
             "The help page could not be found:\n\n   " + (program.program_folder / "help/start01.htm").string());
    // The page is looked for before a viewer is made, so no empty viewer is left behind the
    // message.
    QVERIFY(help_viewer(*program.window) == nullptr);
}

void MainWindowTest::web_pages_go_to_the_desktop() {
    WindowProgram program;
    // Here open_on_desktop is left as the program sets it, so the whole way to xdg-open is tested.
    // The answer 0 means success, and no message may come up.
    DesktopOpener desktop(0);
    ModalAnswers answers;
    for (const char* entry : {"mnuFaq", "mnuWeb"}) action(*program.window, entry)->trigger();
    QCOMPARE(answers.seen.size(), 0u);
    const QString site = QString::fromUtf8(product::web_site);
    // The list is read straight after the two commands, without waiting, so each address must have
    // been noted by the time its command returns. The order is that of the loop: first the FAQ
    // page, then the site itself.
    QCOMPARE(desktop.opened(), (QStringList{site + "/faq.htm", site}));
}

void MainWindowTest::what_the_desktop_cannot_open_is_named_data() {
    QTest::addColumn<QString>("what");  // "web site" or "folder"
    QTest::newRow("a web page without a browser") << "web site";
    QTest::newRow("a folder without a file manager") << "folder";
}

void MainWindowTest::what_the_desktop_cannot_open_is_named() {
    QFETCH(QString, what);
    WindowProgram program;
    DesktopOpener desktop(3);  // nothing on this desktop opens it
    ModalAnswers answers;
    QString shown;
    // The button that opens the folder belongs to a finished run, so this case first resizes one
    // image, which also makes the "web_small" folder named in the message.
    if (what == "folder") {
        write_gradient(program.images / "a.jpg", 300, 200);
        size_entries(*program.window)[0]->trigger();
        answers.then(choose_files(program.images, {"a.jpg"}));
        program.button("cmdImage")->click();
        program.button("cmdOk")->click();
        // Queued only after the run, so that a dialog coming up during it would be recorded as
        // unexpected instead of using up this answer.
        answers.then(press_ok());
        program.button("cmdOpenFolder")->click();
        shown = "No file manager on this desktop could open the folder:\n\n   " +
                QString::fromStdString((program.images / "web_small").string());
    } else {
        answers.then(press_ok());
        action(*program.window, "mnuWeb")->trigger();
        shown = "No program on this desktop could open the address:\n\n   " + QString::fromUtf8(product::web_site);
    }
    // Exactly one call shows that the desktop was really asked before the message came up, and was
    // not asked again after it refused.
    QCOMPARE(desktop.opened().size(), 1);
    QCOMPARE(answers.unexpected.size(), 0u);
    QVERIFY(!answers.seen.empty());
    // The last dialog is the message in both cases; in the folder case the dialog for choosing
    // files was seen before it.
    QCOMPARE(answers.seen.back().text, shown);
}

void MainWindowTest::addresses_the_desktop_cannot_open_are_named() {
    WindowProgram program;
    // Unlike the tests with DesktopOpener, this one replaces the step to the desktop itself, so it
    // checks what the window does with the answer false, whatever program would have been called.
    program.window->open_on_desktop = [](const QUrl&) { return false; };  // no browser on this desktop
    ModalAnswers answers;
    // One answer for each of the two messages; with a single one, the second message would count
    // as unexpected and be missing from the checks below.
    answers.then(press_ok()).then(press_ok());
    action(*program.window, "mnuFaq")->trigger();
    action(*program.window, "mnuWeb")->trigger();
    QCOMPARE(answers.seen.size(), 2u);
    const QString site = QString::fromUtf8(product::web_site);
    QCOMPARE(answers.seen[0].text, "No program on this desktop could open the address:\n\n   " + site + "/faq.htm");
    QCOMPARE(answers.seen[1].text, "No program on this desktop could open the address:\n\n   " + site);
    QCOMPARE(answers.seen[1].title, QString("Scalora"));
}

void MainWindowTest::enter_starts_what_has_the_focus() {
    WindowProgram program;
    MainWindow& window = *program.window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // A size button with the focus.
    QPushButton* second = window.findChildren<QPushButton*>("cmdSize").at(1);
    second->setFocus();
    // A push button outside a dialog answers to Space but not to Return by itself, so the program
    // has to provide this.
    QTest::keyClick(second, Qt::Key_Return);
    QVERIFY(program.find<QFrame>("FrmAll")->isVisible());
    // The part before the first colon is the size's name in capitals; the description after it is
    // of no interest here.
    QCOMPARE(program.label("lblNamed")->text().section(':', 0, 0), QString("LARGE WEB"));
    // The panel has to go before the next part: File is greyed while it is up, and Alt+F would not
    // open the menu.
    program.button("cmdCancel")->click();

    // A size of the menu bar reached with the arrow keys.
    QMenuBar* bar = window.menuBar();
    QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);  // the File menu opens
    QMenu* file = window.findChild<QMenu*>("mnuFile");
    QTRY_VERIFY(file->isVisible());
    // Sent to the open menu, which has the keyboard now. Right leaves it for the next entry of the
    // bar, and as Resize has no menu of its own, the keys after this go to the bar.
    QTest::keyClick(file, Qt::Key_Right);
    QTRY_COMPARE(bar->activeAction(), action(window, "mnuResize"));
    QTest::keyClick(bar, Qt::Key_Right);  // past the rule to the first size
    QTRY_COMPARE(bar->activeAction(), size_entries(window)[0]);
    QTest::keyClick(bar, Qt::Key_Return);
    QTRY_VERIFY(program.find<QFrame>("FrmAll")->isVisible());
    QCOMPARE(program.label("lblNamed")->text().section(':', 0, 0), QString("SMALL WEB"));
}

void MainWindowTest::tab_follows_the_reading_order_of_the_panel() {
    WindowProgram program;
    MainWindow& window = *program.window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    size_entries(window)[0]->trigger();
    // From Images along the bottom row; the box over Folder is read with it, just before it.
    program.button("cmdImage")->setFocus(Qt::TabFocusReason);
    QStringList order;
    for (int i = 0; i < 5; ++i) {
        // The name is noted before Tab is pressed, so the list starts with Images itself and the
        // fifth press just moves on from Cancel. Ok is missing from the expected order because it
        // is hidden until there is something to resize.
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, (QStringList{"cmdImage", "chkSubfolders", "cmdFolder", "cmdSample", "cmdCancel"}));
}

void MainWindowTest::keyboard_hints_on_menus_and_buttons_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("keys");
    QTest::newRow("File") << "mnuFile"
                          << "File"
                          << "Alt+F";
    QTest::newRow("Resize") << "mnuResize"
                            << "Resize"
                            << "Alt+R";
    QTest::newRow("Help") << "mnuHelp"
                          << "Help"
                          << "Alt+H";
    QTest::newRow("Images") << "cmdImage"
                            << "Images"
                            << "Alt+I";
    // The same key as File. The two do not clash, because File is greyed and gives up its key
    // while the panel with this button is up.
    QTest::newRow("Folder") << "cmdFolder"
                            << "Folder"
                            << "Alt+F";
    QTest::newRow("Ok") << "cmdOk"
                        << "Ok"
                        << "Alt+O";
    QTest::newRow("Sample") << "cmdSample"
                            << "Sample"
                            << "Alt+S";
    QTest::newRow("Cancel") << "cmdCancel"
                            << "Cancel"
                            << "Alt+C";
}

void MainWindowTest::keyboard_hints_on_menus_and_buttons() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, keys);
    WindowProgram program;
    QString text;
    // The name is tried as a menu, then as an action, then as a button. Resize is found at the
    // second step, being an entry of the bar without a menu. The button is found even while
    // hidden, which Ok is here.
    if (auto* menu = program.window->findChild<QMenu*>(name)) {
        text = menu->title();
    } else if (QAction* entry = action(*program.window, name.toUtf8().constData())) {
        text = entry->text();
    } else {
        text = program.button(name.toUtf8().constData())->text();
    }
    QCOMPARE(shown_caption(text), caption);
    // mnemonic() reads the key from the '&' in the raw text: "&File" gives Alt+F. The raw text is
    // therefore needed here, while the caption check above wants it without the mark.
    QCOMPARE(QKeySequence::mnemonic(text), QKeySequence(keys));
}

void MainWindowTest::keys_reach_the_commands() {
    WindowProgram program;
    MainWindow& window = *program.window;
    write_help_pages(program.program_folder);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // With the panel up, Alt+F is Folder (File is greyed and gives up its key).
    size_entries(window)[0]->trigger();
    ModalAnswers answers;
    answers.then(cancel_dialog());
    QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
    // A button's key presses it the way a click is shown, after a moment of
    // looking pressed: the dialog comes once the window's events run.
    QTRY_COMPARE(answers.seen.size(), 1u);
    QCOMPARE(answers.seen[0].title, QString("Select a folder of images"));
    // Giving up the key must not change what the entry shows: the mark goes, the word stays.
    QCOMPARE(shown_caption(window.findChild<QMenu*>("mnuFile")->title()), QString("File"));

    // Escape closes the panel; File has its key again.
    // A window manager gives the window back its activation when a dialog
    // closes; the off-screen platform has none, so the test does it. Without
    // an active window no window key (Escape, F1, Ctrl+Q) would reach it.
    QVERIFY(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!program.find<QFrame>("FrmAll")->isVisible());
    QVERIFY(action(window, "mnuResize")->isEnabled());
    QCOMPARE(QKeySequence::mnemonic(window.findChild<QMenu*>("mnuFile")->title()), QKeySequence("Alt+F"));

    // F1 opens the help topics.
    QTest::keyClick(&window, Qt::Key_F1);
    HelpViewer* viewer = help_viewer(window);
    QVERIFY(viewer != nullptr);
    QCOMPARE(viewer->browser()->source().fileName(), QString("topics.htm"));
    // The viewer is a window of its own and would keep the keyboard, so it is closed before the
    // main window is made active again for Ctrl+Q.
    viewer->close();

    // Ctrl+Q quits, also while the panel has greyed the File menu.
    size_entries(window)[0]->trigger();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    // A greyed menu would normally disable the keys of its entries too, so quitting must not
    // depend on the File menu being enabled.
    QVERIFY(!window.isVisible());
    QCOMPARE(answers.unexpected.size(), 0u);
}

void MainWindowTest::closing_ends_the_program() {
    WindowProgram program;
    // Another window of the program, hidden, that would otherwise linger.
    QPointer<QWidget> other = new QDialog;
    // With this attribute a closed dialog is deleted, so the QPointer turning null proves that
    // quitting closed this window too, though it was never shown.
    other->setAttribute(Qt::WA_DeleteOnClose);
    action(*program.window, "mnuQuit")->trigger();
    // No event loop runs in this test, and deletions put off with deleteLater wait for one. They
    // are carried out here by hand, or the dialog would still exist at the check below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!program.window->isVisible());
    QVERIFY(other.isNull());
}

void MainWindowTest::closing_during_a_run_stops_it_and_ends_the_program() {
    WindowProgram program;
    const std::filesystem::path folder = program.images / "many";
    std::filesystem::create_directories(folder);
    constexpr int images = 8;
    // Several large images keep the run going long enough for the window to be closed in the
    // middle of it; the last check needs at least one image that was not reached.
    for (int i = 0; i < images; ++i) write_gradient(folder / ("p" + std::to_string(i) + ".jpg"), 1600, 1200);
    program.window->show();
    size_entries(*program.window)[0]->trigger();
    ModalAnswers answers;
    answers.then(choose_folder(folder));
    program.button("cmdFolder")->click();

    // Ok is clicked from the program's event loop, as a person clicks it; the
    // window is closed as soon as the first image is under way.
    bool closed = false;
    QTimer::singleShot(0, program.button("cmdOk"), [&] { program.button("cmdOk")->click(); });
    QTimer closer;
    // With an interval of 0 the timer fires whenever events are handled, also from within the run,
    // which is the only time the window can be closed during it.
    closer.setInterval(0);
    connect(&closer, &QTimer::timeout, [&] {
        // The label is empty until the first image is being worked on, so its text is the sign
        // that the run has begun. `closed` makes sure the window is closed once, though the timer
        // goes on firing.
        if (closed || program.label("lblResize")->text().isEmpty()) return;
        closed = true;
        program.window->close();
    });
    closer.start();
    // A program that went on running would fail here instead of hanging.
    bool gave_up = false;
    QTimer::singleShot(120000, [&] {
        gave_up = true;
        // Ends the loop with 3, so that a program which did not end by itself can be told from one
        // that did, which gives 0.
        QCoreApplication::exit(3);
    });
    const int status = QCoreApplication::exec();
    closer.stop();

    QVERIFY(closed);
    QVERIFY(!gave_up);
    QCOMPARE(status, 0);
    // The window is closed but not destroyed, as `program` still owns it, so its panel can be
    // asked how the run ended.
    QVERIFY(!program.window->panel().is_running());
    QVERIFY(program.window->panel().last_run().has_value());
    QVERIFY(program.window->panel().last_run()->stopped);
    int written = 0;
    for (int i = 0; i < images; ++i)
        written += std::filesystem::exists(folder / "web_small" / ("p" + std::to_string(i) + ".jpg"));
    // Fewer results than images shows that the run was really cut short, and not just marked as
    // stopped after finishing all eight.
    QVERIFY(written < images);
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
