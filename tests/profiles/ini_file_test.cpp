/*
 * Checks how INI text is read and changed, from single values up to whole files. The reading table
 * puts raw bytes into a file and looks up one value, while the writing table works on strings
 * alone through with_ini_value. The other tests write real files in a temporary folder and often
 * compare the raw bytes afterwards, because a lookup would not show damage to lines it doesn't
 * touch. Names match without regard to case throughout, and the first of two equal sections or
 * keys is the one that counts.
 */
#include "profiles/ini_file.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace scalora {
namespace {

using testing::read_file;
using testing::TempFolder;
using testing::write_file;

// A value of nullopt means that the key was not found, while an empty string means that it is
// there with nothing after the equals sign. Callers can tell the two apart, so the table does too.
struct ReadCase {
    const char* what;
    std::string content;
    const char* section;
    const char* key;
    std::optional<std::string> value;
};

TEST(IniRead, ReadsOddHandEditedFilesAsWindowsDoes) {
    // Some rows rest on an order of steps. Blanks are trimmed before quotes are removed, so quoted
    // inner blanks survive. The encoding is chosen for the whole file: C3 A9 alone would be a
    // valid UTF-8 letter, but the lone E9 on the next line is not valid UTF-8, so everything is
    // read as cp1252 and C3 A9 becomes two characters.
    const ReadCase cases[] = {
        {"plain", "[A]\nk=v\n", "A", "k", "v"},
        {"names ignore case", "[Size01]\nSubFolder=web\n", "size01", "SUBFOLDER", "web"},
        {"CR LF", "[A]\r\nk=v\r\nj=w\r\n", "A", "j", "w"},
        {"lone CR", "[A]\rk=v\rj=w\r", "A", "j", "w"},
        {"byte-order mark", "\xEF\xBB\xBF[A]\nk=v\n", "A", "k", "v"},
        {"no final line end", "[A]\nk=v", "A", "k", "v"},
        {"zero bytes", "", "A", "k", std::nullopt},
        {"comment line", "[A]\n;k=x\nk=v\n", "A", "k", "v"},
        {"indented comment", "[A]\n  ;k=x\n", "A", "k", std::nullopt},
        {"semicolon inside a value", "[A]\nk=a;b\n", "A", "k", "a;b"},
        {"line without =", "[A]\nk\nk=v\n", "A", "k", "v"},
        {"blanks around name and value", "[ A ]\n \t k \t=\t v w \n", "A", "k", "v w"},
        {"outer double quotes", "[A]\nk=\"  v \"\n", "A", "k", "  v "},
        {"outer single quotes", "[A]\nk='v'\n", "A", "k", "v"},
        {"unmatched quotes stay", "[A]\nk=\"v'\n", "A", "k", "\"v'"},
        {"text after ]", "[A] trailing\nk=v\n", "A", "k", "v"},
        {"key before any section", "k=x\n[A]\nk=v\n", "A", "k", "v"},
        {"first of duplicate sections", "[A]\nk=1\n[B]\nk=2\n[a]\nk=3\nj=4\n", "A", "k", "1"},
        {"later duplicate section unseen", "[A]\nk=1\n[a]\nj=4\n", "A", "j", std::nullopt},
        {"first of duplicate keys", "[A]\nk=1\nK=2\n", "A", "k", "1"},
        {"missing key", "[A]\nk=v\n", "A", "x", std::nullopt},
        {"missing section", "[A]\nk=v\n", "B", "k", std::nullopt},
        {"key of the next section", "[A]\n[B]\nk=v\n", "A", "k", std::nullopt},
        {"empty value", "[A]\nk=\n", "A", "k", ""},
        {"equals in value", "[A]\nk=a=b\n", "A", "k", "a=b"},
        {"300 characters cut to 254", "[A]\nk=" + std::string(300, 'x') + "\n", "A", "k", std::string(254, 'x')},
        // A file of the old Windows program, in its 8-bit code page.
        {"cp1252 name",
         "[Size01]\r\nName=Gr\xF6\xDF"
         "e\r\n",
         "Size01", "Name", "Gr\u00F6\u00DFe"},
        {"cp1252 euro and quotes", "[A]\nk=\x80 \x93x\x94\n", "A", "k", "\u20AC \u201Cx\u201D"},
        {"one bad byte makes the whole file cp1252", "[A]\nk=\xC3\xA9\nj=\xE9\n", "A", "k", "\u00C3\u00A9"},
        {"UTF-8 stays UTF-8", "[A]\nk=Gr\u00F6\u00DFe\n", "A", "k", "Gr\u00F6\u00DFe"},
    };
    TempFolder folder;
    for (const ReadCase& c : cases) {
        // Each row overwrites the same file, so a lookup sees only the content of its own row.
        write_file(folder / "s.ini", c.content);
        EXPECT_EQ(read_ini_value(folder / "s.ini", c.section, c.key), c.value) << c.what;
    }
}

TEST(IniRead, WhatIsWrittenIntoACodePageFileReadsBackTheSame) {
    TempFolder folder;
    const auto file = folder / "s.ini";
    // The literal is split before the e because a hex escape takes in every hex digit that
    // follows, and \xDFe would be read as one number.
    write_file(file,
               "[Size01]\r\nName=Gr\xF6\xDF"
               "e\r\n");
    ASSERT_TRUE(write_ini_value(file, "Size01", "Description", "F\u00FCr das Web"));
    EXPECT_EQ(read_ini_value(file, "Size01", "Name"), "Gr\u00F6\u00DFe");
    EXPECT_EQ(read_ini_value(file, "Size01", "Description"), "F\u00FCr das Web");
    // The raw bytes show what the lookups can't: the new value went in as cp1252, with the single
    // byte FC for its first umlaut, the old name kept its bytes, and the added line ends in CR LF
    // like the others.
    EXPECT_EQ(read_file(file),
              "[Size01]\r\nName=Gr\xF6\xDF"
              "e\r\nDescription=F\xFCr das Web\r\n");
}

TEST(IniRead, MissingOrUnreadableFileGivesNothing) {
    TempFolder folder;
    EXPECT_EQ(read_ini_value(folder / "none.ini", "A", "k"), std::nullopt);
    // A folder can exist under the file's name, so an existence check alone would not be enough to
    // tell that there is nothing to read.
    std::filesystem::create_directory(folder / "dir.ini");
    EXPECT_EQ(read_ini_value(folder / "dir.ini", "A", "k"), std::nullopt);
}

// The texts before and after are complete file contents in raw bytes, whereas value is given in
// UTF-8 and converted if the text before is cp1252.
struct WriteCase {
    const char* what;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

TEST(IniWrite, ChangesOneValueAndKeepsEveryOtherLine) {
    // A replaced line keeps all up to its equals sign and its own line end, so "SubFolder = old"
    // becomes "SubFolder =new". A new key goes before the blank line that closes its section, and
    // a new section gets a blank line above it unless the text was empty. CR and LF in a value
    // each become a blank, hence the two blanks in "x  [B]"; written as they are, they would start
    // a new section.
    const WriteCase cases[] = {
        {"replace keeps line ends and spelling", "; note\r\n[A]\r\nSubFolder = old\r\nk=1\r\n\r\n[B]\r\nk=2\r\n", "a",
         "subfolder", "new", "; note\r\n[A]\r\nSubFolder =new\r\nk=1\r\n\r\n[B]\r\nk=2\r\n"},
        {"empty value keeps the key", "[A]\nk=v\n", "A", "k", "", "[A]\nk=\n"},
        {"new key after the section's last line", "[A]\nk=1\n\n[B]\nk=2\n", "A", "j", "x",
         "[A]\nk=1\nj=x\n\n[B]\nk=2\n"},
        {"new key in the last section without final line end", "[A]\nk=1", "A", "j", "x", "[A]\nk=1\nj=x\n"},
        {"new section at the end", "[A]\nk=1\n", "B", "k", "2", "[A]\nk=1\n\n[B]\nk=2\n"},
        {"new section after a missing line end", "[A]\nk=1", "B", "k", "2", "[A]\nk=1\n\n[B]\nk=2\n"},
        {"empty file", "", "A", "k", "v", "[A]\nk=v\n"},
        {"only the first of duplicate keys", "[A]\nk=1\nk=2\n", "A", "K", "3", "[A]\nk=3\nk=2\n"},
        {"only in the first of duplicate sections", "[A]\nk=1\n[A]\nk=2\n", "A", "k", "3", "[A]\nk=3\n[A]\nk=2\n"},
        {"line breaks in a value stay on one line", "[A]\nk=1\n", "A", "k", "x\r\n[B]", "[A]\nk=x  [B]\n"},
        {"byte-order mark kept", "\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "2", "\xEF\xBB\xBF[A]\nk=2\n"},
        // Added lines end as the file's own lines do.
        {"new key in a CR LF file", "[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n", "A", "j", "x",
         "[A]\r\nk=1\r\nj=x\r\n\r\n[B]\r\nk=2\r\n"},
        {"new section in a CR LF file", "[A]\r\nk=1\r\n", "B", "k", "2", "[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n"},
        {"new key in a CR LF file without final line end", "[A]\r\nk=1", "A", "j", "x", "[A]\r\nk=1\r\nj=x\r\n"},
        {"new key in a CR file", "[A]\rk=1\r", "A", "j", "x", "[A]\rk=1\rj=x\r"},
        // A cp1252 file gets cp1252; a UTF-8 one UTF-8.
        {"into a cp1252 file",
         "[A]\r\nk=Gr\xF6\xDF"
         "e\r\n",
         "A", "j", "K\u00E4se \u20AC",
         "[A]\r\nk=Gr\xF6\xDF"
         "e\r\nj=K\xE4se \x80\r\n"},
        {"a character cp1252 lacks", "[A]\nk=\xE9\n", "A", "k", "\u65E5x", "[A]\nk=?x\n"},
        {"into a UTF-8 file", "[A]\nk=\u00E9\n", "A", "j", "\u00E4", "[A]\nk=\u00E9\nj=\u00E4\n"},
    };
    for (const WriteCase& c : cases) EXPECT_EQ(with_ini_value(c.before, c.section, c.key, c.value), c.after) << c.what;
}

TEST(IniWrite, CreatesTheFileAndReadsBackWhatItWrote) {
    TempFolder folder;
    const auto file = folder / "s.ini";
    ASSERT_TRUE(write_ini_value(file, "Size07", "Name", "Mine"));
    // The first write creates the file, the second adds a key below the first, and the third
    // changes Name where it stands, so Name stays above Width. A new file gets plain LF line ends.
    ASSERT_TRUE(write_ini_value(file, "Size07", "Width", "120"));
    ASSERT_TRUE(write_ini_value(file, "Size07", "Name", "Yours"));
    EXPECT_EQ(read_file(file), "[Size07]\nName=Yours\nWidth=120\n");
    EXPECT_EQ(read_ini_value(file, "size07", "name"), "Yours");
    // Nothing but the settings file is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(IniWrite, AWriteThatCannotBeMadeChangesNothing) {
    TempFolder folder;
    const auto file = folder / "s.ini";
    write_file(file, "[A]\nk=1\n");
    ::chmod(file.c_str(), 0444);
    // The file is 0444 by now. Root could still open it for writing, so under root this relies on
    // the mode bits being checked.
    EXPECT_FALSE(write_ini_value(file, "A", "k", "2"));
    EXPECT_EQ(read_file(file), "[A]\nk=1\n");
}

TEST(IniWrite, AFolderInThePlaceOfTheFileIsLeftAlone) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "s.ini");
    EXPECT_FALSE(write_ini_value(folder / "s.ini", "A", "k", "v"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "s.ini"));
    // A count of one shows that the refused write left no temporary file next to the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(IniWrite, KeepsTheFilesPermissions) {
    TempFolder folder;
    const auto file = folder / "s.ini";
    write_file(file, "[A]\nk=1\n");
    ::chmod(file.c_str(), 0640);
    ASSERT_TRUE(write_ini_value(file, "A", "k", "2"));
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    // The mode 0640 differs from the 0644 that a new file gets under the common umask 022, so a
    // replacement that forgot to copy the mode would be noticed there.
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST(IniWrite, SeveralKeysGoIntoOneReplacementOfTheFile) {
    TempFolder folder;
    const auto file = folder / "s.ini";
    const std::string before = "; mine\n[Size07]\nName=Old\nSuffix=x\n\n[Options]\nSample=a.jpg\n";
    write_file(file, before);
    // The pairs are applied in order, so the second Name wins. The suffix pair finds the existing
    // Suffix line in spite of its case and empties it, and Width is new and goes below it.
    const IniValues values = {{"Name", "New"}, {"Width", "120"}, {"suffix", ""}, {"Name", "Newer"}};
    ASSERT_TRUE(write_ini_values(file, "Size07", values));
    // The same as the writes one after another, which each replace the file.
    std::string expected = before;
    for (const auto& [key, value] : values) expected = with_ini_value(expected, "Size07", key, value);
    EXPECT_EQ(read_file(file), expected);
    // The literal text is checked as well, because the expected text above comes from
    // with_ini_value and would share any mistake made there.
    EXPECT_EQ(read_file(file), "; mine\n[Size07]\nName=Newer\nSuffix=\nWidth=120\n\n[Options]\nSample=a.jpg\n");

    // A new file, and a file that cannot be written.
    ASSERT_TRUE(write_ini_values(folder / "new.ini", "Resize", {{"Name", "n"}, {"Height", "5"}}));
    EXPECT_EQ(read_file(folder / "new.ini"), "[Resize]\nName=n\nHeight=5\n");
    ::chmod(file.c_str(), 0444);
    EXPECT_FALSE(write_ini_values(file, "Size07", {{"Name", "Lost"}}));
    // The file is still readable at 0444, so this shows that the refused values did not reach it.
    EXPECT_EQ(read_ini_value(file, "Size07", "Name"), "Newer");
}

TEST(IniSnapshot, KeepsWhatItReadWhileTheFileChanges) {
    TempFolder folder;
    const auto file = folder / "s.ini";
    write_file(file, "[A]\nk=1\nj=2\n");
    // The snapshot must be taken before the write below. Its lookups go on answering from what was
    // read then, and a new read is needed to see the change.
    const IniSnapshot snapshot = IniSnapshot::read(file);
    ASSERT_TRUE(write_ini_value(file, "A", "k", "changed"));
    EXPECT_EQ(snapshot.value("a", "K"), "1");
    EXPECT_EQ(snapshot.value("A", "j"), "2");
    EXPECT_EQ(snapshot.value("A", "none"), std::nullopt);
    EXPECT_EQ(IniSnapshot::read(file).value("A", "k"), "changed");
    EXPECT_EQ(IniSnapshot::read(folder / "missing.ini").value("A", "k"), std::nullopt);
}

// Above 1 MiB a file reads as a missing one and is not written over: the
// few lines a write would leave are not what its owner had.
TEST(IniFileSize, AFileAbove1MiBIsNeitherReadNorReplaced) {
    TempFolder folder;
    const auto file = folder / "s.ini";
    std::string text = "[A]\nk=1\n[Padding]\n";
    // The 3 stands for "p=" and the final LF. The text before is 18 bytes long, so the filler
    // takes the limit less 21 and the total comes to exactly the limit. The filler has a section
    // of its own, which leaves the lookup in A alone.
    text += "p=" + std::string(largest_ini_file - text.size() - 3, 'x') + "\n";
    ASSERT_EQ(text.size(), largest_ini_file);
    write_file(file, text);
    EXPECT_FALSE(ini_file_too_large(file));
    EXPECT_EQ(read_ini_value(file, "A", "k"), "1");

    // One more byte crosses the limit, so a file of exactly the limit is still accepted.
    write_file(file, text + "\n");
    EXPECT_TRUE(ini_file_too_large(file));
    EXPECT_EQ(read_ini_value(file, "A", "k"), std::nullopt);
    EXPECT_FALSE(write_ini_value(file, "A", "k", "2"));
    // The full comparison matters here: treating the file as missing when writing would have left
    // just the section and its one key.
    EXPECT_EQ(read_file(file), text + "\n");
    // A missing file does not count as too large, which keeps it apart from one that must not be
    // written over.
    EXPECT_FALSE(ini_file_too_large(folder / "missing.ini"));
}

}  // namespace
}  // namespace scalora
