/*
 * Clicks through the items of the top menu inside the application's window manager and checks what
 * each one leads to. A test starts in one mode and passes a table of cases to expectEachCase(),
 * which for each row clears the records, opens the group, clicks the item and compares windows,
 * delegate calls and usage events. All rows of a table share one manager, so every case tidies up:
 * its window is hidden and a press on the map closes the group. Marks set by one row stay set for
 * the next.
 */
#include "Zava/Graphics/GUI/Components/ButtonDialog.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "screens/dialogs/AboutDialog.h"
#include "screens/dialogs/ClearRouteDialog.h"
#include "screens/dialogs/LoadRouteDialog.h"
#include "screens/dialogs/ManualFplDialog.h"
#include "screens/dialogs/PreflightDialog.h"
#include "screens/startup/StartupWarningDialog.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/menus/TopMenu.h"
#include "screens/uplink/DispatcherProfilesDialog.h"
#include "screens/agreement/WindowsEulaWindow.h"
#include "tests/screens/ScopedCustomization.h"
#include "tests/screens/map/WindowManagerFixture.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/MenuProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace topmenuclicktest {
namespace {

using Manager = Gui::ZavaWindowManager;

/// The sign-in item records no usage event: the tracker has none for it.
constexpr int kUncountedSignIn = -1;

/// One item picked as a person does it, and what it must lead to: a window on screen
/// or a delegate call, and the usage event (-1: none).
struct ClickCase {
    const char* group;
    // Has to equal the item's present caption, which can change with the mode and the sign-in
    // state.
    const char* item;
    // Finds the window in the manager that the test started. With nullptr the function is empty
    // and the window check is skipped.
    std::function<Gui::Window*(Manager&)> window;
    // The complete text of one recorded call, or nullptr for no check. A case may name both a
    // window and a call.
    const char* call;
    int usageEvent;
};

class TopMenuClickTest : public kivtest::WindowManagerFixture {
protected:
    TopMenuClickTest() : WindowManagerFixture(800, 400) {}

    void start(const std::string& mode) {
        // Assigning alone would construct the new customization before destroying the old one. The
        // reset keeps the two from existing at the same time.
        customization.reset();
        customization = std::make_unique<kivtest::ScopedCustomization>(
            std::map<std::string, std::string>{{"dispatch.mode", mode},
                                               {"flightplan.enabled", "1"},
                                               {"preflightbriefing.enabled", "1"},
                                               {"airport_list.enabled", "1"}});
        // Mode and switches are set before the window manager is made, because the menu is built
        // from them.
        setApplicationModeText(mode);
        makeWindowManager(800, 400);
        frame();
        manager->getAgreementWindow().hide();
        manager->getStartupWarningDialog().hide();
        // False means that a flight plan is active. It enables Edit, Abandon and Check Dispatcher,
        // which a pilot without a plan cannot use.
        manager->getTopMenu().updateFlightPlanItems(false);
        frame();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
    }

    void TearDown() override {
        // The driver goes before the manager it clicks on, and the customization stays until the
        // manager has been torn down.
        driver.reset();
        WindowManagerFixture::TearDown();
        customization.reset();
    }

    void frame() { drawFrame(*manager); }

    void clickOn(const Gui::Window& window) {
        const Gui::Bounds b = window.getBounds();
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        frame();
    }

    /// Opens the group and clicks the item, as a person does.
    void pick(const std::string& group, const std::string& item) {
        Gui::Menu::Group* header = kivtest::findMenuGroup(manager->getTopMenu(), group);
        // A failed ASSERT leaves only this helper. The caller goes on with its own checks.
        ASSERT_NE(header, nullptr) << group;
        clickOn(*header);
        ASSERT_TRUE(header->isOpen()) << group;
        Gui::Menu::Item* entry = kivtest::findMenuItem(manager->getTopMenu(), item);
        ASSERT_NE(entry, nullptr) << item;
        // Checks that the item is shown, not that it is enabled, so a test can also click a
        // disabled item.
        ASSERT_TRUE(entry->isVisible()) << item;
        clickOn(*entry);
    }

    void expectEachCase(const std::vector<ClickCase>& cases) {
        for (const ClickCase& c : cases) {
            SCOPED_TRACE(std::string(c.group) + " / " + c.item);
            // All three records are cleared before the group is opened, so whatever the click on
            // the header causes counts towards this case as well.
            delegate.clear();
            usageEvents->clear();
            log.clear();
            pick(c.group, c.item);
            EXPECT_FALSE(log.contains("Event is not added in constructor")) << log.all();
            if (c.window) {
                Gui::Window* window = c.window(*manager);
                EXPECT_TRUE(window->isVisible());
                // Hidden again so that it does not lie over the menu when the next case clicks.
                window->hide();
                frame();
            }
            if (c.call != nullptr) {
                const std::vector<std::string> calls = delegate.calls();
                // The expected call may stand anywhere in the list, as an item can cause further
                // calls.
                EXPECT_NE(std::find(calls.begin(), calls.end(), c.call), calls.end()) << testing::PrintToString(calls);
            }
            const auto& events = usageEvents->events();
            if (c.usageEvent < 0) {
                // The list covers the header's click too, so neither the header nor the item may
                // record an event.
                EXPECT_TRUE(events.empty());
            } else {
                // back() on an empty list is undefined, so a missing event stops here. This ends
                // the whole helper and the remaining cases do not run.
                ASSERT_FALSE(events.empty());
                EXPECT_EQ(events.back().id, c.usageEvent);
            }
            // A check item keeps its group open; a press on the free map closes it.
            driver->click(650, 200);
            frame();
        }
    }

