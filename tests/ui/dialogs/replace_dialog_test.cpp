// The question before an existing output is replaced: its texts, its four
// answers during runs of chosen files and of a folder, and closing it.

#include "ui/ui_test_support.h"
#include "ui/panel/resize_panel.h"

#include "support/test_images.h"
#include "ui/dialogs/replace_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace scalora;
using namespace scalora::testing;
namespace fs = std::filesystem;

namespace {

// Drives the replace question twice over: first as a dialog and a plain text function on their
// own, then inside whole resizing runs. A run test makes three images with placeholder outputs,
// chooses a size, queues answers in ModalAnswers, and clicks the program's buttons. It then
// compares the dialogs that were seen, the files whose content changed and, for chosen files, the
// flags of the panel's last run. Answers are queued before the click that opens their dialog, in
// the order in which the dialogs appear.
const std::vector<std::string> image_names = {"a.jpg", "b.jpg", "c.jpg"};

// Three images whose Small Web outputs already exist and hold "old".
void make_images_with_outputs(const WindowProgram& program) {
    // The output folder is made first, so that the placeholder files below have a place to go.
    fs::create_directories(program.images / "web_small");
    for (const std::string& name : image_names) {
        // At a longest side of 450, 900×600 becomes 450×300, which differs from both the source
        // and the placeholder.
        write_gradient(program.images / name, 900, 600);
        write_file(program.images / "web_small" / name, "old");
    }
}

// Judges by content, not by time stamps: an output counts as replaced once it no longer reads
// "old". Names are joined in the order of image_names, as in "a.jpg,b.jpg,c.jpg", and the result
// is empty when nothing was replaced.
QString replaced_outputs(const WindowProgram& program) {
    QStringList replaced;
    for (const std::string& name : image_names) {
        if (read_file(program.images / "web_small" / name) != "old") replaced << QString::fromStdString(name);
    }
    return replaced.join(",");
}

}  // namespace

class ReplaceDialogTest : public QObject {
    Q_OBJECT
private slots:
    void caption_question_and_buttons();
    // Qt Test calls the slot with the _data suffix first, then runs the slot of the same name once
    // for each row, so the two names must stay paired.
    void question_names_the_file_and_its_folder_data();
    void question_names_the_file_and_its_folder();
    void answers_during_a_run_of_chosen_files_data();
    void answers_during_a_run_of_chosen_files();
    void yes_to_all_during_a_folder_run();
    void stop_during_a_folder_run();
};

void ReplaceDialogTest::caption_question_and_buttons() {
    ReplaceDialog dialog("/pics/web_small/s_Beach.png");
    QCOMPARE(dialog.objectName(), QString("frmReplace"));
    QCOMPARE(dialog.windowTitle(), QString("R e p l a c e   t h i s   i m a g e"));
    auto* ask = dialog.findChild<QLabel*>("lblAsk");
    // The output's folder is named, so the question is not read as one about the original.
    QCOMPARE(ask->text(), QString("The resized image will replace the existing file 's_Beach.png' in the folder:\n"
                                  "   /pics/web_small\n\n"
                                  "Do you want to permanently replace this image?"));
    QVERIFY(ask->font().bold());
    QCOMPARE(ask->font().pointSizeF(), 12.0);

    // Positions are compared only after showing, because Qt layouts settle the geometry of widgets
    // by then.
    dialog.show();
    const char* order[] = {"cmdYes", "cmdAll", "cmdNo", "cmdStop"};
    const char* captions[] = {"Yes", "Yes to all", "No", "Stop resizing"};
    // Starts below zero so that a first button at x = 0 would still pass the strict comparison.
    int last_right = -1;
    for (int i = 0; i < 4; ++i) {
        auto* button = dialog.findChild<QPushButton*>(order[i]);
        QCOMPARE(button->text(), QString(captions[i]));
        // In Qt, right() is x + width - 1, so a strict comparison rules out overlap: after a
        // button at 10 that is 80 wide, right() is 89 and the next may start at 90.
        QVERIFY2(button->x() > last_right, order[i]);
        QVERIFY(button->y() > ask->geometry().bottom());
        last_right = button->geometry().right();
    }
}

void ReplaceDialogTest::question_names_the_file_and_its_folder_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("first_line");
    QTest::newRow("full path") << "/pics/web_small/s_Beach.png"
                               << "The resized image will replace the existing file 's_Beach.png' in the folder:";
    // Without a slash there is no folder to name, so the sentence ends with a full stop instead of
    // leading on to a second line.
    QTest::newRow("bare name") << "x.jpg"
                               << "The resized image will replace the existing file 'x.jpg'.";
    // The literal holds a single backslash. Only a forward slash separates folders here, so the
    // whole of a\b.jpg is the file name.
    QTest::newRow("backslash is part of the name")
        << "/pics/a\\b.jpg"
        << "The resized image will replace the existing file 'a\\b.jpg' in the folder:";
    QTest::newRow("in the root") << "/x.jpg"
                                 << "The resized image will replace the existing file 'x.jpg' in the folder:";
}

void ReplaceDialogTest::question_names_the_file_and_its_folder() {
    QFETCH(QString, path);
    QFETCH(QString, first_line);
    const QString question = QString::fromStdString(ReplaceDialog::question_for(path.toStdString()));
    QCOMPARE(question.section('\n', 0, 0), first_line);
    // For "/x.jpg" the last slash is at 0, and the lower bound of 1 keeps "/" as the folder. For
    // "/pics/web_small/s_Beach.png" it is at 15, which gives "/pics/web_small". A bare name gives
    // an empty folder, and the second line is then not compared.
    const QString folder = path.contains('/') ? path.left(std::max<qsizetype>(1, path.lastIndexOf('/'))) : QString();
    if (!folder.isEmpty()) QCOMPARE(question.section('\n', 1, 1), "   " + folder);
}

