/*
 * Builds a GuiManagerBase for tests with its surroundings replaced by recorders, so that a test
 * can drive the controller and then read what it asked for. ControllerFixture owns the recorders
 * and passes them in through the Environment callbacks; make gives a bare controller, and
 * makeWithWindows also hands over the stores and calls InitWindow. Notifications travel through
 * ListenerHub, flight data through the stores of RecordingDispatcher, and overridden controller
 * operations end up as text in its call list. SetUp moves the working and cache folders into the
 * test's own folder, and TearDown destroys the controller before restoring them.
 */
#pragma once

#include "Zava/Graphics/Utils/ResourceFolder.h"
#include "Zava/Zava_Main/GuiManagerBase.h"
#include "Zava/Zava_Main/ZavaViewMain.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/notifications/INotificationManager.h"
#include "framework/platform/PlatformHelpers.h"
#include "screens/map/StatusWindow.h"
#include "services/dispatcher/IAircraftsAndFlights.h"
#include "services/dispatcher/IDispatcherManager.h"
#include "services/dispatcher/IFlightPlanNumbers.h"
#include "tests/Zava/Zava_Main/support/MainViewServices.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/CoarseBordersFolder.h"
#include "tests/support/gui/GuiTest.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kivtest {

using Calls = std::vector<std::string>;

/// The message the status window shows once it has taken what it was handed; empty in progress mode.
inline std::string shownMessage(Gui::StatusWindow& status) {
    // Called for its effect and not for the size: the layout has to run before the mode and the
    // text are read.
    status.getLaidOutSize();
    return status.isMessageMode() ? status.getMessageText() : std::string();
}

