// The Custom Sizes list on its real dialog, opened from the menu bar: the
// names it lists, the states of its buttons, Delete with its question, and
// how it goes on after the size editor.

#include "ui/ui_test_support.h"

#include "ui/editor/size_checks.h"
#include "ui/dialogs/sizes_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <sys/stat.h>

using namespace scalora;
using namespace scalora::testing;
namespace fs = std::filesystem;

namespace {

// The list as the dialog showed it.
struct ListView {
    QStringList names;
    bool add = false;
    bool edit = false;
    bool remove = false;
    QString add_tooltip;  // why Add is greyed
    // Row of the first selected entry, counted from 0. It stays -1 when nothing is selected.
    int selected = -1;
};

// Copies the state of the list and its three buttons into plain values, so a test can still
// compare them after Done has closed the dialog. The widgets are found by object name and used
// without a null test, so those names must match the ones the dialog sets.
ListView view_of(QWidget* sizes) {
    ListView view;
    auto* list = sizes->findChild<QListWidget*>("lstSizes");
    for (int row = 0; row < list->count(); ++row) view.names << list->item(row)->text();
    view.add = sizes->findChild<QPushButton*>("cmdAdd")->isEnabled();
    view.edit = sizes->findChild<QPushButton*>("cmdEdit")->isEnabled();
    view.remove = sizes->findChild<QPushButton*>("cmdDelete")->isEnabled();
    view.add_tooltip = sizes->findChild<QPushButton*>("cmdAdd")->toolTip();
    // The selection is asked for, not the current row: in Qt a list can have a current item that
    // is not selected, and the tests need to tell "nothing chosen" apart from that.
    view.selected = list->selectedItems().isEmpty() ? -1 : list->row(list->selectedItems().front());
    return view;
}

// Setting the current row also selects it in a list with single selection, so the dialog reacts as
// it does to a choice by the user. The change takes effect before this returns, and a button may
// be clicked right after.
void select_row(QWidget* sizes, int row) {
    auto* list = sizes->findChild<QListWidget*>("lstSizes");
    list->setCurrentRow(row);
}

// Queues the click instead of making it, so the answer that calls this returns first. A click that
// opens another window or closes the list then starts from the event loop, not from inside the
// running answer.
void press_later(QWidget* dialog, const char* button) {
    QPointer<QPushButton> target = dialog->findChild<QPushButton*>(button);
    // The dialog is the context of the timer: if it is destroyed first, the click is dropped. The
    // QPointer covers the case where just the button is gone.
    QTimer::singleShot(0, dialog, [target] {
        if (target) target->click();
    });
}

// The answer keeps a reference and fills the view when the dialog comes up, so the caller's
// variable must live until the menu action has returned.
ModalAnswers::Answer look_then_done(ListView& view) {
    return act_then_click([&view](QWidget* sizes) { view = view_of(sizes); }, "cmdDone");
}

// Writes one section per pair, then the [Resize] section. {2, "Zebra"} gives slot 2 with
// Name=Zebra, MaxSize=300 and Cmdline Option=-2. As [Resize] comes last, text that a test appends
// must begin with a section header of its own, or its keys would belong to [Resize].
std::string named_slots(const std::vector<std::pair<int, std::string>>& names) {
    std::string text;
    for (const auto& [slot, name] : names) {
        // The slot number makes the option different in every section. Two sizes with one option
        // would be refused by the editor when a test saves one of them.
        text += "[" + slot_section(slot) + "]\nName=" + name + "\nMaxSize=300\nCmdline Option=-" +
                std::to_string(slot) + "\n\n";
    }
    return text + "[Resize]\nMaxSize=640\n";
}

// Fills slots 1 to 10 without a gap, so a list row and its slot differ by exactly one: row 4 is
// "Size number 5" in Size05, and row 9 is Size10.
std::string all_ten_named() {
    std::vector<std::pair<int, std::string>> names;
    for (int slot = 1; slot <= 10; ++slot) names.emplace_back(slot, "Size number " + std::to_string(slot));
    return named_slots(names);
}

}  // namespace

