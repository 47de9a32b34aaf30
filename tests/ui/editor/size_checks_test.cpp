// The size editor's rules on plain values: the name, size and option checks
// with their messages, the folders kept, the replace warning, the keys
// written and the sizing rules that the Sample button uses.

#include "ui/editor/size_checks.h"

#include "profiles/default_settings.h"
#include "support/temp_folder.h"

#include <QtTest>

using namespace scalora;
using namespace scalora::testing;

// Lets QtTest keep a SizeOption in a data column. The macro has to stand at global scope, outside
// the namespace. EditorMode and MetadataMode are not declared this way, so their columns hold
// plain ints.
Q_DECLARE_METATYPE(scalora::SizeOption)

namespace {

// A settings file with the default sizes, in a folder of its own.
struct DefaultSettings {
    // The folder must be declared before the settings: members are built in this order, and the
    // path of the settings file is made from the folder. Destruction runs the other way, so the
    // folder outlives the object that uses it.
    TempFolder folder;
    Settings settings{folder / "scalora.ini"};
    // Runs after both members exist. The file is written at the path that the Settings object
    // already knows, before a check reads from it.
    DefaultSettings() { write_file(settings.file(), get_ini_file(folder.path())); }
};

// No problem becomes an empty text, so a data row can say "passes" with an empty message and needs
// no column of its own for it.
QString message_of(const std::optional<EntryProblem>& problem) {
    return problem ? QString::fromStdString(problem->message) : QString();
}

QString box_of(const std::optional<EntryProblem>& problem) {
    return problem ? QString::fromStdString(problem->box) : QString();
}

// Takes the six texts in the order of the "boxes" column: width, height, fixed width, fixed
// height, maximum, percentage. What it does not set keeps the default of EditorEntries.
EditorEntries with_size(SizeOption option, const std::string& width, const std::string& height,
                        const std::string& fixed_width, const std::string& fixed_height, const std::string& max,
                        const std::string& percent) {
    EditorEntries entries;
    entries.size_option = option;
    entries.txtWidth = width;
    entries.txtHeight = height;
    entries.txtFixedWidth = fixed_width;
    entries.txtFixedHeight = fixed_height;
    entries.txtMax = max;
    entries.txtPercent = percent;
    return entries;
}

}  // namespace

// The checks get plain entries, and where names or options must be unique a settings file too, so
// no window is needed. Rows from the _data slots feed the test of the same name. An empty message
// in a row means that the check must find no problem.
class SizeChecksTest : public QObject {
    Q_OBJECT
private slots:
    void name_check_data();
    void name_check();
    void size_check_data();
    void size_check();
    void option_check_data();
    void option_check();
    void only_the_chosen_folder_is_kept();
    void replace_warning();
    void replace_warning_compares_real_folders();
    void folder_names_that_leave_the_folder_data();
    void folder_names_that_leave_the_folder();
    void a_specific_folder_needs_a_folder();
    void format_from_the_list();
    void keys_in_order();
    void output_choices_written_after_the_fifteen_keys_data();
    void output_choices_written_after_the_fifteen_keys();
    void quality_check_data();
    void quality_check();
    void sizing_rules_of_the_entries_data();
    void sizing_rules_of_the_entries();
};

