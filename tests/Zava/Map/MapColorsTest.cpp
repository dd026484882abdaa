/*
 * Loads colour configurations and checks which values end up in the map colour table, looked up by
 * name and through the MapColors variables. Loading has two stages: the basic colours first, then
 * the map colours, whose defaults may be taken from a basic colour or from another map colour. The
 * tests cover the plain defaults, overrides that pass on to derived entries, malformed entries,
 * the wrong order of the two stages, and the shader palette filled from the same table. The
 * colours are global state, so a test loads or resets them before it reads.
 */
#include "Zava/Graphics/Drawer/InterpolationShader.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Map/InitMapColors.h"
#include "tests/support/TestPaths.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class MapColorsTest : public kivtest::GuiTest {
protected:
    static Color hex(const std::string& text) { return parseHexColor(text); }
    // An unknown name gives a colour with negative channels, which no parsed colour equals, so a
    // missing row shows up as a failed comparison and not as a null dereference.
    static Color named(const std::string& name) {
        const Color* color = findMapColor(name);
        return color != nullptr ? *color : Color{-1, -1, -1, -1};
    }
    /// Reads the basic colours and then the map colours from one configuration.
    static void load(const zuz::ServiceProperties& config) {
        // The order is required: initMapColors() throws if the basic colours have not been read.
        initColors(config);
        initMapColors(config);
    }
};

TEST_F(MapColorsTest, AnEmptyConfigurationGivesTheTablesDefaults) {
    load({});
    struct Row {
        const char* name;
        const char* value;
    };
    // Listed in the order of the table itself, because the loop below compares by index as well as
    // by name. A new colour has to be added here at the same position.
    const std::vector<Row> rows = {
        {"countryBorders", "6E6E6EFF"},
        {"tileEdge", "B2B2B226"},
        {"tileCoverageInfo", "B2B2B2FF"},
        {"latLonGridFaintLine", "B2B2B266"},
        {"latLonGridStrongLine", "B2B2B2C9"},
        {"latLonGridVeryStrongLine", "B2B2B2FF"},
        {"mapText", "FFFFFFFF"},
        {"mapTextBorder", "000000FF"},
        {"flightPlan", "FF00FFFF"},
        {"sigmetSelected", "16BAFFFF"},
        {"cbTops", "FFFFFFFF"},
        {"cbTops210_300", "FFFFFF4C"},
        {"cbTops310_400", "FFFFFF73"},
        {"cbTops410plus", "FFFFFFA6"},
        {"clearAirTurb", "F28226FF"},
        {"clearAirTurbLow", "F2822640"},
        {"clearAirTurbMedium", "F2822670"},
        {"clearAirTurbHigh", "F2822699"},
        {"conRadPatchLightning", "00FFFFFF"},
        {"conRadPatchHail", "FF8000FF"},
        {"conRadPatchLightAndHail", "FF8000FF"},
        {"icing", "19A8F7FF"},
        {"icingTranslucent", "19A8F780"},
        {"radarNoCoverage", "00000066"},
        {"radarMissingDataEdge", "E5E5E5FF"},
        {"lightning", "594FFFFF"},
        {"satellite210_250", "505050FF"},
        {"satellite260_300", "7D7D7DFF"},
        {"satellite310_350", "A0A0A0FF"},
        {"satellite360_400", "C3C3C3FF"},
        {"satellite410_450", "DCDCDCFF"},
        {"satellite450plus", "FFFFFFFF"},
        {"metarVFR", "00FF00FF"},
        {"metarIFR", "DDD800FF"},
        {"metarLIFR", "E80F1FFF"},
        {"metarUnknown", "FFFFFFFF"},
        {"wind0_50", "B3B3B3FF"},
        {"wind50_100", "859BF3FF"},
        {"wind100plus", "3458EBFF"},
        {"nowcastAnalysis", "E2E2E2FF"},
        {"nowcastForecast", "E2E2E2FF"},
        {"nowcastDeveloping", "FFBF00FF"},
        {"nowcastMature", "FF0000FF"},
        {"nowcastError", "FFFFFFC8"},
        {"nowcastSelectedPolygon", "FFFFFF80"},
    };
    // Must stop the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(mapColorRows().size(), rows.size());
    // Collects the address behind each row. Two names bound to one variable would leave the set
    // smaller than the list, even where their colours are equal, as with conRadPatchHail and
    // conRadPatchLightAndHail.
    std::set<const Color*> variables;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_STREQ(mapColorRows()[i].name, rows[i].name) << i;  // reading order
        EXPECT_EQ(named(rows[i].name), hex(rows[i].value)) << rows[i].name;
        variables.insert(mapColorRows()[i].color);
    }
    EXPECT_EQ(variables.size(), rows.size());  // one variable per name
    EXPECT_EQ(MapColors::cbTops210_300, colorFromBytes(255, 255, 255, 0x4C));
    EXPECT_EQ(MapColors::conRadPatchHail, MapColors::conRadPatchLightAndHail);
    // Basic colours are not found through the map colour lookup.
    EXPECT_EQ(findMapColor("red"), nullptr);
}