// Each test starts its own program, queues the answers for the windows to come and then triggers
// the menu command. That order matters: the command runs the dialogs before it returns, so an
// answer queued afterwards would come too late. The checks follow once the windows are closed, on
// values that the answers have copied out.
class SizesDialogTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls the slot with the _data ending first and then runs the test of the same name
    // once for each row it added.
    void lists_the_named_slots_data();
    void lists_the_named_slots();
    void a_click_enables_edit_and_delete();
    void delete_empties_the_slot_and_add_refills_it();
    void answering_no_changes_nothing();
    void a_delete_that_cannot_be_written_is_reported();
    void double_click_edits_the_entry();
    void with_ten_sizes_add_waits_for_a_delete();
    void entries_map_to_their_slots_whatever_their_names();
    void after_saving_ten_sizes_nothing_is_selected();
    void editor_cancel_goes_back_to_the_list();
    void done_unloads_the_list();
};

void SizesDialogTest::lists_the_named_slots_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("add");
    // Empty settings text stands for "give the program no text of its own", which leaves it with
    // the default sizes. They fill six of the ten slots, so Add is enabled.
    QTest::newRow("default sizes") << "" << QStringList{"Small Web", "Large Web", "Thumbnails",
                                                        "Icons",     "Bitmap",    "Half Size"}
                                   << true;
    // The one section in this file has an empty name, so the list is empty and there is still room
    // to add.
    QTest::newRow("no named slot") << "[Size01]\nName=\nMaxSize=100\n" << QStringList{} << true;
    // A slot with an empty name is free, whatever else it holds; the order is the slots'.
    QTest::newRow("gaps and a nameless slot")
        << QString::fromStdString(named_slots({{2, "Zebra"}, {5, "Apple"}}) + "[Size03]\nName=\nWidth=40\n")
        << QStringList{"Zebra", "Apple"} << true;
    // With every slot named there is no free one left, and Add must be greyed.
    QTest::newRow("all ten") << QString::fromStdString(all_ten_named())
                             << QStringList{"Size number 1", "Size number 2", "Size number 3", "Size number 4",
                                            "Size number 5", "Size number 6", "Size number 7", "Size number 8",
                                            "Size number 9", "Size number 10"}
                             << false;
}

void SizesDialogTest::lists_the_named_slots() {
    QFETCH(QString, settings);
    QFETCH(QStringList, names);
    QFETCH(bool, add);
    // The empty text of the first row becomes an empty optional here, not an empty settings file.
    // The two must stay distinct, since the row expects the default sizes.
    WindowProgram program(settings.isEmpty() ? std::optional<std::string>() : settings.toStdString(), true);
    program.window->get_size("Size01", false);  // the panel is up; the command hides it
    ListView view;
    QString title;
    ModalAnswers answers;
    answers.then(act_then_click(
        [&](QWidget* sizes) {
            view = view_of(sizes);
            title = sizes->windowTitle();
        },
        "cmdDone"));
    // Returns after Done has closed the list, so view and title are filled by the time they are
    // compared.
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(title, QString("Custom Sizes"));
    QCOMPARE(view.names, names);
    QCOMPARE(view.add, add);
    // Both buttons act on a selected entry, and the list opens without one.
    QVERIFY(!view.edit && !view.remove);
    QCOMPARE(view.selected, -1);
    // The dialog can still be found although Done was pressed: its unloading is a deferred delete,
    // which has not been carried out yet. Its own count must agree with the rows shown.
    QCOMPARE(program.window->findChild<SizesDialog*>("frmSizes")->NumSizes, names.size());
    QVERIFY(!program.find<QFrame>("FrmAll")->isVisible());
    QVERIFY(!program.find<QFrame>("frmWelcome")->isVisible());
}

