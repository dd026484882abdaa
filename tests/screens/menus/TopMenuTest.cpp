/*
 * Checks the structure and rules of the top menu without drawing: the groups and items of each
 * mode, what an active flight plan enables or renames, and which calls and usage events the items
 * cause. start() installs the switches and the mode and then creates the window manager, which
 * builds the menu. Stored marks must therefore be written before it. The helpers look items up by
 * caption each time, so an item that has changed its text is found only under the new one.
 * Delegate calls and usage events pile up from the build onwards until a test clears them.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "screens/dialogs/ClearRouteDialog.h"
#include "screens/dialogs/ManualFplDialog.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/menus/TopMenu.h"
#include "tests/screens/ScopedCustomization.h"
#include "tests/screens/map/WindowManagerFixture.h"
#include "tests/support/gui/MenuProbe.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace topmenutest {
namespace {

using Strings = std::vector<std::string>;

// The switches used when a test names none. A test that passes its own map turns a feature off by
// leaving it out or by the text "0".
const std::map<std::string, std::string> ALL_FEATURES{
    {"flightplan.enabled", "1"}, {"preflightbriefing.enabled", "1"}, {"airport_list.enabled", "1"}};

/// The top menu inside the application's window manager, for one mode and set of feature switches.
class TopMenuTest : public kivtest::WindowManagerFixture {
protected:
    /// "pilot", "dispatcher" or "none"; the features are the customization's texts.
    Gui::TopMenu& start(const std::string& mode, std::map<std::string, std::string> features = ALL_FEATURES) {
        // The map is taken by value, so writing the mode into it leaves ALL_FEATURES unchanged for
        // the next test.
        features["dispatch.mode"] = mode;
        // The old customization ends before the new one is constructed. A plain assignment would
        // do it the other way round.
        customization.reset();
        customization = std::make_unique<kivtest::ScopedCustomization>(features);
        setApplicationModeText(mode);
        makeWindowManager(1024, 640);
        return manager->getTopMenu();
    }

    void TearDown() override {
        // The window manager is torn down first, while the switches it was built with are still
        // installed.
        WindowManagerFixture::TearDown();
        customization.reset();
    }

    Gui::Menu::Item& item(const std::string& caption) {
        Gui::Menu::Item* found = kivtest::findMenuItem(manager->getTopMenu(), caption);
        if (found == nullptr) {
            // An exception names the missing caption, where a null pointer would end the whole
            // test program.
            throw std::runtime_error("no menu item " + caption);
        }
        return *found;
    }

    Strings itemsOf(const std::string& group) {
        const Gui::Menu::Group* found = kivtest::findMenuGroup(manager->getTopMenu(), group);
        // A missing group comes back as a one-entry list with its name, so the comparison fails
        // with a readable text instead of looking like an empty group.
        return found != nullptr ? kivtest::itemCaptions(*found) : Strings{"no group " + group};
    }

    /// The item's action as a click runs it; the usage event it recorded, or -1.
    int usageEventOfClick(const std::string& caption) {
        usageEvents->clear();
        Gui::PointerEvent event(1, 0, 0, false, 0);
        // Calls the action directly and not through the window manager, so the item's enabled
        // state is not consulted: a disabled item still runs and records its event.
        item(caption).onClick(event);
        return usageEvents->events().empty() ? -1 : usageEvents->events().back().id;
    }

    Strings checkButtonCalls() const {
        Strings found;
        for (const std::string& call : delegate.calls()) {
            // Searching backwards from position 0 can match only at the very start.
            // "CheckButtonPressed(4, true)" is kept, while "ButtonPressed(16)" is dropped.
            if (call.rfind("CheckButtonPressed", 0) == 0) {
                found.push_back(call);
            }
        }
        return found;
    }

    // The ids stay in the order of recording, which the tests compare as well.
    std::vector<int> usageIds() const {
        std::vector<int> ids;
        for (const auto& event : usageEvents->events()) {
            ids.push_back(event.id);
        }
        return ids;
    }

    std::unique_ptr<kivtest::ScopedCustomization> customization;
};

TEST_F(TopMenuTest, TheDispatcherHasThreeGroupsAndItsOwnTools) {
    Gui::TopMenu& menu = start("dispatcher");

    EXPECT_EQ(kivtest::groupCaptions(menu), (Strings{"Map\nOverlays", "Tools", "Help"}));
    // The width follows the number of groups in the current mode: three here, five for a pilot.
    EXPECT_EQ(Gui::TopMenu::menuWidth(), 3 * mmToPx(26.0));
    EXPECT_EQ(itemsOf("Tools"), (Strings{"Flight List", "Profiles Manager", "Briefing"}));
    EXPECT_EQ(itemsOf("Help"), (Strings{"Sign In", "Manual", "About"}));
    // Side by side from the left edge of the bar.
    EXPECT_EQ(menu.getGroups()[0]->getPosition().x, 0);
    EXPECT_EQ(menu.getGroups()[2]->getPosition().x, 2 * mmToPx(26.0));
    // Each group is one pixel wider than the step to the next. With a step of 100 the groups start
    // at 0, 100 and 200 and are 101 wide, so neighbours share a pixel column.
    EXPECT_EQ(menu.getGroups()[2]->width(), mmToPx(26.0) + 1);
    EXPECT_EQ(menu.getGroups()[2]->height(), mmToPx(12.0));
}

TEST_F(TopMenuTest, APilotWithoutAPlanMayOnlyJoinAFlight) {
    Gui::TopMenu& menu = start("pilot");

    EXPECT_EQ(kivtest::groupCaptions(menu), (Strings{"Flight", "Uplink\nWx", "Map\nOverlays", "Tools", "Help"}));
    EXPECT_EQ(Gui::TopMenu::menuWidth(), 5 * mmToPx(26.0));
    EXPECT_EQ(itemsOf("Flight"), (Strings{"Join...", "Edit...", "Abandon"}));
    EXPECT_EQ(itemsOf("Uplink\nWx"), (Strings{"Check Dispatcher...", "Uplink Now", "Settings..."}));
    EXPECT_EQ(itemsOf("Map\nOverlays"), (Strings{"Airports", "Navaids", "Waypoints", "Terrain", "Lat/Lon Grid"}));
    EXPECT_EQ(itemsOf("Tools"), (Strings{"Briefing", "VSD", "Related APT"}));
    EXPECT_TRUE(item("Join...").isEnabled());
    EXPECT_FALSE(item("Edit...").isEnabled());
    EXPECT_FALSE(item("Abandon").isEnabled());
    EXPECT_FALSE(item("Check Dispatcher...").isEnabled());
    EXPECT_TRUE(item("Uplink Now").isEnabled());
    // Nothing is drawn in these tests, so the dialog has to be laid out by hand before its message
    // is split into lines.
    manager->getClearRouteDialog().layoutIfDirty();
    EXPECT_EQ(manager->getClearRouteDialog().getMessageLines(),
              (Strings{"Are you sure you want to abandon this dispatched flight and clear the flight plan?"}));
    // A pilot's item says Edit even without a plan, so the dialog is in mode 1 from the start.
    EXPECT_EQ(manager->getManualFplDialog().getMode(), 1);

    // True means that no plan is active, the state the menu was built in, so nothing becomes
    // enabled.
    menu.updateFlightPlanItems(true);
    EXPECT_FALSE(item("Edit...").isEnabled());
    // The item is disabled at this point. The helper runs its action all the same, which shows
    // that event 20 belongs to editing.
    EXPECT_EQ(usageEventOfClick("Edit..."), 20);

    menu.updateFlightPlanItems(false);
    EXPECT_TRUE(item("Edit...").isEnabled());
    EXPECT_TRUE(item("Abandon").isEnabled());
    EXPECT_TRUE(item("Check Dispatcher...").isEnabled());
}

TEST_F(TopMenuTest, WithoutAModeTheEditItemCreatesUntilAPlanIsActive) {
    Gui::TopMenu& menu = start("none");
    EXPECT_EQ(kivtest::groupCaptions(menu), (Strings{"FPLN", "Uplink\nWx", "Map\nOverlays", "Tools", "Help"}));
    EXPECT_EQ(itemsOf("FPLN"), (Strings{"Load...", "Create...", "Clear"}));
    EXPECT_EQ(itemsOf("Uplink\nWx"), (Strings{"Uplink Now", "Settings..."}));
    manager->getClearRouteDialog().layoutIfDirty();
    EXPECT_EQ(manager->getClearRouteDialog().getMessageLines(),
              (Strings{"Are you sure you want to clear the flight plan?"}));

    // A plan becomes active: the second item changes from Create to Edit, the dialog goes to mode
    // 1 and Clear becomes available.
    menu.updateFlightPlanItems(false);
    EXPECT_EQ(itemsOf("FPLN"), (Strings{"Load...", "Edit...", "Clear"}));
    EXPECT_TRUE(item("Edit...").isEnabled());
    EXPECT_TRUE(item("Clear").isEnabled());
    EXPECT_EQ(manager->getManualFplDialog().getMode(), 1);
    EXPECT_EQ(usageEventOfClick("Edit..."), 20);

    // The way back has to undo all of it: caption, dialog mode and the event, which is 19 for
    // creating and 20 for editing.
    menu.updateFlightPlanItems(true);
    EXPECT_EQ(itemsOf("FPLN"), (Strings{"Load...", "Create...", "Clear"}));
    EXPECT_FALSE(item("Clear").isEnabled());
    EXPECT_EQ(manager->getManualFplDialog().getMode(), 0);
    EXPECT_EQ(usageEventOfClick("Create..."), 19);
}

TEST_F(TopMenuTest, WithoutFlightPlansTheActivePlanChangesNothing) {
    // The flight plan switch is left out of the map, which disables the whole group and VSD as
    // well.
    Gui::TopMenu& menu = start("none", {{"preflightbriefing.enabled", "1"}, {"airport_list.enabled", "1"}});
    EXPECT_FALSE(kivtest::findMenuGroup(menu, "FPLN")->isEnabled());
    EXPECT_FALSE(item("Load...").isEnabled());
    EXPECT_FALSE(item("VSD").isEnabled());

    menu.updateFlightPlanItems(false);

    // In this mode an active plan would normally turn Create into Edit. Without the feature,
    // caption, enabled state and dialog mode all stay as built.
    EXPECT_EQ(itemsOf("FPLN"), (Strings{"Load...", "Create...", "Clear"}));
    EXPECT_FALSE(item("Create...").isEnabled());
    EXPECT_FALSE(item("Clear").isEnabled());
    EXPECT_EQ(manager->getManualFplDialog().getMode(), 0);
}

TEST_F(TopMenuTest, TheBriefingAndRelatedAirportsFollowTheirFeatures) {
    struct Case {
        const char* briefing;
        const char* airports;
    };
    // One feature is on while the other is off, and then the reverse, so items tied to the wrong
    // switch would fail in both passes.
    for (const Case c : {Case{"1", "0"}, Case{"0", "1"}}) {
        start("pilot", {{"preflightbriefing.enabled", c.briefing}, {"airport_list.enabled", c.airports}});
        EXPECT_EQ(item("Briefing").isEnabled(), std::string(c.briefing) == "1");
        EXPECT_EQ(item("Related APT").isEnabled(), std::string(c.airports) == "1");
    }
}

TEST_F(TopMenuTest, EveryRebuildHandsTheStoredOverlaysToTheApplication) {
    zuz::IZavaConfigManager* state = getAppConfigManager();
    // Stored before start(), because the menu reads the marks while the window manager is being
    // made.
    state->setString("MonoTerrain", "Yes", "Display");
    state->setString("NavAidsVisible", "Yes", "Display");
    Gui::TopMenu& menu = start("pilot");

    EXPECT_FALSE(item("Terrain").isChecked());
    EXPECT_TRUE(item("Navaids").isChecked());
    EXPECT_FALSE(item("Airports").isChecked());
    const Strings sent{"CheckButtonPressed(4, false)", "CheckButtonPressed(5, true)", "CheckButtonPressed(6, false)",
                       "CheckButtonPressed(8, false)", "CheckButtonPressed(7, true)"};
    // Terrain comes last, after number 8, and carries the stored monochrome value: "Yes" leaves
    // the item unmarked but sends true.
    EXPECT_EQ(checkButtonCalls(), sent);
    // Building the menu runs the items' actions, so the events are recorded without any click and
    // in the same order as the calls.
    EXPECT_EQ(usageIds(), (std::vector<int>{25, 26, 27, 29, 28}));

    // Without this the calls of the first build would still be in the list and the comparison
    // would see ten instead of five.
    delegate.clear();
    menu.rebuild();
    EXPECT_EQ(checkButtonCalls(), sent) << "each rebuild sends the marks again";
}

TEST_F(TopMenuTest, TheTerrainMarkIsTheOppositeOfMonochromeTerrain) {
    Gui::TopMenu& menu = start("pilot");
    EXPECT_FALSE(item("Terrain").isChecked()) << "monochrome terrain unless stored otherwise";
    // Drops the calls of the build, in which the same buttons were already reported once.
    delegate.clear();

    menu.setItemChecked(Gui::TopMenu::TERRAIN, true);
    menu.setItemChecked(Gui::TopMenu::LAT_LON_GRID, true);
    menu.setItemChecked(Gui::TopMenu::VSD, true);

    // Two calls for three changes: Terrain is sent inverted and the grid as it is. Setting VSD by
    // number makes no call, although a click on that item does.
    EXPECT_EQ(checkButtonCalls(), (Strings{"CheckButtonPressed(7, false)", "CheckButtonPressed(8, true)"}));
    EXPECT_TRUE(item("VSD").isChecked()) << "an action item keeps only the flag";
}

TEST_F(TopMenuTest, BadItemNumbersThrowAndChangeNothing) {
    Gui::TopMenu& menu = start("pilot");
    // Makes Abandon enabled before the bad calls. Otherwise the check at the end could not tell
    // whether one of them had switched it off.
    menu.updateFlightPlanItems(false);
    delegate.clear();
    usageEvents->clear();

    struct Case {
        std::function<void()> call;
        const char* text;
    };
    // Being positive does not make a number valid. Each method accepts its own set: setItemEnabled
    // refuses 2 and simulateClick refuses 9 and 11.
    const std::vector<Case> cases{
        {[&] { menu.setItemChecked(7, true); }, "TopMenu::setItemChecked: bad item enum."},
        {[&] { menu.setItemChecked(-1, true); }, "TopMenu::setItemChecked: bad item enum."},
        {[&] { menu.setItemEnabled(-1, false); }, "TopMenu::setItemEnabled: bad item enum."},
        {[&] { menu.setItemEnabled(2, false); }, "TopMenu::setItemEnabled: bad item enum."},
        {[&] { menu.simulateClick(9); }, "TopMenu::simulateClick: bad item enum."},
        {[&] { menu.simulateClick(11); }, "TopMenu::simulateClick: bad item enum."},
        {[&] { menu.simulateClick(-1); }, "TopMenu::simulateClick: bad item enum."},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            // Reached only when the call returns normally. It records the failure and the loop
            // carries on with the next case.
            ADD_FAILURE() << "no exception: " << c.text;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), c.text);
        }
    }
    // The number has to be rejected before anything is done, so no call, event or enabled state
    // may differ from before.
    EXPECT_TRUE(delegate.calls().empty());
    EXPECT_TRUE(usageEvents->events().empty());
    EXPECT_TRUE(item("Uplink Now").isEnabled());
    EXPECT_TRUE(item("Abandon").isEnabled());
    EXPECT_TRUE(log.contains("TopMenu::simulateClick: bad item enum."));
}

TEST_F(TopMenuTest, EnablingAndClickingByNumber) {
    Gui::TopMenu& menu = start("pilot");
    menu.setItemEnabled(Gui::TopMenu::UPLINK_NOW, false);
    // Enabling by number overrides what the flight plan decided: no plan is active here, yet
    // Abandon becomes available.
    menu.setItemEnabled(Gui::TopMenu::CLEAR, true);
    EXPECT_FALSE(item("Uplink Now").isEnabled());
    EXPECT_TRUE(item("Abandon").isEnabled());
    delegate.clear();
    usageEvents->clear();

    menu.simulateClick(Gui::TopMenu::CLICK_MANUAL);
    menu.simulateClick(Gui::TopMenu::CLICK_SIGN_IN);
    menu.simulateClick(Gui::TopMenu::CLICK_SETTINGS);
    // Three clicks give three calls in the order of the clicks, but only two usage events.
    EXPECT_EQ(delegate.calls(), (Strings{"ButtonPressed(16)", "ShowStatusMessage(true, \"\")", "ShowRouteText(true)"}));
    // The sign-in item's event 35 is one the usage tracker does not count.
    EXPECT_EQ(usageIds(), (std::vector<int>{34, 24}));
}

TEST_F(TopMenuTest, TheSignInItemOffersTheNextStepAndKeepsItThroughARebuild) {
    Gui::TopMenu& menu = start("pilot");
    EXPECT_EQ(itemsOf("Help"), (Strings{"Sign In", "Manual", "About"}));
    menu.setSignedIn(true);
    EXPECT_EQ(itemsOf("Help"), (Strings{"Sign Out", "Manual", "About"}));
    // A rebuild creates the captions again, so the sign-in state has to be remembered by the menu
    // and applied once more.
    menu.rebuild();
    EXPECT_EQ(itemsOf("Help"), (Strings{"Sign Out", "Manual", "About"}));
    menu.setSignedIn(false);
    EXPECT_EQ(itemsOf("Help"), (Strings{"Sign In", "Manual", "About"}));
}

}  // namespace
}  // namespace topmenutest
