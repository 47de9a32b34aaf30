// The size editor on its real form: what it shows in add, edit and resize
// mode, its option buttons, Ok with each check message, the replace warning's
// three answers in each mode, the keys it writes, a settings file that cannot
// be written, Sample, Browse and Help.

#include "ui/ui_test_support.h"

#include "support/test_images.h"
#include "ui/dialogs/help_viewer.h"
#include "ui/panel/resize_panel.h"
#include "ui/editor/size_editor.h"
#include "ui/common/twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

#include <sys/stat.h>

using namespace scalora;
using namespace scalora::testing;
namespace fs = std::filesystem;

namespace {

// view_of copies the text of these controls into EditorView::texts under their own names. Looking
// up a name that is not listed here gives an empty string from QMap, so a comparison with
// QString() would pass without the control having been read. Add a control here before testing its
// text through an EditorView.
const char* const text_controls[] = {"txtName",       "txtOption",      "txtDescription", "txtWidth",   "txtHeight",
                                     "txtFixedWidth", "txtFixedHeight", "txtMax",         "txtPercent", "txtSubFolder",
                                     "txtSpecific",   "txtPrefix",      "txtSuffix",      "cmbFormat"};
// EditorView::checked takes its order from this array: the sizing rule first, then the folder
// choice, then chkMulti. The expected lists must be written in the same order, such as optFixed,
// optSubFolder, chkMulti for Icons.
const char* const option_controls[] = {"optFixed",      "optWidth",     "optHeight",   "optMax",  "optPercent",
                                       "optSameFolder", "optSubFolder", "optSpecific", "chkMulti"};
// The two labels belong to the pair of boxes for a fixed size, so optFixed brings up four names
// and the other sizing rules one each. The expected lists follow this order too, in the first view
// as well as in option_buttons_show_their_boxes.
const char* const size_boxes[] = {"lblWidth",      "txtWidth",       "lblHeight", "txtHeight",
                                  "txtFixedWidth", "txtFixedHeight", "txtMax",    "txtPercent"};

// The editor as it was when it came up.
struct EditorView {
    // One of "add", "edit" and "resize". It stays empty when the widget looked at is not a
    // SizeEditor, so a comparison of the mode also shows that the right dialog was open.
    QString mode;
    QMap<QString, QString> texts;
    QStringList checked;
    QStringList shown_size_boxes;
    QStringList format_words;  // the entries of the format list
    bool shows_folder_box = false;
    bool shows_specific_box = false;
    bool shows_browse = false;
    bool shows_top = false;
    int bottom_top = 0;  // pixels, in the form
    int top_bottom = 0;  // the bottom of the name, option and description
};

// Copies what the tests compare into plain values, because the comparisons run after the editor
// has been closed. The widget must contain frmTop and frmBottom, whose positions are read without
// asking whether they were found.
EditorView view_of(QWidget* editor) {
    EditorView view;
    if (auto* form = qobject_cast<SizeEditor*>(editor)) {
        // Only add and edit are asked for by name; whatever else mode() returns reads as "resize".
        view.mode = form->mode() == EditorMode::add ? "add" : form->mode() == EditorMode::edit ? "edit" : "resize";
    }
    for (const char* name : text_controls) view.texts[name] = text_in(editor, name);
    for (const char* name : option_controls) {
        if (is_checked(editor, name)) view.checked << name;
    }
    // Goes through the boxes in the order of the array and keeps the names of those in sight, so
    // one list comparison shows both that the right boxes are there and that the others are
    // hidden.
    for (const char* name : size_boxes) {
        if (is_shown(editor, name)) view.shown_size_boxes << name;
    }
    if (auto* formats = editor->findChild<QComboBox*>("cmbFormat")) {
        for (int i = 0; i < formats->count(); ++i) view.format_words << formats->itemText(i);
    }
    view.shows_folder_box = is_shown(editor, "txtSubFolder");
    view.shows_specific_box = is_shown(editor, "txtSpecific");
    view.shows_browse = is_shown(editor, "cmdBrowse");
    view.shows_top = is_shown(editor, "frmTop");
    view.bottom_top = editor->findChild<QWidget*>("frmBottom")->y();
    // QRect::bottom() is the last pixel row inside the frame, not the row after it. A frame at y 0
    // with height 100 gives 99, so a lower frame at y 100 passes the tests' check bottom_top >
    // top_bottom, and one at y 99, which shares a row with it, does not.
    view.top_bottom = editor->findChild<QWidget*>("frmTop")->geometry().bottom();
    return view;
}

ModalAnswers::Answer look_then_cancel(EditorView& view) {
    // The lambda holds a reference and runs only once the editor is open, so the caller's
    // EditorView must live until the menu action that opens the dialogs has returned. The view is
    // taken before cmdCancel is pressed.
    return act_then_click([&view](QWidget* editor) { view = view_of(editor); }, "cmdCancel");
}

// Chooses the entry of the Custom Sizes list with this name, then presses the button.
ModalAnswers::Answer pick_then(const QString& name, const char* button) {
    // The name is captured by value because the lambda runs later, when the parameter may be gone.
    return act_then_click(
        [name](QWidget* sizes) {
            auto* list = sizes->findChild<QListWidget*>("lstSizes");
            const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
            // With no such entry the current selection stays and the button is pressed all the
            // same. The editor may then open on another size, which is why
            // edit_mode_shows_the_slot compares txtName with the name it asked for.
            if (!found.isEmpty()) list->setCurrentItem(found.front());
        },
        button);
}

// A settings file: the default one with some keys changed.
std::string changed_defaults(WindowProgram& program, const std::vector<std::array<std::string, 3>>& changes) {
    // The changes are written one by one in the order given, as section, key and value. Call this
    // before the editor opens, and keep the returned text when a test must show that the file was
    // left alone: it already includes the changes made here.
    for (const auto& [section, key, value] : changes) program.start.settings().WriteProfileString(section, key, value);
    return read_file(program.start.settings_file());
}

}  // namespace

// Each test builds its own WindowProgram, queues its answers and then triggers a menu action. The
// dialogs are served while trigger() is still running, so the checks after it can read what the
// answers recorded, and the answers may refer to the test's local variables.
class SizeEditorTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in this order, so a test has to be declared here to run at
    // all. A slot whose name ends in _data is not a test itself: it fills the table for the slot
    // of the same name without that ending, which then runs once for each row.
    void add_mode_starts_from_the_resize_section();
    void edit_mode_shows_the_slot_data();
    void edit_mode_shows_the_slot();
    void resize_mode_hides_name_option_and_description();
    void a_size_without_a_sizing_rule_is_questioned();
    void option_buttons_show_their_boxes();
    void adding_a_size_writes_its_keys_in_order();
    void output_choices_are_shown_and_written();
    void further_choices_are_shown_and_written();
    void unknown_stored_values_are_refused_data();
    void unknown_stored_values_are_refused();
    void sample_offers_to_crop_a_stretched_picture();
    void a_fixed_width_is_saved_and_shown_again();
    void each_check_keeps_the_editor_open_data();
    void each_check_keeps_the_editor_open();
    void typed_values_outlive_a_refused_ok_and_a_change_of_choice();
    void the_format_comes_from_a_fixed_list();
    void replace_warning_answers_data();
    void replace_warning_answers();
    void only_the_chosen_folder_is_saved();
    void a_specific_folder_that_is_the_images_folder_is_questioned();
    void remove_and_replace_are_written_anew();
    void sample_uses_the_values_in_the_editor_data();
    void sample_uses_the_values_in_the_editor();
    void sample_with_a_value_beyond_16_bits_says_so();
    void browse_fills_the_specific_folder();
    void help_pages_follow_the_mode();
    void every_caption_shows_whole_at_a_larger_font();
    void a_settings_file_that_cannot_be_written_data();
    void a_settings_file_that_cannot_be_written();
};

void SizeEditorTest::add_mode_starts_from_the_resize_section() {
    WindowProgram program;
    EditorView view;
    ModalAnswers answers;
    // The answers are used in the order of the dialogs: the list of sizes, the editor, and the
    // list once more when the editor closes. Leaving out the last one would leave the list open
    // with nothing to close it.
    answers.then(click_later("cmdAdd")).then(look_then_cancel(view));
    answers.then(click_later("cmdDone"));  // the list, back after the editor's Cancel
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);

    QCOMPARE(view.mode, QString("add"));
    QCOMPARE(view.checked, (QStringList{"optPercent", "optSubFolder"}));
    // The leading blank is part of the text in the box. Expected values for numbers filled in from
    // the settings carry it in most places, so " 50" and "50" are not the same here.
    QCOMPARE(view.texts["txtPercent"], QString(" 50"));
    // The percentage is the chosen sizing rule, so its box is the only size box in sight.
    QCOMPARE(view.shown_size_boxes, QStringList{"txtPercent"});
    QCOMPARE(view.texts["cmbFormat"], QString("Same Format"));
    QCOMPARE(view.format_words,
             (QStringList{"jpg", "gif", "ico", "png", "tiff", "bmp", "webp", "avif", "jxl", "Same Format"}));
    QCOMPARE(view.texts["txtSubFolder"], QString("resized"));
    // These five names are listed in text_controls, so an empty result here really comes from the
    // control. A name missing from that array would pass unnoticed.
    for (const char* empty : {"txtName", "txtOption", "txtDescription", "txtPrefix", "txtSuffix"}) {
        QCOMPARE(view.texts[empty], QString());
    }
    QVERIFY(view.shows_top);
    QVERIFY(view.bottom_top > view.top_bottom);
}