void SizesDialogTest::a_click_enables_edit_and_delete() {
    WindowProgram program;
    ListView view;
    ModalAnswers answers;
    answers.then(act_then_click(
        [&](QWidget* sizes) {
            auto* list = sizes->findChild<QListWidget*>("lstSizes");
            // A real click goes to the viewport, because that is the widget which receives the
            // mouse in a Qt item view, and visualItemRect gives its rectangle in viewport
            // coordinates. This covers the mouse path that select_row leaves out.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
            view = view_of(sizes);
        },
        "cmdDone"));
    action(*program.window, "mnuCustom")->trigger();
    // Add stays enabled as well: a selection does not matter to it, and the six default sizes
    // leave slots free.
    QVERIFY(view.edit && view.remove && view.add);
    QCOMPARE(view.selected, 2);
}

// Four windows come in turn: the list, the question, the size editor and the list again. The views
// are taken after the delete and after the add, so each step is checked apart from the other.
void SizesDialogTest::delete_empties_the_slot_and_add_refills_it() {
    WindowProgram program;
    ListView after_delete;
    ListView after_add;
    ModalAnswers answers;
    QStringList menu_after_delete;
    answers.then(act_then_click([](QWidget* sizes) { select_row(sizes, 2); }, "cmdDelete"))
        .then(answer_box("Yes",
                         [&](QWidget* sizes) {
                             after_delete = view_of(sizes);
                             // Read while the list is still open. The menu bar must follow the
                             // delete itself and not wait until the dialog closes.
                             menu_after_delete = visible_menu_captions(*program.window);
                             press_later(sizes, "cmdAdd");
                         }))
        .then(act_then_click([](QWidget* editor) { type_into(editor, "txtName", "Cards"); }, "cmdOK"))
        .then(look_then_done(after_add));
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    // seen holds the windows in the order they came up: 0 is the list, 1 the question.
    QCOMPARE(answers.seen[1].text, QString("Are you sure you want to delete the 'Thumbnails' size command?"));
    QCOMPARE(answers.seen[1].title, QString("Scalora"));

    QCOMPARE(after_delete.names, (QStringList{"Small Web", "Large Web", "Icons", "Bitmap", "Half Size"}));
    QVERIFY(after_delete.add && !after_delete.edit && !after_delete.remove);
    QCOMPARE(menu_after_delete,
             (QStringList{"File", "Resize", "||", "Small Web", "Large Web", "Icons", "Bitmap", "Half Size", "Help"}));
    // The freed slot was taken by the new size, listed third.
    QCOMPARE(after_add.names, (QStringList{"Small Web", "Large Web", "Cards", "Icons", "Bitmap", "Half Size"}));
    // The neighbours must keep their slots. Deleting slot 3 does not move Icons up from Size04,
    // and the new size takes the gap in Size03. An empty Size07 shows that it was not appended
    // after the six.
    QCOMPARE(program.setting("Size03", "Name"), std::string("Cards"));
    QCOMPARE(program.setting("Size04", "Name"), std::string("Icons"));
    QCOMPARE(program.setting("Size05", "Name"), std::string("Bitmap"));
    QCOMPARE(program.setting("Size07", "Name"), std::string());
    QCOMPARE(visible_menu_captions(*program.window), (QStringList{"File", "Resize", "||", "Small Web", "Large Web",
                                                                  "Cards", "Icons", "Bitmap", "Half Size", "Help"}));
}

// Compares the whole settings file before and after, so even a rewrite that changed just its
// layout would fail here.
void SizesDialogTest::answering_no_changes_nothing() {
    WindowProgram program;
    const std::string before = read_file(program.start.settings_file());
    ListView after_no;
    QString default_button;
    ModalAnswers answers;
    answers.then(act_then_click([](QWidget* sizes) { select_row(sizes, 0); }, "cmdDelete")).then([&](QWidget* box) {
        // Enter keeps the size, as for Restore.
        if (auto* question = qobject_cast<QMessageBox*>(box); question && question->defaultButton()) {
            // Qt marks the shortcut letter of a button with '&'. Without it "&No" and "No" compare
            // equal.
            default_button = question->defaultButton()->text().remove('&');
        }
        // answer_box makes an answer, which is called at once on the same box. The default button
        // has to be read before this, while the question is still open.
        answer_box("No", [&](QWidget* sizes) {
            after_no = view_of(sizes);
            sizes->findChild<QPushButton*>("cmdDone")->click();
        })(box);
    });
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(default_button, QString("No"));
    QCOMPARE(read_file(program.start.settings_file()), before);
    // The refused delete also leaves the selection on row 0, so Edit and Delete stay enabled for
    // the same entry.
    QCOMPARE(after_no.selected, 0);
    QVERIFY(after_no.edit && after_no.remove);
}

