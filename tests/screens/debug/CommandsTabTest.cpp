/*
 * Tests the debug command pages by clicking their buttons in a drawn window and looking at the
 * effects: the page shown, the lines in the log, the commands reaching the console and the options
 * of the window manager. The main fixture puts the tab into a host window, and its helpers find a
 * button by its visible label, click its centre and draw a frame. Console commands are replaced by
 * handlers that record their arguments, so a button is checked by the line it sends. Two smaller
 * fixtures at the end compare a picture of the app page and check the passing on of the client
 * size.
 */
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "framework/console/DebugConsole.h"
#include "screens/agreement/WindowsEulaWindow.h"
#include "screens/debug/CommandsTab.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/startup/StartupWarningDialog.h"
#include "tests/screens/ScopedCustomization.h"
#include "tests/screens/map/WindowManagerFixture.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace commandstabtest {
namespace {

using Gui::Private::CommandsTab;
using Gui::Private::InfoTab;

/// The first visible window of that type under the root that the test accepts, depth first.
template <typename T, typename Test>
T* findVisible(Gui::Window& root, const Test& accept) {
    // A hidden child is skipped with everything below it, so buttons of pages not shown are never
    // found. The root itself is not tested, and its own visibility does not matter.
    for (Gui::Window* child : root.children()) {
        if (!child->isVisible()) {
            continue;
        }
        // The cast also accepts classes derived from T. A child is tried before its own children,
        // so the outer of two nested matches wins.
        if (auto* found = dynamic_cast<T*>(child); found != nullptr && accept(*found)) {
            return found;
        }
        if (T* found = findVisible<T>(*child, accept)) {
            return found;
        }
    }
    return nullptr;
}

// The label must match exactly. The result is null when no visible button has it, which tests also
// use to prove that a page is hidden.
Gui::TextButton* findButton(Gui::Window& root, const std::string& label) {
    return findVisible<Gui::TextButton>(root, [&](const Gui::TextButton& button) { return button.getText() == label; });
}

/// The command pages in a host window of the application window manager, as the debug window holds them.
class CommandsTabTest : public kivtest::WindowManagerFixture {
protected:
    CommandsTabTest() : WindowManagerFixture(1280, 800) {}

    void SetUp() override {
        WindowManagerFixture::SetUp();
        makeWindowManager(1280, 800);
        manager->getAgreementWindow().hide();
        manager->getStartupWarningDialog().hide();
        // The sources are functions, called when the text is built. The dispatch mode is read from
        // the fixture, so a test can change it after the tab exists.
        InfoTab::Sources sources;
        sources.machineId = [] { return std::string("MACHINE-1"); };
        sources.connectionSummary = [] { return std::string("AMQP: connected\n"); };
        sources.dispatchMode = [this] { return dispatchMode; };
        sources.customizationDump = [] { return std::string("CustomizationManager::data:\na = 1\n"); };
        auto layoutTest = std::make_unique<Gui::Window>();
        // The address is kept before the ownership moves into the tab; it is valid only as long as
        // the tab lives.
        layoutTestWindow = layoutTest.get();
        // The manager is handed over as a function, and the next function hides the host, which is
        // how a page can close the debug window.
        tab.emplace(console, [this] { return manager.get(); }, [this] { host.hide(); }, std::move(layoutTest), sources);
        // With y pointing up, the host reaches from 750 down to 150 and from 700 to 1200, well
        // inside the 1280 by 800 screen.
        host.setPosition(700, 750);
        host.setSize(500, 600);
        tab->setPosition(10, -10);
        tab->setSize(480, 560);
        host.addChild(&*tab);
        manager->addChild(&host);
        // A first frame lays out the windows, so the bounds used for clicks are right from the
        // first press.
        frame();
        driver.emplace(*manager);
        // Lines written while setting up are dropped, so a test can expect an empty log.
        log.clear();
    }

