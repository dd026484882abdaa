#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Graphics/GUI/Components/KeyEvent.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Zava_Main/ZavaViewMain.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "framework/exceptions/LoggedException.h"
#include "framework/notifications/INotificationManager.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/standins/DebugWindow.h"
#include "services/dispatcher/IAircraftsAndFlights.h"
#include "services/dispatcher/IDispatcherManager.h"
#include "services/dispatcher/IFlightPlanNumbers.h"
#include "tests/Zava/Map/support/FakeWeather.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

/// Keeps the listeners so a test can post, and records the order of removals.
class ListenerHub final : public zuz::INotificationManager {
public:
    int registerListener(const std::string& name, const Callback& callback) override {
        const std::lock_guard lock(mutex);
        listeners[++lastHandle] = {name, callback};
        registered.push_back(name);
        return lastHandle;
    }
    void unregister(const std::string& name, int handle) override {
        const std::lock_guard lock(mutex);
        listeners.erase(handle);
        unregistered.push_back(name);
    }
    bool notify(const std::string& type, const std::string& content) override {
        std::vector<Callback> called;
        {
            const std::lock_guard lock(mutex);
            posted.push_back(type);
            for (const auto& [handle, listener] : listeners) {
                if (listener.first == type) {
                    called.push_back(listener.second);
                }
            }
        }
        for (const Callback& listener : called) {
            listener(type, content);
        }
        return !called.empty();
    }

    std::mutex mutex;
    std::map<int, std::pair<std::string, Callback>> listeners;
    Calls registered;
    Calls unregistered;
    Calls posted;
    int lastHandle = 0;
};

class RecordingFlights final : public flight::IAircraftsAndFlights {
public:
    void addObserver(flight::AircraftsAndFlightsObserver* observer) override { observers.push_back(observer); }
    void removeObserver(flight::AircraftsAndFlightsObserver* observer) override { std::erase(observers, observer); }
    void getFlightKeys(std::vector<std::string>&) override {}
    bool getPosition(const std::string&, std::int64_t, zuz::com::AircraftPosition&, bool&) override { return false; }
    std::int64_t getObservedPositionExpirationSec() override { return 0; }
    bool getAircraft(const std::string&, FlightEntry&) override { return false; }
    bool getFlightPlan(const std::string&, TFlightPlanElements&) override { return false; }
    bool getEfbStates(const std::string&, std::list<EfbStateEntry>&) override { return false; }
    bool getFlight(const std::string&, FlightEntry&) override { return false; }
    void getFlights(std::map<std::string, FlightEntry>&) override {}
    void setActiveFlight(const std::string&) override {}
    std::string getActiveFlight(std::string& key) override { return key; }
    bool startAutoUpdate(std::int32_t) override { return false; }
    void stopAutoUpdate() override {}
    void requestFlights() override {}
    void processReceivedData(const zuz::com::Message&) override {}

    std::vector<flight::AircraftsAndFlightsObserver*> observers;
};

class RecordingNumbers final : public flight::IFlightPlanNumbers {
public:
    void addObserver(flight::FlightPlanNumbersObserver* observer) override { observers.push_back(observer); }
    void removeObserver(flight::FlightPlanNumbersObserver* observer) override { std::erase(observers, observer); }
    void getFlightNumberKeys(std::vector<std::string>&) override {}
    bool getFlightPlan(const std::string&, TFlightPlanElements&) override { return false; }
    bool getFlightPlanEntry(const std::string&, FlightPlanEntry&) override { return false; }
    void getFlightPlanEntries(std::map<std::string, FlightPlanEntry>&) override {}
    std::string findKeyByFlightId(const std::string&) override { return {}; }
    bool startAutoUpdate(std::int32_t) override { return false; }
    void stopAutoUpdate() override {}
    void requestFlightPlans() override {}
    void processReceivedData(const zuz::com::Message&) override {}

    std::vector<flight::FlightPlanNumbersObserver*> observers;
};