// The old size number is the section of the slot being edited, and it is empty for a new size. The
// rows vary the name, the mode and that slot against the six default sizes.
void SizeChecksTest::name_check_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("old_size_number");
    QTest::addColumn<QString>("message");
    const int add = static_cast<int>(EditorMode::add);
    const int edit = static_cast<int>(EditorMode::edit);
    const int resize = static_cast<int>(EditorMode::resize);
    QTest::newRow("a new name") << "Email" << add << ""
                                << "";
    QTest::newRow("no name") << "" << add << ""
                             << "You must give a name to this custom image size";
    // Saved without its blanks, such a name would save a size no list shows.
    QTest::newRow("blanks only") << "   " << add << ""
                                 << "You must give a name to this custom image size";
    // Names are compared without regard to case, and the message gives the name in capitals,
    // however it was typed.
    QTest::newRow("another slot's name, other case") << "small web" << add << ""
                                                     << "There already is a size named: SMALL WEB";
    // The blanks are taken off before the comparison, so " Icons " clashes with "Icons", and the
    // message shows the name without them.
    QTest::newRow("with blanks around it") << " Icons " << add << ""
                                           << "There already is a size named: ICONS";
    // Thumbnails is in Size03, the slot being edited. That slot is left out of the comparison, or
    // a size could not be saved under its own name.
    QTest::newRow("its own name while editing") << "Thumbnails" << edit << "Size03"
                                                << "";
    // Just the edited slot is left out: Bitmap belongs to another one and still clashes.
    QTest::newRow("another's name while editing") << "Bitmap" << edit << "Size03"
                                                  << "There already is a size named: BITMAP";
    QTest::newRow("resize mode asks for none") << "" << resize << ""
                                               << "";
}

void SizeChecksTest::name_check() {
    QFETCH(QString, name);
    QFETCH(int, mode);
    QFETCH(QString, old_size_number);
    QFETCH(QString, message);
    // Made anew for every data row, so no row depends on what an earlier one did to the file.
    DefaultSettings files;
    EditorEntries entries;
    entries.txtName = name.toStdString();
    QCOMPARE(
        message_of(name_problem(entries, static_cast<EditorMode>(mode), files.settings, old_size_number.toStdString())),
        message);
}

