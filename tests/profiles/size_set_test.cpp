/*
 * Checks which sizes a starting size brings along through its With= options, and what is reported
 * about options that cannot be followed. Each table row gives four With= values, which become
 * settings text, are parsed and then resolved from Size01; the sections found and the warnings
 * collected are compared with the row.
 */
#include "profiles/size_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scalora {
namespace {

// Four sizes whose With= values are given in `with`, in the order of their sections.
Settings sizes_with(const std::vector<std::string>& with) {
    std::string text;
    const std::vector<std::string> names = {"Small", "Large", "Thumb", "Icon"};
    // Reads with[0] to with[3], so a caller passes four values, empty ones included.
    for (std::size_t i = 0; i < names.size(); ++i) {
        // For i = 0 this gives section Size01, named Small, with option -a; for i = 3, Size04,
        // Icon and -d.
        text += "[Size0" + std::to_string(i + 1) + "]\nName=" + names[i] + "\nCmdline Option=-" +
                static_cast<char>('a' + i) + "\nWith=" + with[i] + "\n";
    }
    return Settings::from_text(text);
}

TEST(SizeSets, WithNamesTheSizesThatGoAlong) {
    struct Case {
        std::vector<std::string> with;
        std::vector<std::string> set;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {{"", "", "", ""}, {"Size01"}, {}},
        {{"-b -c", "", "", ""}, {"Size01", "Size02", "Size03"}, {}},
        {{"-B,-c", "", "", ""}, {"Size01", "Size02", "Size03"}, {}},             // any letter case, commas
        {{"-b", "-c", "-d", ""}, {"Size01", "Size02", "Size03", "Size04"}, {}},  // depth first
        {{"-b -c", "-c", "", ""}, {"Size01", "Size02", "Size03"}, {}},           // met twice, in once
        {{"-q -b", "", "", ""}, {"Size01", "Size02"}, {"With=-q of Small names no size - ignored"}},
        {{"-a", "", "", ""}, {"Size01"}, {"With=-a of Small leads back to a size of its set - ignored"}},
        {{"-b", "-c", "-a -d", ""},
         {"Size01", "Size02", "Size03", "Size04"},
         {"With=-a of Thumb leads back to a size of its set - ignored"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.with[0] + "|" + c.with[1] + "|" + c.with[2]);
        std::vector<std::string> warnings;
        const Settings settings = sizes_with(c.with);
        // Comparing vectors makes order and repeats count. This call also fills warnings, so it
        // has to run before they are compared.
        EXPECT_EQ(size_set(settings.snapshot(), "Size01", [&](const std::string& w) { warnings.push_back(w); }), c.set);
        EXPECT_EQ(warnings, c.warnings);
    }
}

}  // namespace
}  // namespace scalora
