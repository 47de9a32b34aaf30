// The resize panel: the summary of a size, choosing files and folders (also
// by dropping them on the window), the run that Ok starts with its progress,
// and Cancel.

#include "ui/ui_test_support.h"

#include "support/locked_folder.h"
#include "support/test_images.h"
#include "ui/panel/resize_panel.h"
#include "ui/common/twips.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QProgressBar>
#include <QTreeWidget>
#include <QClipboard>
#include <QApplication>
#include <QtTest>

#include <optional>

using namespace scalora;
using namespace scalora::testing;
namespace fs = std::filesystem;

namespace {

// A caption as a whole: a label shortened to fit keeps it as its tooltip.
std::string text(const QLabel* label) {
    // A non-empty tooltip wins over the text, because a shortened label shows only part of its
    // caption. The test can then compare against the full path however narrow the label is.
    return (label->toolTip().isEmpty() ? label->text() : label->toolTip()).toStdString();
}

// Drags the paths onto the window (its middle unless a point is given) and
// drops them there, as the desktop does; whether the window took the drag.
bool drop_on(MainWindow& window, const QList<QUrl>& urls, std::optional<QPoint> at = {}) {
    // The drag and drop events keep a pointer to this object and do not copy it, so it has to
    // outlive both of them. As a local of the function it also lasts through the processEvents
    // call below.
    QMimeData data;
    data.setUrls(urls);
    // The point is in the window's own coordinates. A caller that aims at a child widget has to
    // map the position to the window first, as the test that drops on a size button does.
    const QPoint middle = at ? *at : window.rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once and returns when the handler is done, so the event's accepted
    // flag can be read on the next line. A posted event would still be unanswered there.
    QCoreApplication::sendEvent(&window, &enter);
    // A widget that refuses the drag gets no drop from the desktop either, so the function ends
    // here with false. Callers use that to tell a refused drag from a drop that was taken and then
    // complained about.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    // The window takes what was dropped once the drop itself has ended.
    QCoreApplication::processEvents();
    // The flag was set while the drop was being delivered. It says that the window took the drop,
    // not that anything in it could be resized: a lone web address also gives true.
    return drop.isAccepted();
}

// Answers the replace question with No (the output is kept) and any message
// box with OK.
ModalAnswers::Answer keep_or_ok() {
    // The returned function captures nothing, so the same answer can be queued several times and
    // in front of dialogs whose order is not known. It decides by what it finds: a dialog with a
    // cmdNo button gets No, another one is handed to press_ok().
    return [](QWidget* dialog) {
        if (auto* no = dialog->findChild<QPushButton*>("cmdNo")) {
            no->click();
        } else {
            press_ok()(dialog);
        }
    };
}

// The panel's Also make entry of a size, or null when it offers none.
QAction* also_make(const WindowProgram& program, const QString& size_name) {
    // The entry is found through the button's menu as it is now. Tests call this again after
    // choosing a size instead of holding on to an earlier pointer, since the offered entries
    // depend on the size chosen.
    QPushButton* button = program.button("cmdAlsoMake");
    if (button == nullptr || button->menu() == nullptr) return nullptr;
    for (QAction* entry : button->menu()->actions()) {
        // The comparison uses the bare size name kept in the entry's data and not its visible
        // text, so the wording of the menu may change without harm here.
        if (entry->data().toString() == size_name) return entry;
    }
    // Null is a proper answer as well as a failure: the chosen size itself is not offered beside
    // itself, and one test expects null for it. Callers that go on to use the entry need it to be
    // there.
    return nullptr;
}

// Turns paths into file addresses in the order given. fromLocalFile does the escaping, so names
// with blanks such as "day one.jpg" come through whole; a string parsed as an address would not be
// sure to.
QList<QUrl> urls_of(const std::vector<fs::path>& paths) {
    QList<QUrl> urls;
    for (const fs::path& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path.string()));
    return urls;
}

}  // namespace

// Qt Test runs the private slots one after another and pairs a slot with the one of the same name
// ending in _data, which supplies its rows. The class has no fields: each test builds its own
// WindowProgram, so settings and pictures do not leak between tests. The usual path is to trigger
// a size, queue the modal answers, choose or drop pictures, click Ok and then look at files and
// labels. Answers have to be queued before the click that opens their dialog, and a click on Ok
// comes back when the run is over.
class ResizePanelTest : public QObject {
    Q_OBJECT
private slots:
    void summary_of_the_chosen_size_data();
    void summary_of_the_chosen_size();
    void another_size_replaces_the_summary_and_keeps_the_buttons();
    void output_choices_line_only_when_one_differs_from_the_default();
    void one_chosen_image_is_resized();
    void several_images_with_blanks_in_their_names();
    void cancel_between_files_stops_the_run();
    void the_same_file_chosen_three_times_is_one_target();
    void a_second_click_on_ok_does_nothing();
    void the_window_handles_events_while_an_image_is_worked_on();
    void a_bad_file_among_several_is_reported_and_the_run_goes_on();
    void a_missing_worker_is_said_once_and_each_image_fails();
    void a_folder_is_counted_and_resized_with_progress();
    void a_folder_without_images_is_reported();
    void enter_starts_the_run_and_then_closes_the_panel();
    void failures_of_a_run_come_in_one_list_data();
    void failures_of_a_run_come_in_one_list();
    void the_list_says_why_each_failed();
    void a_run_of_one_image_keeps_its_box();
    void images_dropped_on_a_size_button_use_that_size();
    void the_status_line_says_how_a_run_ended_data();
    void the_status_line_says_how_a_run_ended();
    void the_status_line_goes_with_the_next_size_or_the_panel();
    void cancelled_dialogs_change_nothing();
    void the_file_dialog_opens_where_browse_points();
    void images_counted_in_a_folder_data();
    void images_counted_in_a_folder();
    void dropped_files_are_taken_as_chosen_images_data();
    void dropped_files_are_taken_as_chosen_images();
    void a_dropped_folder_is_taken_as_the_chosen_folder();
    void the_chosen_pictures_are_listed_with_their_new_sides();
    void files_and_folders_dropped_together_are_one_run_data();
    void files_and_folders_dropped_together_are_one_run();
    void drops_that_cannot_be_taken_data();
    void drops_that_cannot_be_taken();
    void the_drop_hint_shows_while_a_choice_is_awaited();
    void with_subfolders_resizes_every_folder_of_the_tree();
    void before_ok_the_plan_says_what_will_be_written();
    void sizes_ticked_beside_the_chosen_one_join_its_run();
    void the_sizes_a_size_brings_with_it_are_shown_included();
    void a_clash_of_ticked_sizes_is_told_before_and_after_the_run_data();
    void a_clash_of_ticked_sizes_is_told_before_and_after_the_run();
    void the_failures_list_counts_failed_images_apart_from_skipped_outputs();
    void the_top_line_names_every_ticked_size_whole_data();
    void the_top_line_names_every_ticked_size_whole();
};

// The slot is the position in size_entries, counted from 0. Column names and types have to match
// the QFETCH lines of the test, because Qt Test looks them up by name when the test runs and not
// when it is compiled.
void ResizePanelTest::summary_of_the_chosen_size_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("sized");
    QTest::addColumn<QString>("location");
    // The expected texts are compared character for character, so the two blanks after the colon
    // and before a number such as 450 belong to them.
    QTest::newRow("Small Web") << 0 << "SMALL WEB:  Small images for the web"
                               << "Resizing images to a maximum of  450 pixels high or wide"
                               << "Resized image subfolder: web_small";
    QTest::newRow("Icons") << 3 << "ICONS:  Converts to Windows icons"
                           << "Resizing to  32 pixels high by  32 pixels wide"
                           << "Resized image subfolder: icons";
    QTest::newRow("Half Size") << 5 << "HALF SIZE:  Makes a half-sized image"
                               << "Resizing images to  50%"
                               << "Resized image subfolder: half_size";
}

// One size is triggered in a fresh window and the three summary lines are read straight from their
// labels. Nothing has been chosen yet, so the line for chosen pictures has to stay hidden and the
// core must not be in a batch.
void ResizePanelTest::summary_of_the_chosen_size() {
    QFETCH(int, slot);
    QFETCH(QString, named);
    QFETCH(QString, sized);
    QFETCH(QString, location);
    WindowProgram program;
    size_entries(*program.window)[static_cast<std::size_t>(slot)]->trigger();
    QCOMPARE(program.label("lblNamed")->text(), named);
    QCOMPARE(program.label("lblSized")->text(), sized);
    QCOMPARE(program.label("lblLocation")->text(), location);
    QVERIFY(!program.label("lblObjects")->isVisible());
    QVERIFY(!program.core().in_batch);
}

// Two sizes are triggered in a row with no Cancel between them. The second has to take over
// completely, in the captions as well as in the core.
void ResizePanelTest::another_size_replaces_the_summary_and_keeps_the_buttons() {
    WindowProgram program;
    size_entries(*program.window)[0]->trigger();
    size_entries(*program.window)[2]->trigger();
    QCOMPARE(program.label("lblNamed")->text(), QString("THUMBNAILS:  Creates thumbnail images."));
    // These four are what the panel offers while a choice is awaited. Ok is checked apart, since
    // it must not appear before there is something to resize.
    for (const char* name : {"cmdImage", "cmdFolder", "cmdSample", "cmdCancel"}) {
        QVERIFY2(program.button(name)->isVisible(), name);
    }
    QVERIFY(!program.button("cmdOk")->isVisible());
    // The captions alone could be right while the core still held the first size, so a field of
    // new_size is looked at too.
    QVERIFY(program.core().new_size.MultiStep);
}

