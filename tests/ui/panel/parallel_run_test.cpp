// Runs of the window hand their images to every worker at once, yet show
// their questions, messages and captions, and write their files, exactly as a
// run of one image at a time does; Cancel and Stop write nothing handed out
// ahead.

#include "ui/ui_test_support.h"

#include "engine/run/resize_run.h"
#include "engine/worker/worker_pool.h"
#include "support/frame_images.h"
#include "support/test_images.h"
#include "ui/panel/resize_panel.h"
#include "ui/responsive_runner.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <map>

using namespace scalora;
using namespace scalora::testing;
namespace fs = std::filesystem;

namespace {

constexpr int half_size_slot = 5;

// Eight pictures of different sizes and kinds, one file that is no picture
// under a picture's name, one that is no picture at all, and an output of
// p3.jpg already there.
std::vector<std::string> make_pictures(const fs::path& folder) {
    fs::create_directories(folder / "half_size");
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i) {
        const std::string name = "p" + std::to_string(i) + (i % 3 == 1 ? ".png" : ".jpg");
        write_gradient(folder / name, 300 + 41 * i, 200 + 17 * i);
        names.push_back(name);
    }
    write_file(folder / "p5 broken.jpg", "not a picture");
    names.insert(names.begin() + 5, "p5 broken.jpg");
    write_file(folder / "notes.txt", "notes");
    write_file(folder / "half_size" / "p3.jpg", "old");
    return names;
}

// What a run left behind and showed.
struct RunRecord {
    std::map<std::string, std::string> outputs;  // name → content
    QStringList modals;                          // object name and text of each modal, in order
    QStringList unexpected;
    std::vector<QStringList> captions;
    std::optional<RunSummary> summary;
};

RunRecord record_of(const fs::path& folder, const ModalAnswers& answers, const CaptionRecorder& recorder) {
    RunRecord record;
    for (const auto& entry : fs::directory_iterator(folder / "half_size")) {
        record.outputs[entry.path().filename().string()] = read_file(entry.path());
    }
    for (const SeenModal& seen : answers.seen) {
        // The question names the output's path, which differs between the two programs' folders.
        // The window gathers the failures of a run of several images into one
        // list at its end, where a plain run shows a box for each.
        const QString kind = seen.object_name == "frmFailures" ? QString() : seen.object_name;
        record.modals << kind + ": " + QString(seen.text).replace(QString::fromStdString(folder.string()), "~");
    }
    for (const SeenModal& seen : answers.unexpected) record.unexpected << seen.text;
    record.captions = recorder.captions;
    return record;
}

// Each text recorded must be the next of those expected or a later one:
// what the recorder caught came in order, none twice.
bool in_order(const QStringList& recorded, const QStringList& expected) {
    qsizetype at = 0;
    for (const QString& text : recorded) {
        while (at < expected.size() && expected[at] != text) ++at;
        if (at == expected.size()) return false;
        ++at;
    }
    return true;
}

// The answers both runs get: No to the question about p3, OK to the message about the broken file.
void answer_the_run(ModalAnswers& answers) { answers.then(click("cmdNo")).then(press_ok()); }

// Chooses the pictures' folder, or the pictures themselves, on the panel.
void choose_the_targets(WindowProgram& program, ModalAnswers& answers, bool folder,
                        const std::vector<std::string>& names) {
    if (folder) {
        answers.then(choose_folder(program.images));
        program.button("cmdFolder")->click();
    } else {
        answers.then(choose_files(program.images, names));
        program.button("cmdImage")->click();
    }
}

// The same run of one image at a time: one worker, one job out at once.
RunRecord one_at_a_time(const std::string& target_kind) {
    WindowProgram program;
    const std::vector<std::string> names = make_pictures(program.images);
    size_entries(*program.window)[half_size_slot]->trigger();

    WorkerPool worker(program.program_folder / "scalora-worker", 1);
    ResponsiveRunner serial(worker, 1);
    RunOptions options;
    options.runner = &serial;
    ResizeRun run(program.core(), options);
    ModalAnswers answers;
    answer_the_run(answers);
    CaptionRecorder recorder({program.label("lblResize"), program.label("lblCount"), program.label("lblObjects")});
    if (target_kind == "folder") {
        run.resize_folder(program.images.string(), 9);
    } else {
        for (const std::string& name : names) run.resize_image((program.images / name).string());
    }
    RunRecord record = record_of(program.images, answers, recorder);
    record.summary = run.summary();
    return record;
}

