/*
 * Checks the product menu at the bottom of the screen: which items it shows, which it enables, and
 * which calls its marks send to the recording delegate. The stored marks and the feature switches
 * are inputs of a build, so a test writes marks with leftOn() first and then calls start(), which
 * installs the switches, builds the menu and clears the recorded calls. From then on the delegate
 * holds only what the test itself causes. Products go by number from 0 to 11, and 3 and 11 belong
 * to items that are not shown.
 */
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "screens/menus/ProductMenu.h"
#include "tests/screens/ScopedCustomization.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/MenuProbe.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace productmenutest {
namespace {

using Strings = std::vector<std::string>;

// Seven switches, as many as the products that end up disabled when no switch is set: 0, 1, 2, 3,
// 6, 10 and 11.
const std::map<std::string, std::string> ALL_FEATURES{
    {"weather.observations.products.nex_rad.enabled", "1"},  {"weather.observations.products.sat.enabled", "1"},
    {"weather.observations.products.lightning.enabled", "1"}, {"weather.observations.products.pireps.enabled", "1"},
    {"weather.observations.products.cb_nowcast.enabled", "1"}, {"weather.observations.products.conrad.enabled", "1"},
    {"weather.forecasts.products.winds.enabled", "1"}};

// The text is compared whole with what the delegate recorded, so spacing counts: told(3, false)
// gives "ButtonStateChanged(3, false)".
std::string told(int product, bool on) {
    return "ButtonStateChanged(" + std::to_string(product) + ", " + (on ? "true" : "false") + ")";
}

/// The product menu along the bottom of a small screen, built from a temporary application state.
class ProductMenuTest : public kivtest::GuiTest {
protected:
    ProductMenuTest() : GuiTest(640, 300) {}

    void SetUp() override {
        // The temporary folder becomes the working folder before the base class sets up, so that
        // the application state used by a test belongs to that test.
        workingFolder.emplace(folder.path());
        GuiTest::SetUp();
    }

    void TearDown() override {
        if (manager) {
            // The menu is a member of the fixture and outlives the manager, which was given its
            // address. It is detached before the manager is destroyed. The check on manager covers
            // a test that ended before start() made one.
            manager->removeAllChildren();
        }
        driver.reset();
        manager.reset();
        GuiTest::TearDown();
        // The configuration manager is released while the temporary folder is still the working
        // folder. The folder is left last.
        releaseAppConfigManager();
        customization.reset();
        workingFolder.reset();
    }

    // leftOn("SIGMET") stores SIGMET_Visible as Yes in the Display section. It has to run before
    // start(), whose rebuild takes the marks from there.
    void leftOn(const std::string& key, bool on = true) {
        getAppConfigManager()->setString(key + "_Visible", on ? "Yes" : "No", "Display");
    }

    void start(const std::map<std::string, std::string>& features = ALL_FEATURES) {
        // The switches have to be in place before rebuild() below, since the build decides from
        // them which products are enabled.
        customization = std::make_unique<kivtest::ScopedCustomization>(features);
        manager = makeManager();
        manager->addChild(&menu);
        menu.setSize(targetWidth(), Gui::ProductMenu::getMenuHeight());
        // The position names the upper edge and y points up, so a y equal to the menu's height
        // puts the strip on the bottom edge of the screen.
        menu.setPosition(0, Gui::ProductMenu::getMenuHeight());
        menu.rebuild();
        drawFrame(*manager);
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        // The first build already reported every product's state. Those calls are dropped here.
        delegate.clear();
    }

    void clickOn(const Gui::Window& window) {
        const Gui::Bounds b = window.getBounds();
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        drawFrame(*manager);
    }

    // Throws on an unknown caption, so that a renamed group fails the test with its caption
    // instead of through a null pointer. item() does the same.
    Gui::Menu::Group& group(const std::string& caption) {
        Gui::Menu::Group* found = kivtest::findMenuGroup(menu, caption);
        if (found == nullptr) {
            throw std::runtime_error("no group " + caption);
        }
        return *found;
    }

    Gui::Menu::Item& item(const std::string& caption) {
        Gui::Menu::Item* found = kivtest::findMenuItem(menu, caption);
        if (found == nullptr) {
            throw std::runtime_error("no item " + caption);
        }
        return *found;
    }