// The settings are written before the size is triggered, and triggered again after a later change,
// so that the panel builds its line from the new values. Sections count from 01 while entries
// count from 0: Size01 belongs to entry 0 and Size02 to entry 1.
void ResizePanelTest::output_choices_line_only_when_one_differs_from_the_default() {
    WindowProgram program;
    const Settings settings = program.start.settings();
    settings.WriteProfileString("Size01", "Quality", "80");
    settings.WriteProfileString("Size01", "Enlarge", "No");
    settings.WriteProfileString("Size01", "Metadata", "No location");
    // An empty value stands for no quality of the size's own. That is what makes the line name the
    // general JPEG qualities further down, in place of "Quality 80" as for the first size.
    settings.WriteProfileString("Size02", "Quality", "");
    settings.WriteProfileString("Size02", "Enlarge", "Yes");
    QLabel* options = program.label("lblOptions");

    size_entries(*program.window)[0]->trigger();
    QVERIFY(options->isVisible());
    QCOMPARE(options->text(), QString("Quality 80, not enlarged, no location"));
    // It stands clear of the other lines of the summary.
    for (const char* name : {"lblNamed", "lblSized", "lblLocation"}) {
        // geometry() is measured in the parent widget's coordinates, so this overlap check has a
        // meaning because the labels share a parent. A label moved into a container of its own
        // would need its position mapped first.
        QVERIFY2(!options->geometry().intersects(program.label(name)->geometry()), name);
    }

    // Without a quality of its own a JPEG size says which quality applies.
    size_entries(*program.window)[1]->trigger();
    QVERIFY(options->isVisible());
    // "Enlarge" is Yes here and goes unmentioned; after it is set to No the same line begins with
    // "not enlarged". Only what differs from the default is spelled out.
    QCOMPARE(options->text(), QString("JPEG quality 75 for chosen images, 100 for a folder"));
    settings.WriteProfileString("Size02", "Enlarge", "No");
    size_entries(*program.window)[1]->trigger();
    QCOMPARE(options->text(), QString("not enlarged; JPEG quality 75 for chosen images, 100 for a folder"));
    // A size that writes no JPEG has nothing to say.
    size_entries(*program.window)[4]->trigger();  // Bitmap
    QVERIFY(!options->isVisible());
}

// Follows one picture through the whole life of the panel: chosen, resized, summed up, and cleared
// by the next size. The state checked at each stage is left by the click just before it, so the
// order of the blocks matters.
void ResizePanelTest::one_chosen_image_is_resized() {
    WindowProgram program;
    MainWindow& window = *program.window;
    fs::create_directories(program.images / "holiday");
    write_gradient(program.images / "holiday" / "beach.jpg", 900, 600);

    size_entries(window)[0]->trigger();
    ModalAnswers answers;
    answers.then(choose_files(program.images / "holiday", {"beach.jpg"}));
    // The click opens the file dialog and returns after the queued answer has closed it, so the
    // results can be checked on the following lines without waiting.
    program.button("cmdImage")->click();
    QCOMPARE(answers.seen.size(), 1u);
    QCOMPARE(answers.seen[0].title, QString("Image file"));

    const std::string path = (program.images / "holiday" / "beach.jpg").string();
    QCOMPARE(text(program.label("lblObjects")), " Image: " + path);
    QVERIFY(program.label("lblObjects")->isVisible());
    QCOMPARE(window.panel().selection().selected_count, 1);
    // With a single file the selection holds its full path. For several files the same field holds
    // "xxx", which other tests here check, so code reading it has to look at selected_count first.
    QCOMPARE(window.panel().selection().resize_this_image, path);
    // The folder is remembered with a slash at its end, and it is the folder of the chosen
    // picture, not the one the dialog opened in.
    QCOMPARE(program.setting("Options", "Browse"), (program.images / "holiday").string() + "/");

    // Ok takes the place of Images; nothing else is offered.
    QVERIFY(program.button("cmdOk")->isVisible());
    QCOMPARE(program.button("cmdOk")->pos(), program.button("cmdImage")->pos());
    for (const char* name : {"cmdImage", "cmdFolder", "cmdSample"}) QVERIFY2(!program.button(name)->isVisible(), name);

    program.button("cmdOk")->click();
    // A modal that comes up with no answer queued for it is recorded as unexpected. An empty list
    // therefore shows that the run asked and reported nothing.
    QCOMPARE(answers.unexpected.size(), 0u);
    const auto output = read_image_info(program.images / "holiday" / "web_small" / "beach.jpg");
    QVERIFY(output.has_value());
    // The longest side is brought to 450: 900 x 600 is divided by 2 and gives 450 x 300.
    QCOMPARE(output->width, 450);
    QCOMPARE(output->height, 300);
    // The panel stays to say what the run did; only Cancel, to close it, is
    // offered, and the whole menu bar is there again.
    QVERIFY(program.find<QFrame>("FrmAll")->isVisible());
    QCOMPARE(window.panel().status_line().toStdString(),
             "1 image written, 0 kept, 0 failed - in " + (program.images / "holiday" / "web_small").string());
    for (const char* name : {"cmdImage", "cmdFolder", "cmdSample", "cmdOk"}) {
        QVERIFY2(!program.button(name)->isVisible(), name);
    }
    QVERIFY(program.button("cmdCancel")->isVisible());
    QVERIFY(action(window, "mnuResize")->isEnabled());
    QVERIFY(size_entries(window)[0]->isEnabled());
    // Cancel has become Close, the bar says how far the run came, and the
    // output folder can be opened in the file manager.
    QCOMPARE(shown_caption(program.button("cmdCancel")->text()), QString("Close"));
    auto* bar = program.find<QProgressBar>("barProgress");
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->text(), QString("1 of 1"));
    QList<QUrl> opened;
    // Replacing this hook keeps a real file manager from being started and lets the test see the
    // address. The lambda writes to a local of this test, so the button must not be clicked once
    // the test has returned.
    window.open_on_desktop = [&opened](const QUrl& address) {
        opened << address;
        return true;
    };
    QVERIFY(program.button("cmdOpenFolder")->isVisible());
    program.button("cmdOpenFolder")->click();
    QCOMPARE(
        opened,
        QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString((program.images / "holiday" / "web_small").string()))});
    // The next size brings Cancel back, and no bar.
    size_entries(window)[0]->trigger();
    QCOMPARE(shown_caption(program.button("cmdCancel")->text()), QString("Cancel"));
    QVERIFY(!bar->isVisible());
    QVERIFY(!program.button("cmdOpenFolder")->isVisible());
}

// Both Enter keys are covered: Key_Return on the main block starts the run, and Key_Enter on the
// keypad then closes the panel. The same kind of key press does two things because Ok has gone and
// Cancel has become Close by then.
void ResizePanelTest::enter_starts_the_run_and_then_closes_the_panel() {
    WindowProgram program;
    MainWindow& window = *program.window;
    write_gradient(program.images / "a.jpg", 300, 200);
    size_entries(window)[0]->trigger();
    ModalAnswers answers;
    answers.then(choose_files(program.images, {"a.jpg"}));
    program.button("cmdImage")->click();
    window.activateWindow();
    // Key handling in a window depends on its being active, and activateWindow only asks for that.
    // Waiting here keeps the key presses below from depending on how fast the window system
    // answers.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Return);
    QCOMPARE(answers.unexpected.size(), 0u);
    QVERIFY(fs::exists(program.images / "web_small" / "a.jpg"));
    QVERIFY(!window.panel().status_line().isEmpty());
    QTest::keyClick(&window, Qt::Key_Enter);
    QVERIFY(!program.find<QFrame>("FrmAll")->isVisible());
}

// The same three files go through both ways of choosing, since a run of chosen files and a folder
// run have to end with the same kind of list.
void ResizePanelTest::failures_of_a_run_come_in_one_list_data() {
    QTest::addColumn<bool>("folder_run");
    QTest::newRow("chosen files") << false;
    QTest::newRow("a folder") << true;
}

// Queues an answer that reads the failure list while it is open, as its widgets belong to the
// dialog and cannot be counted on afterwards. What it finds is carried out through the locals rows
// and copied.
void ResizePanelTest::failures_of_a_run_come_in_one_list() {
    QFETCH(bool, folder_run);
    WindowProgram program;
    MainWindow& window = *program.window;
    const fs::path folder = program.images / "batch";
    fs::create_directories(folder);
    write_file(folder / "a broken.jpg", "no picture");
    // The good picture stands between the two broken ones by name. Finding its output at the end
    // shows that the first failure did not stop the run.
    write_gradient(folder / "b.jpg", 300, 200);
    write_file(folder / "c broken.png", "no picture either");
    size_entries(window)[0]->trigger();

    QStringList rows;
    QString copied;
    ModalAnswers answers;
    if (folder_run) {
        answers.then(choose_folder(folder));
        program.button("cmdFolder")->click();
    } else {
        answers.then(choose_files(folder, {"a broken.jpg", "b.jpg", "c broken.png"}));
        program.button("cmdImage")->click();
    }
    // The lambda runs with the list open, and cmdClose is clicked after it returns. It is queued
    // after the choice has been made, so it cannot be used up by the file dialog.
    answers.then(act_then_click(
        [&](QWidget* list) {
            auto* tree = list->findChild<QTreeWidget*>("lstFailures");
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                rows << tree->topLevelItem(i)->text(0) + " | " + tree->topLevelItem(i)->text(1);
            }
            // Copy has to be clicked before the list is closed. The clipboard is read directly
            // after, while it still holds what this click put there.
            list->findChild<QPushButton*>("cmdCopy")->click();
            copied = QApplication::clipboard()->text();
        },
        "cmdClose"));
    program.button("cmdOk")->click();

    // No box stopped the run: one list came at its end, after the status line.
    QCOMPARE(answers.unexpected.size(), 0u);
    // Two modals in all: the file or folder dialog, then the list. A separate box for each broken
    // file would raise this number.
    QCOMPARE(answers.seen.size(), 2u);
    QCOMPARE(answers.seen[1].object_name, QString("frmFailures"));
    QVERIFY(fs::exists(folder / "web_small" / "b.jpg"));
    QCOMPARE(window.panel().last_run()->failed, 2);
    const QString a = QString::fromStdString((folder / "a broken.jpg").string());
    const QString c = QString::fromStdString((folder / "c broken.png").string());
    // The name in one column, the reason in the other without the path again.
    QCOMPARE(rows.size(), 2);
    const QString where = QString::fromStdString(folder.string());
    QVERIFY2(rows[0].startsWith("a broken.jpg | ") && !rows[0].contains(where), qPrintable(rows[0]));
    QVERIFY2(rows[1].startsWith("c broken.png | ") && !rows[1].contains(where), qPrintable(rows[1]));
    // The first letter is left out so that the sentence matches with a capital or a small one.
    // Where the path comes first the message goes on with a small "not"; here the path has been
    // taken off the front.
    QVERIFY2(rows[0].contains("ot a valid image file"), qPrintable(rows[0]));
    const QStringList lines = copied.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // The copied text has one line per failure: the full path, a tab, then the reason. Unlike the
    // rows on screen it carries the whole path, since outside the window there is nothing else to
    // say which folder is meant.
    QVERIFY(lines[0].startsWith(a + "\t"));
    QVERIFY(lines[1].startsWith(c + "\t"));
}