// The run as the window makes it, with its workers.
RunRecord through_the_window(const std::string& target_kind) {
    WindowProgram program;
    const std::vector<std::string> names = make_pictures(program.images);
    size_entries(*program.window)[half_size_slot]->trigger();

    ModalAnswers answers;
    choose_the_targets(program, answers, target_kind == "folder", names);
    answers.seen.clear();
    answer_the_run(answers);
    CaptionRecorder recorder({program.label("lblResize"), program.label("lblCount"), program.label("lblObjects")});
    program.button("cmdOk")->click();
    RunRecord record = record_of(program.images, answers, recorder);
    record.summary = program.window->panel().last_run();
    return record;
}

}  // namespace

class ParallelRunTest : public QObject {
    Q_OBJECT
private slots:
    void the_window_writes_what_one_image_at_a_time_writes_data();
    void the_window_writes_what_one_image_at_a_time_writes();
    void a_stop_writes_nothing_handed_out_ahead_data();
    void a_stop_writes_nothing_handed_out_ahead();
    void a_stop_kills_the_picture_being_resized_data();
    void a_stop_kills_the_picture_being_resized();
};

void ParallelRunTest::the_window_writes_what_one_image_at_a_time_writes_data() {
    QTest::addColumn<QString>("target_kind");
    QTest::newRow("folder") << "folder";
    QTest::newRow("chosen files") << "files";
}

void ParallelRunTest::the_window_writes_what_one_image_at_a_time_writes() {
    QFETCH(QString, target_kind);
    const RunRecord expected = one_at_a_time(target_kind.toStdString());
    const RunRecord parallel = through_the_window(target_kind.toStdString());

    QCOMPARE(expected.unexpected, QStringList());
    QCOMPARE(parallel.unexpected, QStringList());
    // The question about p3 came before the message about the broken file, in both.
    QCOMPARE(expected.modals.size(), 2);
    QVERIFY2(expected.modals[0].startsWith("frmReplace: ") && expected.modals[0].contains("p3.jpg"),
             qPrintable(expected.modals[0]));
    QVERIFY2(expected.modals[1].contains("p5 broken.jpg"), qPrintable(expected.modals[1]));
    QCOMPARE(parallel.modals, expected.modals);

    QCOMPARE(expected.outputs.size(), 8u);  // seven new pictures and the old p3 kept
    QCOMPARE(expected.outputs.at("p3.jpg"), std::string("old"));
    QCOMPARE(parallel.outputs.size(), expected.outputs.size());
    for (const auto& [name, content] : expected.outputs) {
        QVERIFY2(parallel.outputs.count(name) == 1, name.c_str());
        QVERIFY2(parallel.outputs.at(name) == content, name.c_str());
    }
    QVERIFY(parallel.summary);
    QCOMPARE(parallel.summary->saved, expected.summary->saved);
    QCOMPARE(parallel.summary->kept, 1);
    QCOMPARE(parallel.summary->failed, 1);

    // The captions came in the order of the pictures.
    if (target_kind == "folder") {
        QStringList resizing;
        QStringList counts;
        int counter = 0;
        for (const char* name :
             {"p0.jpg", "p1.png", "p2.jpg", "p3.jpg", "p4.png", "p5 broken.jpg", "p5.jpg", "p6.jpg", "p7.png"}) {
            resizing << QString("Resizing: %1 ...").arg(name);
            counts << QString(" %1 of  9 images.").arg(counter++);
        }
        QCOMPARE(expected.captions[0], resizing);
        QVERIFY2(in_order(parallel.captions[0], resizing), qPrintable(parallel.captions[0].join(" | ")));
        QVERIFY2(in_order(parallel.captions[1], counts), qPrintable(parallel.captions[1].join(" | ")));
        QVERIFY(!parallel.captions[0].isEmpty());
    } else {
        QVERIFY(!parallel.captions[2].isEmpty());
        for (const QString& caption : parallel.captions[2]) QVERIFY(caption.startsWith(" Image: "));
        QStringList objects;
        for (const QString& caption : parallel.captions[2]) objects << caption.section(" ... + ", 1);
        QStringList remaining;
        for (int left = 8; left >= 0; --left) remaining << QString(" %1 images").arg(left);
        QVERIFY2(in_order(objects, remaining), qPrintable(objects.join(" | ")));
    }
}

void ParallelRunTest::a_stop_writes_nothing_handed_out_ahead_data() {
    QTest::addColumn<QString>("target_kind");
    QTest::addColumn<QString>("how");
    QTest::newRow("folder, Stop resizing") << "folder"
                                           << "cmdStop";
    QTest::newRow("folder, Cancel") << "folder"
                                    << "cmdCancel";
    QTest::newRow("chosen files, Stop resizing") << "files"
                                                 << "cmdStop";
    QTest::newRow("chosen files, Cancel") << "files"
                                          << "cmdCancel";
}

