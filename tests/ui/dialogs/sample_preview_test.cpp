// The sample preview: the picture resized with the chosen size, its window
// fitted around it but never beyond the screen, a failed preview that shows
// no old picture, and the three messages of a picture that cannot be shown.

#include "ui/ui_test_support.h"

#include "support/test_images.h"
#include "ui/common/message_boxes.h"
#include "ui/dialogs/sample_preview.h"
#include "ui/dialogs/sample_window.h"
#include "ui/common/twips.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace scalora;
using namespace scalora::testing;
namespace fs = std::filesystem;

namespace {

// What the sample window showed before it was closed.
struct ShownSample {
    // The size of the label's contents without its frame, which equals the picture's pixels when
    // it is not scaled.
    QSize picture;
    QString title;
    QString facts;        // the sides and bytes under the picture
    QString proportions;  // the warning, when it is shown
    QImage drawn;         // the picture as the window draws it
};

// Builds an answer that copies what the window shows into the given struct and then closes it. The
// struct is captured by reference, so it must outlive the answer; the tests declare it before
// their ModalAnswers, which is destroyed first.
ModalAnswers::Answer look_and_close(ShownSample& shown) {
    return [&shown](QWidget* dialog) {
        auto* picture = dialog->findChild<QLabel*>("imgSample");
        shown.picture = picture->contentsRect().size();
        shown.title = dialog->windowTitle();
        // A window without this label leaves the text empty, so a test that compares the facts
        // fails there instead of crashing here.
        if (auto* facts = dialog->findChild<QLabel*>("lblSampleFacts")) shown.facts = facts->text();
        auto* warning = dialog->findChild<QLabel*>("lblProportions");
        // A hidden label can still hold its text, so the text is taken only when the label is not
        // hidden. Empty therefore means that no warning was given.
        if (warning != nullptr && !warning->isHidden()) shown.proportions = warning->text();
        // Grabbing the label, not its pixmap, includes whatever is painted behind transparent
        // parts. The frame is left out, so (0, 0) is the picture's first pixel.
        shown.drawn = picture->grab(picture->contentsRect()).toImage();
        // Closing comes last, since everything above reads from widgets of the open window.
        dialog->findChild<QPushButton*>("cmdClose")->click();
    };
}

// "450×281, 38 KB" for the file the sample wrote.
QString facts_of(const fs::path& file, int width, int height) {
    // Converted to double so that the division by 1024 keeps its fraction for the rounding.
    const auto bytes = static_cast<double>(fs::file_size(file));
    // Rounds to the nearest KB but never shows less than 1: 38,900 bytes are 37.99 and give 38,
    // while 300 bytes are 0.29, round to 0 and are raised to 1.
    return QString("%1×%2, %3 KB").arg(width).arg(height).arg(std::max(1, static_cast<int>(std::lround(bytes / 1024))));
}

// Finds a menu entry by its caption as shown_caption returns it, not by the raw action text. The
// result is null when no entry matches, and the callers trigger it at once, so they must pass the
// caption of an existing size.
QAction* size_named(MainWindow& window, const QString& name) {
    for (QAction* entry : size_entries(window)) {
        if (shown_caption(entry->text()) == name) return entry;
    }
    return nullptr;
}

}  // namespace

// The class keeps no state between tests. Each one that needs files or a window builds its own
// TempFolder or WindowProgram, so a test can be run alone or moved.
class SamplePreviewTest : public QObject {
    Q_OBJECT
private slots:
    void window_fits_the_picture_data();
    void window_fits_the_picture();
    void a_web_sized_picture_gets_no_scroll_bar();
    void sample_button_previews_the_chosen_size();
    void the_sample_is_written_in_the_format_of_the_size_data();
    void the_sample_is_written_in_the_format_of_the_size();
    void a_fixed_size_says_when_it_changes_the_proportions_data();
    void a_fixed_size_says_when_it_changes_the_proportions();
    void a_half_transparent_picture_shows_over_a_checkerboard();
    void the_size_editor_passes_its_own_size();
    void a_picture_larger_than_the_screen_scrolls_data();
    void a_picture_larger_than_the_screen_scrolls();
    void a_failed_sample_shows_no_old_picture_data();
    void a_failed_sample_shows_no_old_picture();
    void a_working_file_that_is_no_picture();
    void a_sample_name_that_is_no_image();
    void a_file_in_the_way_of_the_working_folder();
    void image_error_texts_data();
    void image_error_texts();
};