    // Optional, so that SetUp can enter the folder once its path is known and TearDown can leave
    // it before the folder object is destroyed.
    std::optional<kivtest::ScopedWorkingFolder> workingFolder;
    kivtest::TempDir folder;
    std::unique_ptr<kivtest::ScopedCustomization> customization;
    std::unique_ptr<Gui::WindowManager> manager;
    Gui::ProductMenu menu;
    std::unique_ptr<kivtest::GuiDriver> driver;
};

TEST_F(ProductMenuTest, TwoGroupsAtTheEndsOfTheStrip) {
    start();
    // This is the order in which the menu keeps its groups, not their order on screen:
    // Observations stands at the left end.
    EXPECT_EQ(kivtest::groupCaptions(menu), (Strings{"Forecasts", "Observations"}));
    EXPECT_EQ(kivtest::itemCaptions(group("Observations")),
              (Strings{"Radar", "Satellite", "Lightning", "Airport Wx", "PIREP"}));
    EXPECT_EQ(kivtest::itemCaptions(group("Forecasts")),
              (Strings{"Cb Tops FCST", "Winds FCST", "CAT FCST", "Icing FCST", "SIGMET"}));

    menu.setMargins(20, 30);
    drawFrame(*manager);
    EXPECT_EQ(group("Observations").getPosition().x, 20);
    // The right margin is measured from the group's right edge. For a strip 640 wide and a group
    // 100 wide, the group starts at 640 - 30 - 100 = 510.
    EXPECT_EQ(group("Forecasts").getPosition().x, targetWidth() - 30 - Gui::ProductMenu::getGroupWidth());
    EXPECT_EQ(group("Forecasts").width(), Gui::ProductMenu::getGroupWidth());
    EXPECT_EQ(group("Forecasts").height(), Gui::ProductMenu::getMenuHeight());
}

TEST_F(ProductMenuTest, EachShownItemTellsTheControllerItsProductAndState) {
    leftOn("SIGMET");
    start();
    struct Case {
        std::string group;
        std::string caption;
        int product;
        bool on;
    };
    // The last value is the state after the click. SIGMET was left on, so its click turns it off,
    // while the others start off. Radar is not in the table because its action makes a second
    // call.
    const std::vector<Case> cases{
        {"Observations", "Satellite", 1, true}, {"Observations", "Lightning", 2, true},
        {"Observations", "Airport Wx", 5, true}, {"Observations", "PIREP", 10, true},
        {"Forecasts", "Cb Tops FCST", 7, true},  {"Forecasts", "Winds FCST", 6, true},
        {"Forecasts", "CAT FCST", 8, true},      {"Forecasts", "Icing FCST", 9, true},
        {"Forecasts", "SIGMET", 4, false}};
    for (const Case& c : cases) {
        Gui::Menu::Group& owner = group(c.group);
        // A group still open from the case before is used as it is, since its header needs a press
        // only when it is closed.
        if (!owner.isOpen()) {
            clickOn(owner);
        }
        ASSERT_TRUE(owner.isOpen()) << c.caption;
        delegate.clear();
        clickOn(item(c.caption));
        EXPECT_EQ(delegate.calls(), Strings{told(c.product, c.on)}) << c.caption;
        EXPECT_EQ(item(c.caption).isChecked(), c.on) << c.caption;
    }
}

TEST_F(ProductMenuTest, RadarForcesTheCbHazardsOffEvenWhenItDoesNotChange) {
    leftOn("RADAR");
    leftOn("CONRAD");
    start();
    EXPECT_TRUE(menu.isItemChecked(0));
    // The hazards' own mark, read after the radar's action, shows what the crew left.
    EXPECT_TRUE(menu.isItemChecked(3));

    clickOn(group("Observations"));
    clickOn(item("Radar"));
    EXPECT_EQ(delegate.calls(), (Strings{told(0, false), told(3, false)}));
    EXPECT_FALSE(menu.isItemChecked(3));

    delegate.clear();
    menu.setProductChecked(3, true);
    menu.setProductChecked(0, true);
    menu.setProductChecked(0, true);
    // The first of the three calls adds nothing, because product 3 has no action of its own. Each
    // of the two radar calls adds a pair, the second one too, although the radar was on already.
    EXPECT_EQ(delegate.calls(), (Strings{told(0, true), told(3, false), told(0, true), told(3, false)}));
    EXPECT_FALSE(menu.isItemChecked(3));
}

TEST_F(ProductMenuTest, ARebuildTellsEveryProductTheStateTheCrewLeftItIn) {
    leftOn("SATELLITE");
    leftOn("WIND");
    leftOn("ICING", false);
    start();
    delegate.clear();

    menu.rebuild();

    // Radar first, whose action switches the Cb hazards off; the hidden items have no action of their own.
    const Strings expected{told(0, false), told(3, false), told(1, true),  told(2, false),
                           told(5, false), told(10, false), told(7, false), told(6, true),
                           told(8, false), told(9, false),  told(4, false)};
    // The order follows the items of Observations and then those of Forecasts. Ten shown items
    // plus the extra call for product 3 make eleven, and product 11 does not appear.
    EXPECT_EQ(delegate.calls(), expected);
    EXPECT_TRUE(menu.isItemChecked(1));
    EXPECT_TRUE(menu.isItemChecked(6));
    EXPECT_FALSE(menu.isItemChecked(9));
}

TEST_F(ProductMenuTest, TheHiddenItemsKeepAMarkAndCallNothing) {
    start();
    menu.setProductChecked(3, true);
    menu.setProductChecked(11, true);
    EXPECT_TRUE(delegate.calls().empty());
    EXPECT_TRUE(menu.isItemChecked(3));
    EXPECT_TRUE(menu.isItemChecked(11));
    // Valid numbers run from 0 to 11, so 12 and -1 are the nearest ones outside on either side.
    EXPECT_THROW(menu.setProductChecked(12, true), std::exception);
    EXPECT_THROW(menu.setProductCheckedSilently(-1, true), std::exception);

    // Product 5 does have an action, so the empty call list shows that the silent setter leaves it
    // out.
    menu.setProductCheckedSilently(5, true);
    EXPECT_TRUE(menu.isItemChecked(5));
    EXPECT_TRUE(delegate.calls().empty());
}

TEST_F(ProductMenuTest, AProductWithoutItsFeatureIsDisabledAndUncheckedSilently) {
    leftOn("SATELLITE");
    leftOn("RADAR");
    leftOn("SIGMET");
    auto features = ALL_FEATURES;
    features.erase("weather.observations.products.sat.enabled");
    features.erase("weather.observations.products.nex_rad.enabled");
    // Another region's radar switch replaces the one erased above, so the radar has to stay
    // enabled and keep its stored mark.
    features["weather.observations.products.japan.enabled"] = "1";
    start(features);

    EXPECT_FALSE(menu.isItemEnabled(1));
    EXPECT_FALSE(menu.isItemChecked(1));
    EXPECT_TRUE(menu.isItemEnabled(0)) << "any one radar region enables the radar";
    EXPECT_TRUE(menu.isItemChecked(0));
    EXPECT_TRUE(menu.isItemEnabled(4)) << "SIGMETs need no feature";

    delegate.clear();
    menu.refreshEnabled();
    EXPECT_TRUE(delegate.calls().empty());
}

TEST_F(ProductMenuTest, WithoutCustomizationOnlyTheProductsWithoutAFeatureAreEnabled) {
    start({});
    // The two lists together cover all twelve products, so a product that gains or loses a feature
    // has to change lists.
    for (const int product : {0, 1, 2, 3, 6, 10, 11}) {
        EXPECT_FALSE(menu.isItemEnabled(product)) << product;
    }
    for (const int product : {4, 5, 7, 8, 9}) {
        EXPECT_TRUE(menu.isItemEnabled(product)) << product;
    }
}

TEST_F(ProductMenuTest, ThePressesBetweenTheHeadersReachTheMapAndTheHeadersRecordTheirEvents) {
    start();
    // The middle of the strip lies between the two headers. The menu must report no hit there, or
    // it would swallow presses meant for what lies beneath.
    EXPECT_FALSE(menu.hitTest(targetWidth() / 2, Gui::ProductMenu::getMenuHeight() / 2));
    usageEvents->clear();
    clickOn(group("Observations"));
    EXPECT_TRUE(group("Observations").isOpen());
    clickOn(group("Forecasts"));
    // Only the first and the last event are pinned to the two headers. Others may come between
    // them.
    ASSERT_GE(usageEvents->events().size(), 2U);
    EXPECT_EQ(usageEvents->events().front().id, 7);
    EXPECT_EQ(usageEvents->events().back().id, 8);
}

}  // namespace
}  // namespace productmenutest