    void TearDown() override {
        // The driver refers to the manager and goes first. The host is a member of this fixture,
        // so it is taken off the manager before the base class destroys that.
        driver.reset();
        manager->removeChild(&host);
        tab.reset();
        WindowManagerFixture::TearDown();
    }

    void frame() { drawFrame(*manager); }

    /// Clicks the visible button of that label; fails the test when there is none.
    void press(const std::string& label) {
        // When the button is missing, the ASSERT leaves only this helper: the test is marked as
        // failed but goes on with its next line.
        Gui::TextButton* button = findButton(host, label);
        ASSERT_NE(button, nullptr) << "no visible button " << label;
        const Gui::Bounds b = button->getBounds();
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        // The frame lets the page change or the new layout take effect before the next search for
        // a button.
        frame();
    }

    // For windows without a label to search by, such as check boxes and text fields.
    void clickOn(const Gui::Window& window) {
        const Gui::Bounds b = window.getBounds();
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        frame();
    }

    // The console and the host are declared before the tab, so they outlive it even if TearDown()
    // did not reset it.
    DebugConsole console;
    Gui::Window host;
    std::optional<CommandsTab> tab;
    Gui::Window* layoutTestWindow = nullptr;
    std::optional<kivtest::GuiDriver> driver;
    // Empty at the start, which the info page shows as "N/A".
    std::string dispatchMode;
};

// The row of menu buttons is gone while a page is shown, and "<" is looked up anew on each page,
// so every page must have its own.
TEST_F(CommandsTabTest, StartsOnTheMenuAndEveryBackButtonReturnsToIt) {
    EXPECT_EQ(tab->getShownPage(), &tab->getRootTab());
    const std::vector<std::pair<std::string, Gui::Window*>> pages = {
        {"App", &tab->getAppTab()},         {"Connect", &tab->getConnectTab()}, {"Crash", &tab->getCrashTab()},
        {"Info", &tab->getInfoTab()},       {"Logger", &tab->getLoggerTab()},   {"Map", &tab->getMapTab()},
    };
    for (const auto& [label, page] : pages) {
        press(label);
        EXPECT_EQ(tab->getShownPage(), page) << label;
        EXPECT_EQ(findButton(host, "Root"), nullptr);
        press("<");
        EXPECT_EQ(tab->getShownPage(), &tab->getRootTab()) << "back from " << label;
    }
}

// The host is hidden, not the page, so the choice of page must survive. The button search proves
// that the page is really visible again and not just remembered.
TEST_F(CommandsTabTest, HidingTheDebugWindowKeepsThePageShown) {
    press("Crash");
    host.hide();
    frame();
    host.show();
    frame();
    EXPECT_EQ(tab->getShownPage(), &tab->getCrashTab());
    EXPECT_NE(findButton(host, "DefSEGV"), nullptr);
}

// The call with true also takes the parents into account. After "<" the window is out of view
// though still switched on, so returning to the page shows it without another press.
TEST_F(CommandsTabTest, ShowLayTestTogglesTheLayoutTestWindowWhichFollowsItsPage) {
    press("App");
    EXPECT_FALSE(layoutTestWindow->isVisible(true));
    press("Show LayTest");
    EXPECT_TRUE(layoutTestWindow->isVisible(true));
    EXPECT_LT(layoutTestWindow->right(), tab->getAppTab().left()) << "beside the page, to its left";
    EXPECT_EQ(layoutTestWindow->top(), tab->getAppTab().top());
    press("Show LayTest");
    EXPECT_FALSE(layoutTestWindow->isVisible(true));

    press("Show LayTest");
    press("<");
    EXPECT_FALSE(layoutTestWindow->isVisible(true)) << "hidden from view with its page";
    press("App");
    EXPECT_TRUE(layoutTestWindow->isVisible(true)) << "shown again with its page";
}

TEST_F(CommandsTabTest, FrenzyModeHidesTheDebugWindowAndStartsTheExerciser) {
    press("App");
    // A constant source makes the exerciser's choices repeatable; it is set before the button
    // starts it.
    manager->setFrenzyRandomSource([] { return 0u; });
    press("Frenzy Mode");
    EXPECT_FALSE(host.isVisible());
    EXPECT_TRUE(manager->isFrenzyMode());
    // Stops the exerciser, so it does not act while the fixture is taken down.
    manager->setFrenzyMode(false);
}

TEST_F(CommandsTabTest, ClearCachesStaysDisabled) {
    press("App");
    // A missing button gives null through the cast as well, so the next check covers both the
    // search and the type.
    auto* clear = dynamic_cast<Gui::MouseOverWindow*>(findButton(host, "Clear Caches"));
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->isEnabled());
    // The click on the disabled button must leave no trace, not even a line in the log.
    press("Clear Caches");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(CommandsTabTest, TheExtBoxShowsTheOppositeOfIgnoreExternal) {
    press("App");
    // Takes the first visible check box, which is enough while the page shows the wanted one
    // first.
    auto* box = findVisible<Gui::CheckBox>(host, [](const Gui::CheckBox&) { return true; });
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(manager->getFrenzyIgnoreExternal()) << "the option starts set";
    EXPECT_FALSE(box->isChecked());

    // The box reads the option when a frame is drawn, so it follows only after frame().
    manager->setFrenzyIgnoreExternal(false);
    frame();
    EXPECT_TRUE(box->isChecked()) << "follows a change made elsewhere";

    // One click turns both around: the box goes from checked to unchecked and the option from
    // false to true, logged as 1.
    clickOn(*box);
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(manager->getFrenzyIgnoreExternal());
    EXPECT_TRUE(log.contains("Frenzy: ignoreExternal set to 1"));
    clickOn(*box);
    EXPECT_FALSE(manager->getFrenzyIgnoreExternal());
}

TEST_F(CommandsTabTest, ShowSettingsRunsTheControllersConsoleLine) {
    std::vector<std::string> calls;
    // The handler records its arguments; the button sends none, so a single empty string is
    // expected.
    console.addCommand("SHOW-SETTINGS", [&](const std::string& arguments) { calls.push_back(arguments); }, "");
    press("App");
    press("Show Settings");
    EXPECT_EQ(calls, std::vector<std::string>{""});
    EXPECT_TRUE(log.contains("Execute command: SHOW-SETTINGS"));
}

// The label on the button and the argument its line must carry. They often differ: "Products"
// sends DECLUTTERTEXTPRODUCTS.
struct MapCase {
    const char* label;
    const char* layer;
};

class MapButtons : public CommandsTabTest, public ::testing::WithParamInterface<MapCase> {};

// The console splits the line at the command, so "TOGGLE-LAYER TILEGRID" reaches the handler as
// "TILEGRID" alone, while the log has the whole line.
TEST_P(MapButtons, RunTheirToggleLineAsIfTyped) {
    std::vector<std::string> layers;
    console.addCommand("TOGGLE-LAYER", [&](const std::string& arguments) { layers.push_back(arguments); }, "");
    press("Map");
    press(GetParam().label);
    EXPECT_EQ(layers, std::vector<std::string>{GetParam().layer});
    EXPECT_TRUE(log.contains(std::string("Execute command: TOGGLE-LAYER ") + GetParam().layer));
}

// A new map button needs its own entry here to be tested.
INSTANTIATE_TEST_SUITE_P(EveryLayer, MapButtons,
                         ::testing::Values(MapCase{"Tile Grid", "TILEGRID"}, MapCase{"Icons", "CONRADICONS"},
                                           MapCase{"Patches", "CONRADPATCHES"}, MapCase{"Aircrafts", "CONRADAIRCRAFTS"},
                                           MapCase{"Symbols", "DECLUTTERSYMBOLS"},
                                           MapCase{"Products", "DECLUTTERTEXTPRODUCTS"},
                                           MapCase{"Shapes", "DECLUTTERSHAPEFILES"},
                                           MapCase{"Quadtree", "DECLUTTERQUADTREE"}));

// No handler is registered, so the console reports the name and must not claim to have executed
// anything.
TEST_F(CommandsTabTest, AMapButtonWithoutTheMapsCommandIsAnUnknownCommand) {
    press("Map");
    press("Symbols");
    EXPECT_TRUE(log.contains("Unknown command TOGGLE-LAYER"));
    EXPECT_FALSE(log.contains("Execute command:"));
}

TEST_F(CommandsTabTest, AFailingCommandIsLoggedAndThePageGoesOn) {
    // The exception must be caught on its way out of the click and end as a line in the log;
    // otherwise it would end the test at the press.
    console.addCommand("TOGGLE-LAYER", [](const std::string&) { throw std::runtime_error("no such layer"); }, "");
    press("Map");
    press("Icons");
    EXPECT_TRUE(log.contains("no such layer"));
    press("<");
    EXPECT_EQ(tab->getShownPage(), &tab->getRootTab());
}

TEST_F(CommandsTabTest, AidSimulatesTheConnectionWithItsOwnLabel) {
    std::vector<std::string> calls;
    console.addCommand("SIMULATE-CONNECTION", [&](const std::string& arguments) { calls.push_back(arguments); }, "");
    press("Connect");
    press("AID");
    EXPECT_EQ(calls, std::vector<std::string>{"AID"});
    EXPECT_TRUE(log.contains("Execute command: SIMULATE-CONNECTION AID"));
}

TEST_F(CommandsTabTest, RequestCustomizationAsksTheCustomizationManager) {
    // Must live while the button is pressed, since it provides the manager that counts the
    // request.
    kivtest::ScopedCustomization customization;
    press("Connect");
    press("Req.Cust.");
    EXPECT_EQ(customization.manager.requests(), 1);
}

// The test passes when both presses return and the page stays; there is no other effect to look
// for.
TEST_F(CommandsTabTest, WithoutServicesTheServiceButtonsDoNothing) {
    press("Connect");
    press("EfbState");
    press("Req.AC.");
    EXPECT_EQ(tab->getShownPage(), &tab->getConnectTab());
}

// This button calls the function directly, so its output is logged without the console's own line.
TEST_F(CommandsTabTest, StackCrashRunsAtOnceWithoutAConsoleLine) {
    press("Crash");
    press("Stack");
    EXPECT_TRUE(log.contains("Stack test print:"));
    EXPECT_FALSE(log.contains("Execute command:"));
}

// The buttons only store a crash for later, and there is room for one: the second press overwrites
// the first.
TEST_F(CommandsTabTest, TheLastDeferredCrashReplacesTheEarlierOne) {
    press("Crash");
    press("DefSEGV");
    press("DefExcept");
    // The segmentation fault would end the test program: only the exception may run.
    EXPECT_ANY_THROW(console.runDeferredCrash());
    EXPECT_NO_THROW(console.runDeferredCrash()) << "run once, then forgotten";
}

TEST_F(CommandsTabTest, InfoShowsTheMachineTheConnectionAndTheDispatchMode) {
    press("Info");
    EXPECT_EQ(tab->getInfoTab().getText(), "HWID: MACHINE-1\nAMQP: connected\nDispatch Mode: N/A\n");
    // The new mode appears once the click on the box builds the text again. The same click adds
    // the dump after an empty line, and the next one removes it.
    dispatchMode = "dispatcher";
    auto* box = findVisible<Gui::CheckBox>(host, [](const Gui::CheckBox&) { return true; });
    ASSERT_NE(box, nullptr);
    clickOn(*box);
    EXPECT_EQ(tab->getInfoTab().getText(),
              "HWID: MACHINE-1\nAMQP: connected\nDispatch Mode: dispatcher\n\nCustomizationManager::data:\na = 1\n");
    clickOn(*box);
    EXPECT_EQ(tab->getInfoTab().getText(), "HWID: MACHINE-1\nAMQP: connected\nDispatch Mode: dispatcher\n");
}

TEST_F(CommandsTabTest, APickedLogLineFillsTheLoggerForm) {
    press("Logger");
    Gui::Private::LoggerTab& logger = tab->getLoggerTab();
    logger.getLevelSelector().setSelectedIndex(6, false);
    // A line holds a module of four characters and a short level: INFO selects "information" and
    // VER3 "verbose3". NOTI matches no level but its module is still taken, and "[X:]" changes
    // nothing at all.
    logger.getModuleList().setItems({"[DRAW:INFO]", "[MAIN:NOTI]", "[X:]", "[CORE:VER3]"});
    frame();
    logger.onLinePicked(0);
    EXPECT_EQ(logger.getModuleField().getText(), "DRAW");
    EXPECT_EQ(logger.getLevelSelector().getSelectedText(), "information");
    logger.onLinePicked(1);
    EXPECT_EQ(logger.getModuleField().getText(), "MAIN");
    EXPECT_EQ(logger.getLevelSelector().getSelectedText(), "information") << "an unknown level leaves the selector";
    logger.onLinePicked(2);
    EXPECT_EQ(logger.getModuleField().getText(), "MAIN") << "too short a line is ignored";
    logger.onLinePicked(3);
    EXPECT_EQ(logger.getLevelSelector().getSelectedText(), "verbose3");
}

// The field is clicked first to get the focus. Five characters are typed and the last one is
// dropped, the earlier ones are not pushed out.
TEST_F(CommandsTabTest, TheModuleFieldKeepsFourCharacters) {
    press("Logger");
    Gui::TextField& field = tab->getLoggerTab().getModuleField();
    clickOn(field);
    driver->type("DRAWX");
    frame();
    EXPECT_EQ(field.getText(), "DRAW");
}

}  // namespace
}  // namespace commandstabtest