// One pixel is 15 twips here. The rows sit close to both sides of the limits, Close's width of
// 1095 twips and the step at 1225, because the formula for the window changes there.
void SamplePreviewTest::window_fits_the_picture_data() {
    QTest::addColumn<int>("width");            // picture, pixels
    QTest::addColumn<double>("form_width");    // twips
    QTest::addColumn<double>("picture_left");  // twips
    // Narrower than Close: the window is Close + 800 and the picture centred.
    QTest::newRow("50 pixels, 750 twips") << 50 << 1895.0 << (1895.0 - 750) / 2;
    // From Close's width up to 1225 twips: the same window, the picture at 40.
    QTest::newRow("75 pixels, 1125 twips") << 75 << 1895.0 << 40.0;
    // The last whole pixel below the step: 81 × 15 = 1215. One pixel more crosses it, and the
    // window gets narrower, from 1895 to 1230 + 270 = 1500.
    QTest::newRow("81 pixels, 1215 twips") << 81 << 1895.0 << 40.0;
    // From 1225 twips on: the picture + 270.
    QTest::newRow("82 pixels, 1230 twips") << 82 << 1500.0 << 40.0;
    // Well past the step: 200 × 15 + 270 = 3270.
    QTest::newRow("200 pixels") << 200 << 3270.0 << 40.0;
}

void SamplePreviewTest::window_fits_the_picture() {
    QFETCH(int, width);
    QFETCH(double, form_width);
    QFETCH(double, picture_left);
    TempFolder folder;
    write_gradient(folder / "picture.png", width, 40);

    SampleWindow window;
    // load() returns an optional error, so an empty result means that the picture was loaded.
    QVERIFY(!window.load((folder / "picture.png").string()).has_value());
    // The line of the file's sides and bytes lies under the picture.
    const double form_height = 40 * 15 + 1200 + SampleWindow::facts_height;
    // The window's own area: the outer size less the title bar and borders.
    QCOMPARE(window.size(), QSize(twips_to_pixels(form_width - 120), twips_to_pixels(form_height - 450)));
    QCOMPARE(window.windowTitle(), QString("Sample image"));

    auto* picture = window.findChild<QLabel*>("imgSample");
    QCOMPARE(picture->pos(), QPoint(twips_to_pixels(picture_left), twips_to_pixels(40)));
    QCOMPARE(picture->contentsRect().size(), QSize(width, 40));  // never scaled

    auto* close = window.findChild<QPushButton*>("cmdClose");
    // Close is centred across the form's full width and starts 1000 twips above the form's lower
    // edge. For a form of 1500 twips its left side is at (1500 - 1095) / 2 = 202.5 twips.
    QCOMPARE(close->geometry(), twips_rect((form_width - 1095) / 2, form_height - 1000, 1095, 375));
    QVERIFY(window.findChild<QLabel*>("imgCheck")->isHidden());
    auto* facts = window.findChild<QLabel*>("lblSampleFacts");
    // The expected size is the same for all rows, as these small pictures stay at the 1 KB that is
    // the least shown.
    QCOMPARE(facts->text(), QString("%1×40, 1 KB").arg(width));
    // Keeps the three parts in order from top to bottom: picture, facts, Close.
    QVERIFY(facts->geometry().top() >= picture->geometry().bottom() && facts->geometry().bottom() < close->y());

    // A picture that fits the screen needs no scrolling: all of it is in view.
    window.show();
    // Scroll ranges and viewport sizes are reliable only once the window is really on the screen,
    // so the test waits before reading them.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* area = window.findChild<QScrollArea*>("picture_area");
    // A maximum of 0 means there is nothing to scroll to, which is stricter than a bar that merely
    // is not visible.
    QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(area->verticalScrollBar()->maximum(), 0);
    QVERIFY(area->viewport()->rect().contains(picture->geometry()));
}

