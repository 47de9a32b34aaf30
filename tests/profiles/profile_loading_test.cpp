/*
 * Checks the two steps between a settings file and what the user is told about a size:
 * load_profile fills a SizeProfile from one section, and summary_captions turns a profile into
 * caption lines. The loading tests write small files into a temporary folder and read them through
 * Settings; the caption tests mostly build their profiles in memory. Several tests load into a
 * profile that already holds other values, so a load has to overwrite what was there and not
 * merely add to it. Values that cannot be used fall back to defaults, and the tables here fix
 * where that line runs.
 */
#include "profiles/profile_loading.h"

#include "profiles/default_settings.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace scalora {
namespace {

using testing::TempFolder;
using testing::write_file;

// The same profile is loaded three times, so a value left over from an earlier section would show
// up in a later check.
TEST(LoadProfile, DefaultSizes) {
    TempFolder folder;
    write_file(folder / "scalora.ini", get_ini_file("/opt/scalora"));
    const Settings settings(folder / "scalora.ini");
    SizeProfile p;

    load_profile(settings, "Size03", p);
    EXPECT_EQ(p.Name, "Thumbnails");
    EXPECT_EQ(p.MaxSize, 100);
    EXPECT_TRUE(p.MultiStep);
    EXPECT_TRUE(p.ReplaceOrig);
    EXPECT_TRUE(p.RemoveOrig);
    EXPECT_EQ(p.suffix, "abc");
    EXPECT_EQ(p.SubFolder, "thumbs");
    EXPECT_EQ(p.CmdLineOption, "-t");
    EXPECT_EQ(p.Description, "Creates thumbnail images.");

    // Size04 has an empty suffix and Replace=No, so the "abc" and the true flag left by Size03
    // must both be gone.
    load_profile(settings, "Size04", p);
    EXPECT_EQ(p.extension, "ico");
    EXPECT_EQ(p.Width, 32);
    EXPECT_EQ(p.Height, 32);
    EXPECT_FALSE(p.ReplaceOrig);
    EXPECT_EQ(p.suffix, "");

    // An empty Width reads as 0, replacing the 32 of Size04, and MultiStep=No replaces its Yes.
    load_profile(settings, "Size07", p);  // a free slot
    EXPECT_EQ(p.Name, "");
    EXPECT_EQ(p.Width, 0);
    EXPECT_FALSE(p.MultiStep);
}

// Key names match in any case, as the second section shows, but the words of these flags do not:
// "yes" and "YES" leave the flag false, "Yes" sets it. The image type is passed on as it is
// written.
TEST(LoadProfile, FlagsAndFormatWordsAreExact) {
    TempFolder folder;
    write_file(folder / "s.ini",
               "[Size01]\nMultiStep=yes\nReplace=YES\nImageType=jpeg\n"
               "[Size02]\nmultistep=Yes\nimagetype=png\nPERCENTAGE=25\n");
    const Settings settings(folder / "s.ini");
    SizeProfile p;
    load_profile(settings, "Size01", p);
    EXPECT_FALSE(p.MultiStep);
    EXPECT_FALSE(p.ReplaceOrig);
    EXPECT_EQ(p.extension, "jpeg");

    load_profile(settings, "Size02", p);
    EXPECT_TRUE(p.MultiStep);
    EXPECT_EQ(p.extension, "png");
    EXPECT_EQ(p.percentage, 25);
}

// The output choices read from a size section: each stored value and what it
// gives. Blanks around a value are kept in the file (written between quotes),
// so the reading itself has to drop them.
struct ChoiceCase {
    const char* stored;  // the lines of the section
    // Fields a case does not name keep the defaults of OutputChoices, so {} expects a section to
    // have no effect on the output at all.
    OutputChoices expected;
};

// Unlike MultiStep and Replace, these values are compared without regard to case: KeepDate=YES
// sets its flag. Blanks are dropped at the ends but not inside, so "No  location" with two blanks
// is unknown and gives the default.
TEST(LoadProfile, OutputChoicesReadWithoutRegardToCaseAndBlanks) {
    // Cases without field names rely on the order of the fields in OutputChoices, so a field
    // inserted among them shifts their values. The edges covered are Quality 1 to 100, with 0 and
    // 101 refused; MaxKB 1 to 99999999, with 100000000 refused; and a colour of # and exactly six
    // hexadecimal digits, so that five, seven or a "g" give the default. A bad value resets its
    // own key to the default and is not rounded or clamped: Quality=101 does not become 100.
    const std::vector<ChoiceCase> cases = {
        {"", {}},  // no keys: today's behaviour
        {"Quality=\nEnlarge=\nMetadata=\n", {}},
        {"Quality=80\nEnlarge=No\nMetadata=No location\n", {80, false, MetadataMode::no_location}},
        {"quality=1\nENLARGE=no\nmetadata=NONE\n", {1, false, MetadataMode::none}},
        {"Quality=\"  100 \"\nEnlarge=\" NO  \"\nMetadata=\"  no LOCATION \"\n",
         {100, false, MetadataMode::no_location}},
        {"Quality=95\nEnlarge=Yes\nMetadata=Keep\n", {95, true, MetadataMode::keep}},
        {"Metadata=None\n", {0, true, MetadataMode::none}},
        // Unknown values behave like missing keys.
        {"Quality=0\nEnlarge=Never\nMetadata=No  location\n", {}},
        {"Quality=101\nEnlarge=0\nMetadata=Nothing\n", {}},
        {"Quality=80%\nEnlarge=false\nMetadata=location\n", {}},
        {"Quality=-5\n", {}},
        {"Quality=8.5\n", {}},
        {"Quality=abc\n", {}},
        {"Filter= lanczos \nSharpen=LIGHT\n",
         {0, true, MetadataMode::keep, FilterChoice::lanczos, SharpenChoice::light}},
        {"Filter=Bilinear\nSharpen=Strong\n",
         {0, true, MetadataMode::keep, FilterChoice::bilinear, SharpenChoice::strong}},
        {"Filter=Lanczos3\nSharpen=medium\n", {}},
        {"Progressive=yes\nSubsampling= 444 \nKeepDate=YES\n",
         {0, true, MetadataMode::keep, FilterChoice::bilinear, SharpenChoice::no, true, SubsamplingChoice::s444, true}},
        {"Subsampling=420\n",
         {0, true, MetadataMode::keep, FilterChoice::bilinear, SharpenChoice::no, false, SubsamplingChoice::s420}},
        {"Progressive=1\nSubsampling=4:4:4\nKeepDate=no\n", {}},
        {"MaxKB= 300 \n", {.max_kb = 300}},
        {"maxkb=\" 1 \"\n", {.max_kb = 1}},
        {"MaxKB=99999999\n", {.max_kb = 99999999}},
        {"MaxKB=300KB\n", {}},
        {"MaxKB=0\n", {}},
        {"MaxKB=-300\n", {}},
        {"MaxKB=2.5\n", {}},
        {"MaxKB=100000000\n", {}},
        {"Fit= crop \nGravity=ATTENTION\n", {.fit = FitChoice::crop, .gravity = GravityChoice::attention}},
        {"Fit=PAD\nBackground= #FF0080 \n", {.fit = FitChoice::pad, .background = {0xff0080, false}}},
        {"Fit=Pad\nBackground=Transparent\n", {.fit = FitChoice::pad, .background = {0xffffff, true}}},
        {"Fit=Stretch\nGravity=center\nBackground=#ffffff\n", {}},
        {"Fit=Squash\nGravity=Left\nBackground=red\n", {}},
        {"Background=#ff008\n", {}},
        {"Background=#ff00800\n", {}},
        {"Background=#gg0080\n", {}},
    };
    for (const ChoiceCase& c : cases) {
        TempFolder folder;
        // The stored lines go last so that they fall inside the Size01 section opened here.
        write_file(folder / "s.ini", std::string("[Size01]\nName=A\nMaxSize=100\n") + c.stored);
        SizeProfile p;
        // Starting from filled-in choices exposes a field that a load leaves alone: with no keys
        // stored, the quality of 50 must come back as 0 and the enlarge flag as true.
        p.choices = {50,
                     false,
                     MetadataMode::none,
                     FilterChoice::lanczos,
                     SharpenChoice::strong,
                     true,
                     SubsamplingChoice::s422,
                     true,
                     7,
                     FitChoice::pad,
                     GravityChoice::attention,
                     {0x102030, true}};  // every load sets all
        // The temporary Settings lives until the end of this statement, which is long enough for
        // the load.
        load_profile(Settings(folder / "s.ini"), "Size01", p);
        // Comparing field by field makes a failure name the field and the stored text. A field
        // added to OutputChoices needs its own line here, or the table will not notice it.
        EXPECT_EQ(p.choices.quality, c.expected.quality) << c.stored;
        EXPECT_EQ(p.choices.enlarge, c.expected.enlarge) << c.stored;
        EXPECT_EQ(p.choices.metadata, c.expected.metadata) << c.stored;
        EXPECT_EQ(p.choices.filter, c.expected.filter) << c.stored;
        EXPECT_EQ(p.choices.sharpen, c.expected.sharpen) << c.stored;
        EXPECT_EQ(p.choices.progressive, c.expected.progressive) << c.stored;
        EXPECT_EQ(p.choices.subsampling, c.expected.subsampling) << c.stored;
        EXPECT_EQ(p.choices.keep_date, c.expected.keep_date) << c.stored;
        EXPECT_EQ(p.choices.max_kb, c.expected.max_kb) << c.stored;
        EXPECT_EQ(p.choices.fit, c.expected.fit) << c.stored;
        EXPECT_EQ(p.choices.gravity, c.expected.gravity) << c.stored;
        EXPECT_EQ(p.choices.background, c.expected.background) << c.stored;
    }
}

// The default file has none of the output-choice keys, so its sections must load as plain defaults
// and leave the options caption empty. This ties three parts together: the default text, the
// loading and the captions.
TEST(LoadProfile, DefaultSizesKeepEveryOutputChoiceAtItsDefault) {
    TempFolder folder;
    write_file(folder / "scalora.ini", get_ini_file("/opt/scalora"));
    const Settings settings(folder / "scalora.ini");
    for (const char* section : {"Size01", "Size02", "Size03", "Size04", "Size05", "Size06", "Resize"}) {
        SizeProfile p;
        load_profile(settings, section, p);
        EXPECT_EQ(p.choices, OutputChoices{}) << section;
        EXPECT_EQ(summary_captions(p).options, "") << section;
    }
}

// The three texts are what summary_captions must give for the profile. The fourth caption,
// options, has no field because the loop expects it to be empty for these cases.
struct CaptionCase {
    SizeProfile profile;
    const char* named;
    const char* sized;
    const char* location;
};

// The four numbers have the same type, so a swapped pair compiles without complaint; the order is
// width, height, maximum, percentage. The texts and output choices keep their defaults, and
// callers fill in those they need.
SizeProfile make(std::int16_t width, std::int16_t height, std::int16_t max_size, std::int16_t percentage) {
    SizeProfile p;
    p.Width = width;
    p.Height = height;
    p.MaxSize = max_size;
    p.percentage = percentage;
    return p;
}

// A number beyond 16 bits in a hand-edited file is no size: every sizing
// field is cleared, so the size resizes nothing ("Resize parameters are
// bad!!") instead of writing a picture 32767 pixels wide.
TEST(LoadProfile, ANumberTooLargeForASideLeavesNoSizingRule) {
    TempFolder folder;
    // Made before the file exists and used for the whole test, so a load must see the text written
    // just before it and not an earlier state.
    const Settings settings(folder / "s.ini");
    for (const std::string key : {"Width", "Height", "MaxSize", "percentage"}) {
        SCOPED_TRACE(key);
        std::string keys;
        // One key gets the oversized number and the other three a usable 300. For Height the
        // section reads Width=300, Height=99999999999, MaxSize=300, percentage=300, and the three
        // good values must be cleared as well.
        for (const std::string other : {"Width", "Height", "MaxSize", "percentage"}) {
            keys += other + "=" + (other == key ? "99999999999" : "300") + "\n";
        }
        write_file(folder / "s.ini", "[Size01]\nName=Big\n" + keys);
        SizeProfile p;
        load_profile(settings, "Size01", p);
        // Putting the four numbers into one vector checks them together and prints them side by
        // side on failure.
        EXPECT_EQ(std::vector({p.Width, p.Height, p.MaxSize, p.percentage}), std::vector<std::int16_t>(4, 0));
    }
    // The limits from the other side: 32767, the largest 16-bit number, is still a size, and a far
    // too negative Height does not wipe out the Width beside it.
    write_file(folder / "s.ini", "[Size01]\nName=Big\nWidth=32767\nHeight=-99999999999\n");
    SizeProfile p;
    load_profile(settings, "Size01", p);
    EXPECT_EQ(p.Width, 32767);
}

// The cases fix which setting wins when several are present. For the size, width and height come
// before the maximum, and the maximum before the percentage. For the place, a location comes
// before a subfolder, then the prefix, then the suffix, and with none of them the same folder is
// named.
TEST(SummaryCaptions, FollowTheRulesInOrder) {
    std::vector<CaptionCase> cases;
    {
        SizeProfile p = make(0, 0, 450, 0);
        p.Name = "Small Web";
        p.Description = "Small images for the web";
        p.SubFolder = "web_small";
        cases.push_back({p, "SMALL WEB:  Small images for the web",
                         "Resizing images to a maximum of  450 pixels high or wide",
                         "Resized image subfolder: web_small"});
    }
    {
        // Both a subfolder and a prefix are set, and the caption names the subfolder alone. The
        // name appears in capitals, and its colon and blanks stay even though the description is
        // empty.
        SizeProfile p = make(32, 32, 0, 0);
        p.Name = "Icons";
        p.SubFolder = "icons";
        p.Prefix = "i_";
        cases.push_back(
            {p, "ICONS:  ", "Resizing to  32 pixels high by  32 pixels wide", "Resized image subfolder: icons"});
    }
    {
        // The name is empty, yet the colon and blanks remain; of prefix and suffix, the prefix is
        // the one named.
        SizeProfile p = make(0, 0, 0, 50);
        p.Prefix = "p_";
        p.suffix = "_s";
        cases.push_back({p, ":  ", "Resizing images to  50%", "Resized image will have a 'p_' prefix"});
    }
    {
        SizeProfile p = make(0, 0, 450, 50);  // the maximum wins over the percentage
        p.suffix = "_s";
        cases.push_back({p, ":  ", "Resizing images to a maximum of  450 pixels high or wide",
                         "Resized image will have a '_s' suffix"});
    }
    {
        SizeProfile p = make(0, 200, -5, 0);  // a negative maximum still counts as set, but height wins later
        p.Location = "/out";
        p.SubFolder = "sub";
        cases.push_back({p, ":  ", "Resizing to  200 pixels high", "Resized image location: /out"});
    }
    cases.push_back(
        {make(300, 0, 0, 0), ":  ", "Resizing to  300 pixels wide", "Resized image is put in the same folder."});
    // A positive number follows two blanks in these captions, a negative one follows a single
    // blank because the minus sign takes the place of the second.
    cases.push_back({make(0, 0, -5, 0), ":  ", "Resizing images to a maximum of -5 pixels high or wide",
                     "Resized image is put in the same folder."});
    cases.push_back(
        {make(0, 0, 0, 0), ":  ", "Resize parameters are bad!!", "Resized image is put in the same folder."});

    for (const CaptionCase& c : cases) {
        const SummaryCaptions captions = summary_captions(c.profile);
        EXPECT_EQ(captions.named, c.named);
        EXPECT_EQ(captions.sized, c.sized);
        EXPECT_EQ(captions.location, c.location);
        EXPECT_EQ(captions.options, "");  // none of these changes an output choice
    }
}

// The parts come in a fixed order, joined by a comma and a blank: quality, enlarging, metadata,
// filter, sharpening. A quality of 0 is the default and is left out, so a line may begin with any
// later part. For padding, the default background gives plain "padded", another colour is added as
// six hexadecimal digits, and a transparent one by its word.
TEST(SummaryCaptions, OptionsLineNamesOnlyTheChoicesThatDifferFromTheDefault) {
    const std::vector<std::pair<OutputChoices, const char*>> cases = {
        {{}, ""},
        {{80, false, MetadataMode::no_location}, "Quality 80, not enlarged, no location"},
        {{80, true, MetadataMode::keep}, "Quality 80"},
        {{0, false, MetadataMode::keep}, "not enlarged"},
        {{0, true, MetadataMode::none}, "no metadata"},
        {{100, true, MetadataMode::none}, "Quality 100, no metadata"},
        {{0, true, MetadataMode::keep, FilterChoice::lanczos, SharpenChoice::light}, "Lanczos, sharpened lightly"},
        {{0, true, MetadataMode::keep, FilterChoice::bilinear, SharpenChoice::strong}, "sharpened strongly"},
        {{.fit = FitChoice::crop}, "cropped"},
        {{.fit = FitChoice::crop, .gravity = GravityChoice::attention}, "cropped to the detail"},
        {{.fit = FitChoice::pad}, "padded"},
        {{.fit = FitChoice::pad, .background = {0xff0000, false}}, "padded with #ff0000"},
        {{.fit = FitChoice::pad, .background = {0xffffff, true}}, "padded transparent"},
    };
    for (const auto& [choices, line] : cases) {
        // The maximum of 450 merely makes this a usable size; the options line has to depend on
        // the choices alone.
        SizeProfile p = make(0, 0, 450, 0);
        p.choices = choices;
        EXPECT_EQ(summary_captions(p).options, line);
    }
}

}  // namespace
}  // namespace scalora