// Three files whose output folder takes nothing new: each line of the list
// says which file could not be saved, and the system's reason.
void ResizePanelTest::the_list_says_why_each_failed() {
    WindowProgram program;
    const fs::path folder = program.images / "imm";
    // The output folder is made beforehand so that there is something to lock. Reading the
    // pictures still works, so the failures come from saving and not from opening.
    fs::create_directories(folder / "web_small");
    const std::vector<std::string> names = {"a.jpg", "b.jpg", "c.jpg"};
    for (const std::string& name : names) write_gradient(folder / name, 300, 200);
    // The lock is a named local so that it lasts to the end of the test. The folder has to be
    // locked while the run writes, and refusal() is asked of the same object afterwards.
    const LockedFolder lock(folder / "web_small");
    // On a system where the lock does not hold, the outputs would simply be written and the test
    // would fail for no fault of the panel, so it is skipped there.
    if (!lock.locked()) QSKIP("this file system cannot lock a folder");
    size_entries(*program.window)[0]->trigger();

    QStringList reasons;
    ModalAnswers answers;
    answers.then(choose_files(folder, {"a.jpg", "b.jpg", "c.jpg"}));
    answers.then(act_then_click(
        [&](QWidget* list) {
            auto* tree = list->findChild<QTreeWidget*>("lstFailures");
            for (int i = 0; i < tree->topLevelItemCount(); ++i) reasons << tree->topLevelItem(i)->text(1);
        },
        "cmdClose"));
    // Both answers are in the queue already. This click uses up the first for the file dialog, and
    // the click on Ok the second for the failure list.
    program.button("cmdImage")->click();
    program.button("cmdOk")->click();

    QCOMPARE(answers.unexpected.size(), 0u);
    QStringList expected;
    for (const std::string& name : names) {
        // The system's part of the message is taken from the lock and not written out here, so the
        // expected text fits whatever reason this system gives. Rows are compared in the order the
        // files were chosen.
        expected << QString::fromStdString("Could not save " + (folder / "web_small" / name).string() + ": " +
                                           lock.refusal());
    }
    QCOMPARE(reasons, expected);
}

// With one picture there is nothing to gather, so its failure comes in an ordinary message box
// that names the file. The second answer is for that box.
void ResizePanelTest::a_run_of_one_image_keeps_its_box() {
    WindowProgram program;
    write_file(program.images / "broken.jpg", "no picture");
    size_entries(*program.window)[0]->trigger();
    ModalAnswers answers;
    answers.then(choose_files(program.images, {"broken.jpg"})).then(press_ok());
    program.button("cmdImage")->click();
    program.button("cmdOk")->click();
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(answers.seen.size(), 2u);
    // The check is on the object name because press_ok() would also close the list, so the run's
    // ending alone does not show which of the two came up.
    QVERIFY(answers.seen[1].object_name != "frmFailures");
    QVERIFY2(answers.seen[1].text.contains("broken.jpg"), qPrintable(answers.seen[1].text));
}

// Blanks in the folder's and the files' names show that the choice travels as a list of paths and
// is not split at blanks anywhere on the way.
void ResizePanelTest::several_images_with_blanks_in_their_names() {
    WindowProgram program;
    MainWindow& window = *program.window;
    const fs::path folder = program.images / "summer trip";
    fs::create_directories(folder);
    const std::vector<std::string> names = {"day one.jpg", "day two.png", "last day.jpg"};
    // The pictures are upright this time, so the limit of 450 falls on the height: 600 x 900
    // becomes 300 x 450.
    for (const std::string& name : names) write_gradient(folder / name, 600, 900);

    size_entries(window)[0]->trigger();
    ModalAnswers answers;
    answers.then(choose_files(folder, names));
    program.button("cmdImage")->click();
    QCOMPARE(window.panel().selection().selected_count, 3);
    QCOMPARE(window.panel().selection().resize_this_image, std::string("xxx"));
    // The number counts the pictures beyond the one named: three were chosen, so the caption says
    // 2.
    QCOMPARE(text(program.label("lblObjects")), " Image: " + (folder / "day one.jpg").string() + " ... +  2 images");
    QCOMPARE(program.setting("Options", "Browse"), folder.string() + "/");

    // The recorder starts after the choice and before Ok, so it sees the captions of the run.
    // captions[0] belongs to the first label it was given, which is the only one here.
    CaptionRecorder recorder({program.label("lblObjects")});
    program.button("cmdOk")->click();
    QCOMPARE(answers.unexpected.size(), 0u);
    for (const std::string& name : names) {
        const auto output = read_image_info(folder / "web_small" / name);
        QVERIFY2(output.has_value(), name.c_str());
        QCOMPARE(output->width, 300);
        QCOMPARE(output->height, 450);
    }
    // Before each later file the panel names it and the number still to come;
    // the window shows the first caption while the first file is worked on.
    QCOMPARE(
        recorder.captions[0],
        QStringList({QString::fromStdString(" Image: " + (folder / "day one.jpg").string() + " ... +  2 images"),
                     QString::fromStdString(" Image: " + (folder / "day two.png").string() + " ... +  1 images"),
                     QString::fromStdString(" Image: " + (folder / "last day.jpg").string() + " ... +  0 images")}));
}

void ResizePanelTest::the_same_file_chosen_three_times_is_one_target() {
    WindowProgram program;
    MainWindow& window = *program.window;
    // Dropped three times over, once through a link.
    const fs::path picture = program.images / "a.jpg";
    // One picture is handed over as three addresses: twice by its own path and once through a link
    // with another name. Comparing names would not catch the third; the link has to be followed to
    // the same file.
    write_gradient(picture, 200, 100);
    fs::create_symlink(picture, program.images / "link.jpg");
    size_entries(window)[0]->trigger();
    QVERIFY(drop_on(window, urls_of({picture, picture, program.images / "link.jpg"})));
    ModalAnswers answers;
    program.button("cmdOk")->click();
    QCOMPARE(program.window->panel().last_run()->saved, 1);
    // The total on the bar is 1 and not 3, so the repeats were dropped before the run counted its
    // work and were not merely kept or skipped during it.
    QCOMPARE(program.find<QProgressBar>("barProgress")->text(), QString("1 of 1"));
    QCOMPARE(answers.unexpected.size(), 0u);
}

// Cancel has to fall into the gap after the first file, which a zero-interval timer finds by
// watching the progress bar. It works because the run keeps the event loop going inside the click
// on Ok.
void ResizePanelTest::cancel_between_files_stops_the_run() {
    WindowProgram program;
    MainWindow& window = *program.window;
    const std::vector<std::string> names = {"a.jpg", "b.jpg", "c.jpg"};
    for (const std::string& name : names) write_gradient(program.images / name, 200, 100);

    size_entries(window)[0]->trigger();
    ModalAnswers answers;
    answers.then(choose_files(program.images, names));
    program.button("cmdImage")->click();

    // Cancel is clicked between two files, as the panel turns to the second:
    // the first is written, the rest not. (Clicked while a file is worked
    // on, it would give up that file too.)
    QTimer between;
    between.setInterval(0);
    connect(&between, &QTimer::timeout, [&] {
        // The bar's value is the number of files finished, so at 0 the first one is still being
        // worked on and a Cancel would give it up as well.
        if (program.find<QProgressBar>("barProgress")->value() < 1) return;
        // The timer is stopped before the click, since it would otherwise fire again. Once the run
        // has ended Cancel means Close, and a second click would take away the panel that is
        // checked below.
        between.stop();
        program.button("cmdCancel")->click();
    });
    // Started before Ok is clicked, because that click does not return until the run has ended.
    between.start();
    program.button("cmdOk")->click();

    QVERIFY(fs::exists(program.images / "web_small" / "a.jpg"));
    QVERIFY(!fs::exists(program.images / "web_small" / "b.jpg"));
    QVERIFY(!fs::exists(program.images / "web_small" / "c.jpg"));
    QCOMPARE(answers.unexpected.size(), 0u);  // no message after a cancelled run of files
    QVERIFY(program.window->panel().last_run()->stopped);
    QCOMPARE(program.window->panel().last_run()->saved, 1);
    // As after "Stop resizing", the panel stays and says how the run ended.
    QVERIFY(program.find<QFrame>("FrmAll")->isVisible());
    // Only the beginning is compared. The stop is told after the counts, and the two files not
    // reached are counted neither as kept nor as failed.
    QVERIFY2(window.panel().status_line().startsWith("1 image written, 0 kept, 0 failed, stopped"),
             qPrintable(window.panel().status_line()));
    QCOMPARE(shown_caption(program.button("cmdCancel")->text()), QString("Close"));
    // The bar stays where the run was stopped: one file done out of the three chosen.
    QCOMPARE(program.find<QProgressBar>("barProgress")->text(), QString("1 of 3"));
    QVERIFY(action(window, "mnuResize")->isEnabled());
}

// The second click is made from inside the first, while the run it started is still going. A run
// that could be started twice would give itself away by the replace question, which has no answer
// queued.
void ResizePanelTest::a_second_click_on_ok_does_nothing() {
    WindowProgram program;
    MainWindow& window = *program.window;
    const std::vector<std::string> names = {"a.jpg", "b.jpg", "c.jpg"};
    for (const std::string& name : names) write_gradient(program.images / name, 200, 100);

    size_entries(window)[0]->trigger();
    ModalAnswers answers;
    answers.then(choose_files(program.images, names));
    program.button("cmdImage")->click();

    // Were the run started again, it would meet the outputs just written and
    // ask whether to replace them.
    bool clicked = false;
    // A single shot of 0 ms fires as soon as the event loop next turns. No loop turns between here
    // and the click below, so that happens within the run.
    QTimer::singleShot(0, program.button("cmdOk"), [&] {
        program.button("cmdOk")->click();
        clicked = true;
    });
    program.button("cmdOk")->click();
    // Without this check the test would also pass if the timer had not fired and there had been no
    // second click at all.
    QVERIFY(clicked);
    QCOMPARE(answers.unexpected.size(), 0u);
    for (const std::string& name : names) QVERIFY(fs::exists(program.images / "web_small" / name));
}

void ResizePanelTest::the_window_handles_events_while_an_image_is_worked_on() {
    WindowProgram program;
    // The picture is large so that resizing it takes long enough for the event loop to turn while
    // the work is going on.
    write_gradient(program.images / "large.png", 3000, 2000);
    size_entries(*program.window)[0]->trigger();
    ModalAnswers answers;
    answers.then(choose_files(program.images, {"large.png"}));
    program.button("cmdImage")->click();

    // A single image gives the run no pause between files: only a window
    // that keeps its event loop going sees the timer while the image is worked on.
    int rounds_while_running = 0;
    QTimer ticker;
    ticker.setInterval(0);
    connect(&ticker, &QTimer::timeout, [&] {
        // Turns of the loop before the run begins or after it has ended say nothing about the run,
        // so they are not counted.
        if (program.window->panel().is_running()) ++rounds_while_running;
    });
    ticker.start();
    program.button("cmdOk")->click();
    ticker.stop();

    // More than zero is all that can be asked for: the number of turns depends on the speed of the
    // machine.
    QVERIFY(rounds_while_running > 0);
    QVERIFY(fs::exists(program.images / "web_small" / "large.png"));
    QCOMPARE(answers.unexpected.size(), 0u);
}