// Uses the size that Small Web makes of an 800×600 photograph. A scroll bar takes room from the
// viewport, so one needless bar could bring on the other and cover part of the picture; both must
// be absent and the whole label in view.
void SamplePreviewTest::a_web_sized_picture_gets_no_scroll_bar() {
    TempFolder folder;
    write_gradient(folder / "web.jpg", 450, 338);
    SampleWindow window;
    QVERIFY(!window.load((folder / "web.jpg").string()).has_value());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* area = window.findChild<QScrollArea*>("picture_area");
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    QVERIFY(!area->verticalScrollBar()->isVisible());
    auto* picture = window.findChild<QLabel*>("imgSample");
    QCOMPARE(picture->contentsRect().size(), QSize(450, 338));
    QVERIFY(area->viewport()->rect().contains(picture->geometry()));
}

void SamplePreviewTest::sample_button_previews_the_chosen_size() {
    WindowProgram program;
    // Written where the default Sample setting looks, so no setting has to be changed. With the
    // longest side at 450, the height is 600 × 450 / 800 = 337.5, which is rounded to 338.
    write_gradient(program.program_folder / "sample.jpg", 800, 600);
    size_entries(*program.window)[0]->trigger();  // Small Web, longest side 450

    ShownSample shown;
    ModalAnswers answers;
    answers.then(look_and_close(shown));
    program.button("cmdSample")->click();
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(answers.seen.size(), 1u);
    QCOMPARE(shown.title, QString("Sample image"));
    QCOMPARE(shown.picture, QSize(450, 338));

    // The resized copy goes to the data folder, apart from the source of the same name in the
    // program folder. Reading it back shows that the file itself has the new size, not just the
    // label.
    const auto working = read_image_info(program.data_folder / "sample" / "sample.jpg");
    QVERIFY(working.has_value());
    QCOMPARE(working->width, 450);
    QCOMPARE(working->height, 338);
    // The panel stays as it was, ready for a target.
    QVERIFY(program.button("cmdImage")->isVisible());
}

void SamplePreviewTest::the_sample_is_written_in_the_format_of_the_size_data() {
    QTest::addColumn<QString>("format");   // the size's ImageType
    QTest::addColumn<QString>("working");  // the file the sample writes
    QTest::addColumn<int>("code");         // its format as FreeImage reads it
    QTest::newRow("gif") << "gif"
                         << "sample.gif" << 25;
    QTest::newRow("webp") << "webp"
                          << "sample.webp" << 35;
    // "Same Format" takes the type from the source, which is a PNG in this test, so the working
    // file ends in .png.
    QTest::newRow("same format, a PNG") << "Same Format"
                                        << "sample.png" << 13;
}

void SamplePreviewTest::the_sample_is_written_in_the_format_of_the_size() {
    QFETCH(QString, format);
    QFETCH(QString, working);
    QFETCH(int, code);
    WindowProgram program;
    const Settings settings = program.start.settings();
    // The settings are written before the size is chosen from the menu below, so that the choice
    // finds them in place.
    settings.WriteProfileString("Size01", "ImageType", format.toStdString());
    // A prefix is set only to show that the sample ignores it: the working file must still be
    // called sample, without p_.
    settings.WriteProfileString("Size01", "Prefix", "p_");
    write_gradient(program.program_folder / "sample.png", 300, 200);
    // The default sample is a .jpg, so the setting has to point to the PNG for the "Same Format"
    // row to mean anything.
    settings.WriteProfileString("Options", "Sample", (program.program_folder / "sample.png").string());
    size_entries(*program.window)[0]->trigger();

    ShownSample shown;
    ModalAnswers answers;
    answers.then(look_and_close(shown));
    program.button("cmdSample")->click();
    QCOMPARE(answers.unexpected.size(), 0u);
    const fs::path file = program.data_folder / "sample" / working.toStdString();
    const auto written = read_image_info(file);
    QVERIFY(written.has_value());
    // Checks the format found in the file's content, so a file with the right extension but the
    // wrong encoding fails.
    QCOMPARE(written->format, code);
    // The picture is enlarged here: 300×200 times 1.5 gives 450×300. The proportions stay 3:2,
    // which is why no warning may show below.
    QCOMPARE(shown.picture, QSize(450, 300));
    // The sides and bytes are those of the file the size writes.
    QCOMPARE(shown.facts, facts_of(file, 450, 300));
    QVERIFY(shown.proportions.isEmpty());
    // Only the working file is written: no prefix, no second file.
    int files = 0;
    // The entries are only counted, and maybe_unused keeps the compiler from warning about the
    // loop variable.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(program.data_folder / "sample")) ++files;
    QCOMPARE(files, 1);
}