void SizeEditorTest::edit_mode_shows_the_slot_data() {
    QTest::addColumn<QString>("name");
    // The names must be in the order of option_controls, and those of the next column in the order
    // of size_boxes, since the lists are compared as a whole.
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("values");  // "box=text" pairs
    QTest::newRow("Small Web") << "Small Web" << QStringList{"optMax", "optSubFolder"} << QStringList{"txtMax"}
                               << QStringList{"txtMax= 450", "txtSubFolder=web_small", "txtOption=-s",
                                              "cmbFormat=Same Format"};
    QTest::newRow("Icons") << "Icons" << QStringList{"optFixed", "optSubFolder", "chkMulti"}
                           << QStringList{"lblWidth", "txtWidth", "lblHeight", "txtHeight"}
                           << QStringList{"txtWidth= 32", "txtHeight= 32", "cmbFormat=ico",
                                          "txtDescription=Converts to Windows icons"};
    QTest::newRow("Thumbnails") << "Thumbnails" << QStringList{"optMax", "optSubFolder", "chkMulti"}
                                << QStringList{"txtMax"}
                                << QStringList{"txtMax= 100", "txtSuffix=abc", "txtSubFolder=thumbs"};
    // The hidden maximum box is checked as well: a size that goes by percentage still has its
    // maximum filled in, as " 0".
    QTest::newRow("Half Size") << "Half Size" << QStringList{"optPercent", "optSubFolder"} << QStringList{"txtPercent"}
                               << QStringList{"txtPercent= 50", "txtMax= 0"};
    // Only Width is set for this size, so the editor picks optWidth and puts 640 in the box for a
    // fixed width. The width and height boxes of optFixed, which are hidden, hold zero; one of
    // them has no leading blank, and the expected texts keep that difference.
    QTest::newRow("fixed width") << "Wide" << QStringList{"optWidth", "optSpecific"} << QStringList{"txtFixedWidth"}
                                 << QStringList{"txtFixedWidth= 640", "txtWidth=0", "txtHeight= 0",
                                                "txtSpecific=/srv/out"};
    QTest::newRow("fixed height") << "Tall" << QStringList{"optHeight", "optSameFolder"}
                                  << QStringList{"txtFixedHeight"}
                                  << QStringList{"txtFixedHeight= 480", "txtHeight=0", "txtPrefix=t_"};
}

void SizeEditorTest::edit_mode_shows_the_slot() {
    QFETCH(QString, name);
    QFETCH(QStringList, checked);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, values);
    WindowProgram program;
    // Wide and Tall are not among the default sizes. They are put in the two slots after the six
    // that the defaults fill, for every row, though only the last two rows choose them. Each has
    // one sizing key, which is what makes the editor show a fixed width or a fixed height.
    changed_defaults(program, {{"Size07", "Name", "Wide"},
                               {"Size07", "Width", "640"},
                               {"Size07", "Location", "/srv/out"},
                               {"Size08", "Name", "Tall"},
                               {"Size08", "Height", "480"},
                               {"Size08", "Prefix", "t_"}});
    EditorView view;
    ModalAnswers answers;
    answers.then(pick_then(name, "cmdEdit")).then(look_then_cancel(view));
    answers.then(click_later("cmdDone"));  // the list, back after the editor's Cancel
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);

    QCOMPARE(view.mode, QString("edit"));
    QCOMPARE(view.texts["txtName"], name);
    QCOMPARE(view.checked, checked);
    QCOMPARE(view.shown_size_boxes, boxes);
    for (const QString& pair : values) {
        // Field 0 is what stands before the first '=', and section('=', 1) is all that follows it,
        // blanks included. From "txtMax= 450" come the box txtMax and the text " 450", so the
        // leading blank is part of the comparison.
        const QString box = pair.section('=', 0, 0);
        QCOMPARE(view.texts[box], pair.section('=', 1));
    }
    QVERIFY(view.bottom_top > view.top_bottom);
    // A profile in the same folder: the editor's first look chose the
    // specific folder, so its box and Browse stay in sight.
    if (name == "Tall") QVERIFY(view.shows_specific_box && view.shows_browse && !view.shows_folder_box);
    // The list was hidden while the editor was open, and the editor's Cancel ends it.
    QVERIFY(!program.window->findChild<QDialog*>("frmSizes")->isVisible());
    QVERIFY(!program.window->state().for_resize);
}

void SizeEditorTest::resize_mode_hides_name_option_and_description() {
    WindowProgram program({}, true);
    EditorView view;
    ModalAnswers answers;
    // This mode opens the editor straight from the menu, without the list of sizes, so there is
    // one answer and no cmdDone after it.
    answers.then(look_then_cancel(view));
    action(*program.window, "mnuResize")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);

    QCOMPARE(view.mode, QString("resize"));
    QVERIFY(!view.shows_top);
    // The box is hidden with the rest of frmTop but still has a text. replace_warning_answers
    // relies on this: it types a name only where the box is empty, so it leaves this one alone.
    QCOMPARE(view.texts["txtName"], QString("Resize"));
    // The rest of the form moves up into the room the hidden boxes leave.
    QVERIFY(view.bottom_top < twips_to_pixels(300));
    // The same choices as in add mode, since both start from the [Resize] section.
    QCOMPARE(view.checked, (QStringList{"optPercent", "optSubFolder"}));
    // Cancel leaves the window exactly as it was, welcome frame included.
    QVERIFY(!program.window->state().for_resize);
    QVERIFY(!program.find<QFrame>("FrmAll")->isVisible());
    QVERIFY(program.find<QFrame>("frmWelcome")->isVisible());
    QVERIFY(action(*program.window, "mnuResize")->isEnabled());
}

void SizeEditorTest::a_size_without_a_sizing_rule_is_questioned() {
    WindowProgram program;
    // The default one-off size goes by percentage. With that set to zero no sizing rule is left in
    // [Resize], and add mode starts from this section.
    changed_defaults(program, {{"Resize", "percentage", "0"}});
    EditorView view;
    ModalAnswers answers;
    // The question comes up before the editor can be used, so press_ok stands between the list and
    // the editor. That makes the dialogs seen 0 the list, 1 the question, 2 the editor and 3 the
    // list again.
    answers.then(click_later("cmdAdd"))
        .then(press_ok())
        .then(act_then_click(
            [&view](QWidget* editor) {
                // Taken before the name is typed, so the view shows the editor as the question
                // left it: a folder choice but no sizing rule.
                view = view_of(editor);
                type_into(editor, "txtName", "Plain");
            },
            "cmdOK"))
        .then(click_later("cmdDone"));
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(answers.seen[1].text, QString("Why don't we have one of the resizing options set???"));
    QCOMPARE(answers.seen[1].title, QString("Scalora"));
    QCOMPARE(view.checked, QStringList{"optSubFolder"});
    // Ok accepts a size without a sizing rule. It is saved with zero in the four sizing keys, so
    // the question at the start is the only notice the user gets.
    for (const char* key : {"Width", "Height", "MaxSize", "Percentage"}) {
        QCOMPARE(program.setting("Size07", key), std::string("0"));
    }
    QCOMPARE(program.setting("Size07", "Name"), std::string("Plain"));
}

