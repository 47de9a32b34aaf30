// The list of a run's failures: its heading counts the images that could not
// be resized apart from the outputs skipped because another size writes
// their file and those written without their metadata, and says what it
// lists.

#include "ui/dialogs/failures_dialog.h"

#include <QLabel>
#include <QTreeWidget>
#include <QtTest>

using namespace scalora;

class FailuresDialogTest : public QObject {
    Q_OBJECT
private slots:
    void the_heading_says_what_is_listed_data();
    void the_heading_says_what_is_listed();
};

// The rows pair each kind alone, in singular and plural, with mixtures of two and three kinds.
// Noun, verb and "its" or "their" follow the count; two parts are joined by "and", three by a
// comma and "and".
void FailuresDialogTest::the_heading_says_what_is_listed_data() {
    QTest::addColumn<int>("failed");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<int>("bare");
    QTest::addColumn<QString>("heading");
    QTest::newRow("one failed") << 1 << 0 << 0 << "1 image could not be resized:";
    QTest::newRow("three failed") << 3 << 0 << 0 << "3 images could not be resized:";
    QTest::newRow("one skipped") << 0 << 1 << 0 << "1 output was skipped:";
    QTest::newRow("two skipped") << 0 << 2 << 0 << "2 outputs were skipped:";
    QTest::newRow("both") << 2 << 1 << 0 << "2 images could not be resized and 1 output was skipped:";
    QTest::newRow("one without metadata") << 0 << 0 << 1 << "1 output was written without its metadata:";
    QTest::newRow("two without metadata") << 0 << 0 << 2 << "2 outputs were written without their metadata:";
    QTest::newRow("all three") << 1 << 2 << 1
                               << "1 image could not be resized, 2 outputs were skipped and 1 output was written "
                                  "without its metadata:";
}

void FailuresDialogTest::the_heading_says_what_is_listed() {
    QFETCH(int, failed);
    QFETCH(int, skipped);
    QFETCH(int, bare);
    QFETCH(QString, heading);
    std::vector<ImageFailure> listed;
    for (int i = 0; i < failed + skipped + bare; ++i) {
        // Indexes are dealt out in the order skipped, bare, failed. With 1 failed, 2 skipped and 1
        // bare, entries 0 and 1 are skipped, 2 is bare and 3 has failed.
        const bool is_skipped = i < skipped;
        // An entry is marked as one kind at most; one with neither mark counts as an image that
        // could not be resized.
        const bool is_bare = !is_skipped && i < skipped + bare;
        const std::string image = "/pics/" + std::to_string(i) + ".jpg";
        std::string reason = image + "  -  Not a valid image file";
        if (is_skipped) reason = image + " in Large would overwrite its Small output - skipped";
        if (is_bare) reason = "/pics/small/" + std::to_string(i) + ".jpg was written without its metadata: too large";
        listed.push_back({image, reason, is_skipped, is_bare});
    }
    // The dialog is not shown: its heading and list must be complete once it is constructed.
    FailuresDialog dialog(listed, nullptr);
    QCOMPARE(dialog.findChild<QLabel*>("lblFailures")->text(), heading);
    // One row for each entry, whatever its kind, so nothing that the heading counts is missing
    // from the list.
    QCOMPARE(dialog.findChild<QTreeWidget*>("lstFailures")->topLevelItemCount(), failed + skipped + bare);
}

QTEST_MAIN(FailuresDialogTest)
#include "failures_dialog_test.moc"