void ResizePanelTest::a_bad_file_among_several_is_reported_and_the_run_goes_on() {
    WindowProgram program;
    write_gradient(program.images / "a.jpg", 200, 100);
    // The bad file stands between two good ones, so the output of c.jpg shows that the run went on
    // after it.
    write_file(program.images / "scan.tif", "not a picture");
    write_gradient(program.images / "c.jpg", 200, 100);

    size_entries(*program.window)[0]->trigger();
    ModalAnswers answers;
    answers.then(choose_files(program.images, {"a.jpg", "scan.tif", "c.jpg"}));
    program.button("cmdImage")->click();
    // press_ok() closes the failure list too, although that is not a plain message box. It is
    // queued after the choice so that the file dialog cannot take it.
    answers.then(press_ok());
    program.button("cmdOk")->click();
    // Said once, in the list at the run's end.
    QCOMPARE(answers.seen.size(), 2u);
    QCOMPARE(answers.seen[1].object_name, QString("frmFailures"));
    // The text recorded for the list joins path and reason again, although the list shows them in
    // separate columns.
    QCOMPARE(answers.seen[1].text.toStdString(),
             (program.images / "scan.tif").string() +
                 " not a valid image file: its content is not a picture the program reads");
    QCOMPARE(answers.seen[1].title, QString("Scalora"));
    QVERIFY(fs::exists(program.images / "web_small" / "a.jpg"));
    QVERIFY(fs::exists(program.images / "web_small" / "c.jpg"));
}

void ResizePanelTest::a_missing_worker_is_said_once_and_each_image_fails() {
    WindowProgram program;
    // The worker is taken away before the first run, so that starting it fails. The pictures
    // themselves are sound, which leaves the missing program as the one cause of both failures.
    fs::remove(program.program_folder / "scalora-worker");
    write_gradient(program.images / "a.jpg", 200, 100);
    write_gradient(program.images / "b.jpg", 200, 100);

    size_entries(*program.window)[0]->trigger();
    ModalAnswers answers;
    answers.then(choose_files(program.images, {"a.jpg", "b.jpg"}));
    program.button("cmdImage")->click();
    // Two answers for two modals: the message that the worker could not be started, and the list
    // with both pictures. A message repeated for the second picture would use up the list's answer
    // and leave the list without one.
    for (int k = 0; k < 2; ++k) answers.then(press_ok());
    program.button("cmdOk")->click();
    // The macro keeps handling events until the count is reached, so a modal that comes just after
    // the click has returned is still found. The three are the file dialog, the start message and
    // the list.
    QTRY_COMPARE(answers.seen.size(), 3u);
    QCOMPARE(answers.seen[1].text,
             QString::fromStdString("Could not start " + (program.program_folder / "scalora-worker").string()));
    // Each image's failure, in the one list at the end.
    QCOMPARE(answers.seen[2].object_name, QString("frmFailures"));
    // The last part is the system's own wording for a file that does not exist, so the comparison
    // is tied to a system that words it this way.
    const std::string cause = ": the worker could not be started: No such file or directory";
    QCOMPARE(answers.seen[2].text,
             QString::fromStdString("Could not resize " + (program.images / "a.jpg").string() + cause + "\n" +
                                    "Could not resize " + (program.images / "b.jpg").string() + cause));
    QVERIFY(fs::is_empty(program.images / "web_small"));  // made before the images were read
}

// The folder holds two pictures, a text file and a picture one level down. What happens during the
// run is sampled by a timer and a recorder, because the panel clears its progress texts again
// before the click on Ok returns.
void ResizePanelTest::a_folder_is_counted_and_resized_with_progress() {
    WindowProgram program;
    MainWindow& window = *program.window;
    const fs::path folder = program.images / "to do";
    fs::create_directories(folder / "inner");
    write_gradient(folder / "one.jpg", 300, 200);
    write_gradient(folder / "two.png", 300, 200);
    write_file(folder / "notes.txt", "notes");
    write_gradient(folder / "inner" / "deep.jpg", 300, 200);

    size_entries(window)[5]->trigger();  // Half Size
    ModalAnswers answers;
    answers.then(choose_folder(folder));
    program.button("cmdFolder")->click();
    QCOMPARE(answers.seen.at(0).title, QString("Select a folder of images"));
    QCOMPARE(text(program.label("lblObjects")), "Resize folder: " + folder.string());
    // Two, not three or four: notes.txt is no picture, and inner/deep.jpg lies in a subfolder,
    // which is left out as long as subfolders are not ticked.
    QCOMPARE(window.panel().selection().resize_this_number, 2);
    QCOMPARE(window.panel().selection().resize_this_folder, folder.string());
    QVERIFY(window.panel().selection().resize_this_image.empty());

    QLabel* progress = program.label("lblResize");
    QLabel* count = program.label("lblCount");
    QPushButton* cancel = program.button("cmdCancel");
    std::vector<int> cancel_places;
    bool ok_hidden = true;
    QColor background;
    QTimer watcher;
    watcher.setInterval(0);
    // Looks at the panel on each turn of the event loop during the run. An empty progress text
    // means that no picture is being named, so those turns are passed over.
    connect(&watcher, &QTimer::timeout, [&] {
        if (progress->text().isEmpty()) return;
        cancel_places.push_back(twips_x(*cancel));
        // The flag is joined with "and", so a single sample with Ok visible turns it false for
        // good, whatever later samples show.
        ok_hidden = ok_hidden && !program.button("cmdOk")->isVisible();
        background = progress->palette().color(QPalette::Window);
    });
    watcher.start();
    CaptionRecorder recorder({progress, count});
    program.button("cmdOk")->click();
    watcher.stop();

    QCOMPARE(answers.unexpected.size(), 0u);
    // Half of 300 x 200 is 150 x 100; the width is checked on one picture and the height on the
    // other.
    QCOMPARE(read_image_info(folder / "half_size" / "one.jpg")->width, 150);
    QCOMPARE(read_image_info(folder / "half_size" / "two.png")->height, 100);
    QVERIFY(!fs::exists(folder / "half_size" / "deep.jpg"));

    // Each image was named while it was resized, with its place in the run.
    QStringList names = recorder.captions[0];
    // The names are sorted because the order in which a folder lists its files is not fixed. What
    // counts is that both were named, once each.
    names.sort();
    QCOMPARE(names, QStringList({"Resizing: one.jpg ...", "Resizing: two.png ..."}));
    QVERIFY(!recorder.captions[1].isEmpty());
    for (const QString& caption : recorder.captions[1]) {
        QVERIFY2(caption.endsWith(" of  2 images.") && caption.startsWith(' '), qPrintable(caption));
    }
    // An empty list would let the loop below pass without checking anything, so there has to be at
    // least one sample.
    QVERIFY(!cancel_places.empty());
    // During a folder run Cancel stands at 5160 + 1935 + 60 = 7155 twips, which is 915 to the
    // right of its usual place at 6240. The next size moves it back, as the end of the test shows.
    for (int place : cancel_places) QCOMPARE(place, 5160 + 1935 + 60);
    QVERIFY(ok_hidden);
    // The colour starts out invalid, so this comparison also fails if the timer took no sample
    // during the run.
    QCOMPARE(background, QColor(Qt::white));

    // Afterwards the progress texts are empty and the status line sums up the run.
    QCOMPARE(window.panel().status_line().toStdString(),
             "2 images written, 0 kept, 0 failed - in " + (folder / "half_size").string());
    QVERIFY(progress->text().isEmpty());
    QVERIFY(count->text().isEmpty());
    // The white ground belongs to the run. Afterwards the label has to match a neighbour that was
    // not changed, so the test needs no fixed colour for the panel.
    QCOMPARE(progress->palette().color(QPalette::Window),
             program.label("lblObjects")->palette().color(QPalette::Window));
    QVERIFY(action(window, "mnuResize")->isEnabled());

    // The next size puts Cancel back in its place.
    size_entries(window)[0]->trigger();
    QCOMPARE(twips_x(*cancel), 6240);
}

void ResizePanelTest::the_status_line_says_how_a_run_ended_data() {
    QTest::addColumn<bool>("folder_run");
    // %1 stands for the output folder, which the test fills in, since the folder is a new one for
    // each run of the test.
    QTest::addColumn<QString>("expected");
    // good.jpg is resized, broken.jpg is no image at all, and kept.jpg
    // already has an output, which a run keeps without /FORCE.
    QTest::newRow("chosen files") << false << "1 image written, 1 kept, 1 failed - in %1";
    QTest::newRow("a folder") << true << "1 image written, 1 kept, 1 failed - in %1";
}

// One folder gives one picture of each outcome, so each of the three counts has to come out as 1
// and a mix-up between written and failed files cannot hide in a sum.
void ResizePanelTest::the_status_line_says_how_a_run_ended() {
    QFETCH(bool, folder_run);
    QFETCH(QString, expected);
    WindowProgram program;
    MainWindow& window = *program.window;
    const fs::path folder = program.images / "mixed bag";
    fs::create_directories(folder / "web_small");
    write_gradient(folder / "good.jpg", 600, 400);
    write_file(folder / "broken.jpg", "no picture in here");
    write_gradient(folder / "kept.jpg", 600, 400);
    // The earlier output is a mere 30 pixels wide, while a newly made one would be 450. The width
    // at the end therefore tells whether it was kept.
    write_gradient(folder / "web_small" / "kept.jpg", 30, 20);

    size_entries(window)[0]->trigger();
    ModalAnswers answers;
    if (folder_run) {
        answers.then(choose_folder(folder));
        program.button("cmdFolder")->click();
    } else {
        answers.then(choose_files(folder, {"good.jpg", "broken.jpg", "kept.jpg"}));
        program.button("cmdImage")->click();
    }
    QVERIFY(window.panel().status_line().isEmpty());
    // The run's own messages come first, as before: the replace question
    // answered No for kept.jpg, the failure, and whatever a folder run says
    // at its end; the status line adds no box of its own.
    const std::size_t boxes_before = answers.seen.size();
    // Four answers are more than the run needs, and the rest may stay unused. keep_or_ok() looks
    // at the dialog it gets, so the order in which question and failure come does not matter.
    for (int k = 0; k < 4; ++k) answers.then(keep_or_ok());
    program.button("cmdOk")->click();
    // Guards the meaning of the test: the run has to have shown something, as a replace question
    // and a failure are both due.
    QVERIFY(answers.seen.size() > boxes_before);

    QVERIFY(program.find<QFrame>("FrmAll")->isVisible());
    QCOMPARE(window.panel().status_line(), expected.arg(QString::fromStdString((folder / "web_small").string())));
    QCOMPARE(window.panel().last_run()->failed, 1);
    QCOMPARE(read_image_info(folder / "web_small" / "kept.jpg")->width, 30);
    QVERIFY(fs::exists(folder / "web_small" / "good.jpg"));
}