void SizeEditorTest::option_buttons_show_their_boxes() {
    WindowProgram program;
    QStringList seen;
    bool sub_box_stays = false;
    ModalAnswers answers;
    answers.then(click_later("cmdAdd"))
        .then(act_then_click(
            [&](QWidget* editor) {
                // The options are chosen one after another in the same editor, so each step also
                // shows that the boxes of the choice before it have gone. After optFixed and then
                // optWidth, for example, only txtFixedWidth may be left.
                for (const char* option : {"optFixed", "optWidth", "optHeight", "optMax", "optPercent"}) {
                    choose_option(editor, option);
                    QStringList boxes;
                    for (const char* name : size_boxes) {
                        if (is_shown(editor, name)) boxes << name;
                    }
                    seen << QString(option) + ":" + boxes.join(',');
                }
                choose_option(editor, "optSpecific");
                // A bool goes into the text as 1 or 0. The digits stand for the specific folder's
                // box, Browse and the sub-folder's box, so "110" means that the first two are
                // shown and the sub-folder's box is hidden.
                seen << QString("optSpecific:%1%2%3")
                            .arg(is_shown(editor, "txtSpecific"))
                            .arg(is_shown(editor, "cmdBrowse"))
                            .arg(is_shown(editor, "txtSubFolder"));
                // Chosen after the specific folder, this has to undo it: the expected "001" leaves
                // only the sub-folder's box. It also sets the state that the check of
                // optSameFolder needs next.
                choose_option(editor, "optSubFolder");
                seen << QString("optSubFolder:%1%2%3")
                            .arg(is_shown(editor, "txtSpecific"))
                            .arg(is_shown(editor, "cmdBrowse"))
                            .arg(is_shown(editor, "txtSubFolder"));
                // Same folder has no handler: the boxes stay as they were.
                choose_option(editor, "optSameFolder");
                sub_box_stays = is_shown(editor, "txtSubFolder") && !is_shown(editor, "txtSpecific");
            },
            "cmdCancel"));
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(seen, (QStringList{"optFixed:lblWidth,txtWidth,lblHeight,txtHeight", "optWidth:txtFixedWidth",
                                "optHeight:txtFixedHeight", "optMax:txtMax", "optPercent:txtPercent", "optSpecific:110",
                                "optSubFolder:001"}));
    QVERIFY(sub_box_stays);
}

void SizeEditorTest::adding_a_size_writes_its_keys_in_order() {
    // No [Size07] section yet: the keys are written in the editor's order.
    std::string settings;
    // The six filled slots make the new size go to Size07, a section that does not exist yet. In a
    // section that is already there, keys keep their place, and the order of writing could not be
    // seen.
    for (int slot = 1; slot <= 6; ++slot) {
        settings += "[" + slot_section(slot) + "]\nName=Size " + std::to_string(slot) + "\nMaxSize=100\n\n";
    }
    // Add mode takes its first values from here. The maximum of 800, the folder big, MultiStep and
    // png are not typed in the editor below, yet they must turn up in the new section.
    settings += "[Resize]\nMaxSize=800\nSubFolder=big\nMultiStep=Yes\nImageType=png\n";
    WindowProgram program(settings);
    bool list_shown_again = false;
    int listed = 0;
    ModalAnswers answers;
    answers.then(click_later("cmdAdd"))
        .then(act_then_click(
            [](QWidget* editor) {
                // The blanks around the name are there to be removed: the section must hold
                // Name=Mail, and the menu must show Mail.
                type_into(editor, "txtName", " Mail ");
                type_into(editor, "txtOption", "-m");
                type_into(editor, "txtDescription", "For e-mail");
                type_into(editor, "txtPrefix", "m_");
            },
            "cmdOK"))
        .then(act_then_click(
            [&](QWidget* sizes) {
                // Records which dialog came after Ok, and how many sizes it lists: the six from
                // the file and the new one.
                list_shown_again = sizes->objectName() == "frmSizes";
                listed = sizes->findChild<QListWidget*>("lstSizes")->count();
            },
            "cmdDone"));
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    QVERIFY(list_shown_again);
    QCOMPARE(listed, 7);

    // The whole section is compared, so a key that is added, dropped or moved in the editor's
    // writing has to be changed here too. Choices left at their default, such as the quality, are
    // written with an empty value rather than left out.
    QCOMPARE(
        section_lines(program.start.settings_file(), "Size07"),
        (QStringList{"[Size07]", "Name=Mail", "Height=0", "Width=0", "MaxSize=800", "Percentage=0", "ImageType=png",
                     "Suffix=", "Prefix=m_", "Subfolder=big", "Location=", "MultiStep=Yes", "Remove=No", "Replace=No",
                     "Cmdline Option=-m", "Description=For e-mail", "Quality=", "Enlarge=", "Metadata="}));
    QVERIFY(program.window->state().use_same_folder == false);
    // The new size must be in the menu as soon as the dialogs are closed, after the sizes in the
    // slots before it and ahead of Help.
    QCOMPARE(visible_menu_captions(*program.window), (QStringList{"File", "Resize", "||", "Size 1", "Size 2", "Size 3",
                                                                  "Size 4", "Size 5", "Size 6", "Mail", "Help"}));
}

void SizeEditorTest::output_choices_are_shown_and_written() {
    WindowProgram program;
    // The stored values are written in awkward ways on purpose: the quality has quotes and blanks
    // around it, and "no" and "NONE" differ in case from what the editor writes. They must read as
    // 80, not ticked and None. The 300 for Size01 lies above the highest quality of 100.
    changed_defaults(program, {{"Size03", "Quality", "\" 80 \""},
                               {"Size03", "Enlarge", "no"},
                               {"Size03", "Metadata", "NONE"},
                               {"Size03", "Filter", "Lanczos"},
                               {"Size03", "Sharpen", "Light"},
                               {"Size01", "Quality", "300"}});
    QMap<QString, QString> thumbnails;
    QMap<QString, QString> small_web;
    // Both flags start as the opposite of what is expected, so the checks fail if the answers that
    // set them do not run.
    bool thumbnails_enlarge = true;
    bool small_web_enlarge = false;
    ModalAnswers answers;
    answers.then(pick_then("Thumbnails", "cmdEdit"))
        .then(act_then_click(
            [&](QWidget* editor) {
                for (const char* name : {"txtQuality", "cmbMetadata"}) thumbnails[name] = text_in(editor, name);
                thumbnails_enlarge = is_checked(editor, "chkEnlarge");
                // Back to the defaults, so the keys are written empty.
                type_into(editor, "txtQuality", "");
                // On a check box this changes the tick to its opposite. Enlarge was off for this
                // size and is now on, the default, so its key is written empty. The same call for
                // Small Web turns it off and gives Enlarge=No.
                choose_option(editor, "chkEnlarge");
                type_into(editor, "cmbMetadata", "Keep");
            },
            "cmdOK"))
        .then(pick_then("Small Web", "cmdEdit"))
        .then(act_then_click(
            [&](QWidget* editor) {
                for (const char* name : {"txtQuality", "cmbMetadata"}) small_web[name] = text_in(editor, name);
                small_web_enlarge = is_checked(editor, "chkEnlarge");
                type_into(editor, "txtQuality", "30");
                choose_option(editor, "chkEnlarge");
                // Unlike Keep, which is the default and is written as an empty value, this choice
                // is stored in the words of the list.
                type_into(editor, "cmbMetadata", "No location");
            },
            "cmdOK"))
        .then(click_later("cmdDone"));
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);

    QCOMPARE(thumbnails["txtQuality"], QString("80"));
    QVERIFY(!thumbnails_enlarge);
    QCOMPARE(thumbnails["cmbMetadata"], QString("None"));
    // A stored quality out of range reads as the default.
    QCOMPARE(small_web["txtQuality"], QString());
    QVERIFY(small_web_enlarge);
    QCOMPARE(small_web["cmbMetadata"], QString("Keep"));

    // The last five lines are taken: the three keys the editor has just emptied, and the two that
    // were put in the file beforehand and must come through the save unchanged.
    const QStringList thumbs = section_lines(program.start.settings_file(), "Size03");
    // The filter and sharpening, which have no box, stay as the size had them.
    QCOMPARE(thumbs.mid(thumbs.size() - 5),
             (QStringList{"Quality=", "Enlarge=", "Metadata=", "Filter=Lanczos", "Sharpen=Light"}));
    const QStringList web = section_lines(program.start.settings_file(), "Size01");
    QCOMPARE(web.mid(web.size() - 3), (QStringList{"Quality=30", "Enlarge=No", "Metadata=No location"}));
}

