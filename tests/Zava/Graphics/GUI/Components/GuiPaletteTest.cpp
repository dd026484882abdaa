/*
 * Checks how the GUI colour table is filled from defaults and configuration. paletteAsHex() turns
 * the whole table into text by key; SetUp() takes such a picture of the defaults, and the tests
 * load a configuration and compare against it. The colours are process-wide, and initColors() has
 * to run before initGuiColors(), because some defaults are taken from the base colours. The table
 * of cases covers which entries follow another one and which values are refused with a warning.
 */
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/GuiPalette.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::string hexOf(const Color& colour) {
    // Rounds instead of cutting off, since a byte divided by 255 and multiplied back may end up
    // slightly below the whole number. 0x30 must not come out as 2F.
    const auto byte = [](float component) { return static_cast<int>(std::lround(component * 255.0f)); };
    // Room for eight digits and the terminating zero, which fits components between 0 and 1.
    char text[9];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", byte(colour.r), byte(colour.g), byte(colour.b),
                  byte(colour.a));
    return text;
}

std::map<std::string, std::string> paletteAsHex() {
    std::map<std::string, std::string> palette;
    // An entry points at the colour itself, so each call reads the values as they are at that
    // moment.
    for (const GuiPaletteEntry& entry : guiPaletteEntries()) {
        palette[entry.key] = hexOf(*entry.color);
    }
    return palette;
}

// Kept without the leading "Color" and the key, so that one text serves both to count the warnings
// and to build the full message for a key.
const std::string WARNING_TAIL =
    " can not be parsed from config. Expecting 4 hexadecimal RGBA components like \"AABBCCFF\"";

class GuiPaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        initColors({});
        initGuiColors({});
        defaults = paletteAsHex();
    }
    void TearDown() override {
        // Undoes what a test loaded or reset, base colours first, so that code running later in
        // the process finds the defaults.
        initColors({});
        initGuiColors({});
    }

    std::map<std::string, std::string> defaults;
    kivtest::CapturingLogWriter log;
};

TEST_F(GuiPaletteTest, HoldsTheHundredAndEighteenEntriesOnceEachInLoadOrder) {
    const std::vector<GuiPaletteEntry> entries = guiPaletteEntries();
    // Asserted, because the fixed positions 108 and 109 are read below.
    ASSERT_EQ(entries.size(), 118u);
    EXPECT_STREQ(entries.front().key, "dlsBlue");
    EXPECT_STREQ(entries[108].key, "tileSelectorFlightPlanOutline");
    EXPECT_STREQ(entries[109].key, "tileSelectorGrid");
    EXPECT_STREQ(entries.back().key, "visibleFlight");
    std::set<std::string> keys;
    std::set<const Color*> colours;
    for (const GuiPaletteEntry& entry : entries) {
        keys.insert(entry.key);
        colours.insert(entry.color);
    }
    // Sets drop duplicates. Two full sizes show that no key occurs twice and that no two entries
    // write to the same colour object.
    EXPECT_EQ(keys.size(), 118u);
    EXPECT_EQ(colours.size(), 118u);
}

TEST_F(GuiPaletteTest, DefaultsFollowTheirSourcesAndTheBaseColours) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"dlsBlue", "30B5F4FF"},
        {"buttonMainBackground", "30B5F4FF"},
        {"mainMenuGroupText", "F7F7F7FF"},
        {"multilineTextFieldBorder", "707070FF"},  // through textFieldBorder
        {"tabBarBackgroundDisabled", "303030FF"},
        {"modalDarkening", "00000088"},
        {"clock", "00FF00FF"},
        {"tileSelectorFlightPlanOutline", "000000FF"},
        {"selectedFlight", "FFFFFFFF"},
        {"tileSelectorSelectedTile", "30B5F4A6"},
        {"tileSelectorPressedTile", "30B5F4C8"},
        {"currentFlight", "30B5F4FF"},
        {"visibleFlight", "FF00FFFF"},
    };
    for (const auto& [key, hex] : expected) {
        EXPECT_EQ(defaults.at(key), hex) << key;
    }
    // The entry must hold the address of the public colour; a pointer to a copy would let loading
    // succeed without changing what is drawn.
    EXPECT_EQ(&GuiColors::dlsText, guiPaletteEntries()[2].color);
}