// The settings file is made read-only before the delete is confirmed, so saving must fail. This
// relies on a user who is bound by file modes, which root normally is not.
void SizesDialogTest::a_delete_that_cannot_be_written_is_reported() {
    WindowProgram program;
    const fs::path file = program.start.settings_file();
    const std::string before = read_file(file);
    ::chmod(file.c_str(), 0444);
    ListView after;
    ModalAnswers answers;
    answers.then(act_then_click([](QWidget* sizes) { select_row(sizes, 0); }, "cmdDelete"))
        .then(answer_box("Yes"))
        .then(answer_box("OK", [&](QWidget* sizes) {
            after = view_of(sizes);
            sizes->findChild<QPushButton*>("cmdDone")->click();
        }));
    action(*program.window, "mnuCustom")->trigger();
    ::chmod(file.c_str(), 0644);
    // The file mode is put back before the first check, because a failing check returns from the
    // test at once and would leave the file read-only.
    QCOMPARE(answers.unexpected.size(), 0u);
    // The list, the question and the error box, with no fourth window.
    QCOMPARE(answers.seen.size(), 3u);
    QVERIFY2(answers.seen[2].text.contains(QString::fromStdString(file.string())), qPrintable(answers.seen[2].text));
    QVERIFY(answers.seen[2].text.startsWith("The settings could not be saved."));
    QCOMPARE(read_file(file), before);
    // The list and the menu bar still show the size that is still there.
    QVERIFY(!after.names.isEmpty());
    QCOMPARE(after.names.front(), QString("Small Web"));
    QVERIFY(visible_menu_captions(*program.window).contains("Small Web"));
}