// Besides the message and its box, "after" gives all six texts as the check leaves them. The check
// also tidies: boxes that the chosen option does not use become "0", whatever was typed there.
void SizeChecksTest::size_check_data() {
    QTest::addColumn<SizeOption>("option");
    QTest::addColumn<QStringList>("boxes");  // width, height, fixed width, fixed height, max, percent
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("box");  // the box the message is about
    QTest::addColumn<QStringList>("after");
    const QString fixed = "You must specify a fixed width and height";
    // Builds the message for a value that is present but not usable. A box that is empty or zero
    // gets the "You must specify" message of its option instead.
    const auto range = [](const char* field) {
        return QString("The %1 must be a whole number from 1 to 32767.").arg(field);
    };
    // The blank before 500 does not make the size wrong, and it is kept in the box. The four
    // values that belong to other options become zeros.
    QTest::newRow("fixed size") << SizeOption::fixed << QStringList{" 500", "300", "7", "8", "9", "10"} << ""
                                << "" << QStringList{" 500", "300", "0", "0", "0", "0"};
    // Letters are kept as typed, with the message that says what a size is.
    QTest::newRow("fixed, width of letters")
        << SizeOption::fixed << QStringList{"abc", "300", "", "", "", ""} << range("width") << "txtWidth"
        << QStringList{"abc", "300", "0", "0", "0", "0"};
    // An empty side gets the message for both sides, yet the box named is the one that is empty,
    // txtHeight, and not the first of the pair.
    QTest::newRow("fixed, no height") << SizeOption::fixed << QStringList{"640", "", "", "", "", ""} << fixed
                                      << "txtHeight" << QStringList{"640", "", "0", "0", "0", "0"};
    // A fixed width is stored in two places: " 640" is copied with its blank from the fixed width
    // to the width. The old 500 is overwritten, and the 300 and the 450 become zeros.
    QTest::newRow("fixed width 640 goes to the width")
        << SizeOption::width << QStringList{"500", "300", " 640", "", "450", ""} << ""
        << "" << QStringList{" 640", "0", " 640", "0", "0", "0"};
    // "0.0" counts as zero, so the message asks for a value and does not give the range. The width
    // is "0" and not "0.0": a value that fails is not copied across, although the unused boxes are
    // cleared.
    QTest::newRow("fixed width zero") << SizeOption::width << QStringList{"500", "300", "0.0", "", "", ""}
                                      << "You must specify a numeric value for the fixed width"
                                      << "txtFixedWidth" << QStringList{"0", "0", "0.0", "0", "0", "0"};
    QTest::newRow("fixed height goes to the height")
        << SizeOption::height << QStringList{"", "", "", "480 ", "", ""} << ""
        << "" << QStringList{"0", "480 ", "0", "480 ", "0", "0"};
    // An empty box is treated like a zero, with the same message. Its text stays empty and is not
    // turned into "0".
    QTest::newRow("fixed height zero") << SizeOption::height << QStringList{"", "", "", "", "", ""}
                                       << "You must specify a numeric value for the fixed height"
                                       << "txtFixedHeight" << QStringList{"0", "0", "0", "", "0", "0"};
    QTest::newRow("fixed height of a letter")
        << SizeOption::height << QStringList{"", "", "", "x", "", ""} << range("fixed height") << "txtFixedHeight"
        << QStringList{"0", "0", "0", "x", "0", "0"};
    QTest::newRow("maximum zero") << SizeOption::max << QStringList{"", "", "", "", " 0", "50"}
                                  << "You must specify a numeric value for the maximum size"
                                  << "txtMax" << QStringList{"0", "0", "0", "0", " 0", "0"};
    QTest::newRow("percentage zero") << SizeOption::percent << QStringList{"", "", "", "", "450", ""}
                                     << "You must specify a numeric value for the percentage"
                                     << "txtPercent" << QStringList{"0", "0", "0", "0", "0", ""};
    // This row and the next pin both ends of the range as allowed: 32767 passes, and so does 1,
    // here with blanks around it.
    QTest::newRow("the largest size passes") << SizeOption::max << QStringList{"", "", "", "", "32767", ""} << ""
                                             << "" << QStringList{"0", "0", "0", "0", "32767", "0"};
    QTest::newRow("the smallest size passes") << SizeOption::percent << QStringList{"", "", "", "", "", " 1 "} << ""
                                              << "" << QStringList{"0", "0", "0", "0", "0", " 1 "};
    // Every value that a run could not use is refused, naming its box and the range.
    QTest::newRow("a negative maximum") << SizeOption::max << QStringList{"", "", "", "", "-5", ""}
                                        << range("maximum size") << "txtMax"
                                        << QStringList{"0", "0", "0", "0", "-5", "0"};
    QTest::newRow("a negative percentage")
        << SizeOption::percent << QStringList{"", "", "", "", "", "-10"} << range("percentage") << "txtPercent"
        << QStringList{"0", "0", "0", "0", "0", "-10"};
    // 480.5 is refused and not rounded. The width beside it is fine, so the message names the
    // height alone.
    QTest::newRow("a fraction") << SizeOption::fixed << QStringList{"640", "480.5", "", "", "", ""} << range("height")
                                << "txtHeight" << QStringList{"640", "480.5", "0", "0", "0", "0"};
    // The whole text must be a number; its leading 480 is not enough. The sizing rules for the
    // sample are more lenient and read "100px" as 100.
    QTest::newRow("letters after the number")
        << SizeOption::height << QStringList{"", "", "", "480px", "", ""} << range("fixed height") << "txtFixedHeight"
        << QStringList{"0", "0", "0", "480px", "0", "0"};
    QTest::newRow("beyond 16 bits") << SizeOption::max << QStringList{"", "", "", "", " 40000 ", ""}
                                    << range("maximum size") << "txtMax"
                                    << QStringList{"0", "0", "0", "0", " 40000 ", "0"};
    // 32768 is the first value above the range, the partner of the row in which 32767 passes.
    QTest::newRow("one past the largest")
        << SizeOption::width << QStringList{"", "", "32768", "", "", ""} << range("fixed width") << "txtFixedWidth"
        << QStringList{"0", "0", "32768", "0", "0", "0"};
    // Lies below the range of a signed 16-bit number too, so a conversion that wrapped around
    // would turn -40000 into 25536, a size that looks valid.
    QTest::newRow("far below") << SizeOption::fixed << QStringList{"640", "-40000", "", "", "", ""} << range("height")
                               << "txtHeight" << QStringList{"640", "-40000", "0", "0", "0", "0"};
    // Too large even for a double, where it overflows to infinity. It must be reported as out of
    // range and not taken for zero or for text.
    QTest::newRow("an endless number") << SizeOption::width << QStringList{"", "", "1e999", "", "", ""}
                                       << range("fixed width") << "txtFixedWidth"
                                       << QStringList{"0", "0", "1e999", "0", "0", "0"};
    // A size that opened with no option saves zeros.
    QTest::newRow("no option") << SizeOption::none << QStringList{"500", "300", "", "", "", ""} << ""
                               << "" << QStringList{"0", "0", "0", "0", "0", "0"};
}