void SamplePreviewTest::a_fixed_size_says_when_it_changes_the_proportions_data() {
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("width");  // of the photograph
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("warned");
    QTest::newRow("Icons, a 3:2 photograph") << "Icons" << 600 << 400 << true;
    QTest::newRow("Bitmap, a 3:2 photograph") << "Bitmap" << 600 << 400 << true;
    // The same size as in the first row but without a warning: it depends on the picture and the
    // size together, and a square picture fits this size undistorted.
    QTest::newRow("Icons, a square picture") << "Icons" << 300 << 300 << false;
    // A size that sets only the longest side keeps the proportions: 600×400 becomes 450×300.
    QTest::newRow("Small Web, a 3:2 photograph") << "Small Web" << 600 << 400 << false;
}

void SamplePreviewTest::a_fixed_size_says_when_it_changes_the_proportions() {
    QFETCH(QString, size);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, warned);
    WindowProgram program;
    write_gradient(program.program_folder / "sample.jpg", width, height);
    size_named(*program.window, size)->trigger();

    ShownSample shown;
    ModalAnswers answers;
    answers.then(look_and_close(shown));
    program.button("cmdSample")->click();
    QCOMPARE(answers.unexpected.size(), 0u);
    // The whole sentence is compared when a warning is due; otherwise the text must be empty,
    // which is how look_and_close records a hidden label.
    QCOMPARE(shown.proportions, warned ? QString("This size changes the picture's proportions") : QString());
}

void SamplePreviewTest::a_half_transparent_picture_shows_over_a_checkerboard() {
    WindowProgram program;
    // Has an alpha channel, and 128 of 255 is about half. Fully opaque red would hide the board
    // and make the two pixels compared below equal.
    QImage half_red(200, 200, QImage::Format_ARGB32);
    half_red.fill(qRgba(255, 0, 0, 128));
    const fs::path source = program.program_folder / "sample.png";
    QVERIFY(half_red.save(QString::fromStdString(source.string()), "PNG"));
    // The source must be a PNG, since the default sample.jpg could not carry the alpha.
    program.start.settings().WriteProfileString("Options", "Sample", source.string());
    size_named(*program.window, "Half Size")->trigger();

    ShownSample shown;
    ModalAnswers answers;
    answers.then(look_and_close(shown));
    program.button("cmdSample")->click();
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(shown.picture, QSize(100, 100));
    // Two neighbouring squares of the board show through in two shades, each
    // tinted red, none of them the black of a picture without its alpha.
    const QColor a = shown.drawn.pixelColor(4, 4);
    // Eight pixels to the right of the first point and in the same row, so it lies in the
    // neighbouring square.
    const QColor b = shown.drawn.pixelColor(12, 4);
    QVERIFY2(a != b, qPrintable(a.name() + " " + b.name()));
    for (const QColor& seen : {a, b}) {
        // Red at alpha 128 over a grey g gives red 128 + g/2 and green about g/2, so the two
        // differ by about 128, well over 60. Over black, green would be 0 and fail the limit of
        // 40, which needs a grey above about 80.
        QVERIFY2(seen.red() > seen.green() + 60 && seen.green() > 40, qPrintable(seen.name()));
    }
}

void SamplePreviewTest::the_size_editor_passes_its_own_size() {
    WindowProgram program;
    write_gradient(program.program_folder / "sample.jpg", 800, 600);
    // Makes another size the current one first, so that the test fails if the preview uses that
    // size and not the rules passed in.
    program.core().get_size("Size03");  // Thumbnails: shrinks in steps

    ShownSample shown;
    ModalAnswers answers;
    answers.then(look_and_close(shown));
    SizingRules editor;
    editor.Width = 240;
    // Calls the window directly with rules that belong to no menu entry. The answer is already
    // queued, as the preview has to be closed before the result can be read.
    program.window->sample_image(true, false, editor);
    // A width of 240 is 0.3 of 800, so the height is 0.3 × 600 = 180.
    QCOMPARE(shown.picture, QSize(240, 180));
}