void ReplaceDialogTest::answers_during_a_run_of_chosen_files_data() {
    QTest::addColumn<QString>("first_answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("replaced");
    QTest::addColumn<bool>("replace_all");
    QTest::addColumn<bool>("stop_resize");
    // Every later question is answered No.
    QTest::newRow("Yes") << "cmdYes" << 3 << "a.jpg" << false << false;
    QTest::newRow("Yes to all") << "cmdAll" << 1 << "a.jpg,b.jpg,c.jpg" << true << false;
    QTest::newRow("No") << "cmdNo" << 3 << "" << false << false;
    QTest::newRow("Stop resizing") << "cmdStop" << 1 << "" << false << true;
    // An empty button name stands for closing the dialog. It counts as No for that one file: the
    // run goes on, asks about the other two and is not marked as stopped.
    QTest::newRow("closed from the title bar") << "" << 3 << "" << false << false;
}

void ReplaceDialogTest::answers_during_a_run_of_chosen_files() {
    QFETCH(QString, first_answer);
    QFETCH(int, questions);
    QFETCH(QString, replaced);
    QFETCH(bool, replace_all);
    QFETCH(bool, stop_resize);

    WindowProgram program;
    make_images_with_outputs(program);
    size_entries(*program.window)[0]->trigger();
    // Held by pointer so that the second run below can start with a new object and an empty list
    // of seen dialogs.
    auto answers = std::make_unique<ModalAnswers>();
    answers->then(choose_files(program.images, image_names));
    program.button("cmdImage")->click();

    // click() is given a pointer into this array, so the array is a named variable that outlives
    // the queued answer.
    const QByteArray button = first_answer.toUtf8();
    answers->then(first_answer.isEmpty() ? close_from_title_bar() : click(button.constData()));
    // These two answer for b.jpg and c.jpg. Rows that ask only once leave them unused, which the
    // test accepts.
    answers->then(click("cmdNo")).then(click("cmdNo"));
    program.button("cmdOk")->click();

    QCOMPARE(answers->unexpected.size(), 0u);
    // The first dialog seen is the file chooser, so four dialogs mean three questions.
    QCOMPARE(static_cast<int>(answers->seen.size()) - 1, questions);
    QCOMPARE(answers->seen[1].object_name, QString("frmReplace"));
    QCOMPARE(answers->seen[1].text.section('\n', 0, 0),
             QString("The resized image will replace the existing file 'a.jpg' in the folder:"));
    QCOMPARE(replaced_outputs(program), replaced);
    // A failed QVERIFY leaves the test function, so the optional is not dereferenced below when it
    // is empty.
    QVERIFY(program.window->panel().last_run().has_value());
    QCOMPARE(program.window->panel().last_run()->replaced_all, replace_all);
    QCOMPARE(program.window->panel().last_run()->stopped, stop_resize);

    // The next run starts afresh: the question comes again.
    if (replace_all) {
        answers = std::make_unique<ModalAnswers>();
        size_entries(*program.window)[0]->trigger();
        // The output of a.jpg exists from the first run, so it is asked about again unless the
        // earlier "Yes to all" were still in force.
        answers->then(choose_files(program.images, {"a.jpg"})).then(click("cmdNo"));
        program.button("cmdImage")->click();
        program.button("cmdOk")->click();
        QCOMPARE(answers->seen.size(), 2u);
        QCOMPARE(answers->seen.back().object_name, QString("frmReplace"));
        QVERIFY(!program.window->panel().last_run()->replaced_all);
    }
}

void ReplaceDialogTest::yes_to_all_during_a_folder_run() {
    WindowProgram program;
    make_images_with_outputs(program);
    size_entries(*program.window)[0]->trigger();
    ModalAnswers answers;
    // One answer is queued for three existing outputs. A second question would show up in the
    // counts below.
    answers.then(choose_folder(program.images)).then(click("cmdAll"));
    program.button("cmdFolder")->click();
    program.button("cmdOk")->click();
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(answers.seen.size(), 2u);
    QCOMPARE(replaced_outputs(program), QString("a.jpg,b.jpg,c.jpg"));
    // Content other than "old" could still be a broken file, so one output is read back as an
    // image: 900 pixels wide became 450.
    QCOMPARE(read_image_info(program.images / "web_small" / "b.jpg")->width, 450);
}

void ReplaceDialogTest::stop_during_a_folder_run() {
    WindowProgram program;
    make_images_with_outputs(program);
    size_entries(*program.window)[0]->trigger();
    ModalAnswers answers;
    // A stopped folder run ends with a message that needs an OK. The run of chosen files has none:
    // its Stop row counts the chooser and one question only.
    answers.then(choose_folder(program.images)).then(click("cmdStop")).then(press_ok());
    program.button("cmdFolder")->click();
    program.button("cmdOk")->click();
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(answers.seen.size(), 3u);
    QCOMPARE(answers.seen[1].object_name, QString("frmReplace"));
    QVERIFY2(answers.seen[2].text.startsWith("Resizing canceled!\n"), qPrintable(answers.seen[2].text));
    // The question comes before the file is written, so stopping at the first one leaves all three
    // outputs as they were.
    QCOMPARE(replaced_outputs(program), QString());
    // The panel stays with the run's status line, which says it was stopped.
    QVERIFY(program.find<QFrame>("FrmAll")->isVisible());
    QVERIFY2(program.window->panel().status_line().contains(", stopped"),
             qPrintable(program.window->panel().status_line()));
}

// The Q_OBJECT class is declared in a .cpp file, so its generated moc code has to be included
// after it.
QTEST_MAIN(ReplaceDialogTest)
#include "replace_dialog_test.moc"