void SizeChecksTest::size_check() {
    QFETCH(SizeOption, option);
    QFETCH(QStringList, boxes);
    QFETCH(QString, message);
    QFETCH(QString, box);
    QFETCH(QStringList, after);
    // sizes_problem changes the entries it is given, so they are not const here, and the texts are
    // read back after the call.
    EditorEntries entries = with_size(option, boxes[0].toStdString(), boxes[1].toStdString(), boxes[2].toStdString(),
                                      boxes[3].toStdString(), boxes[4].toStdString(), boxes[5].toStdString());
    const auto problem = sizes_problem(entries);
    QCOMPARE(message_of(problem), message);
    QCOMPARE(box_of(problem), box);
    QStringList result;
    // The same order as in with_size, so that the result can be compared with "after" as one list.
    for (const std::string* box : {&entries.txtWidth, &entries.txtHeight, &entries.txtFixedWidth,
                                   &entries.txtFixedHeight, &entries.txtMax, &entries.txtPercent}) {
        result << QString::fromStdString(*box);
    }
    QCOMPARE(result, after);
}

// "free" tells whether the option may be used. The default file gives -t to Thumbnails in Size03
// and -s to another size.
void SizeChecksTest::option_check_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("old_size_number");
    QTest::addColumn<bool>("free");
    QTest::newRow("none given") << ""
                                << "" << true;
    QTest::newRow("unused") << "-x"
                            << "" << true;
    // Options are compared without regard to case, like names, so -T clashes with -t.
    QTest::newRow("Thumbnails' option in capitals") << "-T"
                                                    << "" << false;
    // As with names, the slot being edited does not clash with itself. The next row shows that the
    // exception covers no other slot.
    QTest::newRow("its own option while editing") << "-t"
                                                  << "Size03" << true;
    QTest::newRow("another's option while editing") << "-s"
                                                    << "Size03" << false;
}

void SizeChecksTest::option_check() {
    QFETCH(QString, option);
    QFETCH(QString, old_size_number);
    QFETCH(bool, free);
    DefaultSettings files;
    EditorEntries entries;
    entries.txtOption = option.toStdString();
    const auto problem = option_problem(entries, files.settings, old_size_number.toStdString());
    // Compared first, so the two checks below need to run only when there is a problem to look at.
    QCOMPARE(!problem.has_value(), free);
    if (problem) QCOMPARE(message_of(problem), QString("That option is used for another size"));
    if (problem) QCOMPARE(box_of(problem), QString("txtOption"));
}

// clear_unused_folders edits its argument, so each option gets a fresh copy of entries with both
// folders filled in. "same" keeps neither of them, the other two options keep their own.
void SizeChecksTest::only_the_chosen_folder_is_kept() {
    EditorEntries entries;
    entries.txtSubFolder = "small";
    entries.txtSpecific = "/srv/pictures";
    entries.folder_option = FolderOption::same;
    EditorEntries same = entries;
    clear_unused_folders(same);
    QVERIFY(same.txtSubFolder.empty() && same.txtSpecific.empty());
    EditorEntries sub = entries;
    sub.folder_option = FolderOption::sub;
    clear_unused_folders(sub);
    QCOMPARE(sub.txtSubFolder, std::string("small"));
    QVERIFY(sub.txtSpecific.empty());
    EditorEntries specific = entries;
    specific.folder_option = FolderOption::specific;
    clear_unused_folders(specific);
    QVERIFY(specific.txtSubFolder.empty());
    QCOMPARE(specific.txtSpecific, std::string("/srv/pictures"));
}