TEST_F(GuiPaletteTest, BaseColourDefaultsAreTakenAsLoaded) {
    // The clock colour defaults to the base colour green as loaded at this time, so it follows the
    // override. clockClick has a default of its own and stays as it was.
    initColors({{"green", std::string("010203FF")}});
    initGuiColors({});
    EXPECT_EQ(hexOf(GuiColors::clock), "010203FF");
    EXPECT_EQ(hexOf(GuiColors::clockClick), "00CC00FF");
}

struct PaletteCase {
    const char* name;
    zuz::ServiceProperties configuration;
    /// Every entry that must differ from its default, with its value.
    std::map<std::string, std::string> changed;
    /// Keys that must be reported as malformed.
    std::vector<std::string> warned;
};

std::map<std::string, std::string> allOf(const std::vector<std::string>& keys, const std::string& hex) {
    std::map<std::string, std::string> values;
    for (const std::string& key : keys) {
        values[key] = hex;
    }
    return values;
}

// Every entry whose default is "dlsBlue" itself.
const std::vector<std::string> BLUE_FAMILY = {
    "dlsBlue",      "buttonTextSelected",       "buttonMainTextSelected", "buttonMainBackground",
    "checkBoxMark", "dropDownItemTextSelected", "tabBarTextSelected",     "tileSelectorGrid",
    "currentFlight"};

// The two tile colours take red, green and blue from tileSelectorGrid and have a fixed alpha: a
// grid of 00FF00FF gives 00FF00A6 and 00FF00C8. The grid in turn follows dlsBlue, so changing blue
// moves all three. The map is passed by value and the caller's one is left alone.
std::map<std::string, std::string> withTiles(std::map<std::string, std::string> values, const std::string& rgb) {
    values["tileSelectorSelectedTile"] = rgb + "A6";
    values["tileSelectorPressedTile"] = rgb + "C8";
    return values;
}

std::vector<PaletteCase> paletteCases() {
    using zuz::Any;
    // A value must be a string of exactly eight characters. Seven or nine characters, a number, a
    // bool or an empty value bring a warning and the default stays. Digits that are not
    // hexadecimal are read as zero without a warning, so GGHHIIJJ gives 00000000, and entries that
    // follow the key take that over. Keys not in the table are ignored silently.
    return {
        {"empty", {}, {}, {}},
        {"dlsBlue overridden",
         {{"dlsBlue", Any(std::string("112233FF"))}},
         withTiles(allOf(BLUE_FAMILY, "112233FF"), "112233"),
         {}},
        {"tileSelectorGrid overridden",
         {{"tileSelectorGrid", Any(std::string("00FF00FF"))}},
         withTiles({{"tileSelectorGrid", "00FF00FF"}}, "00FF00"),
         {}},
        {"a tile colour overridden itself keeps its value",
         {{"dlsBlue", Any(std::string("112233FF"))}, {"tileSelectorSelectedTile", Any(std::string("ABCDEF01"))}},
         [] {
             auto values = withTiles(allOf(BLUE_FAMILY, "112233FF"), "112233");
             // Set after the derived values, as the entry's own configuration wins over
             // derivation. The pressed tile still follows blue and becomes 112233C8.
             values["tileSelectorSelectedTile"] = "ABCDEF01";
             return values;
         }(),
         {}},
        {"derived entry overridden alone",
         {{"buttonMainBackground", Any(std::string("445566FF"))}},
         {{"buttonMainBackground", "445566FF"}},
         {}},
        {"seven characters", {{"dlsBlue", Any(std::string("112233F"))}}, {}, {"dlsBlue"}},
        {"nine characters", {{"dlsBlue", Any(std::string("112233FF0"))}}, {}, {"dlsBlue"}},
        {"a number", {{"dlsText", Any(5)}}, {}, {"dlsText"}},
        {"no value", {{"dlsText", Any()}}, {}, {"dlsText"}},
        {"eight characters, none hexadecimal",
         {{"dlsBlue", Any(std::string("GGHHIIJJ"))}},
         withTiles(allOf(BLUE_FAMILY, "00000000"), "000000"),
         {}},
        {"pairs of 80",
         {{"dlsAmber", Any(std::string("80808080"))}},
         {{"dlsAmber", "80808080"}, {"textFieldBorderBadInput", "80808080"}},
         {}},
        {"lower case",
         {{"dlsAmber", Any(std::string("aabbccdd"))}},
         {{"dlsAmber", "AABBCCDD"}, {"textFieldBorderBadInput", "AABBCCDD"}},
         {}},
        {"a key no table names", {{"noSuchColour", Any(std::string("112233FF"))}}, {}, {}},
        {"two bad keys, one good",
         {{"dlsText", Any(std::string("short"))},
          {"sliderAxis", Any(true)},
          {"sliderThumb", Any(std::string("01020304"))}},
         {{"sliderThumb", "01020304"}},
         {"dlsText", "sliderAxis"}},
    };
}