// The first two rows exceed the screen in one direction each, so that the limits on width and
// height are tested apart; the last exceeds it in both.
void SamplePreviewTest::a_picture_larger_than_the_screen_scrolls_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("wider than the screen") << 1500 << 200;
    QTest::newRow("higher than the screen") << 300 << 1400;
    QTest::newRow("larger both ways") << 3840 << 2400;
}

void SamplePreviewTest::a_picture_larger_than_the_screen_scrolls() {
    QFETCH(int, width);
    QFETCH(int, height);
    TempFolder folder;
    write_gradient(folder / "large.jpg", width, height);

    SampleWindow window;
    QVERIFY(!window.load((folder / "large.jpg").string()).has_value());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window with its title bar and borders stays inside the screen's free area.
    const QRect room = window.screen()->availableGeometry();
    // In Qt, width() and height() leave out the title bar and borders, so the frame is added
    // before comparing with the free area.
    QVERIFY(window.width() + twips_to_pixels(SampleWindow::frame_width) <= room.width());
    QVERIFY(window.height() + twips_to_pixels(SampleWindow::frame_height) <= room.height());

    // Close is whole inside the window, clear of the picture's area.
    auto* close = window.findChild<QPushButton*>("cmdClose");
    QVERIFY(close->isVisible());
    // Visible alone is not enough: a button partly beyond the window's edge still counts as
    // visible in Qt.
    QVERIFY(window.rect().contains(close->geometry()));
    auto* area = window.findChild<QScrollArea*>("picture_area");
    QVERIFY(!area->geometry().intersects(close->geometry()));

    // The picture keeps its own size, and the part off the window is reached by scrolling.
    auto* picture = window.findChild<QLabel*>("imgSample");
    QCOMPARE(picture->contentsRect().size(), QSize(width, height));
    // The row names assume a small screen. On a larger one a picture may fit after all, so a
    // scroll range is demanded only where the picture exceeds the viewport.
    if (width > area->viewport()->width()) QVERIFY(area->horizontalScrollBar()->maximum() > 0);
    if (height > area->viewport()->height()) QVERIFY(area->verticalScrollBar()->maximum() > 0);
    // Both bars go to their ends before the corner is mapped, because mapTo() depends on the
    // scroll position.
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    // QRect::bottomRight() is the last pixel inside: for 1500×200 starting at (0, 0) it is (1499,
    // 199). If that pixel is in view, no edge is cut off.
    const QPoint far_corner = picture->mapTo(area->viewport(), picture->contentsRect().bottomRight());
    QVERIFY(area->viewport()->rect().contains(far_corner));

    close->click();
    QVERIFY(!window.isVisible());
}

// Covers two kinds of failure, a source that is missing and a size that cannot be applied, with an
// earlier sample on disk for both. The missing source is also tried without one.
void SamplePreviewTest::a_failed_sample_shows_no_old_picture_data() {
    QTest::addColumn<bool>("earlier_sample");
    QTest::addColumn<QString>("failure");  // "missing" sample picture, or a "zero" percentage
    QTest::newRow("missing picture, an earlier sample") << true << "missing";
    QTest::newRow("missing picture, no earlier sample") << false << "missing";
    QTest::newRow("a percentage of 0, an earlier sample") << true << "zero";
}

void SamplePreviewTest::a_failed_sample_shows_no_old_picture() {
    QFETCH(bool, earlier_sample);
    QFETCH(QString, failure);
    WindowProgram program;  // the default Sample names a file that is not there
    const fs::path working = program.data_folder / "sample" / "sample.jpg";
    if (earlier_sample) {
        fs::create_directories(working.parent_path());
        // Plays the part of a sample left by an earlier preview. It is a valid picture, so it
        // would be shown if the failure were overlooked.
        write_gradient(working, 64, 48);
    }
    if (failure == "zero") {
        // The source exists in this case, so the percentage is the only reason left for the
        // preview to fail.
        write_gradient(program.program_folder / "sample.jpg", 80, 60);
        program.start.settings().WriteProfileString("Size06", "percentage", "0");
    }
    // The entries count from 0, so index 5 is Size06, whose percentage was just set to 0. The
    // missing picture fails with any size, and the first one is used.
    size_entries(*program.window)[failure == "zero" ? 5 : 0]->trigger();

    ModalAnswers answers;
    answers.then(press_ok());
    program.button("cmdSample")->click();
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(answers.seen.size(), 1u);  // the message only: no window with an old picture
    if (failure == "missing") {
        QCOMPARE(answers.seen[0].text.toStdString(), (program.program_folder / "sample.jpg").string() +
                                                         " not a valid image file: No such file or directory");
    }
    QVERIFY(!fs::exists(working));  // and the old picture cannot come back later
}