class RecordingDispatcher final : public dispatcher::IDispatcherManager {
public:
    std::shared_ptr<dispatcher::IProfilesManager> getProfilesManager() override { return nullptr; }
    std::shared_ptr<flight::IAircraftsAndFlights> getAircraftsAndFlights() override { return flights; }
    std::shared_ptr<flight::IFlightPlanNumbers> getFlightPlanNumbers() override { return numbers; }
    std::shared_ptr<dispatcher::IAircraftStatusMsg> getAircraftStatusMsg() override { return nullptr; }
    void setMode(int mode) override { calls.push_back("setMode(" + std::to_string(mode) + ")"); }
    void startAutoUpdate() override { calls.push_back("startAutoUpdate"); }
    void stopAutoUpdate() override { calls.push_back("stopAutoUpdate"); }
    void requestProfile(const zuz::com::UniqueFlight&) override {}
    void assignProfile(const zuz::com::AocProfileAssignment&) override {}
    void onFlightPlanChanged(const zuz::com::UniqueFlight&) override {}
    void startDispatch(const std::string&) override {}
    void stopDispatch() override {}
    bool isDispatched() override { return false; }

    std::shared_ptr<RecordingFlights> flights = std::make_shared<RecordingFlights>();
    std::shared_ptr<RecordingNumbers> numbers = std::make_shared<RecordingNumbers>();
    Calls calls;
};

/// The controller with the platform's operations recorded and the sign-in
/// operations, whose bodies belong to the map-screen topic, recorded as well.
class TestController final : public GuiManagerBase {
public:
    TestController(Environment environment, DisplayDevice* display) : GuiManagerBase(std::move(environment)) {
        displayDevice = display;
    }

    void SystemMessage(const std::string&, const std::string&) override {}
    void OpenURL(const std::string&) override {}
    void OpenDPF(const std::string&) override {}
    void SendIssueReport(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    void ShowManual() override {}

    void SetUserInfo(bool signedIn) override { calls.push_back(signedIn ? "SetUserInfo(true)" : "SetUserInfo(false)"); }
    void ShowStatusMessage(bool inputValid, const std::string& text) override {
        calls.push_back("ShowStatusMessage(" + std::string(inputValid ? "true" : "false") + ", \"" + text + "\")");
    }
    void OnFlightPlanStorageChange() override { calls.push_back("OnFlightPlanStorageChange"); }
    void OnActiveFPChange() override { calls.push_back("OnActiveFPChange"); }

    Calls calls;
};

const Calls kConstructorNotifications = {
    "UTAS: device connected", "UTAS: device disconnected", "UTAS: device list updated", "airbusClass2Connection",
    "WxDownload progress",    "WxDownload start",          "WxDownload error",          "WxDownload suppress",
    "Connection",             "DispatcherSettingsReceived", "ProfileRename",            "CustomizationReceived",
    "CustomizationNotAvailable", "CustomizationChanged",
};

class GuiManagerBaseTest : public kivtest::GuiTest {
protected:
    GuiManagerBaseTest() : GuiTest(320, 240), screen(320, 240, 85, 64, 96.0) {}

    void SetUp() override {
        GuiTest::SetUp();
        // The fixture registers its recording delegate; the controller registers itself.
        ApplicationDelegate::setInstance(nullptr);
        setApplicationModeText("pilot");
    }

    void TearDown() override {
        controller.reset();
        setApplicationModeText("");
        GuiTest::TearDown();
    }

    GuiManagerBase::Environment environment() {
        GuiManagerBase::Environment env;
        env.notifications = [this] { return &hub; };
        env.dispatcher = [this] { return &dispatcherManager; };
        env.isSignedIn = [this] { return signedIn; };
        env.dataPool = [] { return nullptr; };
        env.userDataPath = [] { return std::string("UserData.json"); };
        return env;
    }

    TestController& make() {
        controller = std::make_unique<TestController>(environment(), &screen);
        return *controller;
    }

    /// The window side built as the application object builds it.
    TestController& makeWithWindows() {
        TestController& made = make();
        made.setWxDataManager(&weather);
        made.InitWindow(nullptr, nullptr);
        return made;
    }

    /// Draws once, which lays the window tree out.
    void layOut() { controller->draw(); }