void ParallelRunTest::a_stop_writes_nothing_handed_out_ahead() {
    QFETCH(QString, target_kind);
    QFETCH(QString, how);
    WindowProgram program;
    const std::vector<std::string> names = make_pictures(program.images);
    size_entries(*program.window)[half_size_slot]->trigger();

    ModalAnswers answers;
    choose_the_targets(program, answers, target_kind == "folder", names);
    // The question about p3 comes while the pictures after it are already out
    // with the workers. Stop resizing there, or Cancel while it is up and No.
    if (how == "cmdStop") {
        answers.then(click("cmdStop"));
    } else {
        answers.then(act_then_click([&](QWidget*) { program.button("cmdCancel")->click(); }, "cmdNo"));
    }
    if (target_kind == "folder") answers.then(press_ok());  // "Resizing canceled!"
    program.button("cmdOk")->click();

    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(answers.pending(), 0u);
    if (target_kind == "folder") {
        QCOMPARE(answers.seen.back().text, QString("Resizing canceled!\n 3 images resized."));
    }
    for (const char* written : {"p0.jpg", "p1.png", "p2.jpg"}) {
        QVERIFY2(read_image_info(program.images / "half_size" / written), written);
    }
    QCOMPARE(read_file(program.images / "half_size" / "p3.jpg"), std::string("old"));
    for (const char* dropped : {"p4.png", "p5.jpg", "p6.jpg", "p7.png"}) {
        QVERIFY2(!fs::exists(program.images / "half_size" / dropped), dropped);
    }
    QVERIFY(program.window->panel().last_run()->stopped);
    QCOMPARE(program.window->panel().last_run()->saved, 3);
    // Both ways end the run alike: the panel stays and says it was stopped.
    QVERIFY(program.find<QFrame>("FrmAll")->isVisible());
    QVERIFY2(program.window->panel().status_line().contains(", stopped"),
             qPrintable(program.window->panel().status_line()));
}

void ParallelRunTest::a_stop_kills_the_picture_being_resized_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cmdCancel";
    QTest::newRow("closing the window") << "close";
}

void ParallelRunTest::a_stop_kills_the_picture_being_resized() {
    QFETCH(QString, how);
    WindowProgram program;
    // Every frame of an animation is resized on its own: forty frames as
    // large as the canvas keep a worker busy for some seconds.
    std::vector<FrameLook> frames;
    for (int i = 0; i < 40; ++i) {
        const auto shade = static_cast<std::uint8_t>(i * 6);
        frames.push_back({1000, 1000, Colour{shade, static_cast<std::uint8_t>(255 - shade), 90}, 40});
    }
    const fs::path slow = program.images / "slow.gif";
    write_frames(slow, frames, 1000, 1000);
    const std::string original = read_file(slow);
    const fs::path output = program.images / "half_size" / "slow.gif";
    size_entries(*program.window)[half_size_slot]->trigger();

    // The picture alone, for the time it takes.
    ModalAnswers answers;
    answers.then(choose_files(program.images, {"slow.gif"}));
    program.button("cmdImage")->click();
    QElapsedTimer alone;
    alone.start();
    program.button("cmdOk")->click();
    const qint64 alone_ms = alone.elapsed();
    QVERIFY2(read_image_info(output), "the picture was resized when not stopped");
    fs::remove(output);

    // Again, stopped soon after it began.
    program.button("cmdCancel")->click();  // Close: the panel goes
    size_entries(*program.window)[half_size_slot]->trigger();
    answers.then(choose_files(program.images, {"slow.gif"}));
    program.button("cmdImage")->click();
    QTimer::singleShot(300, program.window.get(), [&] {
        if (how == "close") {
            program.window->close();
        } else {
            program.button("cmdCancel")->click();
        }
    });
    QElapsedTimer stopped;
    stopped.start();
    program.button("cmdOk")->click();
    const qint64 stopped_ms = stopped.elapsed();

    QVERIFY2(stopped_ms * 2 < alone_ms,
             qPrintable(QString("stopped after %1 ms, alone %2 ms").arg(stopped_ms).arg(alone_ms)));
    QVERIFY(!fs::exists(output));
    QCOMPARE(read_file(slow), original);
    // A picture given up is no failure of its file.
    QCOMPARE(answers.unexpected.size(), 0u);
    QVERIFY(program.window->panel().last_run());
    QVERIFY(program.window->panel().last_run()->stopped);
    QCOMPARE(program.window->panel().last_run()->saved, 0);
    QCOMPARE(program.window->panel().last_run()->failed, 0);
    if (how == "cmdCancel") {
        QVERIFY2(program.window->panel().status_line().contains(", stopped"),
                 qPrintable(program.window->panel().status_line()));
    }
}

QTEST_MAIN(ParallelRunTest)
#include "parallel_run_test.moc"
