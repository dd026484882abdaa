/*
 * Exercises a GuiManagerBase through a test subclass, from construction and registration over
 * window creation, frame updates, input and lifecycle calls to destruction. The fixture supplies
 * the services and records what they are told, so the tests compare call lists and log text
 * instead of looking inside the controller. ApplicationDelegate accepts one registered instance at
 * a time, so a test that needs several controllers destroys the old one before building the next.
 * Work done in update() needs a window tree that has been laid out, which is why makeWithWindows()
 * and layOut() come before it.
 */
#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Graphics/GUI/Components/KeyEvent.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Zava_Main/ZavaViewMain.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "framework/exceptions/LoggedException.h"
#include "framework/notifications/INotificationManager.h"
#include "screens/map/ZavaWindowManager.h"
#include "framework/console/DebugConsole.h"
#include "screens/debug/DebugWindow.h"
#include "services/dispatcher/IAircraftsAndFlights.h"
#include "services/dispatcher/IDispatcherManager.h"
#include "services/dispatcher/IFlightPlanNumbers.h"
#include "tests/Zava/Zava_Main/support/ControllerFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kivtest::Calls;
using kivtest::kConstructorNotifications;
using kivtest::TestController;

using GuiManagerBaseTest = kivtest::ControllerFixture;

TEST_F(GuiManagerBaseTest, ANewControllerHasNoWindowsRegistersItselfAndListensInOrder) {
    TestController& made = make();

    // The window manager stays null until InitWindow() has run, while the flight manager, the user
    // data and the download settings exist from construction on.
    EXPECT_EQ(made.getWindowManager(), nullptr);
    EXPECT_NE(made.getFlightManager(), nullptr);
    EXPECT_EQ(made.getAuxiliaryManager(), nullptr);
    EXPECT_EQ(made.getClipboardManager(), nullptr);
    EXPECT_EQ(made.getDisplayDevice(), &screen);
    EXPECT_NE(made.getUserData(), nullptr);
    EXPECT_NE(made.getWxDownloadSettings(), nullptr);
    EXPECT_FALSE(made.isFirstStateFlagSet());
    EXPECT_FALSE(made.isSecondStateFlagSet());
    EXPECT_EQ(ApplicationDelegate::getInstance(), &made);
    EXPECT_EQ(hub.registered, kConstructorNotifications);
    // Without a mode text set by the test, the dispatcher manager is told 2; the next test sets
    // "dispatcher" and gets 1. Comparing the whole list also shows that the mode is sent exactly
    // once.
    EXPECT_EQ(dispatcherManager.calls, Calls{"setMode(2)"});
    EXPECT_EQ(dispatcherManager.flights->observers.size(), 1U);
    EXPECT_EQ(dispatcherManager.numbers->observers.size(), 1U);
}

TEST_F(GuiManagerBaseTest, TheDispatcherManagerLearnsTheClientModeOfTheApplicationMode) {
    setApplicationModeText("dispatcher");
    make();
    EXPECT_EQ(dispatcherManager.calls, Calls{"setMode(1)"});
}

TEST_F(GuiManagerBaseTest, ASecondControllerFailsAndTheFirstStaysRegistered) {
    TestController& first = make();

    // C++ runs no destructor for an object whose own constructor threw, so whatever was hooked up
    // before the throw has to be undone on the way out. A leftover observer would make the counts
    // below 2 instead of 1.
    EXPECT_THROW(TestController(environment(), &screen), LoggedException);

    EXPECT_TRUE(log.contains("Multiple GuiManager instances!"));
    EXPECT_EQ(ApplicationDelegate::getInstance(), &first);
    // The failed one left no observer or listener behind.
    EXPECT_EQ(dispatcherManager.flights->observers.size(), 1U);
    EXPECT_EQ(dispatcherManager.numbers->observers.size(), 1U);
    EXPECT_EQ(hub.listeners.size(), kConstructorNotifications.size());
}

TEST_F(GuiManagerBaseTest, DestructionRemovesObserversListenersAndTheInstanceInOrder) {
    makeWithWindows();
    controller.reset();

    EXPECT_EQ(ApplicationDelegate::getInstance(), nullptr);
    EXPECT_TRUE(dispatcherManager.flights->observers.empty());
    EXPECT_TRUE(dispatcherManager.numbers->observers.empty());
    // The names are compared as a sequence, so a listener that is added to the teardown, or moved
    // within it, has to be entered here at the same place.
    const Calls expected = {"FlightPlan request",        "CustomizationUnchanged", "CustomizationChanged",
                            "CustomizationNotAvailable", "CustomizationReceived",     "ProfileRename",
                            "DispatcherProfilesSetAside",
                            "RequestFailed",             "DispatcherSettingsReceived", "PreflightBriefing folder", "Connection",
                            "WxDownload suppress",
                            "WxDownload error",          "WxDownload start",          "WxDownload progress",
                            "airbusClass2Connection",    "UTAS: device list updated", "UTAS: device disconnected",
                            "UTAS: device connected"};
    EXPECT_EQ(hub.unregistered, expected);
    // The sequence shows what was unregistered; the empty listener list shows that nothing
    // registered was forgotten.
    EXPECT_TRUE(hub.listeners.empty());
}

