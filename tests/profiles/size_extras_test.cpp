/*
 * Tests the further choices of a size, from single texts to a stored section. is_known_extra_text
 * judges one text, size_extras_of_texts turns a full set into a SizeExtras, and
 * size_extras_caption describes the result. The second test sends the same structure through
 * write_profile and load_profile, where a default must leave no trace of an earlier value.
 */
#include "profiles/size_extras.h"

#include "profiles/profile_loading.h"
#include "profiles/profile_writing.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace scalora {
namespace {

using testing::read_file;
using testing::TempFolder;

TEST(SizeExtras, StoredTextsAreReadOrTakenAsTheDefault) {
    struct Case {
        std::string_view key;
        std::string_view text;
        bool known;
    };
    // An empty text counts as known because it stands for the default, whereas a budget of 0 does
    // not.
    const Case cases[] = {
        {"MaxKB", " 200 ", true},
        {"MaxKB", "0", false},
        {"MaxKB", "12.5", false},
        {"MaxKB", "99999999999", false},
        {"Fit", "crop", true},
        {"Fit", "Squash", false},
        {"Gravity", "Attention", true},
        {"Gravity", "Left", false},
        {"Background", "#A0b1C2", true},
        {"Background", "#abc", false},
        {"Background", "transparent", true},
        {"Background", "red", false},
        {"With", "Thumbnails, Icons", true},
        {"Fit", "", true},
    };
    for (const Case& c : cases) EXPECT_EQ(is_known_extra_text(c.key, c.text), c.known) << c.key << "=" << c.text;

    // The texts stand for MaxKB, Fit, Gravity, Background and With, in that order. The unknown
    // "Squash" becomes stretch without spoiling the others, the colour is put into lower case, and
    // the empty name between the two commas is dropped.
    const SizeExtras read = size_extras_of_texts({" 200", "Squash", "attention", "#A0b1C2", "Thumbnails ,, Icons "});
    EXPECT_EQ(read.max_kb, 200);
    EXPECT_EQ(read.fit, FitChoice::stretch);
    EXPECT_EQ(read.gravity, GravityChoice::attention);
    EXPECT_EQ(read.background, "#a0b1c2");
    EXPECT_EQ(read.with, (std::vector<std::string>{"Thumbnails", "Icons"}));
    // The stretch fit is a default and goes unmentioned, while the gravity is named even without a
    // crop.
    EXPECT_EQ(size_extras_caption(read),
              "at most 200 KB, kept to the detail, background #a0b1c2, with Thumbnails, Icons");
    EXPECT_EQ(size_extras_caption(SizeExtras{}), "");
}

TEST(SizeExtras, WrittenOnlyWhereSetAndReadBack) {
    TempFolder folder;
    const Settings settings(folder / "scalora.ini");
    StoredProfile stored;
    stored.name = "Card";
    stored.width = "600";
    stored.height = "400";
    stored.image_type = "png";
    ASSERT_TRUE(write_profile(settings, "Size07", stored));
    EXPECT_EQ(read_file(folder / "scalora.ini").find("Fit"), std::string::npos);

    stored.choices.extras = {150, FitChoice::pad, GravityChoice::centre, "transparent", {"Icons"}};
    ASSERT_TRUE(write_profile(settings, "Size07", stored));
    SizeProfile loaded;
    load_profile(settings, "Size07", loaded);
    EXPECT_EQ(loaded.choices.extras, stored.choices.extras);

    // A choice taken back to its default empties its key rather than leaving the old value.
    stored.choices.extras = {};
    ASSERT_TRUE(write_profile(settings, "Size07", stored));
    EXPECT_EQ(settings.GetProfileString("Size07", "Fit"), "");
    // The profile still holds the padded choices from the load before, so this one has to reset
    // them.
    load_profile(settings, "Size07", loaded);
    EXPECT_EQ(loaded.choices.extras, SizeExtras{});
}

}  // namespace
}  // namespace scalora