void SizeChecksTest::replace_warning() {
    // With a fixed format, just files that already have it can be overwritten, so the text names
    // the format. "Same Format" can replace any file, and its warning speaks of all of them.
    QCOMPARE(replace_warning_text("png"),
             std::string("If you resize any  'png'  files, the original files will be replaced with the resized "
                         "files.\nDo you want to keep these resize settings?"));
    QCOMPARE(replace_warning_text("Same Format"),
             std::string("These resize settings will replace your existing files with the resized files.\n"
                         "Do you want to keep these resize settings?"));

    EditorEntries entries;
    // With no prefix, suffix or folder, a resized image would get the name and the place of its
    // original.
    QVERIFY(replaces_originals(entries));
    entries.txtPrefix = " ";  // a blank counts here, although it is not saved
    QVERIFY(!replaces_originals(entries));
    // Goes through the boxes by pointer to member, with new entries each time. Any one of them is
    // enough to keep the originals, so each must be tried with the others empty.
    for (std::string EditorEntries::*box :
         {&EditorEntries::txtSuffix, &EditorEntries::txtSubFolder, &EditorEntries::txtSpecific}) {
        EditorEntries other;
        other.*box = "x";
        QVERIFY(!replaces_originals(other));
    }
}

// Naming a specific folder protects the originals only if it is not the folder they are in. The
// cases write that folder in several ways: with a slash at the end, by way of "inner/.." and
// through a link. A comparison of the texts alone would miss them.
void SizeChecksTest::replace_warning_compares_real_folders() {
    TempFolder folder;
    std::filesystem::create_directories(folder / "pics" / "inner");
    std::filesystem::create_directory_symlink(folder / "pics", folder / "link");
    const std::string pics = (folder / "pics").string();
    struct Case {
        std::string specific;
        bool replaces;
    };
    const Case cases[] = {
        {pics, true},
        {pics + "/", true},
        {(folder / "pics" / "inner" / "..").string(), true},
        {(folder / "link").string(), true},  // the same folder through a link
        {(folder / "pics" / "inner").string(), false},
        {(folder / "elsewhere").string(), false},
    };
    // The "elsewhere" folder is never created, so the comparison must also cope with a path that
    // does not exist and answer that nothing is replaced.
    for (const Case& c : cases) {
        EditorEntries entries;
        entries.txtSpecific = c.specific;
        QVERIFY2(replaces_originals(entries, pics) == c.replaces, c.specific.c_str());
        entries.txtSuffix = "_s";  // another name never replaces
        QVERIFY2(!replaces_originals(entries, pics), c.specific.c_str());
    }
    EditorEntries entries;
    entries.txtSpecific = pics;
    QVERIFY(!replaces_originals(entries, ""));  // no folder of images known
}

void SizeChecksTest::folder_names_that_leave_the_folder_data() {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("sub_folder");
    QTest::addColumn<QString>("message");
    const QString prefix_message = "The prefix cannot contain a '/'";
    const QString suffix_message = "The suffix cannot contain a '/'";
    const QString slash_message = "The sub-folder name cannot contain a '/'";
    const QString dots_message = "The sub-folder cannot be named '.' or '..'";
    QTest::newRow("plain names") << "t_"
                                 << "_s"
                                 << "thumbs"
                                 << "";
    // Dots are refused only when they are the whole sub-folder name. "..a" and "." are harmless as
    // parts of a file name, and "...x" is an ordinary folder name.
    QTest::newRow("dots inside names") << "..a"
                                       << "."
                                       << "...x"
                                       << "";
    // The '/' alone decides: "../" here and "sub/" in the next row get the same message, whichever
    // way they lead.
    QTest::newRow("prefix up") << "../"
                               << ""
                               << "" << prefix_message;
    QTest::newRow("prefix into a folder") << "sub/"
                                          << ""
                                          << "" << prefix_message;
    QTest::newRow("suffix") << ""
                            << "/x"
                            << "" << suffix_message;
    QTest::newRow("sub-folder path") << ""
                                     << ""
                                     << "a/b" << slash_message;
    QTest::newRow("sub-folder absolute") << ""
                                         << ""
                                         << "/tmp" << slash_message;
    // "." is the folder of the images itself and ".." the one above it, so neither names a
    // sub-folder. They hold no slash and need a rule of their own.
    QTest::newRow("sub-folder dot") << ""
                                    << ""
                                    << "." << dots_message;
    QTest::newRow("sub-folder dot dot") << ""
                                        << ""
                                        << ".." << dots_message;
    // Blanks are taken off when the size is saved, which would turn " .. " into "..". The check
    // has to judge the name as it will be written.
    QTest::newRow("saved without blanks") << ""
                                          << ""
                                          << " .. " << dots_message;
}