void SizeEditorTest::further_choices_are_shown_and_written() {
    WindowProgram program;
    // Every key here has a value other than its default, so the editor has something to show for
    // each and the save has something to clear or replace.
    changed_defaults(program, {{"Size03", "Filter", "Lanczos"},
                               {"Size03", "Sharpen", "Light"},
                               {"Size03", "Progressive", "Yes"},
                               {"Size03", "Subsampling", "444"},
                               {"Size03", "KeepDate", "Yes"},
                               {"Size03", "MaxKB", "200"},
                               {"Size03", "Fit", "Crop"},
                               {"Size03", "Gravity", "Attention"},
                               {"Size03", "Background", "#FFFFFF"},
                               {"Size03", "With", "-i"}});
    // The texts are gathered in this order, and the expected list below follows it. The two check
    // boxes have no text to compare and are read separately.
    const char* const boxes[] = {"cmbFilter", "cmbSharpen", "cmbSubsampling", "txtMaxKB",
                                 "cmbFit",    "cmbGravity", "txtBackground",  "txtWith"};
    QStringList shown;
    bool progressive = false;
    bool keep_date = false;
    ModalAnswers answers;
    answers.then(pick_then("Thumbnails", "cmdEdit"))
        .then(act_then_click(
            [&](QWidget* editor) {
                for (const char* name : boxes) shown << text_in(editor, name);
                progressive = is_checked(editor, "chkProgressive");
                keep_date = is_checked(editor, "chkKeepDate");
                // The list boxes are set by the words they show, while the file holds short
                // values: "Half both ways (4:2:0)" is stored as 420 and "Pad to fit" as Pad.
                // Smooth (Bilinear) and Centre are the defaults, so their keys end up empty.
                type_into(editor, "cmbFilter", "Smooth (Bilinear)");
                type_into(editor, "cmbSharpen", "Strong");
                // The box was ticked from the stored Yes, so this takes the tick away and the key
                // is written empty. chkKeepDate below works the same way.
                choose_option(editor, "chkProgressive");
                type_into(editor, "cmbSubsampling", "Half both ways (4:2:0)");
                choose_option(editor, "chkKeepDate");
                type_into(editor, "txtMaxKB", "");
                type_into(editor, "cmbFit", "Pad to fit");
                type_into(editor, "cmbGravity", "Centre");
                type_into(editor, "txtBackground", "transparent");
                type_into(editor, "txtWith", "-i -s");
            },
            "cmdOK"))
        .then(pick_then("Small Web", "cmdEdit"))
        .then(act_then_click([](QWidget* editor) { type_into(editor, "cmbFit", "Crop to fill"); }, "cmdOK"))
        .then(click_later("cmdDone"));
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);

    // The stored words come back as the list's own wording, and the colour #FFFFFF is shown in
    // small letters. Text boxes such as txtWith show the stored text as it is.
    QCOMPARE(shown, (QStringList{"Sharper downscale (Lanczos)", "Light", "Full (4:4:4)", "200", "Crop to fill",
                                 "The most detailed part", "#ffffff", "-i"}));
    QVERIFY(progressive && keep_date);
    // The ten keys were put in the file one after another, so they can be compared as one run of
    // lines. indexOf matches a whole line, so the start of the run is found only if the filter was
    // written empty.
    const QStringList thumbs = section_lines(program.start.settings_file(), "Size03");
    // Keys the section had are written in their place.
    QCOMPARE(thumbs.mid(thumbs.indexOf("Filter="), 10),
             (QStringList{"Filter=", "Sharpen=Strong", "Progressive=", "Subsampling=420",
                          "KeepDate=", "MaxKB=", "Fit=Pad", "Gravity=", "Background=transparent", "With=-i -s"}));
    // A size without the keys gets only the one it sets.
    const QStringList web = section_lines(program.start.settings_file(), "Size01");
    // Fit comes directly after Metadata, so none of the other further keys was added for a size
    // that leaves them at their default.
    QCOMPARE(web.mid(web.size() - 2), (QStringList{"Metadata=", "Fit=Crop"}));
}

void SizeEditorTest::unknown_stored_values_are_refused_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("message");
    const QString unknown =
        "The settings file gives %1 the value '%2', which this program does not know. "
        "Choose one it offers.";
    // Each entry gives the key, a value that is not among its choices, and the control that must
    // get the cursor. Check boxes are included: they can only be ticked or not, so an unknown word
    // could not be seen in them, and Ok has to refuse it.
    for (const auto& [key, value, box] :
         std::vector<std::array<const char*, 3>>{{"Filter", "Sinc", "cmbFilter"},
                                                 {"Sharpen", "Extreme", "cmbSharpen"},
                                                 {"Progressive", "Maybe", "chkProgressive"},
                                                 {"Subsampling", "411", "cmbSubsampling"},
                                                 {"KeepDate", "Always", "chkKeepDate"},
                                                 {"Fit", "Squash", "cmbFit"},
                                                 {"Gravity", "Left", "cmbGravity"}}) {
        // Both places are filled in one call. For the first entry the message starts "The settings
        // file gives Filter the value 'Sinc'".
        QTest::newRow(key) << key << value << box << unknown.arg(key, value);
    }
    // A text box shows the stored text as it is, and its own check refuses it.
    QTest::newRow("MaxKB") << "MaxKB"
                           << "lots"
                           << "txtMaxKB"
                           << "The file size must be a whole number of kilobytes, 1 or more, or empty for no limit";
    QTest::newRow("Background") << "Background"
                                << "red"
                                << "txtBackground"
                                << "The background must be a colour such as #ffffff, or transparent, or empty";
    QTest::newRow("With") << "With"
                          << "Nowhere"
                          << "txtWith"
                          << "No size has the option 'Nowhere'";
}

void SizeEditorTest::unknown_stored_values_are_refused() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, box);
    QFETCH(QString, message);
    WindowProgram program;
    // The text is read after the bad value has been written, so the comparison at the end shows
    // that the refused Ok added nothing and left the bad value where it was.
    const std::string before = changed_defaults(program, {{"Size03", key.toStdString(), value.toStdString()}});
    QString focus_after;
    ModalAnswers answers;
    // Ok is pressed without touching a control, so the refusal can only come from the stored
    // value. The dialogs seen are 0 the list, 1 the editor, 2 the message and 3 the list again.
    answers.then(pick_then("Thumbnails", "cmdEdit"))
        .then(click_later("cmdOK"))
        .then(answer_box("OK", [&](QWidget* editor) {
            // The answer runs after the message has been closed, when the cursor is in the box
            // that the check chose. It is read before Cancel is pressed, as the editor may be gone
            // afterwards.
            if (editor->focusWidget() != nullptr) focus_after = editor->focusWidget()->objectName();
            editor->findChild<QAbstractButton*>("cmdCancel")->click();
        }));
    answers.then(click_later("cmdDone"));
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(answers.seen[2].text, message);
    QCOMPARE(focus_after, box);
    QCOMPARE(read_file(program.start.settings_file()), before);
}

void SizeEditorTest::sample_offers_to_crop_a_stretched_picture() {
    WindowProgram program;
    // The picture is 3 by 2, while Icons has a fixed size of 32 by 32. Filling the square would
    // change the proportions, and this is what brings up the warning and the button cmdFitCrop.
    write_gradient(program.program_folder / "sample.jpg", 600, 400);
    QString warning;
    QString fit_after;
    ModalAnswers answers;
    answers.then(pick_then("Icons", "cmdEdit")).then(click_later("cmdSample")).then([&](QWidget* sample) {
        warning = text_in(sample, "lblProportions");
        // The button ends the sample and hands the choice to the editor. The sample is still
        // closing when click() returns, so the editor is looked up after the pending events, when
        // it is the active modal dialog again.
        sample->findChild<QAbstractButton*>("cmdFitCrop")->click();
        after_events([&] {
            QWidget* editor = QApplication::activeModalWidget();
            fit_after = text_in(editor, "cmbFit");
            editor->findChild<QAbstractButton*>("cmdCancel")->click();
        });
    });
    answers.then(click_later("cmdDone"));
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(warning, QString("This size changes the picture's proportions"));
    QCOMPARE(fit_after, QString("Crop to fill"));
}

void SizeEditorTest::a_fixed_width_is_saved_and_shown_again() {
    WindowProgram program;
    EditorView view;
    ModalAnswers answers;
    answers.then(pick_then("Thumbnails", "cmdEdit"))
        .then(act_then_click(
            [](QWidget* editor) {
                // Thumbnails is stored with a maximum of 100, so this replaces one sizing rule
                // with another. Choosing the option first also brings the box into sight before it
                // is filled.
                choose_option(editor, "optWidth");
                type_into(editor, "txtFixedWidth", "640");
            },
            "cmdOK"))
        .then(pick_then("Thumbnails", "cmdEdit"))
        .then(look_then_cancel(view));
    answers.then(click_later("cmdDone"));  // the list, back after the editor's Cancel
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);

    // The old maximum must be zero, or the size would have two rules. The name, folder, suffix,
    // option and MultiStep were not touched in the editor and must come through the save as they
    // were.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Width", "640"},    {"Height", "0"},          {"MaxSize", "0"},
        {"Percentage", "0"}, {"Name", "Thumbnails"},   {"Subfolder", "thumbs"},
        {"Suffix", "abc"},   {"Cmdline Option", "-t"}, {"MultiStep", "Yes"}};
    for (const auto& [key, value] : expected) QCOMPARE(program.setting("Size03", key), value);
    QCOMPARE(view.checked, (QStringList{"optWidth", "optSubFolder", "chkMulti"}));
    QCOMPARE(view.texts["txtFixedWidth"], QString(" 640"));
}

