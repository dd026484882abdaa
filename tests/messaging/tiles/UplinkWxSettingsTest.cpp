/*
 * Checks how the weather uplink settings read tile and product lists, write them back in sorted
 * order and turn tiles into a bit per grid square. Tiles outside the grid are dropped with one log
 * line for the whole text, while an unreadable tile refuses the text and keeps the earlier
 * selection.
 */
#include "messaging/tiles/UplinkWxSettings.h"

#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

namespace zuz::com {
namespace {

TEST(UplinkWxSettingsTest, TilesAndProducts) {
    UplinkWxSettings settings;
    EXPECT_TRUE(settings.setTilesFromText("20-1,,21-2,"));
    EXPECT_EQ(settings.tiles.size(), 2u);
    EXPECT_FALSE(settings.setTilesFromText("20-1,x"));
    // The refused text changed nothing, not even for its readable first tile.
    EXPECT_EQ(settings.tilesText(), "20-1,21-2");
    EXPECT_TRUE(settings.setTilesFromText("27-0,20-11,20-0,20-0"));
    // A new text replaces the earlier tiles; 21-2 is gone, and the repeated 20-0 counts once.
    EXPECT_EQ(settings.tilesText(), "20-0,20-11,27-0");

    EXPECT_TRUE(settings.setProductsFromText("Winds,,MetRadar,Winds"));
    EXPECT_EQ(settings.productsText(), "MetRadar,Winds");
    EXPECT_TRUE(settings.hasProduct("Winds"));
    settings.setProduct("Winds", false);
    settings.setProduct("Turb", true);
    EXPECT_EQ(settings.productsText(), "MetRadar,Turb");
    EXPECT_EQ(UplinkWxSettings().tilesText(), "");

    UplinkWxSettings a, b;
    a.setTilesFromText("21-3,20-1");
    b.setTilesFromText("20-1,21-3");
    EXPECT_TRUE(a == b);
    b.forecastsMinutes = 60;
    EXPECT_FALSE(a == b);
}

TEST(UplinkWxSettingsTest, TilesOutsideTheGridAreIgnored) {
    kivtest::CapturingLogWriter log;
    UplinkWxSettings settings;
    // Rows run from 0 to 7 and columns from 0 to 11, so 27-11 is the last tile that fits.
    EXPECT_TRUE(settings.setTilesFromText("28-0,20-12,2-1-1,299999-5,27-11"));
    EXPECT_EQ(settings.tilesText(), "27-11");
    EXPECT_TRUE(log.contains("tile out of range ignored: 28-0"));

    // Inserted directly, these bypass the range check of setTilesFromText, so coverageBits has to
    // leave out those outside the grid itself.
    settings.tiles.insert(TileIndexes(12, 0));
    settings.tiles.insert(TileIndexes(0, 1));
    settings.tiles.insert(TileIndexes(-1, 100000));
    const std::vector<bool> bits = settings.coverageBits();
    ASSERT_EQ(bits.size(), 96u);
    EXPECT_EQ(std::count(bits.begin(), bits.end(), true), 2);
    EXPECT_TRUE(bits[11]);           // column 11 of the northernmost row
    // Rows count from the north down: the bit is (7 - row) * 12 + column, which gives 11 for 27-11
    // and 72 for 21-0.
    EXPECT_TRUE(bits[6 * 12 + 0]);   // column 0 of row 1
    EXPECT_EQ(settings.tiles.size(), 4u);  // (12, 0) and (0, 1) stay apart
}

// One line for a received text, however many tiles outside the grid it names, with the first cut short.
TEST(UplinkWxSettingsTest, TilesOutsideTheGridAreToldOnce) {
    kivtest::CapturingLogWriter log;
    UplinkWxSettings settings;
    std::string many = "21-1";
    for (int i = 0; i < 50000; ++i) many += ",29-" + std::to_string(i);
    many += ",28-1" + std::string(1000, 'x');
    EXPECT_TRUE(settings.setTilesFromText(many));
    EXPECT_EQ(settings.tilesText(), "21-1");
    ASSERT_EQ(log.lines().size(), 1u);
    // 50000 tiles in row 9 and one in row 8 are ignored: the first is named, the other 50000
    // counted.
    EXPECT_EQ(log.lines().front().text,
              "UplinkWxSettings::setTilesFromText: tile out of range ignored: 29-0 (and 50000 more)\n");
    log.clear();
    EXPECT_TRUE(settings.setTilesFromText("28-1" + std::string(1000, 'x')));
    ASSERT_EQ(log.lines().size(), 1u);
    // "28-1" and 252 of the x make the 256 bytes shown.
    EXPECT_EQ(log.lines().front().text, "UplinkWxSettings::setTilesFromText: tile out of range ignored: 28-1" +
                                            std::string(252, 'x') + "... (1004 bytes)\n");
}

TEST(UplinkWxSettingsTest, TileIndexes) {
    EXPECT_EQ(TileIndexes("23-7"), TileIndexes(7, 3));
    // An unreadable text gives the same indexes as "20-0", so the result alone does not reveal the
    // failure.
    EXPECT_EQ(TileIndexes("junk"), TileIndexes(0, 0));
    EXPECT_EQ(TileIndexes(15, 9).toString(), "29-15");
    // Ordered by row first, then by column.
    EXPECT_LT(TileIndexes(11, 0), TileIndexes(0, 1));
}

}  // namespace
}  // namespace zuz::com