// Calls DisplaySample directly, because the Sample button would first resize a picture and so
// replace or remove the unreadable file prepared here.
void SamplePreviewTest::a_working_file_that_is_no_picture() {
    WindowProgram program;
    const fs::path working = program.data_folder / "sample" / "sample.jpg";
    fs::create_directories(working.parent_path());
    write_file(working, "these bytes are no picture");

    // Starts as NoIcon so that the comparison at the end fails if no message box came up.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    ModalAnswers answers;
    // Wraps the usual answer to read the icon first, while the box is still open. press_ok()
    // returns an answer, which is then called with the same dialog.
    answers.then([&icon](QWidget* dialog) {
        icon = qobject_cast<QMessageBox*>(dialog)->icon();
        press_ok()(dialog);
    });
    DisplaySample(program.window.get(), working.string());
    QCOMPARE(answers.seen.size(), 1u);
    QCOMPARE(answers.seen[0].text.toStdString(), "\nThe " + working.string() + " file is not an image file   \n\n");
    QCOMPARE(icon, QMessageBox::Warning);
}

void SamplePreviewTest::a_sample_name_that_is_no_image() {
    WindowProgram program;
    // The test writes no such file: the name alone is enough for the refusal, and the message
    // differs from the one for a missing picture.
    program.start.settings().WriteProfileString("Options", "Sample", (program.images / "photo.psd").string());
    size_entries(*program.window)[0]->trigger();
    ModalAnswers answers;
    answers.then(press_ok());
    program.button("cmdSample")->click();
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(answers.seen.size(), 1u);
    QCOMPARE(answers.seen[0].text, QString("Bad image file: photo.psd"));
    // The refusal comes before the working folder is made, so a bad name leaves nothing behind in
    // the data folder.
    QVERIFY(!fs::exists(program.data_folder / "sample"));
}

void SamplePreviewTest::a_file_in_the_way_of_the_working_folder() {
    WindowProgram program;
    // A good source is needed so that the preview gets as far as its working folder and does not
    // fail earlier.
    write_gradient(program.program_folder / "sample.jpg", 80, 60);
    // A plain file takes the name that the working folder needs, so the folder cannot be created.
    write_file(program.data_folder / "sample", "a file, not a folder");
    size_entries(*program.window)[0]->trigger();
    ModalAnswers answers;
    answers.then(press_ok());
    program.button("cmdSample")->click();
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(answers.seen.size(), 1u);
    QCOMPARE(answers.seen[0].text.toStdString(),
             "There is a file named '" + (program.data_folder / "sample").string() + "'.  Stopping");
}

// The errors are passed as int, which Qt Test can store in a column without registering the enum
// as a meta type; the test casts them back. The line breaks and spaces around each text belong to
// it, as the comparison is exact.
void SamplePreviewTest::image_error_texts_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing file") << int(ImageError::missing_file) << "\nThere is no file named:   x.jpg  \n\n";
    QTest::newRow("not a picture") << int(ImageError::not_a_picture) << "\nThe x.jpg file is not an image file   \n\n";
    QTest::newRow("anything else") << int(ImageError::other) << "\nThere is a problem opening x.jpg    \n\n";
}

void SamplePreviewTest::image_error_texts() {
    QFETCH(int, error);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(image_error_text(static_cast<ImageError>(error), "x.jpg")), text);
}

// Creates the application object before the tests run, which Qt requires before any widget is
// made.
QTEST_MAIN(SamplePreviewTest)
#include "sample_preview_test.moc"