TEST_F(GuiPaletteTest, ConfigurationChangesExactlyTheNamedEntriesAndTheirDependants) {
    for (const PaletteCase& c : paletteCases()) {
        SCOPED_TRACE(c.name);
        log.clear();
        initGuiColors(c.configuration);
        // Goes through the whole table and not just the expected changes, so an entry that changes
        // by mistake is found too.
        for (const auto& [key, value] : paletteAsHex()) {
            const auto changed = c.changed.find(key);
            EXPECT_EQ(value, changed != c.changed.end() ? changed->second : defaults.at(key)) << key;
        }
        std::size_t warnings = 0;
        for (const kivtest::CapturingLogWriter::Line& line : log.lines()) {
            warnings += line.text.find(WARNING_TAIL) != std::string::npos ? 1 : 0;
            // Applies to each captured line, so a message of another level or module fails the
            // case as well.
            EXPECT_EQ(line.level, zuz::LOG_WARN);
            EXPECT_EQ(line.module, zuz::moduleId("DRAW"));
        }
        // The count rules out extra warnings, and the loop after it shows that the right keys were
        // named.
        EXPECT_EQ(warnings, c.warned.size());
        for (const std::string& key : c.warned) {
            EXPECT_TRUE(log.contains("Color " + key + WARNING_TAIL)) << key;
        }
        // Back to the defaults, so that no case builds on the values of the one before.
        initGuiColors({});
    }
}

TEST_F(GuiPaletteTest, LoadingBeforeTheBaseColoursThrowsAndLoadsNothing) {
    // Gives dlsText a value that differs from its default. Otherwise the last check could not tell
    // an untouched table from one refilled with defaults.
    initGuiColors({{"dlsText", std::string("01020304")}});
    resetColors();
    ASSERT_FALSE(colorsInitialized());
    // Caught by hand because the message is compared too, which EXPECT_THROW does not do. Both
    // colours are then checked to show that the failed call changed neither.
    try {
        initGuiColors({{"dlsBlue", std::string("112233FF")}});
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "initColors() must be called before initGuiColors!");
    }
    EXPECT_EQ(hexOf(GuiColors::dlsBlue), defaults.at("dlsBlue"));
    EXPECT_EQ(hexOf(GuiColors::dlsText), "01020304");  // nothing was loaded, not even defaults
}

TEST_F(GuiPaletteTest, ColourFileThatIsNoObjectLeavesEveryDefault) {
    const kivtest::TempDir folder;
    const std::string path = (folder / "colors.cfg").string();
    // Well-formed JSON, but an array: without keys it names no colour. The problem is logged and
    // loading goes on with the defaults.
    kivtest::writeFile(path, "[\"dlsBlue\", \"112233FF\"]");
    initGuiColors(loadColorConfig(path));
    EXPECT_EQ(paletteAsHex(), defaults);
    EXPECT_TRUE(log.contains("Problem reading colors config: " + path));
}

TEST_F(GuiPaletteTest, ShippedColourFileNamesEveryEntryWithItsDefault) {
    // The defaults in the code and the shipped file must agree, so a new or changed colour has to
    // be entered in both.
    const zuz::ServiceProperties file = loadColorConfig(kivtest::sourceDir() + "/Data/GUI/colors.cfg");
    for (const GuiPaletteEntry& entry : guiPaletteEntries()) {
        const auto found = file.find(entry.key);
        // Stops the test before the iterator is read when a key is missing.
        ASSERT_NE(found, file.end()) << entry.key;
        EXPECT_EQ(zuz::any_cast<std::string>(found->second), defaults.at(entry.key)) << entry.key;
    }
    log.clear();
    // The file names derived entries explicitly as well, so loading it must give the same table as
    // loading nothing, and without a warning.
    initGuiColors(file);
    EXPECT_EQ(paletteAsHex(), defaults);
    EXPECT_FALSE(log.contains(WARNING_TAIL));
}

}  // namespace