    ListenerHub hub;
    RecordingDispatcher dispatcherManager;
    kivtest::FakeWxDataManager weather;
    kivtest::FakeDisplayDevice screen;
    bool signedIn = false;
    std::unique_ptr<TestController> controller;
};

TEST_F(GuiManagerBaseTest, ANewControllerHasNoWindowsRegistersItselfAndListensInOrder) {
    TestController& made = make();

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
    const Calls expected = {"CustomizationChanged",
                            "CustomizationNotAvailable", "CustomizationReceived",     "ProfileRename",
                            "DispatcherSettingsReceived", "Connection",               "WxDownload suppress",
                            "WxDownload error",          "WxDownload start",          "WxDownload progress",
                            "airbusClass2Connection",    "UTAS: device list updated", "UTAS: device disconnected",
                            "UTAS: device connected"};
    EXPECT_EQ(hub.unregistered, expected);
}

TEST_F(GuiManagerBaseTest, InitWindowWithoutWeatherDataThrowsBeforeAnyWindow) {
    TestController& made = make();

    EXPECT_THROW(made.InitWindow(nullptr, nullptr), std::runtime_error);

    EXPECT_EQ(made.getWindowManager(), nullptr);
    EXPECT_TRUE(log.contains("GuiManagerBase::InitWindow: Caught exception: GuiManagerBase mWxDataManager == "
                             "nullptr!. Re-throwing."));
}

TEST_F(GuiManagerBaseTest, AFailingInitWindowStepLeavesNoWindowManagerBehind) {
    controller = std::make_unique<TestController>(environment(), nullptr);
    controller->setWxDataManager(&weather);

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
    EXPECT_TRUE(console.hasCommand("SIMULATE-CONNECTION"));
    EXPECT_TRUE(console.hasCommand("SHOW-SETTINGS"));
}

TEST_F(GuiManagerBaseTest, BeforeTheFirstLayoutTheFrameUpdateRunsNothing) {
    TestController& made = makeWithWindows();
    bool ran = false;
    made.PostTask([&ran] { ran = true; });

    made.update(0.1);

    EXPECT_FALSE(ran);
    EXPECT_TRUE(made.calls.empty());
}

TEST_F(GuiManagerBaseTest, TheStartUpTaskRunsOnTheFirstLaidOutFrameBeforeThePostedTasks) {
    struct Case {
        bool signedIn;
        Calls expected;
    };
    const std::vector<Case> cases = {
        {false, {"SetUserInfo(false)", "ShowStatusMessage(true, \"\")", "posted 1", "posted 2"}},
        {true, {"SetUserInfo(true)", "posted 1", "posted 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signedIn);
        controller.reset();
        signedIn = c.signedIn;
        TestController& made = makeWithWindows();
        made.PostTask([&made] { made.calls.push_back("posted 1"); });
        made.PostTask([&made] { made.calls.push_back("posted 2"); });

        layOut();
        made.update(0.1);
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

    EXPECT_EQ(hub.posted, Calls{"AppDidBecomeActive"});
}

TEST_F(GuiManagerBaseTest, LifecycleOperationsWithoutWindowsLogAndDoNothing) {
    TestController& made = make();

    made.AppWillEnterForeground();
    made.onClosing();

    EXPECT_TRUE(log.contains("mWindowManager is nullptr in AppWillEnterForeground"));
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
    ASSERT_EQ(windows.childAt(x, y), &map);

    EXPECT_TRUE(made.isWindowOnTop(x, y));
    EXPECT_FALSE(made.isWindowOnTop(-10, -10));
}

TEST_F(GuiManagerBaseTest, TheFlightLevelRowsRunFromFL060ToFL500) {
    const std::vector<std::string> rows = GuiManagerBase::flightLevelTexts();

    ASSERT_EQ(rows.size(), 45U);
    EXPECT_EQ(rows.front(), "FL060");
    EXPECT_EQ(rows[30], "FL360");
    EXPECT_EQ(rows.back(), "FL500");
}

TEST_F(GuiManagerBaseTest, AnOperationNotYetAvailableWarnsOncePerName) {
    TestController& made = make();

    made.ZoomChangeEnded();
    made.ZoomChangeEnded();
    made.ClearMapLayers();

    std::size_t warnings = 0;
    for (const auto& line : log.lines()) {
        warnings += line.text.find("is not available in this build") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(warnings, 2U);
}

}  // namespace
