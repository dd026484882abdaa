#include "Zava/Graphics/Drawer/MmToPx.h"
#include "screens/standins/StandInDialog.h"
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

// The extension is given with its dot, as path::extension returns it. StandInPanel.h yields the
// stem StandInPanel, which is in BASES and is left out. Subfolders are not searched.
std::set<std::string> classesWithExtension(const std::string& extension) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(FOLDER)) {
        if (entry.path().extension() == extension && BASES.count(entry.path().stem().string()) == 0) {
            names.insert(entry.path().stem().string());
        }
    }
    return names;
}

// Names are taken as they stand, without trimming, so a trailing space makes a different name. A
// list that cannot be opened gives an empty set, which the folder test rejects before it compares
// anything.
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
        // The match is exact to the space: "class X final : public" would not count. A header that
        // cannot be opened reads as empty text and fails here too.
        EXPECT_NE(text.find("class " + name + " : public"), std::string::npos) << name;
    }
}

class StandInTest : public kivtest::GuiTest {};

TEST_F(StandInTest, FlightPickingIsToldToWhoeverAsked) {
    Gui::StandInDialog dialog("StandInDialog", 90.0, 100.0);
    dialog.requestFlightSelection(true);  // nobody asked: nothing happens
    std::string told;
    dialog.setVisibilityCallback([&told](bool selecting) { told += selecting ? "on " : "off "; });
    dialog.requestFlightSelection(true);
    dialog.requestFlightSelection(false);
    EXPECT_EQ(told, "on off ");
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