// The list's answer only queues the double click and returns. The editor then opens from the event
// loop, where its own answer can deal with it. Row 3 is Icons, which the default sizes keep in
// Size04.
void SizesDialogTest::double_click_edits_the_entry() {
    WindowProgram program;
    QString editing;
    QString old_size_number;
    ModalAnswers answers;
    answers
        .then([](QWidget* sizes) {
            auto* list = sizes->findChild<QListWidget*>("lstSizes");
            QPointer<QListWidget> target = list;
            QTimer::singleShot(0, list, [target] {
                if (!target) return;
                // What a double click delivers: a press, a release, then the double click.
                const QPoint place = target->visualItemRect(target->item(3)).center();
                QTest::mouseClick(target->viewport(), Qt::LeftButton, {}, place);
                QMouseEvent twice(QEvent::MouseButtonDblClick, place, target->viewport()->mapToGlobal(place),
                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(target->viewport(), &twice);
            });
        })
        .then(act_then_click(
            [&](QWidget* editor) {
                editing = text_in(editor, "txtName");
                // Read while the editor is open, when the list dialog still holds the section name
                // of the slot being edited.
                old_size_number =
                    QString::fromStdString(program.window->findChild<SizesDialog*>("frmSizes")->OldSizeNumber);
            },
            "cmdCancel"));
    answers.then(click_later("cmdDone"));  // the list, back after the editor's Cancel
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(editing, QString("Icons"));
    QCOMPARE(old_size_number, QString("Size04"));
    // Cancel must take back the edit mode, or a later Add could be handled as a change of the old
    // slot.
    QVERIFY(!program.window->findChild<SizesDialog*>("frmSizes")->for_edit);
}

void SizesDialogTest::with_ten_sizes_add_waits_for_a_delete() {
    WindowProgram program(all_ten_named());
    ListView before;
    ListView after;
    ModalAnswers answers;
    answers
        .then(act_then_click(
            [&](QWidget* sizes) {
                before = view_of(sizes);
                select_row(sizes, 9);
            },
            "cmdDelete"))
        .then(answer_box("Yes", [&](QWidget* sizes) {
            after = view_of(sizes);
            press_later(sizes, "cmdDone");
        }));
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    QVERIFY(!before.add);
    QCOMPARE(before.add_tooltip, QString("All ten sizes are in use: delete one to add another."));
    QVERIFY(after.add);
    QVERIFY(after.add_tooltip.isEmpty());
    QCOMPARE(after.names.size(), 9);
    // The deleted slot keeps its keys (the fifteen and the three output choices), each empty.
    QStringList emptied{"[Size10]"};
    for (const std::string_view key : profile_keys) emptied << QString::fromStdString(std::string(key) + "=");
    const QStringList lines = section_lines(program.start.settings_file(), "Size10");
    for (const QString& line : emptied) QVERIFY2(lines.contains(line), qPrintable(line));
    // Together with the loop above this proves an exact match: each expected line is there and the
    // count leaves no room for others. That is the header and eighteen keys, nineteen lines.
    QCOMPARE(lines.size(), emptied.size());
}

// The file bytes F6 and DF are the letters ö and ß in Windows-1252. The literal is split after
// \xDF because a hex escape takes in every hex digit that follows, and the "e" of the name is one.
void SizesDialogTest::entries_map_to_their_slots_whatever_their_names() {
    // Two slots share a name, and a file of the old Windows program holds a
    // name in its code page.
    WindowProgram program(
        "[Size01]\r\nName=Twin\r\nMaxSize=100\r\n\r\n[Size02]\r\nName=Gr\xF6\xDF"
        "e\r\nMaxSize=200\r\nDescription=F\xFCr das Web\r\n\r\n[Size03]\r\nName=Twin\r\n"
        "Percentage=50\r\nSubfolder=half\r\n\r\n[Resize]\r\nMaxSize=640\r\n");
    ListView view;
    QString add_tooltip;
    QStringList editing;
    QStringList deleting;
    // The row is copied into the inner lambda, which runs long after edit_row has returned.
    const auto edit_row = [&](int row) {
        return act_then_click([row](QWidget* sizes) { select_row(sizes, row); }, "cmdEdit");
    };
    const auto look_at_editor = [&](QWidget* editor) {
        editing << text_in(editor, "txtName") + " " +
                       QString::fromStdString(program.window->findChild<SizesDialog*>("frmSizes")->OldSizeNumber);
    };
    ModalAnswers answers;
    answers
        .then(act_then_click(
            [&](QWidget* sizes) {
                view = view_of(sizes);
                add_tooltip = sizes->findChild<QPushButton*>("cmdAdd")->toolTip();
                // Row 2 is the second "Twin". A lookup by name would stop at the first one and
                // open Size01, so the expected Size03 proves that the row itself leads to the
                // slot.
                select_row(sizes, 2);
            },
            "cmdEdit"))
        .then(act_then_click(look_at_editor, "cmdCancel"));
    answers.then(click_later("cmdDone"));  // the list, back after the editor's Cancel
    action(*program.window, "mnuCustom")->trigger();
    // Carries out the pending delete before the list is opened again. Otherwise the old dialog
    // would still be a child of the window, and look_at_editor could find it and read its old
    // slot.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // Done unloaded the list
    answers.then(edit_row(1)).then(act_then_click(look_at_editor, "cmdCancel")).then(click_later("cmdDone"));
    action(*program.window, "mnuCustom")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    answers.then(act_then_click([](QWidget* sizes) { select_row(sizes, 1); }, "cmdDelete")).then([&](QWidget* box) {
        deleting << text_of(box);
        answer_box("No", [](QWidget* sizes) { press_later(sizes, "cmdDone"); })(box);
    });
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(view.names, (QStringList{"Twin", "Gr\u00F6\u00DFe", "Twin"}));
    QVERIFY(add_tooltip.isEmpty());
    QCOMPARE(editing, (QStringList{"Twin Size03", "Gr\u00F6\u00DFe Size02"}));
    QCOMPARE(deleting, (QStringList{"Are you sure you want to delete the 'Gr\u00F6\u00DFe' size command?"}));
    // The menu bar shows the name as it was meant.
    QVERIFY(visible_menu_captions(*program.window).contains("Gr\u00F6\u00DFe"));
}

// Row 4 is Size05. The answers cover the list, the editor and the list as it returns after the
// save, with all ten slots still in use.
void SizesDialogTest::after_saving_ten_sizes_nothing_is_selected() {
    WindowProgram program(all_ten_named());
    ListView after_save;
    int editors = 0;
    ModalAnswers answers;
    answers.then(act_then_click([](QWidget* sizes) { select_row(sizes, 4); }, "cmdEdit"))
        .then(act_then_click(
            [&](QWidget* editor) {
                ++editors;
                type_into(editor, "txtPrefix", "p_");   // so no replace warning is asked
                type_into(editor, "cmbFormat", "jpg");  // the file names none
            },
            "cmdOK"))
        .then([&](QWidget* sizes) {
            after_save = view_of(sizes);
            // Edit and Delete are greyed, and with nothing chosen they would do nothing.
            QPointer<QWidget> target = sizes;
            // click() does nothing on a disabled button, so just Done has an effect. If Edit or
            // Delete did open a window, no answer would be queued for it.
            QTimer::singleShot(0, sizes, [target] {
                if (!target) return;
                target->findChild<QPushButton*>("cmdEdit")->click();
                target->findChild<QPushButton*>("cmdDelete")->click();
                target->findChild<QPushButton*>("cmdDone")->click();
            });
        });
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(editors, 1);
    QCOMPARE(after_save.selected, -1);
    QVERIFY(!after_save.add && !after_save.edit && !after_save.remove);
    // The save must write to the slot that was opened: the name and MaxSize=300 come back
    // unchanged, the prefix is new, and Size10 is untouched.
    QCOMPARE(program.setting("Size05", "Name"), std::string("Size number 5"));
    QCOMPARE(program.setting("Size05", "MaxSize"), std::string("300"));
    QCOMPARE(program.setting("Size10", "Name"), std::string("Size number 10"));
    QCOMPARE(program.setting("Size05", "Prefix"), std::string("p_"));
}

void SizesDialogTest::editor_cancel_goes_back_to_the_list() {
    WindowProgram program;
    ListView view;
    ModalAnswers answers;
    answers.then(click_later("cmdAdd")).then(click_later("cmdCancel")).then(look_then_done(view));
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(answers.seen.size(), 3u);
    QCOMPARE(answers.seen[2].object_name, QString("frmSizes"));
    // The six default sizes, so the cancelled Add has left no entry behind.
    QCOMPARE(view.names.size(), 6);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // Done unloaded the list

    // Escape in the editor is its Cancel: the list comes back too.
    answers.then(act_then_click([](QWidget* sizes) { select_row(sizes, 0); }, "cmdEdit"))
        .then([](QWidget* editor) { after_events([editor] { QTest::keyClick(editor, Qt::Key_Escape); }); })
        .then(click_later("cmdDone"));
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    // seen grows over both runs: three windows from the first and three from this one, which makes
    // index 5 the list that returns after Escape.
    QCOMPARE(answers.seen.size(), 6u);
    QCOMPARE(answers.seen[5].object_name, QString("frmSizes"));
}

void SizesDialogTest::done_unloads_the_list() {
    WindowProgram program;
    ModalAnswers answers;
    answers.then(click_later("cmdDone"));
    action(*program.window, "mnuCustom")->trigger();
    // A deferred delete waits for the event loop, which the test does not enter again. Sending
    // these events here makes it happen before the lookup.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(program.window->findChild<SizesDialog*>("frmSizes") == nullptr);
    QVERIFY(action(*program.window, "mnuCustom")->isEnabled());
}

QTEST_MAIN(SizesDialogTest)
#include "sizes_dialog_test.moc"