namespace commandstabtest {
namespace {

/// The app page alone on a small screen; the application window manager only answers its options.
class CommandsAppRender : public kivtest::WindowManagerFixture {
protected:
    CommandsAppRender() : WindowManagerFixture(260, 240) {}
};

TEST_F(CommandsAppRender, TheAppPage) {
    Gui::ZavaWindowManager& options = makeWindowManager(1280, 800, false);
    DebugConsole console;
    // A second manager does the drawing, so the picture contains the page alone and not the
    // application's windows.
    auto screen = makeManager();
    {
        Gui::Private::AppTab page(console, [&options] { return &options; }, [] {}, [] {}, std::make_unique<Gui::Window>());
        // Leaves a margin of 4 on all sides of the 260 by 240 screen: 4 + 252 = 256 across, and
        // 236 - 232 = 4 at the bottom.
        page.setPosition(4, 236);
        page.setSize(252, 232);
        screen->addChild(&page);
        drawFrame(*screen);
        drawFrame(*screen);
        kivtest::expectRendering(target(), "debug-commands-app", {4, 0.002});
        // The page was added by address and ends with this block, while the screen lives on, so it
        // has to be taken off first.
        screen->removeAllChildren();
    }
}

}  // namespace
}  // namespace commandstabtest

namespace commandstabtest {
namespace {

class ClientSizeTest : public kivtest::WindowManagerFixture {};

// The first size is set while no callback exists: that call must do nothing harmful, and it must
// not be delivered later. Only 768 by 576, set afterwards, arrives.
TEST_F(ClientSizeTest, TheWindowManagerHandsTheSizeToThePlatformsSizer) {
    Gui::ZavaWindowManager& windows = makeWindowManager(1280, 800, false);
    windows.setClientSize(1024, 768);
    std::vector<std::pair<int, int>> sizes;
    windows.setClientSizeCallback([&](int width, int height) { sizes.emplace_back(width, height); });
    windows.setClientSize(768, 576);
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{768, 576}}));
}

}  // namespace
}  // namespace commandstabtest