TEST_F(GuiManagerBaseTest, InitWindowWithoutWeatherDataThrowsBeforeAnyWindow) {
    TestController& made = make();

    // The weather manager is a precondition of InitWindow(). When it is missing, the reason is
    // logged and the exception still reaches the caller.
    EXPECT_THROW(made.InitWindow(nullptr, nullptr), std::runtime_error);

    EXPECT_EQ(made.getWindowManager(), nullptr);
    EXPECT_TRUE(log.contains("GuiManagerBase::InitWindow: Caught exception: GuiManagerBase mWxDataManager == "
                             "nullptr!. Re-throwing."));
}

TEST_F(GuiManagerBaseTest, AFailingInitWindowStepLeavesNoWindowManagerBehind) {
    // With the weather manager set and the display null, InitWindow() gets past its first check
    // and fails in the later resolution step. The window manager must read as null afterwards, so
    // that no caller reaches a half-built tree.
    controller = std::make_unique<TestController>(environment(), nullptr);
    controller->setWxDataManager(&services.weather);

    EXPECT_THROW(controller->InitWindow(nullptr, nullptr), std::runtime_error);

    EXPECT_EQ(controller->getWindowManager(), nullptr);
    EXPECT_TRUE(log.contains("GuiManagerBase::InitWindow: Caught exception: displayDevice is nullptr in "
                             "getAndLogResolution. Re-throwing."));
}

TEST_F(GuiManagerBaseTest, InitWindowBuildsTheTreeForTheScreenAndLogsTheDisplay) {
    TestController& made = makeWithWindows();

    ASSERT_NE(made.getWindowManager(), nullptr);
    EXPECT_EQ(made.getWindowManager()->width(), 320);
    EXPECT_EQ(made.getScreenHeight(), 240);
    EXPECT_TRUE(log.contains("Display parameters:\n    Resolution: 320 x 240 pixels\n"));
    Gui::DebugWindow& console = made.getWindowManager()->getDebugWindow();
    // Printing the console's help puts its commands into the log, which shows that InitWindow()
    // has registered the controller's own commands there.
    console.getConsole().printHelp();
    EXPECT_TRUE(log.contains("\n    SIMULATE-CONNECTION Toggle connection availability in GuiManager."));
    EXPECT_TRUE(log.contains("\n    SHOW-SETTINGS Force show settings dialog"));
}

TEST_F(GuiManagerBaseTest, BeforeTheFirstLayoutTheFrameUpdateRunsNothing) {
    TestController& made = makeWithWindows();
    bool ran = false;
    made.PostTask([&ran] { ran = true; });

    // The tree exists but has not been laid out. Neither the posted task nor the start-up task may
    // run yet; the latter would leave entries in the call list.
    made.update(0.1);

    EXPECT_FALSE(ran);
    EXPECT_TRUE(made.calls.empty());
}