void SizeEditorTest::each_check_keeps_the_editor_open_data() {
    QTest::addColumn<QStringList>("entries");  // "box=text", or an option button to choose
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");  // the box the cursor is put in
    QTest::addColumn<QString>("box");    // a box whose text the check changed
    QTest::addColumn<QString>("box_after");
    // The %1 takes the name of the value that was refused. The upper limit of 32767 is the largest
    // signed 16-bit number, so 70000 is refused just as letters are.
    const QString range = "The %1 must be a whole number from 1 to 32767.";
    const QString bad_quality =
        "The JPEG quality must be a whole number from 1 to 100. Leave the box empty for the default quality.";
    const QString no_folder = "Give the folder for the resized images: type it, or choose it with Browse.";
    // A row without the last two members has an empty box, and the test then skips the check of a
    // text. The rows name a box where it matters that the refused entry, or another rule's value,
    // is still there.
    struct Row {
        const char* name;
        QStringList entries;
        QString message;
        QString focus;
        QString box = {};
        QString box_after = {};
    };
    // The editor opens with the percentage and the sub-folder chosen, so "percentage zero" needs
    // no option button. Zero or an empty box gives the message about a numeric value; letters, a
    // sign, "480px" and 70000 give the one about the range. Names and options are compared without
    // regard to case: "bitmap" meets BITMAP, and "-T" the option -t of Thumbnails. A specific
    // folder of one blank counts as none.
    const Row rows[] = {
        {"no name", {"txtName="}, "You must give a name to this custom image size", "txtName"},
        {"a name in use", {"txtName=bitmap"}, "There already is a size named: BITMAP", "txtName"},
        {"fixed size of letters",
         {"txtName=New", "optFixed", "txtWidth=wide", "txtHeight=300"},
         range.arg("width"),
         "txtWidth",
         "txtWidth",
         "wide"},
        {"fixed width zero",
         {"txtName=New", "optWidth", "txtFixedWidth=0"},
         "You must specify a numeric value for the fixed width",
         "txtFixedWidth",
         "txtPercent",
         " 50"},  // the percentage of the one-off size, kept
        {"fixed height zero",
         {"txtName=New", "optHeight", "txtFixedHeight="},
         "You must specify a numeric value for the fixed height",
         "txtFixedHeight",
         "txtFixedHeight",
         ""},
        {"maximum of letters",
         {"txtName=New", "optMax", "txtMax=none"},
         range.arg("maximum size"),
         "txtMax",
         "txtMax",
         "none"},
        {"percentage zero",
         {"txtName=New", "txtPercent=0"},
         "You must specify a numeric value for the percentage",
         "txtPercent"},
        {"a negative maximum",
         {"txtName=New", "optMax", "txtMax=-5"},
         range.arg("maximum size"),
         "txtMax",
         "txtMax",
         "-5"},
        {"a height with letters after it",
         {"txtName=New", "optFixed", "txtWidth=640", "txtHeight=480px"},
         range.arg("height"),
         "txtHeight"},
        {"too large",
         {"txtName=New", "optMax", "txtMax=70000"},
         range.arg("maximum size"),
         "txtMax",
         "txtMax",
         "70000"},
        {"quality above 100", {"txtName=New", "txtQuality=101"}, bad_quality, "txtQuality", "txtQuality", "101"},
        {"quality not a number", {"txtName=New", "txtQuality=best"}, bad_quality, "txtQuality"},
        {"a file size that is no whole number",
         {"txtName=New", "txtMaxKB=12.5"},
         "The file size must be a whole number of kilobytes, 1 or more, or empty for no limit",
         "txtMaxKB",
         "txtMaxKB",
         "12.5"},
        {"a background that is no colour",
         {"txtName=New", "txtBackground=#12345"},
         "The background must be a colour such as #ffffff, or transparent, or empty",
         "txtBackground",
         "txtBackground",
         "#12345"},
        {"a size to make with it that is not there",
         {"txtName=New", "txtWith=-s -zz"},
         "No size has the option '-zz'",
         "txtWith",
         "txtWith",
         "-s -zz"},
        {"an option in use", {"txtName=New", "txtOption=-T"}, "That option is used for another size", "txtOption"},
        {"a prefix that leaves the folder",
         {"txtName=New", "txtPrefix=../"},
         "The prefix cannot contain a '/'",
         "txtPrefix"},
        {"a suffix with a slash", {"txtName=New", "txtSuffix=/x"}, "The suffix cannot contain a '/'", "txtSuffix"},
        {"a sub-folder path",
         {"txtName=New", "optSubFolder", "txtSubFolder=a/b"},
         "The sub-folder name cannot contain a '/'",
         "txtSubFolder"},
        {"the folder itself as sub-folder",
         {"txtName=New", "optSubFolder", "txtSubFolder=."},
         "The sub-folder cannot be named '.' or '..'",
         "txtSubFolder"},
        {"the parent as sub-folder",
         {"txtName=New", "optSubFolder", "txtSubFolder=.."},
         "The sub-folder cannot be named '.' or '..'",
         "txtSubFolder"},
        {"a specific folder without a folder",
         {"txtName=New", "optSpecific", "txtSpecific= "},
         no_folder,
         "txtSpecific"},
    };
    for (const Row& row : rows) {
        QTest::newRow(row.name) << row.entries << row.message << row.focus << row.box << row.box_after;
    }
}

void SizeEditorTest::each_check_keeps_the_editor_open() {
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QString, box);
    QFETCH(QString, box_after);
    WindowProgram program;
    const std::string before = read_file(program.start.settings_file());

    QString open_after;
    QString text_after;
    QString focus_after;
    ModalAnswers answers;
    answers.then(click_later("cmdAdd"))
        .then(act_then_click(
            [entries](QWidget* editor) {
                // The entries are applied in the order of the row, so a row puts the option button
                // before the boxes that belong to it.
                for (const QString& entry : entries) {
                    // The bytes are kept in a variable of their own because constData() points
                    // into them and is used in the calls below.
                    const QByteArray name = entry.section('=', 0, 0).toUtf8();
                    // The '=' tells a text from a choice. "txtName=" therefore types an empty
                    // text, while "optMax" alone chooses the button.
                    if (entry.contains('=')) {
                        type_into(editor, name.constData(), entry.section('=', 1));
                    } else {
                        choose_option(editor, name.constData());
                    }
                }
            },
            "cmdOK"))
        .then(answer_box("OK", [&](QWidget* editor) {
            // The editor is still there; look at it, then leave it.
            if (QApplication::activeModalWidget() == editor) open_after = editor->objectName();
            // The text is read after the message has been answered, so it shows what the check did
            // to the box. For "fixed width zero" this is the percentage box, which must still hold
            // " 50".
            if (!box.isEmpty()) text_after = text_in(editor, box.toUtf8().constData());
            if (editor->focusWidget() != nullptr) focus_after = editor->focusWidget()->objectName();
            // The refused Ok leaves the editor open, so it has to be closed here before the list
            // can come back and the test can go on.
            editor->findChild<QAbstractButton*>("cmdCancel")->click();
        }));
    answers.then(click_later("cmdDone"));  // the list, back after the editor's Cancel
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    // The list, the editor, one message and the list again. A second message for the same Ok would
    // raise the count.
    QCOMPARE(answers.seen.size(), 4u);  // the list comes back last
    QCOMPARE(answers.seen[2].text, message);
    QCOMPARE(answers.seen[2].title, QString("Scalora"));
    QCOMPARE(open_after, QString("frmCustom"));
    QCOMPARE(focus_after, focus);
    if (!box.isEmpty()) QCOMPARE(text_after, box_after);
    // A refused Ok must not have written a part of the size before the check that failed.
    QCOMPARE(read_file(program.start.settings_file()), before);
}

