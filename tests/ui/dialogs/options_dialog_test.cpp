// The Options dialog on its real form: the sample path, Browse, Ok and
// Cancel (also when the file cannot be written), Restore of the default
// settings file after its question (also when the file cannot be written),
// and Help.

#include "ui/ui_test_support.h"

#include "profiles/default_settings.h"
#include "support/test_images.h"
#include "ui/dialogs/help_viewer.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

#include <sys/stat.h>

using namespace scalora;
using namespace scalora::testing;
namespace fs = std::filesystem;

namespace {

// The sample path as the dialog shows it, which may differ from the stored setting until Ok is
// pressed.
QString label_text(QWidget* options) { return options->findChild<QLabel*>("lblImage")->text(); }

// Presses a button on the next turn of the event loop, after the calling step has returned. The
// button is found at once, so `button` need not outlive the call; one that is not found, or is
// deleted meanwhile, is not pressed.
void press_later(QWidget* dialog, const char* button) {
    QPointer<QAbstractButton> target = dialog->findChild<QAbstractButton*>(button);
    QTimer::singleShot(0, dialog, [target] {
        if (target) target->click();
    });
}

}  // namespace

class OptionsDialogTest : public QObject {
    Q_OBJECT
private slots:
    void shows_the_sample_setting();
    void browse_chooses_one_picture_data();
    void browse_chooses_one_picture();
    void ok_writes_the_path_even_unchanged();
    void restore_writes_the_default_file_data();
    void restore_writes_the_default_file();
    void ok_says_so_when_the_file_cannot_be_written();
    void restore_asks_first_data();
    void restore_asks_first();
    void restore_says_so_when_the_file_cannot_be_written();
    void help_opens_its_page();
};

void OptionsDialogTest::shows_the_sample_setting() {
    WindowProgram program({}, true);
    program.window->get_size("Size01", false);
    QMap<QString, QString> captions;
    ModalAnswers answers;
    // The captions are gathered while the dialog is open, since it may be gone when trigger()
    // returns and the checks begin.
    answers.then(act_then_click(
        [&](QWidget* options) {
            captions["title"] = options->windowTitle();
            for (const char* name : {"lblSample", "lblImage", "lblReset"}) captions[name] = text_in(options, name);
            for (const char* name : {"cmdbrowse", "cmdDefaults", "cmdOk", "cmdHelp", "cmdCancel"}) {
                captions[name] = shown_caption(options->findChild<QAbstractButton*>(name)->text());
            }
        },
        "cmdCancel"));
    action(*program.window, "mnuOptions")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(captions["title"], QString("Options"));
    QCOMPARE(captions["lblSample"], QString("Sample image:"));
    // The fresh settings name the sample picture in the program's own folder.
    QCOMPARE(captions["lblImage"], QString::fromStdString((program.program_folder / "sample.jpg").string()));
    QCOMPARE(captions["lblReset"], QString("Default sizes:"));
    QCOMPARE(captions["cmdbrowse"], QString("Browse"));
    QCOMPARE(captions["cmdDefaults"], QString("Restore"));
    QCOMPARE(captions["cmdOk"], QString("Ok"));
    QCOMPARE(captions["cmdHelp"], QString("Help"));
    QCOMPARE(captions["cmdCancel"], QString("Cancel"));
    // The window behind counts too: neither frame may be visible after get_size and a cancelled
    // Options dialog.
    QVERIFY(!program.find<QFrame>("FrmAll")->isVisible());
    QVERIFY(!program.find<QFrame>("frmWelcome")->isVisible());
}

// The rows tell the two ways to back out apart: cancelling the file dialog leaves the shown path
// alone, cancelling Options drops a path that was already shown.
void OptionsDialogTest::browse_chooses_one_picture_data() {
    QTest::addColumn<bool>("choose");         // a file, or Cancel in the file dialog
    QTest::addColumn<QString>("leave_with");  // the Options dialog's button
    QTest::newRow("chosen, then Ok") << true << "cmdOk";
    QTest::newRow("chosen, then Cancel") << true << "cmdCancel";
    QTest::newRow("file dialog cancelled, then Ok") << false << "cmdOk";
}

