/*
 * Checks that one exact word typed into the airport search box opens the debug window instead of
 * being searched. openSearch builds the window manager, hides the two startup windows and clicks
 * the search button, then the tests enter text and compare the queries collected in asked. Because
 * asked also records whatever opening the box searches for, the tests clear it before the input
 * they judge.
 */
#include "navdata/airac/NavPointInfo.h"
#include "screens/agreement/WindowsEulaWindow.h"
#include "screens/map/MapWindow.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/startup/StartupWarningDialog.h"
#include "screens/menus/MenuBar.h"
#include "screens/search/AirportSearchWindow.h"
#include "screens/debug/DebugWindow.h"
#include "tests/screens/map/WindowManagerFixture.h"
#include "tests/support/gui/GuiDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace airportsearchcodewordtest {
namespace {

class AirportSearchCodeWordTest : public kivtest::WindowManagerFixture {
protected:
    AirportSearchCodeWordTest() : WindowManagerFixture(1280, 800) {}

    void TearDown() override {
        // The driver holds on to the window manager, so it goes before the base class tears that
        // down.
        driver.reset();
        WindowManagerFixture::TearDown();
    }

    /// The menu bar's box, opened with the search button as the user does.
    Gui::AirportSearchWindow& openSearch() {
        makeWindowManager(1280, 800);
        frame();
        manager->getAgreementWindow().hide();
        manager->getStartupWarningDialog().hide();
        frame();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        Gui::AirportSearchWindow& search = manager->getAirportSearchWindow();
        // Records the query and leaves the results untouched, so the box gets no matches.
        search.setAirportSearch([this](const std::string& text, std::vector<nav::SearchResultEntry>&) {
            asked.push_back(text);
        });
        const Gui::Bounds b = manager->getMenuBar().getSearchButton().getBounds();
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        for (int i = 0; i < 20; ++i) {
            frame();
        }
        return search;
    }

    void frame() { drawFrame(*manager); }

    std::vector<std::string> asked;
    std::unique_ptr<kivtest::GuiDriver> driver;
};

TEST_F(AirportSearchCodeWordTest, TheCodeWordOpensTheDebugWindowOnceThenIsSearched) {
    Gui::AirportSearchWindow& search = openSearch();
    ASSERT_TRUE(search.isFocused());
    Gui::DebugWindow& debug = manager->getDebugWindow();
    ASSERT_FALSE(debug.isVisible());
    asked.clear();

    // The word has 15 letters: the first 14 keystrokes each search a longer prefix, and the
    // fifteenth completes the word, which opens the window, empties the field and adds no query.
    driver->type("OPENTRACEPANELX");
    EXPECT_TRUE(debug.isVisible());
    EXPECT_EQ(search.getText(), "");
    EXPECT_EQ(asked.size(), 14U) << "the code word itself is not searched";

    asked.clear();
    search.setText("OPENTRACEPANELX", true);
    EXPECT_EQ(asked, (std::vector<std::string>{"OPENTRACEPANELX"})) << "searched while the window is open";
    EXPECT_EQ(search.getText(), "OPENTRACEPANELX");
}

TEST_F(AirportSearchCodeWordTest, TheCodeWordInSmallLettersIsSearched) {
    Gui::AirportSearchWindow& search = openSearch();
    asked.clear();
    // The match is case-sensitive, so this text goes to the search like any other.
    search.setText("opentracepanelx", true);
    EXPECT_FALSE(manager->getDebugWindow().isVisible());
    EXPECT_EQ(asked, (std::vector<std::string>{"opentracepanelx"}));
}

}  // namespace
}  // namespace airportsearchcodewordtest