void ResizePanelTest::the_status_line_goes_with_the_next_size_or_the_panel() {
    WindowProgram program;
    MainWindow& window = *program.window;
    write_gradient(program.images / "a.jpg", 200, 100);
    // The checks in this lambda return from the lambda and not from the test, so after a failure
    // here the lines below would still run. The queue of answers is new for each call and goes
    // with it.
    const auto run_once = [&] {
        size_entries(window)[0]->trigger();
        ModalAnswers answers;
        answers.then(choose_files(program.images, {"a.jpg"}));
        program.button("cmdImage")->click();
        // In the first call no output exists yet, so this answer is not used. In the second,
        // web_small/a.jpg is there and the question gets No.
        answers.then(keep_or_ok());  // the second run keeps the first one's output
        program.button("cmdOk")->click();
        QVERIFY(!window.panel().status_line().isEmpty());
    };

    run_once();
    // The next size clears it, and offers the choices again.
    size_entries(window)[1]->trigger();
    QVERIFY(window.panel().status_line().isEmpty());
    // isHidden() asks whether the label itself was hidden. isVisible() would also be false because
    // of a hidden parent, which would prove less.
    QVERIFY(program.label("lblStatus")->isHidden());
    QVERIFY(program.button("cmdImage")->isVisible());
    QVERIFY(window.panel().takes_drops());

    // Cancel closes the panel, and a size chosen later starts without it.
    run_once();
    // While the result of a run is on show the panel takes no drops; a size has to be chosen
    // first, which makes takes_drops() true again as checked above.
    QVERIFY(!window.panel().takes_drops());
    program.button("cmdCancel")->click();
    QVERIFY(!program.find<QFrame>("FrmAll")->isVisible());
    size_entries(window)[0]->trigger();
    QVERIFY(window.panel().status_line().isEmpty());
    QVERIFY(program.find<QFrame>("FrmAll")->isVisible());
}

void ResizePanelTest::a_folder_without_images_is_reported() {
    WindowProgram program;
    const fs::path folder = program.images / "empty";
    fs::create_directories(folder / "inner");
    // The folder is not really empty: it has a picture one level down and a file of a kind that is
    // not counted. Neither may count, so the number of pictures is 0.
    write_gradient(folder / "inner" / "deep.jpg", 30, 20);
    write_file(folder / "scan.psd", "x");

    size_entries(*program.window)[0]->trigger();
    ModalAnswers answers;
    // One click brings up both modals, the folder dialog and then the message, so both answers
    // have to be queued before it.
    answers.then(choose_folder(folder)).then(press_ok());
    program.button("cmdFolder")->click();
    QCOMPARE(answers.seen.size(), 2u);
    QCOMPARE(answers.seen[1].text.toStdString(), "There are no image files in the folder:\n\n   " + folder.string());
    // Still choosing.
    QVERIFY(program.button("cmdFolder")->isVisible());
    QVERIFY(!program.button("cmdOk")->isVisible());
    // The sizes are locked once a choice has been made. Here no choice came about, so they have to
    // stay available.
    QVERIFY(size_entries(*program.window)[0]->isEnabled());
}

void ResizePanelTest::cancelled_dialogs_change_nothing() {
    WindowProgram program;
    const std::string browse = program.setting("Options", "Browse");
    size_entries(*program.window)[0]->trigger();
    ModalAnswers answers;
    // One cancel for the file dialog and one for the folder dialog. The count of two below shows
    // that both really opened, without which the unchanged panel would prove nothing.
    answers.then(cancel_dialog()).then(cancel_dialog());
    program.button("cmdImage")->click();
    program.button("cmdFolder")->click();
    QCOMPARE(answers.seen.size(), 2u);
    QVERIFY(program.button("cmdImage")->isVisible());
    QVERIFY(!program.button("cmdOk")->isVisible());
    QVERIFY(!program.label("lblObjects")->isVisible());
    QCOMPARE(program.setting("Options", "Browse"), browse);
    QVERIFY(size_entries(*program.window)[0]->isEnabled());
}

void ResizePanelTest::the_file_dialog_opens_where_browse_points() {
    WindowProgram program;
    size_entries(*program.window)[0]->trigger();
    QStringList opened_at;
    // Notes where the dialog stands and rejects it. As nothing is chosen, Images stays on offer
    // and can be clicked a second time in the same window.
    const auto note_folder = [&](QWidget* dialog) {
        opened_at << qobject_cast<QFileDialog*>(dialog)->directory().absolutePath();
        qobject_cast<QDialog*>(dialog)->reject();
    };
    ModalAnswers answers;
    answers.then(note_folder).then(note_folder);
    program.button("cmdImage")->click();
    // A drive letter names no folder on this system. The dialog then falls back to the home
    // folder, which is the second entry expected below.
    program.start.settings().WriteProfileString("Options", "Browse", "C:\\");
    program.button("cmdImage")->click();
    QCOMPARE(opened_at, QStringList({QString::fromStdString(program.images.string()), QDir::homePath()}));
}

void ResizePanelTest::images_counted_in_a_folder_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("count");
    // Four of the five count: the endings are compared without regard to case, and notes.txt drops
    // out.
    QTest::newRow("endings in any case") << QStringList({"A.JPG", "b.Tiff", "c.TIF", "d.Jfif", "notes.txt"}) << 4;
    QTest::newRow("all counted endings") << QStringList({"a.jpg", "b.png", "c.gif", "d.bmp", "e.ico", "f.jpeg",
                                                         "g.tiff", "h.tif", "i.jpe", "j.jfif", "k.webp", "l.heic",
                                                         "m.heif", "n.hif", "o.avif"})
                                         << 15;
    // A name that is only an ending is no picture to a folder run, so it is not counted either.
    QTest::newRow("ending alone or missing") << QStringList({".jpg", "jpg", "x.jpgx", "x.psd"}) << 0;
    QTest::newRow("nothing") << QStringList() << 0;
}

void ResizePanelTest::images_counted_in_a_folder() {
    QFETCH(QStringList, files);
    QFETCH(int, count);
    // The files lie in a folder of their own, apart from the program's pictures, so the count
    // depends on the row's files and the subfolder made below.
    TempFolder folder;
    // The content is a single letter and no picture at all. Counting goes by the name, so that is
    // enough; a file that cannot be read comes out only later.
    for (const QString& file : files) write_file(folder / file.toStdString(), "x");
    fs::create_directories(folder / "sub.jpg");  // a folder is no file
    // The window counts them as the folder run lists them.
    WindowProgram program;
    size_entries(*program.window)[0]->trigger();
    ModalAnswers answers;
    answers.then(choose_folder(folder.path()));
    // Queued only for the rows that count nothing. In the other rows no message appears and the
    // answer would be left over.
    if (count == 0) answers.then(press_ok());  // "No image files in the folder"
    program.button("cmdFolder")->click();
    QCOMPARE(program.window->panel().selection().resize_this_number, count);
    // Ok turns up exactly when there is something to resize, so the count decides about the button
    // as well as the caption.
    QCOMPARE(program.button("cmdOk")->isVisible(), count > 0);
    QCOMPARE(answers.unexpected.size(), 0u);
}

void ResizePanelTest::dropped_files_are_taken_as_chosen_images_data() {
    QTest::addColumn<QStringList>("names");
    QTest::newRow("one file") << QStringList{"beach.jpg"};
    QTest::newRow("three files, blanks in names") << QStringList{"day one.jpg", "day two.png", "last day.jpg"};
}

void ResizePanelTest::dropped_files_are_taken_as_chosen_images() {
    QFETCH(QStringList, names);
    WindowProgram program;
    MainWindow& window = *program.window;
    const fs::path folder = program.images / "dropped here";
    fs::create_directories(folder);
    std::vector<fs::path> paths;
    for (const QString& name : names) {
        paths.push_back(folder / name.toStdString());
        write_gradient(paths.back(), 900, 600);
    }
    // Browse is set to another folder first, so that finding the pictures' folder there after the
    // drop shows that the drop wrote it.
    program.start.settings().WriteProfileString("Options", "Browse", "/");

    size_entries(window)[0]->trigger();
    ModalAnswers answers;
    QVERIFY(drop_on(window, urls_of(paths)));

    // The same as choosing the files with Images: the caption, the choice,
    // the folder remembered, and Ok in the place of Images.
    const std::string first = paths.front().string();
    const int count = static_cast<int>(paths.size());
    QCOMPARE(window.panel().selection().selected_count, count);
    if (count == 1) {
        QCOMPARE(text(program.label("lblObjects")), " Image: " + first);
        QCOMPARE(window.panel().selection().resize_this_image, first);
    } else {
        QCOMPARE(text(program.label("lblObjects")),
                 " Image: " + first + " ... +  " + std::to_string(count - 1) + " images");
        // As with the file dialog, several files put "xxx" in this field in place of a path; the
        // files themselves are found by the run, as the outputs at the end show.
        QCOMPARE(window.panel().selection().resize_this_image, std::string("xxx"));
    }
    QCOMPARE(program.setting("Options", "Browse"), folder.string() + "/");
    QVERIFY(program.button("cmdOk")->isVisible());
    QCOMPARE(program.button("cmdOk")->pos(), program.button("cmdImage")->pos());
    for (const char* name : {"cmdImage", "cmdFolder", "cmdSample"}) QVERIFY2(!program.button(name)->isVisible(), name);
    QVERIFY(!action(window, "mnuResize")->isEnabled());
    // Once pictures are chosen, the size is settled until Ok or Cancel. The menu and its entries
    // are locked so that it cannot change underneath the choice.
    QVERIFY(!size_entries(window)[0]->isEnabled());

    // Ready for Ok.
    program.button("cmdOk")->click();
    QCOMPARE(answers.unexpected.size(), 0u);
    for (const fs::path& path : paths) {
        const auto output = read_image_info(folder / "web_small" / path.filename());
        QVERIFY2(output.has_value(), path.c_str());
        QCOMPARE(output->width, 450);
    }
}