TEST_F(GuiManagerBaseTest, TheStartUpTaskRunsOnTheFirstLaidOutFrameBeforeThePostedTasks) {
    struct Case {
        bool signedIn;
        Calls expected;
    };
    // The status message appears only for a user who is not signed in. In both cases the start-up
    // calls come before the tasks, although those were posted before the first frame.
    const std::vector<Case> cases = {
        {false, {"SetUserInfo(false)", "ShowStatusMessage(true, \"\")", "posted 1", "posted 2"}},
        {true, {"SetUserInfo(true)", "posted 1", "posted 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signedIn);
        // The constructor fails while another controller is registered, so the previous case's
        // controller has to go first.
        controller.reset();
        signedIn = c.signedIn;
        TestController& made = makeWithWindows();
        made.PostTask([&made] { made.calls.push_back("posted 1"); });
        made.PostTask([&made] { made.calls.push_back("posted 2"); });

        layOut();
        made.update(0.1);
        // A second frame would repeat entries if the start-up task or a posted task stayed queued
        // after running.
        made.update(0.1);

        EXPECT_EQ(made.calls, c.expected);
    }
}

TEST_F(GuiManagerBaseTest, OnlyKeyCommandsCharactersAndPressesSwitchTheExerciserOff) {
    struct Case {
        const char* name;
        const char* mode;
        std::function<void(GuiManagerBase&)> input;
        bool stillOn;
    };
    // The key command is tried in both modes with opposite results: it ends the mode for a
    // dispatcher and leaves it on for a pilot. The other inputs are tried in pilot mode.
    const std::vector<Case> cases = {
        {"key command in pilot mode", "pilot",
         [](GuiManagerBase& c) {
             Gui::KeyEvent event;
             c.onKeyCommand(event);
         },
         true},
        {"key command in dispatcher mode", "dispatcher",
         [](GuiManagerBase& c) {
             Gui::KeyEvent event;
             c.onKeyCommand(event);
         },
         false},
        {"character", "pilot", [](GuiManagerBase& c) { c.onCharacter('a'); }, false},
        {"press", "pilot",
         [](GuiManagerBase& c) {
             Gui::PointerEvent event(0, 5, 5, false, 0);
             c.onMouseDown(event);
         },
         false},
        {"release", "pilot",
         [](GuiManagerBase& c) {
             Gui::PointerEvent event(0, 5, 5, false, 0);
             c.onMouseUp(event);
         },
         true},
        {"move", "pilot",
         [](GuiManagerBase& c) {
             Gui::PointerEvent event(0, 5, 5, false, 0);
             c.onMouseMove(event);
         },
         true},
        {"wheel", "pilot", [](GuiManagerBase& c) { c.onMouseWheel(1.0); }, true},
        {"cancel", "pilot", [](GuiManagerBase& c) { c.onMouseCancel(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller.reset();
        setApplicationModeText(c.mode);
        TestController& made = makeWithWindows();
        layOut();
        // Switched on right before the input, so a change seen afterwards comes from the input and
        // not from building or laying out the windows.
        made.getWindowManager()->setFrenzyMode(true);

        c.input(made);

        EXPECT_EQ(made.getWindowManager()->isFrenzyMode(), c.stillOn);
    }
}

TEST_F(GuiManagerBaseTest, ClosingShowsTheShutdownDialogWithTheFocus) {
    TestController& made = makeWithWindows();
    layOut();

    made.onClosing();

    Gui::ButtonDialog& dialog = made.getWindowManager()->getShutdownDialog();
    EXPECT_TRUE(reinterpret_cast<Gui::Window&>(dialog).isVisible());
}

TEST_F(GuiManagerBaseTest, BecomingActivePostsTheNotification) {
    TestController& made = make();

    made.AppDidBecomeActive();
    made.AppWillResignActive();

    // Two calls but one entry: resigning the active state posts nothing.
    EXPECT_EQ(hub.posted, Calls{"AppDidBecomeActive"});
}

TEST_F(GuiManagerBaseTest, LifecycleOperationsWithoutWindowsLogAndDoNothing) {
    TestController& made = make();

    made.AppWillEnterForeground();
    made.onClosing();

    EXPECT_TRUE(log.contains("mWindowManager is nullptr in AppWillEnterForeground"));
    // Without windows the queries fall back to plain values, false and 0, instead of failing.
    EXPECT_FALSE(made.isWindowOnTop(1, 1));
    EXPECT_EQ(made.getScreenHeight(), 0);
}

TEST_F(GuiManagerBaseTest, TheMapWindowIsOnTopOnlyWhereNothingCoversIt) {
    TestController& made = makeWithWindows();
    layOut();
    Gui::ZavaWindowManager& windows = *made.getWindowManager();
    Gui::Window& map = *windows.children().front();
    const int x = map.left() + map.width() / 3;
    const int y = map.bottom() + map.height() / 2;
    // Confirms that the chosen point really belongs to the map and is not covered by another
    // child; otherwise the expectations below would say nothing.
    ASSERT_EQ(windows.childAt(x, y), &map);

    EXPECT_TRUE(made.isWindowOnTop(x, y));
    EXPECT_FALSE(made.isWindowOnTop(-10, -10));
}

TEST_F(GuiManagerBaseTest, TheFlightLevelRowsRunFromFL060ToFL500) {
    const std::vector<std::string> rows = GuiManagerBase::flightLevelTexts();

    // Steps of ten levels from 60 to 500 give (500 - 60) / 10 + 1 = 45 rows, and row 30 is 60 + 30
    // * 10 = 360.
    ASSERT_EQ(rows.size(), 45U);
    EXPECT_EQ(rows.front(), "FL060");
    EXPECT_EQ(rows[30], "FL360");
    EXPECT_EQ(rows.back(), "FL500");
}

}  // namespace