    std::unique_ptr<kivtest::ScopedCustomization> customization;
    std::unique_ptr<kivtest::GuiDriver> driver;
    kivtest::CapturingLogWriter log;
};

TEST_F(TopMenuClickTest, EveryPilotItemReachesItsWindowOrTheApplication) {
    start("pilot");
    // The second argument of CheckButtonPressed is the new mark, except for Terrain: number 7
    // carries monochrome terrain, so marking Terrain sends false. The rows of one overlay group
    // rely on starting unmarked, which is why the others send true.
    expectEachCase({
        {"Flight", "Join...", [](Manager& m) { return &m.getLoadRouteDialog(); }, "RefreshMapLayers()", 18},
        {"Flight", "Edit...", [](Manager& m) { return &m.getManualFplDialog(); }, "RefreshMapLayers()", 20},
        {"Flight", "Abandon", [](Manager& m) { return &m.getClearRouteDialog(); }, nullptr, 21},
        {"Uplink\nWx", "Check Dispatcher...", nullptr, "ButtonPressed(6)", 23},
        {"Uplink\nWx", "Uplink Now", [](Manager& m) { return &m.getUplinkConfirmDialog(); }, nullptr, 22},
        {"Uplink\nWx", "Settings...", nullptr, "ShowRouteText(true)", 24},
        {"Map\nOverlays", "Airports", nullptr, "CheckButtonPressed(4, true)", 25},
        {"Map\nOverlays", "Navaids", nullptr, "CheckButtonPressed(5, true)", 26},
        {"Map\nOverlays", "Waypoints", nullptr, "CheckButtonPressed(6, true)", 27},
        {"Map\nOverlays", "Terrain", nullptr, "CheckButtonPressed(7, false)", 28},
        {"Map\nOverlays", "Lat/Lon Grid", nullptr, "CheckButtonPressed(8, true)", 29},
        {"Tools", "Briefing", [](Manager& m) { return &m.getPreflightDialog(); }, nullptr, 30},
        {"Tools", "VSD", nullptr, "CheckButtonPressed(1, true)", 31},
        {"Tools", "Related APT", nullptr, "CheckButtonPressed(0, true)", 33},
        {"Help", "Sign In", nullptr, "ShowStatusMessage(true, \"\")", kUncountedSignIn},
        {"Help", "Manual", nullptr, "ButtonPressed(16)", 34},
        {"Help", "About", [](Manager& m) { return &m.getAboutDialog(); }, nullptr, 36},
    });
    // Mode 1 goes with editing a plan. The same dialog has mode 0 while the item offers to create
    // one.
    EXPECT_EQ(manager->getManualFplDialog().getMode(), 1);
}

TEST_F(TopMenuClickTest, SignOutAsksFirst) {
    start("pilot");
    // Changes the item's caption to "Sign Out", the text by which the case below finds it.
    manager->getTopMenu().setSignedIn(true);
    expectEachCase({{"Help", "Sign Out", [](Manager& m) { return &m.getSignOutDialog(); }, nullptr, kUncountedSignIn}});
    // The click opens the question and nothing more. Without the sign-out step this call is made
    // at once when signing in.
    EXPECT_EQ(delegate.count("ShowStatusMessage"), 0);
}

TEST_F(TopMenuClickTest, EveryDispatcherItemReachesItsWindowOrTheApplication) {
    start("dispatcher");
    // The -1 rows expect no usage event at all, as for the sign-in item.
    expectEachCase({
        {"Map\nOverlays", "Waypoints", nullptr, "CheckButtonPressed(6, true)", 27},
        {"Tools", "Flight List", nullptr, "CheckButtonPressed(2, true)", -1},
        {"Tools", "Profiles Manager", [](Manager& m) { return &m.getDispatcherProfilesDialog(); }, nullptr, -1},
        {"Tools", "Briefing", [](Manager& m) { return &m.getPreflightDialog(); }, nullptr, 30},
        {"Help", "About", [](Manager& m) { return &m.getAboutDialog(); }, nullptr, 36},
    });
    // The tab is read after the Briefing row has opened the dialog and hidden it again.
    EXPECT_EQ(manager->getPreflightDialog().getTabBar().getSelectedTab(), manager->getPreflightDialog().getRecentTab())
        << "the dispatcher's briefing opens on its recent tab";
}

TEST_F(TopMenuClickTest, ADisabledItemDoesNothing) {
    start("pilot");
    // Takes back the active plan that start() had reported, which disables Check Dispatcher again.
    manager->getTopMenu().updateFlightPlanItems(true);
    frame();
    delegate.clear();
    usageEvents->clear();
    // The group opens and the item is visible, so the click does land on it. Only its disabled
    // state keeps the call and the event from happening.
    pick("Uplink\nWx", "Check Dispatcher...");
    EXPECT_EQ(delegate.count("ButtonPressed"), 0);
    EXPECT_TRUE(usageEvents->events().empty());
}

}  // namespace
}  // namespace topmenuclicktest