void ResizePanelTest::a_dropped_folder_is_taken_as_the_chosen_folder() {
    WindowProgram program;
    MainWindow& window = *program.window;
    const fs::path folder = program.images / "to do";
    fs::create_directories(folder);
    write_gradient(folder / "one.jpg", 300, 200);
    write_gradient(folder / "two.png", 300, 200);
    write_file(folder / "notes.txt", "notes");

    size_entries(window)[0]->trigger();
    ModalAnswers answers;
    QVERIFY(drop_on(window, urls_of({folder})));
    QCOMPARE(text(program.label("lblObjects")), "Resize folder: " + folder.string());
    QCOMPARE(window.panel().selection().resize_this_folder, folder.string());
    // The text file beside the two pictures is not counted, just as when the folder is chosen with
    // the dialog.
    QCOMPARE(window.panel().selection().resize_this_number, 2);
    QVERIFY(program.button("cmdOk")->isVisible());

    answers.then(press_ok());  // the folder run's closing report, if it gives one
    program.button("cmdOk")->click();
    QVERIFY(fs::exists(folder / "web_small" / "one.jpg"));
    QVERIFY(fs::exists(folder / "web_small" / "two.png"));
}

// Four kinds of target are dropped together: a picture to write, one whose output is there
// already, one that cannot be read, and a folder. Each takes one row, in the order dropped.
void ResizePanelTest::the_chosen_pictures_are_listed_with_their_new_sides() {
    WindowProgram program;
    MainWindow& window = *program.window;
    window.show();
    fs::create_directories(program.images / "trip");
    fs::create_directories(program.images / "web_small");
    // The sides chosen make the rounding visible: 960 is brought to 450, so the height is 600 x
    // 450 / 960 = 281.25, shown as 281.
    write_gradient(program.images / "wide.jpg", 960, 600);
    write_gradient(program.images / "done.png", 300, 200);
    // It matters only that a file with this name is there. Its content is not a picture, and the
    // row still says that the question will be asked.
    write_file(program.images / "web_small" / "done.png", "an earlier output");
    write_file(program.images / "broken.jpg", "not a picture");
    write_gradient(program.images / "trip" / "a.jpg", 900, 600);
    write_gradient(program.images / "trip" / "b.jpg", 900, 600);

    size_entries(window)[0]->trigger();  // Small Web: longest side 450
    ModalAnswers answers;
    QVERIFY(drop_on(window, urls_of({program.images / "wide.jpg", program.images / "done.png",
                                     program.images / "broken.jpg", program.images / "trip"})));
    auto* list = window.findChild<QListWidget*>("lstChosen");
    QVERIFY(list != nullptr);
    QVERIFY(list->isVisible());
    // The folder counts as one row although it holds two pictures, so five pictures in all make
    // four rows.
    QCOMPARE(list->count(), 4);
    // The folder and its count are there at once; the sides come with the thumbnails.
    QCOMPARE(list->item(3)->text(), QString("trip   2 images"));
    // Retried until the text is complete, because the pictures are read after the drop has been
    // handled and a plain comparison could come too early.
    QTRY_COMPARE(list->item(0)->text(), QString("wide.jpg   960\u00D7600 \u2192 450\u00D7281"));
    // 300 x 200 grows to 450 x 300: this size enlarges small pictures, and the row gives the new
    // sides even though the output may end up being kept.
    QTRY_COMPARE(list->item(1)->text(),
                 QString("done.png   300\u00D7200 \u2192 450\u00D7300   (asked: the output is there)"));
    QTRY_COMPARE(list->item(2)->text(), QString("broken.jpg   cannot be read"));
    QVERIFY(!list->item(0)->icon().isNull());
    // It lies under the panel, inside the window's area.
    QWidget* panel = program.find<QFrame>("FrmAll");
    QVERIFY(list->geometry().top() >= panel->geometry().bottom());
    QVERIFY(list->parentWidget()->rect().contains(list->geometry()));

    // Gone with the panel.
    program.button("cmdCancel")->click();
    QVERIFY(!list->isVisible());
    QCOMPARE(answers.unexpected.size(), 0u);
}

void ResizePanelTest::files_and_folders_dropped_together_are_one_run_data() {
    QTest::addColumn<QStringList>("dropped");  // "trip" and "work" are folders, "loose.jpg" a file
    QTest::addColumn<bool>("with_subfolders");
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<int>("folders");  // the output folders the status line counts
    // trip has two pictures and loose.jpg makes three. The loose file's output goes to a web_small
    // beside it and not into the folder dropped with it, which gives two output folders.
    QTest::newRow("a folder and a file") << QStringList{"trip", "loose.jpg"} << false
                                         << "Planned: 3 to write, 0 to replace, 0 to keep"
                                         << QStringList{"trip/web_small/a.jpg", "trip/web_small/b.png",
                                                        "web_small/loose.jpg"}
                                         << 2;
    QTest::newRow("two folders") << QStringList{"trip", "work"} << false
                                 << "Planned: 3 to write, 0 to replace, 0 to keep"
                                 << QStringList{"trip/web_small/a.jpg", "trip/web_small/b.png", "work/web_small/c.jpg"}
                                 << 2;
    // With the trees d.jpg joins in from work/deep, so four pictures go to three output folders,
    // since each folder of pictures gets its own web_small.
    QTest::newRow("two folders with their trees")
        << QStringList{"work", "trip"} << true << "Planned: 4 to write, 0 to replace, 0 to keep"
        << QStringList{"trip/web_small/a.jpg", "trip/web_small/b.png", "work/web_small/c.jpg",
                       "work/deep/web_small/d.jpg"}
        << 3;
}

// Folders and loose files mixed in one drop have to give one plan, one run and one sum. The same
// set of files is made for each row; the row decides what is dropped and whether the trees are
// followed.
void ResizePanelTest::files_and_folders_dropped_together_are_one_run() {
    QFETCH(QStringList, dropped);
    QFETCH(bool, with_subfolders);
    QFETCH(QString, plan);
    QFETCH(QStringList, written);
    QFETCH(int, folders);
    WindowProgram program;
    MainWindow& window = *program.window;
    fs::create_directories(program.images / "trip");
    fs::create_directories(program.images / "work" / "deep");
    write_gradient(program.images / "trip" / "a.jpg", 900, 600);
    write_gradient(program.images / "trip" / "b.png", 600, 900);
    write_gradient(program.images / "work" / "c.jpg", 900, 600);
    write_gradient(program.images / "work" / "deep" / "d.jpg", 900, 600);
    write_gradient(program.images / "loose.jpg", 900, 600);
    std::vector<fs::path> paths;
    for (const QString& name : dropped) paths.push_back(program.images / name.toStdString());

    size_entries(window)[0]->trigger();  // Small Web
    // The box is set before the drop, because the pictures are gathered and the plan is made as
    // soon as the drop is taken.
    window.findChild<QCheckBox*>("chkSubfolders")->setChecked(with_subfolders);
    ModalAnswers answers;
    QVERIFY(drop_on(window, urls_of(paths)));
    QCOMPARE(answers.seen.size(), 0u);
    QVERIFY(program.button("cmdOk")->isVisible());
    QCOMPARE(window.panel().plan_line(), plan);

    answers.then(press_ok());  // a closing report, if the run gives one
    program.button("cmdOk")->click();
    for (const QString& output : written) {
        QVERIFY2(read_image_info(program.images / output.toStdString()).has_value(), qPrintable(output));
    }
    // The loop above shows that the expected outputs exist; the equal count shows that nothing
    // beyond them was written, such as d.jpg in the rows without the trees.
    QCOMPARE(window.panel().last_run()->saved, static_cast<int>(written.size()));
    QCOMPARE(window.panel().last_run()->failed, 0);
    // The status line counts the output folders rather than naming the last.
    const QString status = window.findChild<QLabel*>("lblStatus")->text();
    QVERIFY2(status.endsWith(QString(" - in %1 folders").arg(folders)), qPrintable(status));
}

void ResizePanelTest::drops_that_cannot_be_taken_data() {
    QTest::addColumn<bool>("size_chosen");
    QTest::addColumn<QString>("what");     // "folder without images", "web address", "image"
    QTest::addColumn<QString>("message");  // what the window says; empty when the drag is refused
    QTest::newRow("a folder without images") << true << "folder without images"
                                             << "There are no image files in the folder:\n\n   %1";
    QTest::newRow("only a web address") << true << "web address"
                                        << "Nothing dropped here can be resized: drop image files or folders.";
    // The empty message marks the row in which the drag itself is refused, as there is no size yet
    // to resize to. The test takes its expectation of drop_on() from it.
    QTest::newRow("an image before a size is chosen") << false << "image"
                                                      << "";
}

// Tells two kinds of refusal apart. Before a size is chosen the drag is not accepted at all;
// afterwards the window takes the drop and says in a box why nothing came of it.
void ResizePanelTest::drops_that_cannot_be_taken() {
    QFETCH(bool, size_chosen);
    QFETCH(QString, what);
    QFETCH(QString, message);
    WindowProgram program;
    MainWindow& window = *program.window;
    const fs::path empty = program.images / "empty";
    fs::create_directories(empty / "inner");
    // The folder has a picture one level down, so it is without pictures of its own but not empty.
    write_gradient(empty / "inner" / "deep.jpg", 30, 20);
    write_gradient(program.images / "a.jpg", 30, 20);
    QList<QUrl> urls;
    if (what == "folder without images") urls = urls_of({empty});
    // The address is not a local file. It ends like a picture's name, which must not be enough for
    // it to be taken as one.
    if (what == "web address") urls = {QUrl("https://example.org/picture.jpg")};
    if (what == "image") urls = urls_of({program.images / "a.jpg"});

    if (size_chosen) size_entries(window)[0]->trigger();
    ModalAnswers answers;
    answers.then(press_ok());
    const bool taken = drop_on(window, urls);
    // The message may come after the drop has returned, so this waits until the answer has been
    // used. In the row without a message the answer stays queued, which the second condition
    // allows for.
    QTRY_VERIFY(answers.pending() == 0 || message.isEmpty());
    QCOMPARE(taken, !message.isEmpty());
    if (message.isEmpty()) {
        QCOMPARE(answers.seen.size(), 0u);
    } else {
        QCOMPARE(answers.seen.size(), 1u);
        // The text for the web address has no %1 in it, and arg() then gives the text back
        // unchanged, so one comparison serves both rows.
        QCOMPARE(answers.seen[0].text, message.arg(QString::fromStdString(empty.string())));
    }
    // Nothing was chosen: the panel still waits for a choice, or is not there.
    QCOMPARE(program.find<QFrame>("FrmAll")->isVisible(), size_chosen);
    QVERIFY(!program.button("cmdOk")->isVisible());
    QVERIFY(window.panel().selection().resize_this_folder.empty());
}