/// Keeps the listeners so a test can post, and records the order of removals.
class ListenerHub final : public zuz::INotificationManager {
public:
    // Handles count up from 1 and are not reused, so one name can have several listeners, each
    // removed by its own handle.
    int registerListener(const std::string& name, const Callback& callback) override {
        const std::lock_guard lock(mutex);
        listeners[++lastHandle] = {name, callback};
        registered.push_back(name);
        return lastHandle;
    }
    // The handle alone decides what is removed. The name is only recorded, even when the handle is
    // unknown.
    void unregister(const std::string& name, int handle) override {
        const std::lock_guard lock(mutex);
        listeners.erase(handle);
        unregistered.push_back(name);
    }
    // Runs the listeners of this type on the calling thread in order of registration, since the
    // map is sorted by handle. The post is recorded even when nobody listens; the result is then
    // false.
    bool notify(const std::string& type, const std::string& content) override {
        // The callbacks are copied under the lock and run after it is released, because the mutex
        // is not recursive and a listener that registers, unregisters or posts would otherwise
        // deadlock. A listener removed by an earlier one in the same round is therefore still
        // called.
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

// Flight store that answers from two maps filled by hold. getFlight, getFlightPlan and getFlights
// read them under the mutex, so a controller may ask from another thread; the remaining queries
// report nothing found. The observer list is not locked.
class RecordingFlights final : public flight::IAircraftsAndFlights {
public:
    void addObserver(flight::AircraftsAndFlightsObserver* observer) override { observers.push_back(observer); }
    // Removes every entry equal to this pointer, so an observer added twice is gone after one
    // call.
    void removeObserver(flight::AircraftsAndFlightsObserver* observer) override { std::erase(observers, observer); }
    void getFlightKeys(std::vector<std::string>&) override {}
    bool getPosition(const std::string&, std::int64_t, zuz::com::AircraftPosition&, bool&) override { return false; }
    std::int64_t getObservedPositionExpirationSec() override { return 0; }
    bool getAircraft(const std::string&, FlightEntry&) override { return false; }
    bool getFlightPlan(const std::string& key, TFlightPlanElements& plan) override {
        const std::lock_guard lock(mutex);
        const auto found = plans.find(key);
        // On an unknown key the caller's plan is left as it was.
        if (found == plans.end()) {
            return false;
        }
        plan = found->second;
        return true;
    }
    bool getEfbStates(const std::string&, std::list<EfbStateEntry>&) override { return false; }
    bool getFlight(const std::string& key, FlightEntry& flight) override {
        const std::lock_guard lock(mutex);
        const auto found = flights.find(key);
        if (found == flights.end()) {
            return false;
        }
        flight = found->second;
        return true;
    }
    void getFlights(std::map<std::string, FlightEntry>& all) override {
        const std::lock_guard lock(mutex);
        // Replaces the caller's map instead of adding to it, and hands out copies that later calls
        // to hold do not change.
        all = flights;
    }
    /// Holds a flight for the readers; tells no observer.
    void hold(const std::string& key, const FlightEntry& flight, const TFlightPlanElements& plan) {
        // Both maps change under one lock, so a reader that finds a flight stored here finds its
        // plan as well. A second call with the same key overwrites both. A test that wants the
        // controller to notice must call the entries of observers itself.
        const std::lock_guard lock(mutex);
        flights[key] = flight;
        plans[key] = plan;
    }
    void setActiveFlight(const std::string&) override {}
    std::string getActiveFlight(std::string& key) override { return key; }
    bool startAutoUpdate(std::int32_t) override { return false; }
    void stopAutoUpdate() override {}
    void requestFlights() override {}
    void processReceivedData(const zuz::com::Message&) override {}

    std::vector<flight::AircraftsAndFlightsObserver*> observers;
    std::mutex mutex;
    std::map<std::string, FlightEntry> flights;
    std::map<std::string, TFlightPlanElements> plans;
};

// Remembers its observers and otherwise behaves as an empty store, so a test can check that an
// observer was added and removed again, or call it directly.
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

// Hands out the flight and number stores and records mode and update calls in order. The profile
// and aircraft status services are null, so code run against this dispatcher has to cope without
// them.
class RecordingDispatcher final : public dispatcher::IDispatcherManager {
public:
    std::shared_ptr<dispatcher::IProfilesManager> getProfilesManager() override { return nullptr; }
    std::shared_ptr<flight::IAircraftsAndFlights> getAircraftsAndFlights() override {
        // Decided on each call, so setting otherFlights later would give different stores to early
        // and late callers.
        return otherFlights ? otherFlights : flights;
    }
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
    /// A flight store of the test's own in place of `flights`, set before the controller is made.
    std::shared_ptr<flight::IAircraftsAndFlights> otherFlights;
    std::shared_ptr<RecordingNumbers> numbers = std::make_shared<RecordingNumbers>();
    Calls calls;
};

/// The controller with the platform's operations recorded and the sign-in
/// operations, whose bodies belong to the map-screen topic, recorded as well.
class TestController final : public GuiManagerBase {
public:
    TestController(Environment environment, DisplayDevice* display) : GuiManagerBase(std::move(environment)) {
        // Set in the body because the member belongs to the base, so the display is not yet in
        // place while the base constructor runs.
        displayDevice = display;
    }

    void SystemMessage(const std::string&, const std::string&) override {}
    bool OpenURL(const std::string&) override { return true; }
    void OpenDPF(const std::string&) override {}
    void SendIssueReport(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    void ShowManual() override {}

    void SetUserInfo(bool signedIn) override { calls.push_back(signedIn ? "SetUserInfo(true)" : "SetUserInfo(false)"); }
    void ShowStatusMessage(bool inputValid, const std::string& text) override {
        // The text is put in quotes, so an empty message shows up as ShowStatusMessage(true, "").
        calls.push_back("ShowStatusMessage(" + std::string(inputValid ? "true" : "false") + ", \"" + text + "\")");
    }
    void OnFlightPlanStorageChange() override { calls.push_back("OnFlightPlanStorageChange"); }
    void OnActiveFPChange() override { calls.push_back("OnActiveFPChange"); }
    void LoadInitialPosition() override { calls.push_back("LoadInitialPosition"); }
    void ShowRouteText(bool force) override { calls.push_back(force ? "ShowRouteText(true)" : "ShowRouteText(false)"); }
    void ShowPositionOnMap(const std::string& name, NavPointType type, const LatLon* position) override {
        // Records the type as its number and only whether a position was given, not its
        // coordinates.
        calls.push_back("ShowPositionOnMap(" + name + ", " + std::to_string(static_cast<int>(type)) + ", " +
                        (position != nullptr ? "position" : "none") + ")");
    }

    Calls calls;
};

// Has the same type as ListenerHub::registered and unregistered, so it can be compared with them
// directly; such a comparison is sensitive to order and to duplicates.
inline const Calls kConstructorNotifications = {
    "UTAS: device connected", "UTAS: device disconnected", "UTAS: device list updated", "airbusClass2Connection",
    "WxDownload progress",    "WxDownload start",          "WxDownload error",          "WxDownload suppress",
    "Connection",             "PreflightBriefing folder",  "DispatcherSettingsReceived", "RequestFailed",
    "DispatcherProfilesSetAside",
    "ProfileRename",
    "CustomizationReceived",
    "CustomizationNotAvailable", "CustomizationChanged",        "CustomizationUnchanged",
    "FlightPlan request",
};

class ControllerFixture : public kivtest::GuiTest {
protected:
    // The physical size is derived from the pixels: 320 pixels at 96 per inch are 320 * 25.4 / 96
    // = 84.67 mm, rounded to 85.
    ControllerFixture() : ControllerFixture(320, 240) {}
    /// A screen of that many pixels at 96 pixels per inch.
    ControllerFixture(int width, int height)
        : GuiTest(width, height),
          screen(width, height, static_cast<int>(std::lround(width * 25.4 / 96.0)),
                 static_cast<int>(std::lround(height * 25.4 / 96.0)), 96.0) {}

    void SetUp() override {
        // The controller writes the application state under a relative name and
        // its files into the cache folder: each test keeps them in its own folder,
        // out of the one that parallel test processes and the checkout share. A
        // state still held goes back to the folder it was read from first.
        releaseAppConfigManager();
        workingFolder.emplace(folder.path());
        // Read before it is replaced, so that TearDown can put it back for the tests that follow
        // in this process.
        previousCache = PlatformHelpers::getInstance().folder(IPlatformHelpers::FOLDER_CACHE);
        PlatformHelpers::getInstance().setFolder(IPlatformHelpers::FOLDER_CACHE, folder.str());
        GuiTest::SetUp();
        // The controller builds the whole map; these tests look at no border.
        setResourceFolder(coarseBordersFolder());
        // The fixture registers its recording delegate; the controller registers itself.
        ApplicationDelegate::setInstance(nullptr);
        // Process-wide text, so TearDown sets it back to empty.
        setApplicationModeText("pilot");
    }

    void TearDown() override {
        // The controller goes first because it was given pointers to the view, the services, the
        // hub and the screen. The view follows, as it is built over the services.
        controller.reset();
        view.reset();
        setApplicationModeText("");
        GuiTest::TearDown();
        // Saved on release, so into the test's folder while it is still the working folder.
        releaseAppConfigManager();
        PlatformHelpers::getInstance().setFolder(IPlatformHelpers::FOLDER_CACHE, previousCache);
        // Last, because the release above still writes under a relative name.
        workingFolder.reset();
    }

    // The callbacks capture this fixture, so a controller made from the environment must not
    // outlive it. They read the members when called: a test may change signedIn after make and the
    // controller sees the new value at its next question. The data pool is null.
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
        // On a second call the new controller is built before the old one is destroyed, so both
        // are registered with the hub for a moment. References from the earlier call are then
        // dangling.
        controller = std::make_unique<TestController>(environment(), &screen);
        return *controller;
    }

    /// The window side built as the application object builds it.
    TestController& makeWithWindows() { return makeWithWindows(services.weather, *view); }

    /// The same over another weather store and main view.
    TestController& makeWithWindows(IWxDataManager& weather, ZavaViewMain& mainView) {
        // The stores are set before InitWindow so that they are in place when the windows are
        // built. Only the weather store and the view can be swapped; the rest comes from services.
        // Both are passed by address, so a test's own must live until the controller is gone.
        TestController& made = make();
        made.setWxDataManager(&weather);
        made.setFlightPlanStorage(&services.storage);
        made.setFlightPlanManager(&services.fplManager);
        made.setPbManager(&services.briefings);
        made.InitWindow(&services.airac, &mainView);
        return made;
    }

    /// Draws once, which lays the window tree out.
    void layOut() { controller->draw(); }

    /// The test's own working and cache folder.
    TempDir folder;
    // Declared before view, whose initializer calls makeView on it, and therefore also destroyed
    // after it.
    MainViewServices services;
    std::unique_ptr<ZavaViewMain> view = services.makeView();
    ListenerHub hub;
    RecordingDispatcher dispatcherManager;
    FakeDisplayDevice screen;
    bool signedIn = false;
    // Declared after the recorders and the screen, so it is destroyed before them even if TearDown
    // did not run.
    std::unique_ptr<TestController> controller;

private:
    // Optional because the folder is entered in SetUp and left in TearDown, not over the whole
    // life of the fixture.
    std::optional<ScopedWorkingFolder> workingFolder;
    std::string previousCache;
};

}  // namespace kivtest
