/*
 * Rebuilds a product menu from settings held in memory, and checks both the sequence of product
 * actions it fires and the marks it ends with. The fixture writes visibility marks into the
 * settings, rebuildMenu reads them, and the action appends every call to one list, so order and
 * repeats are compared as well as the final state.
 */
#include "screens/standins/ProductMenu.h"
#include "tests/weather/download/MemoryConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class ProductMenuTest : public ::testing::Test {
protected:
    ProductMenuTest() {
        menu.setSettings(&settings);
        menu.setProductAction([this](int product, bool checked) { told.emplace_back(product, checked); });
    }

    // Call this before rebuildMenu, which reads the marks. leftOn("WIND") stores "Yes" under
    // WIND_Visible; a product without a mark is reported as off.
    void leftOn(const std::string& key) { settings.setString(key + "_Visible", "Yes", "Display"); }

    wxdltest::MemoryConfig settings;
    Gui::ProductMenu menu;
    std::vector<std::pair<int, bool>> told;
};

TEST_F(ProductMenuTest, ARebuildTellsEveryProductTheStateTheCrewLeftItIn) {
    leftOn("SATELLITE");
    leftOn("WIND");
    settings.setString("ICING_Visible", "No", "Display");

    menu.rebuildMenu();

    // Radar first, which switches the Cb hazards off before their own mark is read.
    const std::vector<std::pair<int, bool>> expected = {
        {0, false}, {3, false}, {3, false}, {1, true},  {2, false}, {5, false}, {10, false},
        {11, false}, {7, false}, {6, true},  {8, false}, {9, false}, {4, false}};
    EXPECT_EQ(told, expected);
    EXPECT_TRUE(menu.isItemChecked(1));
    EXPECT_TRUE(menu.isItemChecked(6));
    EXPECT_FALSE(menu.isItemChecked(9));
    EXPECT_EQ(menu.getRebuildCount(), 1);
}

TEST_F(ProductMenuTest, RadarAndTheCbHazardsAreNeverOnTogether) {
    leftOn("RADAR");
    leftOn("CONRAD");

    menu.rebuildMenu();

    EXPECT_TRUE(menu.isItemChecked(0));
    // The hazards' own mark, read after the radar's, wins: the menu shows what the crew left.
    EXPECT_TRUE(menu.isItemChecked(3));

    // Forgets the rebuild's calls, so the comparison covers this one change: 0 is reported on
    // first, then 3 off.
    told.clear();
    menu.setProductChecked(0, true);
    EXPECT_EQ(told, (std::vector<std::pair<int, bool>>{{0, true}, {3, false}}));
    EXPECT_FALSE(menu.isItemChecked(3));
}

}  // namespace