void OptionsDialogTest::browse_chooses_one_picture() {
    QFETCH(bool, choose);
    QFETCH(QString, leave_with);
    WindowProgram program;
    // The picture has to exist, because a file dialog in ExistingFile mode accepts no other. Its
    // name holds a space, which must come through to the setting intact.
    write_gradient(program.images / "my photo.jpg", 40, 30);
    const std::string old_sample = program.setting("Options", "Sample");
    const std::string picked = (program.images / "my photo.jpg").string();

    QString title;
    bool one_file_only = false;
    QString shown;
    ModalAnswers answers;
    answers.then(click_later("cmdbrowse")).then([&](QWidget* files) {
        auto* dialog = qobject_cast<QFileDialog*>(files);
        title = files->windowTitle();
        one_file_only = dialog != nullptr && dialog->fileMode() == QFileDialog::ExistingFile;
        // The Options dialog is reached as the file dialog's parent, and before the file dialog is
        // answered, since that one may not outlive its answer.
        QWidget* options = files->parentWidget();
        if (choose) {
            choose_files(program.images, {"my photo.jpg"})(files);
        } else {
            cancel_dialog()(files);
        }
        // Waits for the file dialog to close, so that the label is read after Browse has dealt
        // with the answer. `options` is captured by value because it is a local of this step; the
        // other captures live until trigger() has returned.
        QTimer::singleShot(0, options, [&, options] {
            shown = label_text(options);
            press_later(options, leave_with.toUtf8().constData());
        });
    });
    action(*program.window, "mnuOptions")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(title, QString("sample Image"));
    QVERIFY(one_file_only);
    QCOMPARE(shown, QString::fromStdString(choose ? picked : old_sample));
    // Chosen, then Cancel: the label showed the new path, yet the setting must still be the old
    // one. The new path is stored for one row out of three.
    const bool kept = choose && leave_with == "cmdOk";
    QCOMPARE(program.setting("Options", "Sample"), kept ? picked : old_sample);
}

void OptionsDialogTest::ok_writes_the_path_even_unchanged() {
    // The Options section starts without a Sample line, so the line found at the end can come from
    // nothing but Ok.
    WindowProgram program("[Size01]\nName=One\nMaxSize=10\n\n[Options]\nBrowse=/\n");
    ModalAnswers answers;
    answers.then(click_later("cmdOk"));
    action(*program.window, "mnuOptions")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    QVERIFY(section_lines(program.start.settings_file(), "Options").contains("Sample="));
}

void OptionsDialogTest::restore_writes_the_default_file_data() {
    QTest::addColumn<QString>("leave_with");
    QTest::newRow("then Cancel") << "cmdCancel";
    QTest::newRow("then Ok") << "cmdOk";
}

void OptionsDialogTest::restore_writes_the_default_file() {
    QFETCH(QString, leave_with);
    WindowProgram program;
    // Sizes added, edited and deleted, the one-off size and both options changed.
    const Settings settings = program.start.settings();
    // These values go straight into the file, past the window, which is why set_menu() has to
    // follow before the menu shows them.
    settings.WriteProfileString("Size07", "Name", "Mine");
    settings.WriteProfileString("Size02", "MaxSize", "900");
    settings.WriteProfileString("Size01", "Name", "");
    settings.WriteProfileString("Resize", "percentage", "25");
    settings.WriteProfileString("Options", "Sample", "/elsewhere/picture.jpg");
    settings.WriteProfileString("Options", "Browse", "/elsewhere/");
    program.window->set_menu();

    QString before_restore;
    QString after_restore;
    QStringList menu_after_restore;
    ModalAnswers answers;
    answers.then(act_then_click([&](QWidget* options) { before_restore = label_text(options); }, "cmdDefaults"))
        .then(answer_box("Yes", [&](QWidget* options) {
            after_restore = label_text(options);
            // Read while the dialog is still open, so the menu must have been rebuilt by Restore
            // itself and not on leaving with Ok or Cancel.
            menu_after_restore = visible_menu_captions(*program.window);
            press_later(options, leave_with.toUtf8().constData());
        }));
    action(*program.window, "mnuOptions")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(before_restore, QString("/elsewhere/picture.jpg"));
    // The label moves from the changed path to the default one as well; were it left behind, a
    // following Ok would write the old path back.
    QCOMPARE(after_restore, QString::fromStdString((program.program_folder / "sample.jpg").string()));
    QCOMPARE(menu_after_restore, (QStringList{"File", "Resize", "||", "Small Web", "Large Web", "Thumbnails", "Icons",
                                              "Bitmap", "Half Size", "Help"}));
    // Exactly the default text, also after Ok (which writes the same path again) or Cancel, with the
    // mark that the welcome was seen kept.
    Settings expected(program.folder / "expected.ini");
    // The expected file gets its Welcomed line through the same Settings class as the real one, so
    // the two can be compared byte for byte, with the place and form of that line included.
    write_file(expected.file(), get_ini_file(program.program_folder));
    expected.WriteProfileString("Options", "Welcomed", "Yes");
    QCOMPARE(read_file(program.start.settings_file()), read_file(expected.file()));
}

