/*
 * Follows a size on its way into the settings file and back. profile_key_values turns a
 * StoredProfile into ordered pairs of key and text, write_profile stores them in a section, and
 * load_profile reads that section into a SizeProfile for comparison. The tests start from the size
 * built by mail_size and change a few fields of their own copy. Most of them write the same
 * section more than once, so a later write meets the keys of an earlier one and must not let old
 * values show through.
 */
#include "profiles/profile_writing.h"

#include "profiles/profile_loading.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace scalora {
namespace {

using testing::read_file;
using testing::TempFolder;

// Sizes are held as text here, with "0" for those not used, and become numbers when the section is
// loaded. Location, prefix, remove and replace are left at their defaults, which the first test
// expects as empty texts and "No". The choices differ from the defaults in quality, enlarging and
// metadata.
StoredProfile mail_size() {
    StoredProfile stored;
    stored.name = "Mail";
    stored.height = "0";
    stored.width = "640";
    stored.max_size = "0";
    stored.percentage = "0";
    stored.image_type = "webp";
    stored.suffix = "_m";
    stored.subfolder = "mail";
    stored.multi_step = true;
    stored.cmdline_option = "-m";
    // The blanks at both ends are there to be kept: the pairs must carry the description exactly
    // as it was entered.
    stored.description = "  For e-mail ";
    stored.choices = {80, false, MetadataMode::no_location};
    return stored;
}

TEST(ProfileWriting, KeysInTheirOrderWithTheirWords) {
    // The order matters as well as the content, since the pairs are compared as a sequence and the
    // checks further down pick them out by position.
    const IniValues expected = {
        {"Name", "Mail"},  {"Height", "0"},          {"Width", "640"},
        {"MaxSize", "0"},  {"Percentage", "0"},      {"ImageType", "webp"},
        {"Suffix", "_m"},  {"Prefix", ""},           {"Subfolder", "mail"},
        {"Location", ""},  {"MultiStep", "Yes"},     {"Remove", "No"},
        {"Replace", "No"}, {"Cmdline Option", "-m"}, {"Description", "  For e-mail "},
        {"Quality", "80"}, {"Enlarge", "No"},        {"Metadata", "No location"},
    };
    EXPECT_EQ(profile_key_values(mail_size()), expected);
    StoredProfile defaults = mail_size();
    defaults.replace = true;
    defaults.choices = {};
    const IniValues written = profile_key_values(defaults);
    // Position 12 is Replace, counting Name as 0.
    EXPECT_EQ(written[12].second, "Yes");
    // From position 15 on come Quality, Enlarge and Metadata. At their defaults the keys are still
    // written, with empty values, which load_profile reads as defaults.
    for (std::size_t i = 15; i < written.size(); ++i) EXPECT_EQ(written[i].second, "") << written[i].first;
}

TEST(ProfileWriting, WhatIsWrittenIsReadBack) {
    TempFolder folder;
    const Settings settings(folder / "scalora.ini");
    // The folder starts out empty, so this write also has to create the file.
    ASSERT_TRUE(write_profile(settings, "Size07", mail_size()));
    SizeProfile read;
    load_profile(settings, "Size07", read);
    EXPECT_EQ(read.Name, "Mail");
    EXPECT_EQ(read.Width, 640);
    EXPECT_EQ(read.Height, 0);
    EXPECT_EQ(read.extension, "webp");
    EXPECT_EQ(read.suffix, "_m");
    EXPECT_EQ(read.SubFolder, "mail");
    EXPECT_TRUE(read.MultiStep);
    EXPECT_FALSE(read.ReplaceOrig);
    EXPECT_EQ(read.CmdLineOption, "-m");
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(read.choices, (OutputChoices{80, false, MetadataMode::no_location}));
}

// Filter and Sharpen are written only where a size sets them or had them, so
// every other size is stored line for line as before.
TEST(ProfileWriting, TheFurtherChoicesOnlyWhereTheSizeHasThem) {
    TempFolder folder;
    const Settings settings(folder / "scalora.ini");
    // This first write has Filter and Sharpen at their defaults in a section that never had them,
    // so neither word may appear in the file.
    ASSERT_TRUE(write_profile(settings, "Size07", mail_size()));
    EXPECT_EQ(read_file(folder / "scalora.ini").find("Filter"), std::string::npos);
    EXPECT_EQ(read_file(folder / "scalora.ini").find("Sharpen"), std::string::npos);

    StoredProfile crisp = mail_size();
    crisp.choices.filter = FilterChoice::lanczos;
    crisp.choices.sharpen = SharpenChoice::light;
    ASSERT_TRUE(write_profile(settings, "Size07", crisp));
    SizeProfile read;
    load_profile(settings, "Size07", read);
    EXPECT_EQ(read.choices.filter, FilterChoice::lanczos);
    EXPECT_EQ(read.choices.sharpen, SharpenChoice::light);

    // Back to the defaults: the keys stay, emptied, and read as the defaults.
    ASSERT_TRUE(write_profile(settings, "Size07", mail_size()));
    load_profile(settings, "Size07", read);
    // Comparing the whole set shows that quality, enlarging and metadata came through the rewrites
    // too, not just the two emptied keys.
    EXPECT_EQ(read.choices, mail_size().choices);
    EXPECT_NE(read_file(folder / "scalora.ini").find("Filter=\n"), std::string::npos);
}

// A byte budget is stored as the number of kilobytes, only for a size that has one.
TEST(ProfileWriting, TheBudgetOnlyWhereTheSizeHasOne) {
    TempFolder folder;
    const Settings settings(folder / "scalora.ini");
    ASSERT_TRUE(write_profile(settings, "Size07", mail_size()));
    const std::string without = read_file(folder / "scalora.ini");
    EXPECT_EQ(without.find("MaxKB"), std::string::npos);

    StoredProfile budgeted = mail_size();
    budgeted.choices.max_kb = 300;
    ASSERT_TRUE(write_profile(settings, "Size07", budgeted));
    // The line end belongs to the search, so that 300 is the entire value and neither a unit nor a
    // further digit follows.
    EXPECT_NE(read_file(folder / "scalora.ini").find("MaxKB=300\n"), std::string::npos);
    SizeProfile read;
    load_profile(settings, "Size07", read);
    EXPECT_EQ(read.choices.max_kb, 300);
}

// A box's fit, gravity and background are written where a size sets them,
// in their own words, and read back.
TEST(ProfileWriting, TheFitOfABoxOnlyWhereTheSizeHasIt) {
    TempFolder folder;
    const Settings settings(folder / "scalora.ini");
    ASSERT_TRUE(write_profile(settings, "Size07", mail_size()));
    // The search runs over the whole file, so a text in mail_size that contained one of these
    // words would make it fail.
    for (const char* key : {"Fit", "Gravity", "Background"}) {
        EXPECT_EQ(read_file(folder / "scalora.ini").find(key), std::string::npos) << key;
    }
    // The three sets go into the same section one after another. The first sets the gravity and
    // the others leave it at its default, so the pad cases match only if the earlier Attention has
    // been emptied. The colour 0x00ff7f tests the leading zeros: without them it would be shorter
    // than the six digits that reading demands.
    for (const OutputChoices& choices : {OutputChoices{.fit = FitChoice::crop, .gravity = GravityChoice::attention},
                                         OutputChoices{.fit = FitChoice::pad, .background = {0x00ff7f, false}},
                                         OutputChoices{.fit = FitChoice::pad, .background = {0xffffff, true}}}) {
        StoredProfile boxed = mail_size();
        boxed.choices = choices;
        ASSERT_TRUE(write_profile(settings, "Size07", boxed));
        SizeProfile read;
        load_profile(settings, "Size07", read);
        EXPECT_EQ(read.choices, choices);
    }
    // The file now holds the last set of the loop, padding with a transparent background.
    EXPECT_NE(read_file(folder / "scalora.ini").find("Fit=Pad\n"), std::string::npos);
    EXPECT_NE(read_file(folder / "scalora.ini").find("Background=transparent\n"), std::string::npos);
    StoredProfile red = mail_size();
    // The background is stored even though the fit is a crop: the three keys are written
    // independently of one another.
    red.choices = {.fit = FitChoice::crop, .gravity = GravityChoice::attention, .background = {0xff0000, false}};
    ASSERT_TRUE(write_profile(settings, "Size07", red));
    for (const char* line : {"Fit=Crop\n", "Gravity=Attention\n", "Background=#ff0000\n"}) {
        EXPECT_NE(read_file(folder / "scalora.ini").find(line), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace scalora