void SizeChecksTest::folder_names_that_leave_the_folder() {
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(QString, sub_folder);
    QFETCH(QString, message);
    EditorEntries entries;
    entries.txtPrefix = prefix.toStdString();
    entries.txtSuffix = suffix.toStdString();
    entries.txtSubFolder = sub_folder.toStdString();
    QCOMPARE(message_of(folder_names_problem(entries)), message);
}

void SizeChecksTest::a_specific_folder_needs_a_folder() {
    EditorEntries entries;
    entries.folder_option = FolderOption::specific;
    // Blanks alone count as empty, since nothing would be left of them once saved.
    for (const char* empty : {"", "   "}) {
        entries.txtSpecific = empty;
        const auto problem = folder_names_problem(entries);
        QCOMPARE(message_of(problem),
                 QString("Give the folder for the resized images: type it, or choose it with Browse."));
        QCOMPARE(box_of(problem), QString("txtSpecific"));
    }
    entries.txtSpecific = "/srv/out";
    QVERIFY(!folder_names_problem(entries));
    // An empty box of another option is no fault: it is not saved.
    entries.folder_option = FolderOption::sub;
    entries.txtSpecific.clear();
    entries.txtSubFolder = "resized";
    // txtSpecific is empty again, but the option is now the sub-folder, and just the folder of the
    // chosen option is required.
    QVERIFY(!folder_names_problem(entries));
}

void SizeChecksTest::format_from_the_list() {
    const std::vector<std::string> words = format_words();
    QCOMPARE(words.front(), std::string("jpg"));
    QCOMPARE(words.back(), std::string("Same Format"));
    EditorEntries entries;
    // Each word that the list offers must pass exactly as it stands, so a format added to the list
    // is covered here without a change to the test.
    for (const std::string& word : words) {
        entries.cmbFormat = word;
        QVERIFY2(!format_problem(entries), word.c_str());
    }
    // Words the engine would quietly write as JPEG.
    for (const char* word : {"xyz", "JPG", " png", "", "same format"}) {
        // The match is exact: another case or a blank in front is enough to be refused, as "JPG",
        // " png" and "same format" show.
        entries.cmbFormat = word;
        const auto problem = format_problem(entries);
        QVERIFY2(problem.has_value(), word);
        // Just the first and the last word of the list are checked in the message, so the formats
        // between them may change.
        QVERIFY(message_of(problem).startsWith("Choose the image format from the list: jpg, "));
        QVERIFY(message_of(problem).endsWith(", Same Format."));
        QCOMPARE(box_of(problem), QString("cmbFormat"));
    }
}