void OptionsDialogTest::restore_says_so_when_the_file_cannot_be_written() {
    WindowProgram program;
    program.start.settings().WriteProfileString("Size07", "Name", "Mine");
    program.window->set_menu();
    // The content is kept for comparison before the file is made read-only. The test counts on an
    // ordinary user, since root can write to such a file regardless.
    const std::string before = read_file(program.start.settings_file());
    ::chmod(program.start.settings_file().c_str(), 0444);

    QString label_after;
    QStringList menu_after;
    ModalAnswers answers;
    // Three windows in turn: Options, the question and the message of the failure. The label and
    // the menu are read after that message, when Restore has already given up.
    answers.then(click_later("cmdDefaults")).then(answer_box("Yes")).then(answer_box("OK", [&](QWidget* options) {
        label_after = label_text(options);
        menu_after = visible_menu_captions(*program.window);
        press_later(options, "cmdCancel");
    }));
    action(*program.window, "mnuOptions")->trigger();
    ::chmod(program.start.settings_file().c_str(), 0644);

    // The file's mode was put back before the checks, because a failing check returns at once and
    // would leave the file read-only.
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(answers.seen[2].text, QString("Could not restore the default settings"));
    QCOMPARE(answers.seen[2].title, QString("Scalora"));
    // A failed Restore must change nothing: the file keeps its bytes, the label its path and the
    // menu the added size.
    QCOMPARE(read_file(program.start.settings_file()), before);
    QCOMPARE(label_after, QString::fromStdString(program.setting("Options", "Sample")));
    QVERIFY(menu_after.contains("Mine"));
}

void OptionsDialogTest::ok_says_so_when_the_file_cannot_be_written() {
    WindowProgram program;
    write_gradient(program.images / "new.jpg", 40, 30);
    const std::string before = read_file(program.start.settings_file());
    ::chmod(program.start.settings_file().c_str(), 0444);

    bool still_open = false;
    ModalAnswers answers;
    answers
        .then([&](QWidget* options) {
            // The label is set directly, which spares the test the file dialog; Ok then has a path
            // that differs from the stored one.
            options->findChild<QLabel*>("lblImage")
                ->setText(QString::fromStdString((program.images / "new.jpg").string()));
            press_later(options, "cmdOk");
        })
        .then(answer_box("OK", [&](QWidget* options) {
            // Read after the message has been answered and before Cancel is pressed, so it is Ok
            // alone that could have closed the dialog.
            still_open = options->isVisible();
            press_later(options, "cmdCancel");
        }));
    action(*program.window, "mnuOptions")->trigger();
    ::chmod(program.start.settings_file().c_str(), 0644);

    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(answers.seen.size(), 2u);
    // The message has to name the settings file, so that the user can tell which file refuses the
    // write.
    QVERIFY2(answers.seen[1].text.contains(QString::fromStdString(program.start.settings_file().string())),
             qPrintable(answers.seen[1].text));
    QVERIFY(answers.seen[1].text.startsWith("The settings could not be saved."));
    QVERIFY(still_open);  // the dialog does not close as if the picture were kept
    QCOMPARE(read_file(program.start.settings_file()), before);
}

// Besides the two buttons a row presses Enter, which must count as No, so that a hasty key press
// does not replace the user's sizes.
void OptionsDialogTest::restore_asks_first_data() {
    QTest::addColumn<QString>("answer");  // a button, or "Enter" for the default one
    QTest::addColumn<bool>("restored");
    QTest::newRow("Yes") << "Yes" << true;
    QTest::newRow("No") << "No" << false;
    QTest::newRow("Enter, the default") << "Enter" << false;
}