void ResizePanelTest::images_dropped_on_a_size_button_use_that_size() {
    WindowProgram program;
    MainWindow& window = *program.window;
    write_gradient(program.images / "a.jpg", 300, 200);
    QPushButton* icons = nullptr;
    // The size buttons share one object name, so the wanted one is told apart by its accessible
    // name.
    for (QPushButton* button : window.findChildren<QPushButton*>("cmdSize")) {
        if (button->accessibleName() == "Icons") icons = button;
    }
    QVERIFY(icons != nullptr);
    // drop_on() takes window coordinates, and the button's rect is in its own, so the centre is
    // mapped up to the window.
    const QPoint on_icons = icons->mapTo(&window, icons->rect().center());
    ModalAnswers answers;
    QVERIFY(drop_on(window, urls_of({program.images / "a.jpg"}), on_icons));
    QCOMPARE(answers.seen.size(), 0u);
    QVERIFY(program.find<QFrame>("FrmAll")->isVisible());
    // No size was triggered in this test. The size comes from where the drop landed, and the
    // pictures are taken as chosen in the same step.
    QCOMPARE(program.label("lblNamed")->text(), QString("ICONS:  Converts to Windows icons"));
    QCOMPARE(window.panel().selection().resize_this_image, (program.images / "a.jpg").string());
    QVERIFY(program.button("cmdOk")->isVisible());
}

void ResizePanelTest::the_drop_hint_shows_while_a_choice_is_awaited() {
    WindowProgram program;
    MainWindow& window = *program.window;
    write_gradient(program.images / "a.jpg", 30, 20);
    size_entries(window)[0]->trigger();
    QLabel* hint = program.label("lblDrop");
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->text(), QString("or drop images or a folder here"));
    // It stands within the panel, clear of the summary and the buttons.
    const QRect panel_area = program.find<QFrame>("FrmAll")->rect();
    QVERIFY(panel_area.contains(hint->geometry()));
    for (const char* name : {"lblNamed", "lblSized", "lblLocation"}) {
        QVERIFY2(!hint->geometry().intersects(program.label(name)->geometry()), name);
    }
    for (const char* name : {"cmdImage", "cmdFolder", "cmdSample", "cmdCancel"}) {
        QVERIFY2(!hint->geometry().intersects(program.button(name)->geometry()), name);
    }

    QVERIFY(drop_on(window, urls_of({program.images / "a.jpg"})));
    QVERIFY(!hint->isVisible());  // the chosen file is named in its place
    QVERIFY(program.label("lblObjects")->isVisible());
    // Cancel gives up the choice of the picture too. The hint therefore comes back with the next
    // size and is not held back by what was chosen before.
    program.button("cmdCancel")->click();
    size_entries(window)[1]->trigger();
    QVERIFY(hint->isVisible());
}

// The tree is laid out so that each wrong way of walking it shows: one picture lies at the top,
// one two levels down, one among earlier outputs and one behind a link to another folder.
void ResizePanelTest::with_subfolders_resizes_every_folder_of_the_tree() {
    WindowProgram program;
    MainWindow& window = *program.window;
    const fs::path folder = program.images / "library";
    fs::create_directories(folder / "2024" / "05");
    fs::create_directories(folder / "half_size");  // an earlier run's outputs
    fs::create_directories(program.images / "elsewhere");
    write_gradient(folder / "one.jpg", 300, 200);
    write_gradient(folder / "2024" / "05" / "deep.png", 200, 300);
    // Taking this file in would raise the count from 2 to 3 and make a half_size inside half_size,
    // which is checked after the run.
    write_gradient(folder / "half_size" / "old.jpg", 150, 100);
    write_gradient(program.images / "elsewhere" / "far.jpg", 300, 200);
    // A link to a folder outside the tree. Following it would count far.jpg and write outputs to a
    // folder the user did not choose.
    fs::create_directory_symlink(program.images / "elsewhere", folder / "link");

    size_entries(window)[5]->trigger();  // Half Size
    auto* subfolders = window.findChild<QCheckBox*>("chkSubfolders");
    QVERIFY(subfolders != nullptr);
    QVERIFY(subfolders->isVisible());
    QVERIFY(!subfolders->isChecked());
    subfolders->setChecked(true);
    ModalAnswers answers;
    answers.then(choose_folder(folder));
    program.button("cmdFolder")->click();
    QCOMPARE(text(program.label("lblObjects")), "Resize folder: " + folder.string() + " and its subfolders");
    // The pictures of the tree, without the size's own outputs or the link's.
    QCOMPARE(window.panel().selection().resize_this_number, 2);
    // The box affects how a folder is gathered, so it goes away once that has been done and comes
    // back with the next size.
    QVERIFY(!subfolders->isVisible());

    program.button("cmdOk")->click();
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(read_image_info(folder / "half_size" / "one.jpg")->width, 150);
    // Each folder of the tree gets its outputs beside its own pictures, not in one place at the
    // top. 200 x 300 halved is 150 high.
    QCOMPARE(read_image_info(folder / "2024" / "05" / "half_size" / "deep.png")->height, 150);
    QVERIFY(!fs::exists(folder / "half_size" / "half_size"));
    QVERIFY(!fs::exists(program.images / "elsewhere" / "half_size"));
    QVERIFY(!fs::exists(folder / "2024" / "half_size"));  // it holds no picture of its own
    QCOMPARE(window.panel().last_run()->saved, 2);

    // Unticked, a dropped folder is that folder alone.
    size_entries(window)[5]->trigger();
    QVERIFY(subfolders->isVisible());
    subfolders->setChecked(false);
    answers.then(press_ok());
    QVERIFY(drop_on(window, urls_of({folder / "2024"})));
    // No picture lies directly in it: the box says so, and nothing is chosen.
    QCOMPARE(answers.seen.size(), 2u);
    QCOMPARE(answers.seen[1].text.toStdString(),
             "There are no image files in the folder:\n\n   " + (folder / "2024").string());
    QVERIFY(!program.button("cmdOk")->isVisible());
}

// The plan is worked out as soon as pictures are chosen, from the outputs that exist at that
// moment. For the first folder, two.png has an output, so of three pictures two are to be written
// and one is to be asked about.
void ResizePanelTest::before_ok_the_plan_says_what_will_be_written() {
    WindowProgram program;
    MainWindow& window = *program.window;
    const fs::path folder = program.images / "to do";
    fs::create_directories(folder / "half_size");
    write_gradient(folder / "one.jpg", 300, 200);
    write_gradient(folder / "two.png", 300, 200);
    write_gradient(folder / "three.jpg", 300, 200);
    write_file(folder / "half_size" / "two.png", "an output of before");
    const fs::path fresh = program.images / "fresh";
    fs::create_directories(fresh);
    write_gradient(fresh / "a.jpg", 300, 200);
    write_gradient(fresh / "b.jpg", 300, 200);

    size_entries(window)[5]->trigger();  // Half Size
    QCOMPARE(window.panel().plan_line(), QString());
    ModalAnswers answers;
    answers.then(choose_folder(folder));
    program.button("cmdFolder")->click();
    // The window asks before an existing output is replaced.
    QCOMPARE(window.panel().plan_line(), QString("Planned: 2 to write, 0 to replace, 0 to keep, 1 to ask about"));
    // The earlier output still has its old content, so making the plan looked at it without
    // writing.
    QCOMPARE(read_file(folder / "half_size" / "two.png"), std::string("an output of before"));
    QVERIFY(program.label("lblPlan")->isVisible());

    // Planning makes no folder.
    program.button("cmdCancel")->click();
    size_entries(window)[5]->trigger();
    QCOMPARE(window.panel().plan_line(), QString());
    answers.then(choose_files(fresh, {"a.jpg", "b.jpg"}));
    program.button("cmdImage")->click();
    // The part about asking is left out when nothing is to be asked about, while the other three
    // counts are named even at 0.
    QCOMPARE(window.panel().plan_line(), QString("Planned: 2 to write, 0 to replace, 0 to keep"));
    QVERIFY(!fs::exists(fresh / "half_size"));

    // The run takes the line's place, and writes what was planned.
    program.button("cmdOk")->click();
    QCOMPARE(window.panel().plan_line(), QString());
    QVERIFY(read_image_info(fresh / "half_size" / "a.jpg"));
    QVERIFY(read_image_info(fresh / "half_size" / "b.jpg"));
    QCOMPARE(answers.unexpected.size(), 0u);
}

// Two runs use two folders with the same names in them, so the outputs of the first run bring up
// no replace questions in the second.
void ResizePanelTest::sizes_ticked_beside_the_chosen_one_join_its_run() {
    WindowProgram program;
    MainWindow& window = *program.window;
    const fs::path first = program.images / "first";
    const fs::path second = program.images / "second";
    for (const fs::path& folder : {first, second}) {
        fs::create_directories(folder);
        write_gradient(folder / "a.jpg", 900, 600);
        write_gradient(folder / "b.jpg", 900, 600);
    }

    size_entries(window)[0]->trigger();  // Small Web
    QAction* thumbnails = also_make(program, "Thumbnails");
    QVERIFY(thumbnails != nullptr);
    // The chosen size is the run's main one, and offering it beside itself would make the same
    // outputs twice.
    QVERIFY(also_make(program, "Small Web") == nullptr);  // the chosen size itself
    QVERIFY(!thumbnails->isChecked());
    ModalAnswers answers;
    answers.then(choose_files(first, {"a.jpg", "b.jpg"}));
    program.button("cmdImage")->click();
    QCOMPARE(window.panel().plan_line(), QString("Planned: 2 to write, 0 to replace, 0 to keep"));
    // Ticked after the pictures were chosen, so the plan has to be worked out anew: two pictures
    // in two sizes make four outputs.
    thumbnails->trigger();
    QVERIFY(thumbnails->isChecked());
    QCOMPARE(window.panel().plan_line(), QString("Planned: 4 to write, 0 to replace, 0 to keep"));

    program.button("cmdOk")->click();
    for (const char* name : {"a", "b"}) {
        const auto small = read_image_info(first / "web_small" / (std::string(name) + ".jpg"));
        // This size puts "abc" at the end of the name, so a.jpg becomes aabc.jpg in its own folder
        // thumbs.
        const auto thumb = read_image_info(first / "thumbs" / (std::string(name) + "abc.jpg"));
        QVERIFY2(small && thumb, name);
        QCOMPARE(small->width, 450);
        QCOMPARE(thumb->width, 100);
    }
    // The outputs lie in web_small and thumbs, so the line gives the number of folders; with the
    // tick taken off it names the one folder again.
    QCOMPARE(window.panel().status_line(), QString("4 images written, 0 kept, 0 failed - in 2 folders"));

    // The tick stays for the next run; taken off, the run is of one size again.
    size_entries(window)[0]->trigger();
    thumbnails = also_make(program, "Thumbnails");
    QVERIFY(thumbnails != nullptr && thumbnails->isChecked());
    answers.then(choose_files(second, {"a.jpg", "b.jpg"}));
    program.button("cmdImage")->click();
    QCOMPARE(window.panel().plan_line(), QString("Planned: 4 to write, 0 to replace, 0 to keep"));
    thumbnails->trigger();
    QCOMPARE(window.panel().plan_line(), QString("Planned: 2 to write, 0 to replace, 0 to keep"));
    program.button("cmdOk")->click();
    QVERIFY(fs::exists(second / "web_small" / "a.jpg"));
    QVERIFY(!fs::exists(second / "thumbs"));
    QCOMPARE(window.panel().status_line().toStdString(),
             "2 images written, 0 kept, 0 failed - in " + (second / "web_small").string());
    QCOMPARE(answers.unexpected.size(), 0u);
}