// Blanks are taken off most of the texts, " 640 " becoming "640". Two are written as they stand:
// the description, and the format, where " jpg" keeps its blank. format_problem has to refuse such
// a format before the keys are written.
void SizeChecksTest::keys_in_order() {
    EditorEntries entries;
    entries.txtName = "  Mail ";
    entries.txtHeight = " 0";
    entries.txtWidth = " 640 ";
    entries.txtMax = "0";
    entries.txtPercent = "0";
    entries.cmbFormat = " jpg";
    entries.txtSuffix = " _m";
    // Saved as an empty prefix, even though replaces_originals takes the same blank for a prefix.
    entries.txtPrefix = " ";
    entries.txtSubFolder = "mail ";
    entries.txtSpecific = "";
    entries.chkMulti = true;
    entries.txtOption = " -m ";
    entries.txtDescription = "  For e-mail ";
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    const Pairs expected = {
        {"Name", "Mail"},  {"Height", "0"},          {"Width", "640"},
        {"MaxSize", "0"},  {"Percentage", "0"},      {"ImageType", " jpg"},
        {"Suffix", "_m"},  {"Prefix", ""},           {"Subfolder", "mail"},
        {"Location", ""},  {"MultiStep", "Yes"},     {"Remove", "No"},
        {"Replace", "No"}, {"Cmdline Option", "-m"}, {"Description", "  For e-mail "},
        {"Quality", ""},   {"Enlarge", ""},          {"Metadata", ""},
    };
    // Comparing the vectors also checks the order of the keys, in which Height comes before Width
    // and the three output choices come last.
    QVERIFY(profile_values(entries, false) == expected);
    entries.chkMulti = false;
    const Pairs replacing = profile_values(entries, true);
    // Index 10 is MultiStep and 12 is Replace. The second argument of profile_values sets Replace;
    // it does not come from the entries.
    QCOMPARE(replacing[10].second, std::string("No"));
    QCOMPARE(replacing[12].second, std::string("Yes"));
}

// A choice left at its default is written as an empty value: no quality, enlarging allowed,
// metadata kept. Just a departure from it is spelled out, so Enlarge is either empty or "No" and
// never "Yes".
void SizeChecksTest::output_choices_written_after_the_fifteen_keys_data() {
    QTest::addColumn<QString>("quality");
    QTest::addColumn<bool>("enlarge");
    QTest::addColumn<int>("metadata");
    QTest::addColumn<QString>("written_quality");
    QTest::addColumn<QString>("written_enlarge");
    QTest::addColumn<QString>("written_metadata");
    const int keep = int(MetadataMode::keep);
    QTest::newRow("defaults") << "" << true << keep << ""
                              << ""
                              << "";
    QTest::newRow("blank quality") << "   " << true << keep << ""
                                   << ""
                                   << "";
    QTest::newRow("all set") << " 80 " << false << int(MetadataMode::no_location) << "80"
                             << "No"
                             << "No location";
    QTest::newRow("no metadata") << "100" << true << int(MetadataMode::none) << "100"
                                 << ""
                                 << "None";
    // The quality is written as the number that was read and not as the text typed, so "075" is
    // saved as "75".
    QTest::newRow("leading zero") << "075" << true << keep << "75"
                                  << ""
                                  << "";
}

void SizeChecksTest::output_choices_written_after_the_fifteen_keys() {
    QFETCH(QString, quality);
    QFETCH(bool, enlarge);
    QFETCH(int, metadata);
    EditorEntries entries = with_size(SizeOption::max, "0", "0", "", "", "100", "0");
    entries.txtName = "Web";
    entries.txtQuality = quality.toStdString();
    entries.chkEnlarge = enlarge;
    entries.cmbMetadata = static_cast<MetadataMode>(metadata);
    const auto written = profile_values(entries, false);
    // Has to come before the lookups by index: a failing check ends the test, so the indexes up to
    // 17 are not used on a shorter list.
    QCOMPARE(written.size(), std::size_t(18));
    QCOMPARE(written[14].first, std::string("Description"));
    QCOMPARE(written[15].first, std::string("Quality"));
    QCOMPARE(written[16].first, std::string("Enlarge"));
    QCOMPARE(written[17].first, std::string("Metadata"));
    // QTEST takes the expected value straight from the named column of the current row, which is
    // why these three columns are not fetched above.
    QTEST(QString::fromStdString(written[15].second), "written_quality");
    QTEST(QString::fromStdString(written[16].second), "written_enlarge");
    QTEST(QString::fromStdString(written[17].second), "written_metadata");
}