void OptionsDialogTest::restore_asks_first() {
    QFETCH(QString, answer);
    QFETCH(bool, restored);
    WindowProgram program;
    program.start.settings().WriteProfileString("Size07", "Name", "Mine");
    program.window->set_menu();
    const std::string before = read_file(program.start.settings_file());

    QStringList buttons;
    ModalAnswers answers;
    answers.then(click_later("cmdDefaults")).then([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        // A QVERIFY in here leaves the lambda and not the test, but the failure is recorded all
        // the same.
        QVERIFY(box != nullptr);
        for (QAbstractButton* button : box->buttons()) buttons << shown_caption(button->text());
        QVERIFY(box->defaultButton() == box->button(QMessageBox::No));
        QWidget* options = dialog->parentWidget();
        if (answer == "Enter") {
            // The key is sent to the box and not to a button, so what it does depends on the
            // default button checked above.
            QTimer::singleShot(0, box, [box] { QTest::keyClick(box, Qt::Key_Return); });
        } else {
            // answer_box() makes a step like those given to then(); here it is called on the spot
            // with the dialog in hand.
            answer_box(answer.toUtf8().constData())(dialog);
        }
        // Queued after the answer, and press_later() queues once more, so Cancel is meant for the
        // Options dialog when the question is done with.
        QTimer::singleShot(0, options, [options] { press_later(options, "cmdCancel"); });
    });
    action(*program.window, "mnuOptions")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    // The question names everything that Restore resets.
    QCOMPARE(answers.seen[1].text,
             QString("Replace all sizes with the default sizes?\n\nThis also resets the one-off size of Resize, the "
                     "sample picture and the folder the file dialogs open in."));
    QCOMPARE(answers.seen[1].title, QString("Scalora"));
    // The order of a message box's buttons differs between platforms, so the captions are sorted
    // before they are compared.
    buttons.sort();
    QCOMPARE(buttons, QStringList({"No", "Yes"}));
    if (restored) {
        // The defaults, with the mark that the welcome was shown kept.
        QCOMPARE(program.setting("Options", "Welcomed"), std::string("Yes"));
        // Size07 is not among the defaults, so its name reads as empty, while Size01 is back under
        // its default name.
        QCOMPARE(program.setting("Size07", "Name"), std::string());
        QCOMPARE(program.setting("Size01", "Name"), std::string("Small Web"));
        QVERIFY(!visible_menu_captions(*program.window).contains("Mine"));
    } else {
        // Declining must not write at all: the file is compared byte for byte, and the menu still
        // offers the added size.
        QCOMPARE(read_file(program.start.settings_file()), before);
        QVERIFY(visible_menu_captions(*program.window).contains("Mine"));
    }
}

void OptionsDialogTest::help_opens_its_page() {
    WindowProgram program;
    // The page is written before the dialog opens. Its title is what the viewer's caption is
    // checked for, so it has to match the text at the end.
    write_help_page(program.program_folder, "options01.htm",
                    "<html><head><title>Options help</title></head><body><p>The options.</p></body></html>");
    QUrl shown;
    QString title;
    ModalAnswers answers;
    answers.then([&](QWidget* options) {
        // Clicked directly and not queued, since the viewer does not block: the call returns, and
        // the viewer can be looked up straight away. If none is found, `shown` stays empty and the
        // check below fails.
        options->findChild<QAbstractButton*>("cmdHelp")->click();
        // The viewer belongs to the dialog, so it can be used while the dialog waits.
        if (auto* viewer = options->findChild<HelpViewer*>()) {
            shown = viewer->browser()->source();
            title = viewer->windowTitle();
        }
        press_later(options, "cmdCancel");
    });
    action(*program.window, "mnuOptions")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    // The page must come from the help folder inside the program's folder, as a local file
    // address.
    QCOMPARE(shown,
             QUrl::fromLocalFile(QString::fromStdString((program.program_folder / "help/options01.htm").string())));
    QCOMPARE(title, QString("Options help - Scalora Help"));
}

QTEST_MAIN(OptionsDialogTest)
#include "options_dialog_test.moc"