void ResizePanelTest::the_sizes_a_size_brings_with_it_are_shown_included() {
    WindowProgram program;
    MainWindow& window = *program.window;
    // Written before the size is triggered, as the size is read then. "-t" is the option that
    // brings Thumbnails along.
    QVERIFY(program.core().settings.WriteProfileString("Size01", "With", "-t"));
    size_entries(window)[0]->trigger();  // Small Web, which brings Thumbnails
    QAction* thumbnails = also_make(program, "Thumbnails");
    QAction* large = also_make(program, "Large Web");
    QVERIFY(thumbnails != nullptr && large != nullptr);
    QVERIFY(thumbnails->isChecked());
    QVERIFY(!thumbnails->isEnabled());  // taken off only by editing the size
    QVERIFY(!large->isChecked() && large->isEnabled());
    large->trigger();
    // Two further sizes: Thumbnails, brought by the setting, and Large Web, ticked just now. The
    // caption names them in that order.
    QCOMPARE(program.core().further_sizes.size(), 2u);
    QVERIFY(text(program.label("lblNamed")).find("with Thumbnails and Large Web") != std::string::npos);
}

void ResizePanelTest::a_clash_of_ticked_sizes_is_told_before_and_after_the_run_data() {
    QTest::addColumn<bool>("brought_by_with");
    // The two rows bring in the same second size, once by a tick and once by the size's own
    // setting. Plan, list and status line have to come out alike.
    QTest::newRow("ticked under Also make") << false;
    QTest::newRow("brought by the size's With=") << true;
}

void ResizePanelTest::a_clash_of_ticked_sizes_is_told_before_and_after_the_run() {
    QFETCH(bool, brought_by_with);
    WindowProgram program;
    MainWindow& window = *program.window;
    // Both sizes now write to web_small under the same file names, so the second size would
    // overwrite what the first has just made. Its outputs are skipped instead.
    QVERIFY(program.core().settings.WriteProfileString("Size02", "Subfolder", "web_small"));
    if (brought_by_with) QVERIFY(program.core().settings.WriteProfileString("Size01", "With", "-l"));
    write_gradient(program.images / "a.jpg", 900, 600);
    write_gradient(program.images / "b.jpg", 900, 600);
    size_entries(window)[0]->trigger();  // Small Web, and Large Web writing where it does
    if (!brought_by_with) also_make(program, "Large Web")->trigger();
    ModalAnswers answers;
    answers.then(choose_files(program.images, {"a.jpg", "b.jpg"}));
    program.button("cmdImage")->click();
    // Two pictures in two sizes make four outputs, of which the first size writes two and the
    // second skips two.
    QCOMPARE(window.panel().plan_line(), QString("Planned: 2 to write, 0 to replace, 0 to keep, 2 to skip"));
    auto* list = window.findChild<QListWidget*>("lstChosen");
    QVERIFY2(list->item(0)->text().contains("Large Web skipped: "), qPrintable(list->item(0)->text()));

    QStringList rows;
    QString heading;
    answers.then(act_then_click(
        [&](QWidget* failures) {
            heading = failures->findChild<QLabel*>("lblFailures")->text();
            auto* tree = failures->findChild<QTreeWidget*>("lstFailures");
            for (int i = 0; i < tree->topLevelItemCount(); ++i) rows << tree->topLevelItem(i)->text(1);
        },
        "cmdClose"));
    program.button("cmdOk")->click();
    // One row for each skipped output: Large Web for a.jpg and Large Web for b.jpg.
    QCOMPARE(rows.size(), 2);
    QVERIFY2(rows[0].contains("Large Web"), qPrintable(rows[0]));
    // The width is that of Small Web, so the output left in the shared folder is the chosen size's
    // and was not replaced by the other's.
    QCOMPARE(read_image_info(program.images / "web_small" / "a.jpg")->width, 450);
    // After the run the skipped outputs are counted as the plan counted
    // them, and the list says they were skipped, not that images failed.
    QCOMPARE(window.panel().status_line().toStdString(),
             "2 images written, 0 kept, 0 failed, 2 skipped - in " + (program.images / "web_small").string());
    QCOMPARE(heading, QString("2 outputs were skipped:"));
    QCOMPARE(answers.unexpected.size(), 0u);
}

// A run with a picture that cannot be read beside outputs skipped for a
// clash: the list's heading counts each kind on its own.
void ResizePanelTest::the_failures_list_counts_failed_images_apart_from_skipped_outputs() {
    WindowProgram program;
    MainWindow& window = *program.window;
    QVERIFY(program.core().settings.WriteProfileString("Size02", "Subfolder", "web_small"));
    // Small Web writes JPEG, which cannot hold d.png's XMP.
    QVERIFY(program.core().settings.WriteProfileString("Size01", "ImageType", "jpg"));
    write_gradient(program.images / "a.jpg", 900, 600);
    write_gradient(program.images / "b.jpg", 900, 600);
    write_file(program.images / "c broken.jpg", "no picture");
    // With Small Web writing JPEG, this picture's two outputs are d.jpg and d.png. They do not
    // clash, so both are written, and only the JPEG loses its metadata.
    testing::write_png_with_oversized_xmp(program.images / "d.png", 900, 600);
    size_entries(window)[0]->trigger();
    also_make(program, "Large Web")->trigger();
    ModalAnswers answers;
    answers.then(choose_files(program.images, {"a.jpg", "b.jpg", "c broken.jpg", "d.png"}));
    program.button("cmdImage")->click();
    QString heading;
    answers.then(act_then_click(
        [&](QWidget* failures) { heading = failures->findChild<QLabel*>("lblFailures")->text(); }, "cmdClose"));
    program.button("cmdOk")->click();
    // The numbers add up picture by picture: a.jpg and b.jpg are written once and skipped once
    // each, d.png is written twice, and the broken file counts as one failed image and not as one
    // for each size. That gives 4 written, 2 skipped and 1 failed.
    QCOMPARE(heading, QString("1 image could not be resized, 2 outputs were skipped and 1 output was written without "
                              "its metadata:"));
    QCOMPARE(window.panel().status_line().toStdString(),
             "4 images written, 0 kept, 1 failed, 2 skipped - in " + (program.images / "web_small").string());
    QCOMPARE(answers.unexpected.size(), 0u);
}

// With sizes ticked beside it, the top line of the summary names them all;
// it is shown whole, on as many lines as it takes, clear of the lines below
// it, at the window's first size and at 800 x 600.
void ResizePanelTest::the_top_line_names_every_ticked_size_whole_data() {
    // An empty description leaves the size's own in place. The order of the ticked names matters,
    // since the test expects the caption to name the first one after "with" and to end with the
    // last.
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("ticked");
    QTest::newRow("two ticked") << QString() << QStringList{"Large Web", "Thumbnails"};
    QTest::newRow("all ticked, a long description")
        << "Small images for the web pages of the family's travel diary, kept small so that they load fast"
        << QStringList{"Large Web", "Thumbnails", "Icons", "Bitmap", "Half Size"};
}

void ResizePanelTest::the_top_line_names_every_ticked_size_whole() {
    QFETCH(QString, description);
    QFETCH(QStringList, ticked);
    WindowProgram program;
    MainWindow& window = *program.window;
    if (!description.isEmpty()) {
        QVERIFY(program.core().settings.WriteProfileString("Size01", "Description", description.toStdString()));
    }
    size_entries(window)[0]->trigger();
    // Each entry is looked up afresh by name and triggered once, which ticks it, as no setting has
    // brought it in beforehand.
    for (const QString& size : ticked) also_make(program, size)->trigger();
    // The expected text is taken from the core's full caption, so the comparison below shows
    // whether the label has shortened it.
    const QString named = QString::fromStdString(program.core().captions.named);
    QVERIFY2(named.endsWith(ticked.back()) && named.contains("with " + ticked.front()), qPrintable(named));
    const QLabel* line = program.label("lblNamed");
    // The list is built before the loop resizes anything, so its first entry is the window's
    // original size and the first pass leaves the window as it was.
    for (const QSize size : {window.size(), QSize(800, 600)}) {
        window.resize(size);
        QCoreApplication::processEvents();
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), named);
        // The line may use a smaller font than its usual 13.5 points to fit in, but must stay
        // readable, with 9 points as the limit.
        QVERIFY(line->font().pointSizeF() >= 9);
        const int flags = line->wordWrap() ? Qt::TextWordWrap : 0;
        const QRect room = line->contentsRect();
        // Measures the text in a box as wide as the label and far higher than needed, so that the
        // height comes out as the wrapped lines require. A single word wider than the label would
        // show up in the width.
        const QRect needed = line->fontMetrics().boundingRect(QRect(0, 0, room.width(), 10000), flags, named);
        QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
                 qPrintable(QString("%1x%2 in %3x%4")
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(room.width())
                                .arg(room.height())));
        for (const char* below : {"lblSized", "lblLocation"}) {
            const QLabel* other = program.label(below);
            QVERIFY2(!line->geometry().intersects(other->geometry()), below);
            // A shortened label keeps its whole caption as a tooltip, so an empty tooltip means
            // that the line is shown in full.
            QVERIFY2(other->toolTip().isEmpty(), below);  // the lines below stay whole as well
        }
        QVERIFY(!line->geometry().intersects(program.button("cmdImage")->geometry()));
    }
    // A top line of one line again stands as designed, and so do the lines below it.
    program.core().settings.WriteProfileString("Size01", "Description", "Small images for the web");
    // The entries are ticked from the first part, so triggering them again takes the ticks off.
    for (const QString& size : ticked) also_make(program, size)->trigger();
    // The size is triggered once more so that the description just written is read and the top
    // line is laid out anew.
    size_entries(window)[0]->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(line->text(), QString("SMALL WEB:  Small images for the web"));
    QCOMPARE(line->font().pointSizeF(), 13.5);
    for (const char* name : {"lblNamed", "lblSized", "lblLocation"}) {
        QCOMPARE(twips_height(*program.label(name)), 495);
    }
}

// Supplies the main function, which sets up the application object that widgets need and runs the
// test slots. The moc file is included after it because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(ResizePanelTest)
#include "resize_panel_test.moc"