void SizeEditorTest::typed_values_outlive_a_refused_ok_and_a_change_of_choice() {
    WindowProgram program;
    QString width_after;
    QString max_after;
    ModalAnswers answers;
    answers.then(click_later("cmdAdd"))
        .then(act_then_click(
            [](QWidget* editor) {
                type_into(editor, "txtName", "New");
                // The maximum is typed while its option is chosen, and then hidden by the change
                // to a fixed size. The letters in the width are what Ok refuses.
                choose_option(editor, "optMax");
                type_into(editor, "txtMax", "800");
                choose_option(editor, "optFixed");
                type_into(editor, "txtWidth", "abc");
            },
            "cmdOK"))
        .then(answer_box("OK",
                         [&](QWidget* editor) {
                             width_after = text_in(editor, "txtWidth");
                             // Going back to the maximum brings its box back with the 800 typed
                             // earlier. The width still holds "abc", but the second Ok goes
                             // through, because only the boxes of the chosen rule are checked.
                             choose_option(editor, "optMax");
                             max_after = text_in(editor, "txtMax");
                             // Ok with the maximum chosen again saves it, and only it.
                             editor->findChild<QAbstractButton*>("cmdOK")->click();
                         }))
        .then(click_later("cmdDone"));
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(answers.seen[2].text, QString("The width must be a whole number from 1 to 32767."));
    QCOMPARE(width_after, QString("abc"));
    QCOMPARE(max_after, QString("800"));
    QCOMPARE(program.setting("Size07", "MaxSize"), std::string("800"));
    // The text in the box of the rule that was not chosen is saved as zero, not as it was typed.
    QCOMPARE(program.setting("Size07", "Width"), std::string("0"));
}

void SizeEditorTest::the_format_comes_from_a_fixed_list() {
    // A word that no format has, as an old or hand-edited file may hold.
    WindowProgram program;
    // Written before the editor opens, in the slot of Large Web. The word has to be shown although
    // the list does not offer it, so that the user can see what is being refused.
    program.start.settings().WriteProfileString("Size02", "ImageType", "xyz");
    const std::string before = read_file(program.start.settings_file());
    bool editable = true;
    QString shown;
    QString focus_after;
    ModalAnswers answers;
    answers.then(pick_then("Large Web", "cmdEdit"))
        .then(act_then_click(
            [&](QWidget* editor) {
                auto* formats = editor->findChild<QComboBox*>("cmbFormat");
                // The flag starts as true, so the check below passes only if the list box was
                // looked at and does not allow typing.
                editable = formats->isEditable();
                shown = formats->currentText();
            },
            "cmdOK"))
        .then(answer_box("OK",
                         [&](QWidget* editor) {
                             if (editor->focusWidget() != nullptr) focus_after = editor->focusWidget()->objectName();
                             // The editor is still open after the message, so the format is
                             // changed and Ok is pressed again within the same answer. This second
                             // Ok saves and brings back the list.
                             type_into(editor, "cmbFormat", "png");
                             editor->findChild<QAbstractButton*>("cmdOK")->click();
                         }))
        .then(click_later("cmdDone"));
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    QVERIFY(!editable);
    QCOMPARE(shown, QString("xyz"));
    // Only the beginning is compared, as the message goes on with the rest of the formats.
    QVERIFY(answers.seen.at(2).text.startsWith("Choose the image format from the list: jpg, "));
    QCOMPARE(focus_after, QString("cmbFormat"));
    QCOMPARE(program.setting("Size02", "ImageType"), std::string("png"));
    QVERIFY(before != read_file(program.start.settings_file()));
}

void SizeEditorTest::replace_warning_answers_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("answer");
    // Three modes and three answers make nine rows, with names such as "add, Yes".
    for (const char* mode : {"add", "edit", "resize"}) {
        for (const char* answer : {"Yes", "No", "Cancel"}) {
            QTest::newRow((QString(mode) + ", " + answer).toUtf8().constData()) << mode << answer;
        }
    }
}

void SizeEditorTest::replace_warning_answers() {
    QFETCH(QString, mode);
    QFETCH(QString, answer);
    WindowProgram program;
    const std::string before = read_file(program.start.settings_file());
    // Where the size is saved in each mode: a new one in the first free slot, Large Web in its own
    // slot, and the one-off size in [Resize].
    const std::string section = mode == "add" ? "Size07" : mode == "edit" ? "Size02" : "Resize";

    // Same folder, no prefix, no suffix: the resized files would take the inputs' place.
    const auto in_place = [](QWidget* editor) {
        // Only add mode starts without a name. In the other two modes the name in the box is kept,
        // so that the edited slot stays the same size.
        if (text_in(editor, "txtName").isEmpty()) type_into(editor, "txtName", "In place");
        type_into(editor, "cmbFormat", "png");
        choose_option(editor, "optSameFolder");
    };
    bool editor_stayed_open = false;
    bool edit_kept = false;
    bool list_shown_again = false;
    QString default_button;
    // Records the question's default button, then answers it.
    const auto answer_question = [&](ModalAnswers::Answer answer) -> ModalAnswers::Answer {
        // Wraps another answer without changing it. The inner answer is captured by value because
        // it runs after this call has returned, and default_button by reference so that the test
        // can read it.
        return [&default_button, answer](QWidget* box) {
            if (auto* message = qobject_cast<QMessageBox*>(box); message && message->defaultButton()) {
                // The '&' that marks the shortcut letter is removed, so that a text such as "&No"
                // compares equal to "No".
                default_button = message->defaultButton()->text().remove('&');
            }
            answer(box);
        };
    };
    ModalAnswers answers;
    // The three modes differ only in the way to the editor. Resize opens it directly and has no
    // list to come back to, so neither a first answer nor a cmdDone is queued for it.
    if (mode == "add") answers.then(click_later("cmdAdd"));
    if (mode == "edit") answers.then(pick_then("Large Web", "cmdEdit"));
    answers.then(act_then_click(in_place, "cmdOK"));
    if (answer != "Yes") {
        // No and Cancel both go back to the editor, with what was entered.
        answers.then(answer_question(answer_box(answer.toUtf8().constData(), [&](QWidget* editor) {
            // Both are needed: the editor must be in sight and must also be the dialog that takes
            // input again, not one left behind another.
            editor_stayed_open = editor->isVisible() && QApplication::activeModalWidget() == editor;
            edit_kept = text_in(editor, "cmbFormat") == "png" && is_checked(editor, "optSameFolder");
            editor->findChild<QAbstractButton*>("cmdCancel")->click();
        })));
        if (mode != "resize") answers.then(click_later("cmdDone"));  // the list, back after the editor's Cancel
    } else {
        answers.then(answer_question(answer_box("Yes")));
        // Ok goes back to the list, shown again.
        if (mode != "resize") {
            answers.then(act_then_click([&](QWidget* sizes) { list_shown_again = sizes->objectName() == "frmSizes"; },
                                        "cmdDone"));
        }
    }
    action(*program.window, mode == "resize" ? "mnuResize" : "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    // The question is the second dialog in resize mode, after the editor, and the third in the
    // others, after the list and the editor.
    const SeenModal& warning = answers.seen.at(mode == "resize" ? 1 : 2);
    QCOMPARE(warning.title, QString("Scalora"));
    QCOMPARE(warning.text,
             QString("If you resize any  'png'  files, the original files will be replaced with the resized "
                     "files.\nDo you want to keep these resize settings?"));

    // Yes saves and marks the size as one that replaces files. The sub-folder is written empty
    // because the same folder was chosen. With either other answer the file must be exactly as it
    // was.
    if (answer == "Yes") {
        QCOMPARE(program.setting(section, "Replace"), std::string("Yes"));
        QCOMPARE(program.setting(section, "Subfolder"), std::string());
        QCOMPARE(program.setting(section, "ImageType"), std::string("png"));
        QVERIFY(program.window->state().use_same_folder);
    } else {
        QCOMPARE(read_file(program.start.settings_file()), before);
    }
    // No queued answer may be left over. One left would mean that a dialog the test counts on did
    // not come up.
    QCOMPARE(answers.pending(), 0u);
    QCOMPARE(default_button, QString("No"));  // Enter keeps the originals
    QCOMPARE(editor_stayed_open, answer != "Yes");
    QCOMPARE(edit_kept, answer != "Yes");
    if (mode != "resize") {
        QCOMPARE(list_shown_again, answer == "Yes");
    } else {
        // Only a saved one-off size goes on to the panel.
        QCOMPARE(program.find<QFrame>("FrmAll")->isVisible(), answer == "Yes");
        QVERIFY(!program.window->state().for_resize);
        // The one-off size still has its 50 percent, because only the format and the folder were
        // changed. The two blanks before the number are part of the caption.
        if (answer == "Yes") QCOMPARE(program.label("lblSized")->text(), QString("Resizing images to  50%"));
    }
}

void SizeEditorTest::only_the_chosen_folder_is_saved() {
    WindowProgram program;
    bool sub_box_visible = false;
    ModalAnswers answers;
    answers.then(pick_then("Half Size", "cmdEdit"))
        .then(act_then_click(
            [&](QWidget* editor) {
                // The folders are filled in turn, and the same folder is chosen last. Both texts
                // remain in their boxes, so the test shows that saving goes by the chosen option
                // and not by what has been typed.
                choose_option(editor, "optSpecific");
                type_into(editor, "txtSpecific", "/srv/out");
                choose_option(editor, "optSubFolder");
                type_into(editor, "txtSubFolder", "halves");
                choose_option(editor, "optSameFolder");
                type_into(editor, "txtPrefix", " ");  // a blank avoids the warning and is not saved
                // The sub-folder's box stays in sight after the same folder is chosen, yet its
                // text "halves" must not reach the file.
                sub_box_visible = is_shown(editor, "txtSubFolder");
            },
            "cmdOK"))
        .then(click_later("cmdDone"));
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    QVERIFY(sub_box_visible);
    QCOMPARE(program.setting("Size06", "Subfolder"), std::string());
    QCOMPARE(program.setting("Size06", "Location"), std::string());
    QCOMPARE(program.setting("Size06", "Prefix"), std::string());
    // No replace question is answered in this test, so the size must not be marked as replacing
    // files.
    QCOMPARE(program.setting("Size06", "Replace"), std::string("No"));
}

void SizeEditorTest::a_specific_folder_that_is_the_images_folder_is_questioned() {
    WindowProgram program;
    TempFolder pictures;
    // The folder inner has to exist, because the path typed below goes into it and back out with
    // "..", and such a path leads to a real place only through a real folder.
    std::filesystem::create_directory(pictures / "inner");
    // This setting names the folder of the pictures, against which the specific folder is
    // compared. It is written before the text of the file is kept, so it is not taken for a change
    // made by the editor.
    program.core().settings.WriteProfileString("Options", "Browse", pictures.path().string());
    const std::string before = read_file(program.start.settings_file());
    ModalAnswers answers;
    answers.then(click_later("cmdAdd"))
        .then(act_then_click(
            [&](QWidget* editor) {
                type_into(editor, "txtName", "Elsewhere");
                choose_option(editor, "optSpecific");
                // The folder of the pictures, written another way.
                type_into(editor, "txtSpecific", QString::fromStdString((pictures / "inner" / "..").string()));
            },
            "cmdOK"))
        .then(answer_box("No", [](QWidget* editor) { editor->findChild<QAbstractButton*>("cmdCancel")->click(); }));
    answers.then(click_later("cmdDone"));  // the list, back after the editor's Cancel
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    // The wording differs from that of the same-folder question, which names the format. Both ask
    // in the same way whether the settings are to be kept.
    QCOMPARE(answers.seen.at(2).text,
             QString("These resize settings will replace your existing files with the resized files.\n"
                     "Do you want to keep these resize settings?"));
    QCOMPARE(read_file(program.start.settings_file()), before);
}

void SizeEditorTest::remove_and_replace_are_written_anew() {
    WindowProgram program;  // Thumbnails has Replace=Yes and Remove=Yes, and a sub-folder
    ModalAnswers answers;
    answers.then(pick_then("Thumbnails", "cmdEdit")).then(click_later("cmdOK")).then(click_later("cmdDone"));
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    // Both were Yes before, and Ok was pressed without a change. Ok therefore writes them from the
    // choices in the editor and does not carry over the stored values, while the maximum stays at
    // 100.
    QCOMPARE(program.setting("Size03", "Remove"), std::string("No"));
    QCOMPARE(program.setting("Size03", "Replace"), std::string("No"));
    QCOMPARE(program.setting("Size03", "MaxSize"), std::string("100"));
}

void SizeEditorTest::sample_uses_the_values_in_the_editor_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // The end of the box's name, to which the test adds "txt". The buttons use the same ending,
    // except that txtFixedWidth belongs to optWidth.
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QSize>("shown");
    // The longer side is brought to the maximum. Here 400 becomes 100, a quarter, and 300 becomes
    // 75. The upright picture in the next row gives the same numbers the other way round.
    QTest::newRow("maximum 100, landscape") << 400 << 300 << "Max"
                                            << "100" << QSize(100, 75);
    QTest::newRow("maximum 100, upright") << 300 << 400 << "Max"
                                          << "100" << QSize(75, 100);
    // Half of 401 by 301 is 200.5 by 150.5, and both are cut to whole pixels, 200 by 150. Rounding
    // up would give 201 by 151.
    QTest::newRow("half of 401 x 301") << 401 << 301 << "Percent"
                                       << "50" << QSize(200, 150);
    // The height follows the width: 80 is a fifth of 400, so 300 becomes 60.
    QTest::newRow("fixed width") << 400 << 300 << "FixedWidth"
                                 << "80" << QSize(80, 60);
}