TEST_F(MapColorsTest, TheTableHoldsItsDefaultsBeforeItIsRead) {
    // No configuration is loaded in this test: the reset alone has to give usable values.
    resetMapColors();
    EXPECT_EQ(MapColors::wind0_50, hex("B3B3B3FF"));
    EXPECT_EQ(MapColors::nowcastError, hex("FFFFFFC8"));
    EXPECT_EQ(MapColors::metarUnknown, NamedColors::white);
}

TEST_F(MapColorsTest, ADerivedDefaultFollowsItsConfiguredBaseWithItsOwnAlpha) {
    // Only the base and one of its three derived colours are configured. The other two take the
    // red of the base but keep their own alpha: FF0000 with 4C and with A6.
    load({{"cbTops", std::string("FF0000FF")}, {"cbTops310_400", std::string("00FF0080")}});
    EXPECT_EQ(MapColors::cbTops, hex("FF0000FF"));
    EXPECT_EQ(MapColors::cbTops210_300, hex("FF00004C"));
    EXPECT_EQ(MapColors::cbTops310_400, hex("00FF0080"));  // configured itself
    EXPECT_EQ(MapColors::cbTops410plus, hex("FF0000A6"));
}

TEST_F(MapColorsTest, AConfiguredBasicColourMovesTheDefaultsTakenFromIt) {
    // One basic colour can feed several defaults: white reaches mapText with full alpha and
    // nowcastSelectedPolygon with alpha 80. Amber is not configured, so nowcastDeveloping stays as
    // it was.
    load({{"red", std::string("800000FF")}, {"white", std::string("F0F0F0FF")}});
    EXPECT_EQ(MapColors::nowcastMature, hex("800000FF"));
    EXPECT_EQ(MapColors::mapText, hex("F0F0F0FF"));
    EXPECT_EQ(MapColors::nowcastSelectedPolygon, hex("F0F0F080"));
    EXPECT_EQ(MapColors::nowcastDeveloping, NamedColors::amber);
}

TEST_F(MapColorsTest, AMalformedEntryTakesItsDefaultAndLeavesTheOthers) {
    // Two ways to be malformed: a string with five digits and a number where a string is expected.
    // Both fall back to the default and are logged, and the valid entry after them is still read.
    // icingTranslucent then derives from the default of icing.
    load({{"tileEdge", std::string("12345")}, {"icing", 7}, {"lightning", std::string("01020304")}});
    EXPECT_EQ(MapColors::tileEdge, hex("B2B2B226"));
    EXPECT_EQ(MapColors::icing, hex("19A8F7FF"));
    EXPECT_EQ(MapColors::icingTranslucent, hex("19A8F780"));
    EXPECT_EQ(MapColors::lightning, hex("01020304"));
    EXPECT_TRUE(log.contains("Color tileEdge can not be parsed from config."));
    EXPECT_TRUE(log.contains("Color icing can not be parsed from config."));
}

TEST_F(MapColorsTest, TheMapColoursWaitForTheBasicColours) {
    resetColors();
    // A value that neither the default nor the configured red would give, so the last check shows
    // that the exception comes before anything is written.
    MapColors::countryBorders = Color{0.5f, 0.5f, 0.5f, 0.5f};
    try {
        initMapColors({{"countryBorders", std::string("FF0000FF")}});
        // Reached only if nothing was thrown; without it the test would pass silently in that
        // case.
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "initColors() must be called before initMapColors!");
    }
    EXPECT_EQ(MapColors::countryBorders, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
}

TEST_F(MapColorsTest, TheShippedColourFileGivesTheTablesValues) {
    // The log check matters as much as the values: a malformed entry in the file would fall back
    // to its default and could look right.
    load(loadColorConfig(kivtest::binaryDir() + "/Data/GUI/colors.cfg"));
    EXPECT_EQ(MapColors::wind50_100, hex("859BF3FF"));
    EXPECT_EQ(MapColors::cbTops310_400, hex("FFFFFF73"));
    EXPECT_FALSE(log.contains("can not be parsed"));
}

TEST_F(MapColorsTest, TheWeatherShadersReadTheSameTable) {
    load({{"cbTops210_300", std::string("10203040")}, {"lightning", std::string("50607080")}});
    // With no separate source set, the palette is expected to come from MapColors. It is filled
    // after the load, so that it picks up the configured values.
    InterpolationShader::setMapColorSource(nullptr);
    InterpolationShader::fillPalette();
    // The first argument picks the group, 1 for the cloud tops and 5 for lightning, and the second
    // the entry within it. Entry 2 of group 1 is not configured and so shows the derived default.
    EXPECT_EQ(InterpolationShader::getPaletteColor(1, 1), hex("10203040"));
    EXPECT_EQ(InterpolationShader::getPaletteColor(5, 1), hex("50607080"));
    EXPECT_EQ(InterpolationShader::getPaletteColor(1, 2), MapColors::cbTops310_400);
}

}  // namespace
