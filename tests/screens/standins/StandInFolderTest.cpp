#include "Zava/Graphics/Drawer/MmToPx.h"
#include "screens/standins/SendWeatherToMany.h"
#include "screens/standins/SettingsDialog.h"
#include "tests/support/TestPaths.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path FOLDER = fs::path(kivtest::sourceDir()) / "screens" / "standins";

/// The shared drawing and panel bases stay until the last stand-in goes.
const std::set<std::string> BASES{"StandInDialog", "StandInPainter", "StandInPanel"};

std::set<std::string> classesWithExtension(const std::string& extension) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(FOLDER)) {
        if (entry.path().extension() == extension && BASES.count(entry.path().stem().string()) == 0) {
            names.insert(entry.path().stem().string());
        }
    }
    return names;
}

std::set<std::string> listedStandIns() {
    std::ifstream list(FOLDER / "StandIns.txt");
    std::set<std::string> names;
    for (std::string line; std::getline(list, line);) {
        if (!line.empty() && line.front() != '#') {
            names.insert(line);
        }
    }
    return names;
}

// A real window deletes its stand-in and its line together; a forgotten
// deletion (or a stand-in added without its line) fails here.
TEST(StandInFolderTest, TheFolderHoldsExactlyTheListedStandIns) {
    const std::set<std::string> listed = listedStandIns();
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(classesWithExtension(".h"), listed);
    EXPECT_EQ(classesWithExtension(".cpp"), listed);
}

TEST(StandInFolderTest, EveryListedStandInNamesItsClassInItsHeader) {
    for (const std::string& name : listedStandIns()) {
        std::ifstream header(FOLDER / (name + ".h"));
        const std::string text((std::istreambuf_iterator<char>(header)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("class " + name + " : public"), std::string::npos) << name;
    }
}

class StandInTest : public kivtest::GuiTest {};

TEST_F(StandInTest, FlightPickingIsToldToWhoeverAsked) {
    Gui::SendWeatherToMany dialog(nullptr);
    dialog.requestFlightSelection(true);  // nobody asked: nothing happens
    std::string told;
    dialog.setVisibilityCallback([&told](bool selecting) { told += selecting ? "on " : "off "; });
    dialog.requestFlightSelection(true);
    dialog.requestFlightSelection(false);
    EXPECT_EQ(told, "on off ");
    EXPECT_FALSE(dialog.isVisible());
}

// Row 0 is the top row of the tile selector, which holds the highest bits.
TEST_F(StandInTest, TileIdsSelectTheirTilesAndOthersAreIgnored) {
    Gui::SettingsDialog settings;
    struct Case {
        const char* id;
        int bit;
    };
    for (const Case& c : {Case{"20-0", 84}, Case{"27-0", 0}, Case{"27-11", 11}, Case{"23-5", 53}, Case{"20-11", 95},
                          Case{"28-0", -1}, Case{"20-12", -1}, Case{"2-1-1", -1}, Case{"30-0", -1}, Case{"20-", -1},
                          Case{"2 3-4", -1}, Case{"23-4x", -1}, Case{"", -1}}) {
        settings.setSelectedTiles({c.id});
        if (c.bit < 0) {
            EXPECT_TRUE(settings.getSelectedTiles().none()) << c.id;
        } else {
            EXPECT_EQ(settings.getSelectedTiles().count(), 1u) << c.id;
            EXPECT_TRUE(settings.getSelectedTiles().test(static_cast<std::size_t>(c.bit))) << c.id;
        }
    }
    settings.setSelectedTiles({"20-0", "27-11", "junk"});
    EXPECT_EQ(settings.getSelectedTiles().count(), 2u);
}

}  // namespace