void SizeEditorTest::sample_uses_the_values_in_the_editor() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, option);
    QFETCH(QString, value);
    QFETCH(QSize, shown);
    WindowProgram program;
    // The picture is written before the editor opens, as Sample works on the file of this name in
    // the program folder.
    write_gradient(program.program_folder / "sample.jpg", width, height);
    const std::string before = read_file(program.start.settings_file());

    QSize seen;
    std::int16_t new_width = 0;
    std::int16_t new_height = 0;
    ModalAnswers answers;
    answers.then(click_later("cmdAdd"))
        .then(act_then_click(
            [&](QWidget* editor) {
                const QString opt = option == "FixedWidth" ? "optWidth" : "opt" + option;
                choose_option(editor, opt.toUtf8().constData());
                type_into(editor, ("txt" + option).toUtf8().constData(), value);
                // What the sample will be: the target size of the values open in the editor.
                const auto rules = entered_sizing_rules(qobject_cast<SizeEditor*>(editor)->entries());
                // A failure here leaves only the lambda, not the test. The sizes then stay zero,
                // and the dialogs are still served to the end.
                QVERIFY(rules.has_value());
                const TargetSize target = compute_target_size({width, height}, *rules);
                new_width = static_cast<std::int16_t>(target.size.width);
                new_height = static_cast<std::int16_t>(target.size.height);
            },
            "cmdSample"))
        .then([&](QWidget* sample) {
            // The area inside any frame of the label is measured, which is the room for the
            // picture itself.
            seen = sample->findChild<QLabel*>("imgSample")->contentsRect().size();
            sample->findChild<QAbstractButton*>("cmdClose")->click();
            // The sample has to finish closing before the editor is the active modal dialog again,
            // so Cancel is pressed after the pending events.
            after_events([] { QApplication::activeModalWidget()->findChild<QAbstractButton*>("cmdCancel")->click(); });
        });
    answers.then(click_later("cmdDone"));  // the list, back after the editor's Cancel
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(seen, shown);
    QCOMPARE(QSize(new_width, new_height), shown);
    QCOMPARE(read_file(program.start.settings_file()), before);  // nothing is saved
}

void SizeEditorTest::sample_with_a_value_beyond_16_bits_says_so() {
    WindowProgram program;
    write_gradient(program.program_folder / "sample.jpg", 40, 30);
    bool editor_open_after = false;
    ModalAnswers answers;
    answers.then(click_later("cmdAdd"))
        .then(act_then_click(
            [](QWidget* editor) {
                choose_option(editor, "optMax");
                // 99999 is above 32767, the largest signed 16-bit number. Ok has a message about
                // the range for such a value, while Sample reports a problem with the picture.
                type_into(editor, "txtMax", "99999");
            },
            "cmdSample"))
        .then(answer_box("OK", [&](QWidget*) {
            // The editor is looked up here instead of being taken from the argument. This shows
            // that it is the dialog in use after the message, and Cancel is pressed only if it is.
            QWidget* editor = QApplication::activeModalWidget();
            editor_open_after = editor != nullptr && editor->objectName() == "frmCustom";
            if (editor_open_after) editor->findChild<QAbstractButton*>("cmdCancel")->click();
        }));
    answers.then(click_later("cmdDone"));  // the list, back after the editor's Cancel
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(answers.seen[2].text, QString("\nThere is a problem opening sample.jpg    \n\n"));
    QVERIFY(editor_open_after);
    // The failed attempt must not leave a sample picture behind in the data folder.
    QVERIFY(!fs::exists(program.data_folder / "sample" / "sample.jpg"));
}

void SizeEditorTest::browse_fills_the_specific_folder() {
    WindowProgram program;
    // The name contains a blank, so the path must reach the box whole and without quotes.
    const fs::path chosen = program.folder / "resized here";
    fs::create_directories(chosen);
    QString after_choice;
    QString after_cancel;
    ModalAnswers answers;
    answers.then(click_later("cmdAdd"))
        .then(act_then_click([](QWidget* editor) { choose_option(editor, "optSpecific"); }, "cmdBrowse"))
        .then([&](QWidget* browser) {
            QCOMPARE(browser->windowTitle(), QString("Select a folder to hold your resized images"));
            // choose_folder makes an answer, which is called at once with the dialog. Doing so
            // inside this lambda leaves room to check the title first.
            choose_folder(chosen)(browser);
            // The folder dialog must close and the editor fill its box before the text can be
            // read. Browse is then pressed a second time, and the dialog it opens is served by the
            // next answer in the queue.
            after_events([&] {
                QWidget* editor = QApplication::activeModalWidget();
                after_choice = text_in(editor, "txtSpecific");
                editor->findChild<QAbstractButton*>("cmdBrowse")->click();
            });
        })
        .then([&](QWidget* browser) {
            cancel_dialog()(browser);
            after_events([&] {
                QWidget* editor = QApplication::activeModalWidget();
                // Read after the second folder dialog was cancelled: the folder chosen the first
                // time must still be in the box.
                after_cancel = text_in(editor, "txtSpecific");
                editor->findChild<QAbstractButton*>("cmdCancel")->click();
            });
        });
    answers.then(click_later("cmdDone"));  // the list, back after the editor's Cancel
    action(*program.window, "mnuCustom")->trigger();
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(after_choice, QString::fromStdString(chosen.string()));
    QCOMPARE(after_cancel, after_choice);
}