// 1 and 100 are allowed and their neighbours 0 and 101 are not. An empty box is no mistake but the
// choice of the default, so an entered 0 has to be refused and cannot mean the same.
void SizeChecksTest::quality_check_data() {
    QTest::addColumn<QString>("quality");
    QTest::addColumn<bool>("passes");
    QTest::newRow("empty: the default") << "" << true;
    QTest::newRow("blanks: the default") << "  " << true;
    QTest::newRow("lowest") << "1" << true;
    QTest::newRow("highest") << "100" << true;
    QTest::newRow("with blanks") << " 85 " << true;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("above 100") << "101" << false;
    QTest::newRow("negative") << "-5" << false;
    QTest::newRow("fraction") << "80.5" << false;
    QTest::newRow("letters after") << "80%" << false;
    QTest::newRow("not a number") << "high" << false;
}

void SizeChecksTest::quality_check() {
    QFETCH(QString, quality);
    QFETCH(bool, passes);
    EditorEntries entries;
    entries.txtQuality = quality.toStdString();
    const QString expected =
        passes ? QString()
               : QString(
                     "The JPEG quality must be a whole number from 1 to 100. Leave the box empty for the "
                     "default quality.");
    QCOMPARE(message_of(quality_problem(entries)), expected);
    // A quality that fails is never written; the sample then uses the default.
    QCOMPARE(entered_output_choices(entries).quality, passes ? quality.trimmed().toInt() : 0);
}

// These conversions are looser than sizes_problem, which would refuse several of the texts. "fits"
// is false where no rules can be made at all.
void SizeChecksTest::sizing_rules_of_the_entries_data() {
    QTest::addColumn<SizeOption>("option");
    QTest::addColumn<QString>("box");  // the one box of the option; fixed size uses it for both sides
    QTest::addColumn<bool>("fits");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("percent");
    QTest::newRow("fixed") << SizeOption::fixed << " 120" << true << 120 << 120 << 0 << 0;
    // A half goes to the even neighbour: 640.5 becomes 640 here, and 481.5 in the next row becomes
    // 482. Rounding halves up would give 641 for the first.
    QTest::newRow("fixed width") << SizeOption::width << "640.5" << true << 640 << 0 << 0 << 0;
    QTest::newRow("fixed height") << SizeOption::height << "481.5" << true << 0 << 482 << 0 << 0;
    // The number at the start is used and the letters after it are ignored, though sizes_problem
    // refuses such a text.
    QTest::newRow("maximum") << SizeOption::max << "100px" << true << 0 << 0 << 100 << 0;
    QTest::newRow("percentage") << SizeOption::percent << "50" << true << 0 << 0 << 0 << 50;
    QTest::newRow("no option") << SizeOption::none << "50" << true << 0 << 0 << 0 << 0;
    // 99999 is beyond the largest size, and the result is no rules at all, not a size that has
    // been cut down.
    QTest::newRow("too large") << SizeOption::max << "99999" << false << 0 << 0 << 0 << 0;
}

void SizeChecksTest::sizing_rules_of_the_entries() {
    QFETCH(SizeOption, option);
    QFETCH(QString, box);
    QFETCH(bool, fits);
    const std::string text = box.toStdString();
    // All six boxes hold the same text, so a rule filled from a box that the option does not use
    // would show up as a number where the row expects 0.
    const EditorEntries entries = with_size(option, text, text, text, text, text, text);
    const std::optional<SizingRules> rules = entered_sizing_rules(entries);
    QCOMPARE(rules.has_value(), fits);
    // Without rules there is nothing to compare, and reading through the empty optional would be
    // undefined behaviour.
    if (!rules) return;
    QTEST(rules->Width, "width");
    QTEST(rules->Height, "height");
    QTEST(rules->MaxSize, "max");
    QTEST(rules->percentage, "percent");
}

// Makes no application object: these tests use neither widgets nor an event loop.
QTEST_APPLESS_MAIN(SizeChecksTest)
#include "size_checks_test.moc"