// Records the addresses that the program hands to the desktop.

void SizeEditorTest::help_pages_follow_the_mode() {
    WindowProgram program;
    // Both pages exist before either editor opens, so the address recorded depends on the mode and
    // not on which page could be found.
    for (const char* page : {"start05.htm", "add01.htm"}) {
        write_help_page(program.program_folder, page, std::string("<html><body>") + page + "</body></html>");
    }
    QList<QUrl> opened;
    ModalAnswers answers;
    // Used for both editors. Each run adds one address to opened, so the order in the list is the
    // order in which the editors were opened.
    const auto help_then_cancel = [&opened](QWidget* editor) {
        editor->findChild<QAbstractButton*>("cmdHelp")->click();
        // The viewer belongs to the editor, so it can be read while the editor waits.
        if (auto* viewer = editor->findChild<HelpViewer*>()) opened << viewer->browser()->source();
        // Cancel is pressed after the pending events, on whichever dialog is then the active modal
        // one.
        after_events([] { QApplication::activeModalWidget()->findChild<QAbstractButton*>("cmdCancel")->click(); });
    };
    answers.then(help_then_cancel);
    // The one-off editor is run to its end first. The answers for add mode are queued only
    // afterwards, so they cannot be used up by the first run.
    action(*program.window, "mnuResize")->trigger();
    answers.then(click_later("cmdAdd")).then(help_then_cancel);
    answers.then(click_later("cmdDone"));  // the list, back after the editor's Cancel
    action(*program.window, "mnuCustom")->trigger();

    QCOMPARE(answers.unexpected.size(), 0u);
    const QString folder = QString::fromStdString(program.program_folder.string());
    QCOMPARE(opened, (QList<QUrl>{QUrl::fromLocalFile(folder + "/help/start05.htm"),
                                  QUrl::fromLocalFile(folder + "/help/add01.htm")}));
}

void SizeEditorTest::a_settings_file_that_cannot_be_written_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("add") << "add";
    QTest::newRow("edit") << "edit";
    QTest::newRow("resize") << "resize";
}

void SizeEditorTest::a_settings_file_that_cannot_be_written() {
    QFETCH(QString, mode);
    WindowProgram program;
    const fs::path file = program.start.settings_file();
    const std::string before = read_file(file);
    // The file and the menu are both recorded before the file is made read-only. Mode 0444 still
    // allows reading, so the program can fill the editor and only the save fails.
    const QStringList menu_before = visible_menu_captions(*program.window);
    ::chmod(file.c_str(), 0444);

    bool editor_still_open = false;
    const auto type_then_ok = act_then_click(
        [](QWidget* editor) {
            // In resize mode this box is hidden but is filled all the same, so one answer serves
            // the three modes.
            type_into(editor, "txtName", "Mail");
            type_into(editor, "txtPrefix", "m_");
        },
        "cmdOK");
    // Runs after the message about the failed save. It notes that the editor is still there and
    // then arranges for it to be cancelled.
    const auto report = answer_box("OK", [&](QWidget* editor) {
        editor_still_open = editor->isVisible() && editor->objectName() == "frmCustom";
        // A QPointer turns null when its button is destroyed, so the delayed call can ask whether
        // there is still something to click. The timer is also tied to the editor and does not
        // fire once that is gone.
        QPointer<QAbstractButton> cancel = editor->findChild<QAbstractButton*>("cmdCancel");
        QTimer::singleShot(0, editor, [cancel] {
            if (cancel) cancel->click();
        });
    });
    ModalAnswers answers;
    if (mode == "resize") {
        answers.then(type_then_ok).then(report);
        action(*program.window, "mnuResize")->trigger();
    } else {
        // Add and edit reach the editor through the list, by different buttons; from there on the
        // answers are the same.
        answers.then(mode == "add" ? click_later("cmdAdd") : pick_then("Thumbnails", "cmdEdit"))
            .then(type_then_ok)
            .then(report);
        answers.then(click_later("cmdDone"));  // the list, back after the editor's Cancel
        action(*program.window, "mnuCustom")->trigger();
    }
    ::chmod(file.c_str(), 0644);

    // The file is made writable again before this first check. A failing check leaves the test at
    // once, and the file would otherwise stay read-only.
    QCOMPARE(answers.unexpected.size(), 0u);
    // Counted from the end. In resize mode the message is the last of two dialogs, at index 1. In
    // the others the list follows it, so of four dialogs it is the one at index 2.
    const std::size_t message_index = answers.seen.size() - (mode == "resize" ? 1 : 2);
    const QString message = answers.seen[message_index].text;
    QVERIFY2(message.startsWith("The settings could not be saved."), qPrintable(message));
    // The message must name the file, so that the user knows which one could not be written.
    QVERIFY2(message.contains(QString::fromStdString(file.string())), qPrintable(message));
    QCOMPARE(answers.seen[message_index].title, QString("Scalora"));
    QVERIFY(editor_still_open);  // not closed as if the size were saved
    QCOMPARE(read_file(file), before);
    // A size that was not saved must not appear in the menu either, where it would be gone at the
    // next start.
    QCOMPARE(visible_menu_captions(*program.window), menu_before);
    QVERIFY(!program.find<QFrame>("FrmAll")->isVisible());  // no panel for a one-off size that was not kept
}

void SizeEditorTest::every_caption_shows_whole_at_a_larger_font() {
    const QFont usual = QApplication::font();
    QFont larger = usual;
    // A usual size of 10 points becomes 16. The font is set before the program is built, so its
    // forms are laid out with it from the start.
    larger.setPointSizeF(usual.pointSizeF() * 1.6);
    QApplication::setFont(larger);
    WindowProgram program;
    QStringList cut;
    QStringList overlapping;
    ModalAnswers answers;
    answers.then(click_later("cmdAdd"))
        .then(act_then_click(
            [&](QWidget* editor) {
                QList<QWidget*> shown;
                for (QWidget* control : editor->findChildren<QWidget*>()) {
                    const bool captioned = qobject_cast<QLabel*>(control) != nullptr ||
                                           qobject_cast<QAbstractButton*>(control) != nullptr ||
                                           qobject_cast<QComboBox*>(control) != nullptr;
                    // Skips controls of other kinds, those that would not show with the editor
                    // open, and those without a name, which could not be reported in a useful way.
                    if (!captioned || !control->isVisibleTo(editor) || control->objectName().isEmpty()) continue;
                    // The size hint is the room a control asks for to show its caption in the
                    // current font. A control smaller than this in either direction counts as cut.
                    const QSize wanted = control->sizeHint();
                    if (control->width() < wanted.width() || control->height() < wanted.height()) {
                        cut << control->objectName();
                    }
                    shown << control;
                }
                for (QWidget* a : shown) {
                    for (QWidget* b : shown) {
                        // Comparing the pointers takes a pair once instead of twice, and leaves
                        // out a control paired with itself. Positions are relative to the parent,
                        // so only controls with the same parent can be compared.
                        if (a < b && a->parentWidget() == b->parentWidget() &&
                            a->geometry().intersects(b->geometry())) {
                            overlapping << a->objectName() + "/" + b->objectName();
                        }
                    }
                }
            },
            "cmdCancel"))
        .then(click_later("cmdDone"));
    action(*program.window, "mnuCustom")->trigger();
    // The font belongs to the whole application and would carry over into later tests. It is put
    // back before the checks, because a failing one returns at once.
    QApplication::setFont(usual);
    QCOMPARE(answers.unexpected.size(), 0u);
    QCOMPARE(cut, QStringList());
    QCOMPARE(overlapping, QStringList());
}

// Provides main() with the application object that the widgets need. The include below brings in
// the meta-object code for the class, which is needed here because a class with Q_OBJECT is
// defined in a source file and not in a header.
QTEST_MAIN(SizeEditorTest)
#include "size_editor_test.moc"
