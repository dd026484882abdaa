/*
 * Runs a real DispatcherController and a real FlightManager against in-memory profiles, map,
 * flights and notifications. A notification or a changed flight flag is only remembered by the
 * controller; the next update() takes it up, loads the active profile and passes it on to the map,
 * the flight flags, the observers and the stored selection. The tests therefore change a fake,
 * announce the change, call update() and then look at each of these ends. Product switches, new
 * settings and the periodic setting take effect in the call itself, without an update().
 */
#include "Zava/Zava_Main/DispatcherController.h"

#include "Zava/Map/services/IMapProductControl.h"
#include "Zava/Zava_Main/FlightManager.h"
#include "framework/config/XMLConfigManager.h"
#include "framework/notifications/INotificationManager.h"
#include "services/dispatcher/IProfilesManager.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/RecordingApplicationDelegate.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Delivers notifications on the caller's own thread, so a test can raise one from a background
// thread. The mutex guards the listener map, not the callbacks.
class FakeNotifications final : public zuz::INotificationManager {
public:
    int registerListener(const std::string& name, const Callback& callback) override {
        const std::lock_guard lock(mMutex);
        // Handles start at 1 and are not reused, so a late unregister() with an old handle cannot
        // remove a newer listener.
        mListeners[++mLastHandle] = {name, callback};
        return mLastHandle;
    }
    void unregister(const std::string&, int handle) override {
        const std::lock_guard lock(mMutex);
        // The handle is unique across all names, so the name is not needed; erasing an unknown
        // handle does nothing.
        mListeners.erase(handle);
    }
    bool notify(const std::string& type, const std::string& content) override {
        // The callbacks are copied under the lock and called after it is released. A callback may
        // then register, unregister or notify again without locking the same mutex twice. A
        // listener removed in between can still get this one call.
        std::vector<Callback> called;
        {
            const std::lock_guard lock(mMutex);
            for (const auto& [handle, listener] : mListeners) {
                if (listener.first == type) {
                    called.push_back(listener.second);
                }
            }
        }
        for (const Callback& callback : called) {
            callback(type, content);
        }
        // True when at least one listener was registered for the type, whatever the callbacks did.
        return !called.empty();
    }
    std::size_t listeners() {
        const std::lock_guard lock(mMutex);
        return mListeners.size();
    }

private:
    std::mutex mMutex;
    int mLastHandle = 0;
    std::map<int, std::pair<std::string, Callback>> mListeners;
};

/// Profiles by id with one active; making one active is announced as the real manager does.
class FakeProfiles final : public dispatcher::IProfilesManager {
public:
    explicit FakeProfiles(zuz::INotificationManager& notifications) : mNotifications(notifications) {}

    // The id is read as the key before the assignment moves the profile, because std::move by
    // itself moves nothing. A second profile with the same id replaces the first.
    void put(WeatherProfile profile) { profiles[profile.profileId] = std::move(profile); }

    void requestProfileUpdates() override {}
    void requestProfiles(const zuz::com::UniqueFlight&) override {}
    void sendProfiles() override {}
    bool load(const std::string&) override { return false; }
    void addDefaultProfile() override {}
    std::string addProfile(WeatherProfile& profile) override {
        // The copy is taken before the new id is written, so a test can see which id the caller
        // passed in. The profile is not put into the map, so getProfile() does not find "tmp-1"
        // afterwards.
        added.push_back(profile);
        profile.profileId = "tmp-" + std::to_string(added.size());
        return profile.profileId;
    }
    bool updateProfile(WeatherProfile&) override { return false; }
    bool renameProfile(const std::string&, const std::string&) override { return false; }
    bool deleteProfile(const std::string&) override { return false; }
    bool getProfile(const std::string& profileId, WeatherProfile& profile) override {
        const auto it = profiles.find(profileId);
        if (it == profiles.end()) {
            return false;
        }
        // Reached only for a known id; for an unknown one the caller's profile keeps its old
        // content.
        profile = it->second;
        return true;
    }
    void getProfiles(std::map<std::string, WeatherProfile>& out, bool) override { out = profiles; }
    std::string getBaseProfileId(const std::string&) override { return {}; }
    bool getActiveProfile(WeatherProfile& profile) override { return getProfile(activeId, profile); }
    std::string getActiveProfileId() override { return activeId; }
    std::string getWorkingProfileId() override { return {}; }
    std::string getModifiedProfileId() override { return {}; }
    std::string getDefaultProfileId() override { return {}; }
    bool setActiveProfile(const std::string& profileId) override {
        // Recorded before the id is checked, so that refused attempts can be counted too.
        activations.push_back(profileId);
        if (!profiles.contains(profileId)) {
            return false;
        }
        activeId = profileId;
        // Announced from inside this call, after activeId is set, so a listener that asks for the
        // active profile already gets the new one. A refused id announces nothing and leaves the
        // active one as it was.
        mNotifications.notify("DispatcherActiveProfile", profileId);
        return true;
    }
    void setActiveProfileModified() override { modified = true; }
    bool isActiveProfileModified() override { return modified; }
    bool isProfileNameFree(const std::string&) override { return true; }
    bool parseReceivedSettings(const std::string&, dispatcher::DispatcherSettings&) override { return false; }
    void processReceivedProfiles(const zuz::com::Message&) override {}
    void processReceivedSaveAck(const zuz::com::Message&) override {}
    WeatherProfile makeProfile(const zuz::com::AocProfile&) override { return WeatherProfile(); }
    bool startAutoUpdate(std::int32_t) override { return false; }
    void stopAutoUpdate() override {}
    bool isDispatched() override { return false; }

    std::map<std::string, WeatherProfile> profiles;
    std::string activeId;
    bool modified = false;
    std::vector<std::string> activations;
    std::vector<WeatherProfile> added;

private:
    zuz::INotificationManager& mNotifications;
};

// Holds 14 states but reports only ids 0 to 11 through GetProductState(). Ids 12 and 13 can be
// written, so a switch sent to them by mistake shows in the array, while the controller reads them
// as off.
class FakeMap final : public IMapProductControl {
public:
    bool GetProductState(unsigned id) const override { return id < 12 && states[id]; }
    void setProductState(unsigned id, bool on) override {
        if (id < states.size()) {
            states[id] = on;
        }
    }
    // Public so that a test can switch a product behind the controller's back and read all 14
    // without the limit in GetProductState().
    std::array<bool, 14> states{};
};

/// Switches the map, as the application's controller does for a product button.
class MapSwitchingDelegate final : public kivtest::RecordingApplicationDelegate {
public:
    explicit MapSwitchingDelegate(FakeMap& map) : mMap(map) {}
    void ButtonStateChanged(int productId, bool on) override {
        RecordingApplicationDelegate::ButtonStateChanged(productId, on);
        // A negative id becomes a very large unsigned number here and is dropped by the range
        // check in setProductState().
        mMap.setProductState(static_cast<unsigned>(productId), on);
    }

private:
    FakeMap& mMap;
};

// Answers lookups from a map that the test fills. put() tells nobody, so the test has to call
// flightUpdated() on the flight manager afterwards, as addFlight() does.
class FakeFlights final : public flight::IAircraftsAndFlights {
public:
    void put(const std::string& key, const std::string& flightId) {
        FlightEntry flight;
        flight.flightPlan.uniqueFlight.FlightID = flightId;
        const std::lock_guard lock(mMutex);
        mFlights[key] = flight;
    }

    void addObserver(flight::AircraftsAndFlightsObserver*) override {}
    void removeObserver(flight::AircraftsAndFlightsObserver*) override {}
    void getFlightKeys(std::vector<std::string>&) override {}
    bool getPosition(const std::string&, std::int64_t, zuz::com::AircraftPosition&, bool&) override { return false; }
    std::int64_t getObservedPositionExpirationSec() override { return 0; }
    bool getAircraft(const std::string&, FlightEntry&) override { return false; }
    bool getFlightPlan(const std::string&, TFlightPlanElements&) override { return false; }
    bool getEfbStates(const std::string&, std::list<EfbStateEntry>&) override { return false; }
    bool getFlight(const std::string& key, FlightEntry& flight) override {
        const std::lock_guard lock(mMutex);
        const auto it = mFlights.find(key);
        if (it == mFlights.end()) {
            return false;
        }
        flight = it->second;
        return true;
    }
    void getFlights(std::map<std::string, FlightEntry>& flights) override {
        const std::lock_guard lock(mMutex);
        flights = mFlights;
    }
    void setActiveFlight(const std::string&) override {}
    std::string getActiveFlight(std::string& key) override { return key; }
    bool startAutoUpdate(std::int32_t) override { return false; }
    void stopAutoUpdate() override {}
    void requestFlights() override {}
    void processReceivedData(const zuz::com::Message&) override {}

private:
    std::mutex mMutex;
    std::map<std::string, FlightEntry> mFlights;
};

// The flight numbers' counterpart to FakeFlights, with the same rule: put() first, then
// flightNumberUpdated() on the flight manager.
class FakeNumbers final : public flight::IFlightPlanNumbers {
public:
    void put(const std::string& key, const std::string& flightId) {
        FlightPlanEntry entry;
        entry.uniqueFlight.FlightID = flightId;
        entry.key = key;
        const std::lock_guard lock(mMutex);
        mEntries[key] = entry;
    }

    void addObserver(flight::FlightPlanNumbersObserver*) override {}
    void removeObserver(flight::FlightPlanNumbersObserver*) override {}
    void getFlightNumberKeys(std::vector<std::string>&) override {}
    bool getFlightPlan(const std::string&, TFlightPlanElements&) override { return false; }
    bool getFlightPlanEntry(const std::string& key, FlightPlanEntry& entry) override {
        const std::lock_guard lock(mMutex);
        const auto it = mEntries.find(key);
        if (it == mEntries.end()) {
            return false;
        }
        entry = it->second;
        return true;
    }
    void getFlightPlanEntries(std::map<std::string, FlightPlanEntry>& entries) override {
        const std::lock_guard lock(mMutex);
        entries = mEntries;
    }
    std::string findKeyByFlightId(const std::string& flightId) override {
        const std::lock_guard lock(mMutex);
        // Several numbers can share a flight id, such as one flight number at two airports; the
        // first key in sorted order wins. With no match the result is an empty key.
        for (const auto& [key, entry] : mEntries) {
            if (entry.uniqueFlight.FlightID == flightId) {
                return key;
            }
        }
        return {};
    }
    bool startAutoUpdate(std::int32_t) override { return false; }
    void stopAutoUpdate() override {}
    void requestFlightPlans() override {}
    void processReceivedData(const zuz::com::Message&) override {}

private:
    std::mutex mMutex;
    std::map<std::string, FlightPlanEntry> mEntries;
};

// Reads the controller from inside the callback. This checks that the new periodic values are
// already in place when observers are told, and that the getters can be called from there.
class CountingObserver final : public DispatcherControllerObserver {
public:
    explicit CountingObserver(DispatcherController& controller) : mController(controller) {}
    void onChanged() override {
        ++calls;
        enabled = mController.isPeriodicEnabled();
        minutes = mController.getPeriodicMinutes();
    }
    int calls = 0;
    bool enabled = false;
    // Starts at -1 so that a reported 0 can be told from no call at all.
    std::int32_t minutes = -1;

private:
    DispatcherController& mController;
};

// Builds a profile ready for FakeProfiles::put(), with periodic updates off unless asked for.
WeatherProfile profile(const std::string& id, std::set<std::string> products, std::set<std::string> aircraft,
                       bool periodic = false, std::int32_t minutes = 0) {
    WeatherProfile made("Profile " + id);
    made.profileId = id;
    made.products = std::move(products);
    made.aircrafts = std::move(aircraft);
    made.periodicEnabled = periodic;
    made.periodicMinutes = minutes;
    return made;
}

// Starts every test with p1 active, showing SATELLITE and flight BA100, and with p2 in reserve,
// showing RADAR, AIRPORT_WX and LH400 with an update every 30 minutes. No update() has run yet, so
// each test decides what is stored, active or announced before the first one.
class DispatcherControllerTest : public ::testing::Test {
protected:
    DispatcherControllerTest() {
        profiles->put(profile("p1", {"SATELLITE"}, {"BA100"}));
        profiles->put(profile("p2", {"RADAR", "AIRPORT_WX"}, {"LH400"}, true, 30));
        // Set directly and not through setActiveProfile(), so nothing is announced and the list of
        // activations starts empty.
        profiles->activeId = "p1";
        addFlight("LH400", "EDDF", "2026-12-10_1200");
        addFlight("BA100", "EGLL", "2026-12-10_0800");
        controller.setMapManager(&map);
        controller.setFlightManager(&flightManager);
        controller.addObserver(&observer);
    }
    ~DispatcherControllerTest() override {
        // The observer is declared after the controller and so is destroyed before it; it has to
        // be taken out while both still exist.
        controller.removeObserver(&observer);
        controller.setFlightManager(nullptr);
    }

    void addFlight(const std::string& flightId, const std::string& airport, const std::string& departure) {
        // For LH400 at EDDF the number's key is "LH400_EDDF" and the flight's key is
        // "LH400_EDDF_2026-12-10_1200". The flight key starts with the number key, and the tests
        // rely on both spellings.
        const std::string number = flightId + "_" + airport;
        // Each fake holds the entry before the flight manager is told of it, so a lookup made
        // during that call finds it.
        numbers.put(number, flightId);
        flightManager.flightNumberUpdated(number, &numbers);
        flights.put(number + "_" + departure, flightId);
        flightManager.flightUpdated(number + "_" + departure, &flights);
    }

    // Ids of the products switched on, in rising order. It reads the array itself, so ids 12 and
    // 13 would show up as well.
    std::vector<unsigned> productsOn() const {
        std::vector<unsigned> on;
        for (unsigned id = 0; id < map.states.size(); ++id) {
            if (map.states[id]) {
                on.push_back(id);
            }
        }
        return on;
    }

    std::string selected() {
        // Stands for a key that is not there. A stored empty id is a valid result that one test
        // expects, so the two must not look alike.
        std::string id = "<absent>";
        config.getString("SelectedProfile", id, "Display");
        return id;
    }

    // Counts switch calls whether they turn a product on or off and whether or not the state
    // changed.
    std::size_t buttonSwitches() {
        std::size_t count = 0;
        for (const std::string& call : delegate.calls()) {
            // rfind() with position 0 matches only at the start of the text, which makes it a test
            // for the prefix.
            count += call.rfind("ButtonStateChanged(", 0) == 0 ? 1 : 0;
        }
        return count;
    }

    // The order of the members matters from here on: the configuration needs the directory, the
    // delegate the map, and the controller is built after, and destroyed before, everything its
    // sources hand out.
    kivtest::TempDir dir;
    kivtest::CapturingLogWriter log;
    zuz::XMLConfigManager config{(dir / "AppState.xml").string(), "ZavaPlus"};
    FakeNotifications notifications;
    std::shared_ptr<FakeProfiles> profiles = std::make_shared<FakeProfiles>(notifications);
    FakeMap map;
    MapSwitchingDelegate delegate{map};
    FakeFlights flights;
    FakeNumbers numbers;
    // This flight manager gets no notification manager, so it adds no listeners to the number that
    // the tests compare.
    FlightManager flightManager{
        &flights, &numbers,
        FlightManager::Sources{[this] { return std::shared_ptr<dispatcher::IProfilesManager>(profiles); },
                               [] { return static_cast<zuz::INotificationManager*>(nullptr); }}};
    DispatcherController controller{DispatcherController::Sources{
        [this] { return std::shared_ptr<dispatcher::IProfilesManager>(profiles); }, [this] { return &notifications; },
        [this] { return static_cast<zuz::IConfigManager*>(&config); }, [this] { return &delegate; }}};
    CountingObserver observer{controller};
};

TEST_F(DispatcherControllerTest, FirstFrameRestoresAndLoadsTheStoredSelection) {
    // Stored before the first update(), because that is when the selection is read. It differs
    // from the active p1, so the test can tell which of the two won.
    config.setString("SelectedProfile", "p2", "Display");
    controller.update();
    EXPECT_EQ(profiles->activations, std::vector<std::string>{"p2"});
    EXPECT_EQ(controller.getProfile().profileId, "p2");
    EXPECT_EQ(productsOn(), (std::vector<unsigned>{0, 5}));  // RADAR and AIRPORT_WX
    // All 12 switchable groups are sent, not just the two of the profile, because the others have
    // to be turned off.
    EXPECT_EQ(buttonSwitches(), 12U) << "one per group the map can switch";
    EXPECT_TRUE(flightManager.isFlightVisible("LH400_EDDF_2026-12-10_1200"));
    EXPECT_FALSE(flightManager.isFlightVisible("BA100_EGLL_2026-12-10_0800"));
    EXPECT_TRUE(flightManager.isFlightNumberInProfile("LH400_EDDF"));
    EXPECT_FALSE(flightManager.isFlightNumberInProfile("BA100_EGLL"));
    // Activating p2 announces the profile again in the middle of update(), yet the observer is
    // told just once.
    EXPECT_EQ(observer.calls, 1);
    EXPECT_TRUE(observer.enabled);
    EXPECT_EQ(observer.minutes, 30);
    EXPECT_EQ(selected(), "p2");
}

TEST_F(DispatcherControllerTest, StoredSelectionIsTriedOnlyOnce) {
    // The fake knows no such profile and refuses to activate it, so p1 stays active.
    config.setString("SelectedProfile", "gone", "Display");
    controller.update();
    EXPECT_EQ(profiles->activations, std::vector<std::string>{"gone"});
    // The profile the manager reports active is loaded instead.
    EXPECT_EQ(controller.getProfile().profileId, "p1");
    EXPECT_EQ(productsOn(), std::vector<unsigned>{1});
    // The stored id that could not be used is replaced by the profile that was really loaded.
    EXPECT_EQ(selected(), "p1");

    // The profile turns up later and the list is announced, but the one attempt is used up: there
    // is no second activation and p1 stays loaded.
    profiles->put(profile("gone", {}, {}));
    notifications.notify("DispatcherProfileList", "");
    controller.update();
    EXPECT_EQ(profiles->activations, std::vector<std::string>{"gone"});
    EXPECT_EQ(controller.getProfile().profileId, "p1");
}

TEST_F(DispatcherControllerTest, ActiveProfileBeingEditedIsLeftAlone) {
    controller.update();
    ASSERT_EQ(controller.getProfile().profileId, "p1");
    const std::size_t switches = buttonSwitches();
    // The flag is set before the notification, as the controller must find it when it handles the
    // change. The announced p2 is then dropped, and the products, flights and stored selection of
    // p1 all stay.
    profiles->modified = true;
    profiles->activeId = "p2";
    notifications.notify("DispatcherActiveProfile", "p2");
    controller.update();
    EXPECT_EQ(controller.getProfile().profileId, "p1");
    EXPECT_EQ(buttonSwitches(), switches);
    EXPECT_EQ(productsOn(), std::vector<unsigned>{1});
    EXPECT_TRUE(flightManager.isFlightVisible("BA100_EGLL_2026-12-10_0800"));
    EXPECT_EQ(selected(), "p1");
}

TEST_F(DispatcherControllerTest, UnknownActiveProfileAppliesTheEmptyProfile) {
    controller.update();
    // The id is active but has no profile behind it, so getActiveProfile() fails. The controller
    // must not keep showing p1 under another id: products, flights and periodic update are all
    // cleared, and an empty selection is stored.
    profiles->activeId = "vanished";
    notifications.notify("DispatcherActiveProfile", "vanished");
    controller.update();
    EXPECT_TRUE(log.contains("Active profile Id not found."));
    EXPECT_EQ(controller.getProfile().profileId, "");
    EXPECT_TRUE(productsOn().empty());
    EXPECT_FALSE(flightManager.isFlightVisible("BA100_EGLL_2026-12-10_0800"));
    EXPECT_TRUE(flightManager.getFlightNumbersInProfile().empty());
    EXPECT_FALSE(controller.isPeriodicEnabled());
    EXPECT_EQ(controller.getPeriodicMinutes(), 0);
    EXPECT_EQ(selected(), "");
}

TEST_F(DispatcherControllerTest, EventsFromAnotherThreadAreConsumedOnceByTheNextUpdate) {
    controller.update();
    const std::size_t switches = buttonSwitches();
    const std::size_t activations = profiles->activations.size();
    // Three rounds raise nine events, and join() makes sure all of them are in before the update.
    // They must lead to one loading of the profile, with one switch for each group, and not to
    // three.
    std::thread events([&] {
        for (int i = 0; i < 3; ++i) {
            notifications.notify("DispatcherActiveProfile", "p1");
            notifications.notify("DispatcherProfileList", "");
            controller.flightNumberProfileChanged("LH400_EDDF");
        }
    });
    events.join();
    controller.update();
    EXPECT_EQ(buttonSwitches(), switches + DispatcherController::kMapProductGroupCount);
    // The selection was restored at the start already.
    EXPECT_EQ(profiles->activations.size(), activations);
    // Nothing is pending any more, so this update switches nothing and tells nobody. The two
    // observer calls come from the first update and the one after the events.
    controller.update();
    EXPECT_EQ(buttonSwitches(), switches + DispatcherController::kMapProductGroupCount);
    EXPECT_EQ(observer.calls, 2);
}

TEST_F(DispatcherControllerTest, AircraftSetFollowsTheFlightNumberFlags) {
    controller.update();
    EXPECT_EQ(controller.getAircraftsText(), "BA100");
    // The flag belongs to the number key, while the aircraft set holds the flight id, so
    // "LH400_EDDF" adds "LH400". The change reaches the profile only with the next update().
    flightManager.setFlightNumberInProfile("LH400_EDDF", true);
    controller.update();
    EXPECT_EQ(controller.getAircraftsText(), "BA100 LH400");
    flightManager.setFlightNumberInProfile("BA100_EGLL", false);
    controller.update();
    EXPECT_EQ(controller.getAircraftsText(), "LH400");
}

TEST_F(DispatcherControllerTest, FlightsArrivingLaterAreShownThroughTheirFlag) {
    profiles->put(profile("p3", {}, {"AF7"}));
    profiles->activeId = "p3";
    numbers.put("AF7_LFPG", "AF7");
    // Only the number is known when the profile is loaded; its flight does not exist yet. The
    // number's flag keeps the choice until the flight comes.
    flightManager.flightNumberUpdated("AF7_LFPG", &numbers);
    controller.update();
    EXPECT_TRUE(flightManager.isFlightNumberInProfile("AF7_LFPG"));
    flights.put("AF7_LFPG_2026-12-10_0900", "AF7");
    // No update() follows: the flight manager alone makes the new flight visible from the flag of
    // its number.
    flightManager.flightUpdated("AF7_LFPG_2026-12-10_0900", &flights);
    EXPECT_TRUE(flightManager.isFlightVisible("AF7_LFPG_2026-12-10_0900"));
}

TEST_F(DispatcherControllerTest, ProductStateSwitchesTheMapAndTheProfile) {
    controller.update();
    const std::size_t switches = buttonSwitches();
    controller.setProductState(1, true);  // already in the profile
    // A product that is already in the profile is still sent to the map, exactly once, as the map
    // may have been switched elsewhere.
    EXPECT_EQ(buttonSwitches(), switches + 1);
    controller.setProductState(7, true);
    controller.setProductState(1, false);
    EXPECT_EQ(productsOn(), std::vector<unsigned>{7});
    // Only CB_TOPS, the product with id 7, is left: id 1 was SATELLITE, which p1 brought in and
    // the last call took out. Profile and map agree without an update().
    EXPECT_EQ(controller.getProfile().products, std::set<std::string>{"CB_TOPS"});
    EXPECT_TRUE(controller.getWeatherProductState(7));
    EXPECT_EQ(controller.getCurrentSettings().products, std::set<std::string>{"CB_TOPS"});
}

TEST_F(DispatcherControllerTest, CurrentSettingsAreTheProfilesWithTheMapsProducts) {
    controller.update();
    zuz::com::UplinkWxSettings settings;
    settings.products = {"WIND", "ICING"};
    settings.forecastsMinutes = 120;
    settings.observationsMinutes = 60;
    settings.setTilesFromText("24-3");
    // Replaces the products instead of adding to them, so SATELLITE from p1 is off afterwards.
    controller.setSettings(settings);
    EXPECT_EQ(productsOn(), (std::vector<unsigned>{6, 9}));
    map.states[0] = true;  // switched on elsewhere
    const zuz::com::UplinkWxSettings current = controller.getCurrentSettings();
    // RADAR comes from the map alone, as the settings did not name it. The minutes and tiles come
    // from the profile, since the map knows nothing of them.
    EXPECT_EQ(current.products, (std::set<std::string>{"RADAR", "WIND", "ICING"}));
    EXPECT_EQ(current.forecastsMinutes, 120);
    EXPECT_EQ(current.observationsMinutes, 60);
    EXPECT_EQ(current.tiles, settings.tiles);
}

TEST_F(DispatcherControllerTest, GroupsWithoutAMapSwitchStayInTheProfileAndAreNeverSwitched) {
    // The controller's delegate rejects them by throwing, which would end the program for a
    // profile that names the high-resolution temperature or winds.
    controller.update();
    zuz::com::UplinkWxSettings settings;
    settings.products = {"RADAR", "TEMPER_HR", "WIND_HR"};
    controller.setSettings(settings);
    // The two high-resolution groups have the ids 12 and 13. The calls are searched one by one
    // because a switch to off would leave no trace in the map's states.
    for (const std::string& call : delegate.calls()) {
        EXPECT_EQ(call.find("ButtonStateChanged(12"), std::string::npos) << call;
        EXPECT_EQ(call.find("ButtonStateChanged(13"), std::string::npos) << call;
    }
    EXPECT_EQ(productsOn(), std::vector<unsigned>{0});
    EXPECT_EQ(controller.getProfile().products, (std::set<std::string>{"RADAR", "TEMPER_HR", "WIND_HR"}));
}

TEST_F(DispatcherControllerTest, WithoutAMapEveryProductReadsOff) {
    controller.setMapManager(nullptr);
    map.states[0] = true;
    // The fake map says on, but the controller no longer has it: the answer is off, with a log
    // entry, instead of a call through a null pointer.
    EXPECT_FALSE(controller.getWeatherProductState(0));
    EXPECT_TRUE(log.contains("DispatcherController::getWeatherProductState() : mapManager not initialized"));
    EXPECT_TRUE(controller.getCurrentSettings().products.empty());
}

TEST_F(DispatcherControllerTest, PeriodicUpdateTellsEveryObserverEvenWithoutChange) {
    CountingObserver second(controller);
    controller.addObserver(&second);
    // Adding the same observer twice registers it once; otherwise the count below would be 2 after
    // the first change.
    controller.addObserver(&second);
    // Off and 0 are the values already in force, and the observers are told all the same.
    controller.setPeriodicUpdate(false, 0);
    EXPECT_EQ(observer.calls, 1);
    EXPECT_EQ(second.calls, 1);
    controller.setPeriodicUpdate(true, 15);
    EXPECT_EQ(second.minutes, 15);
    controller.removeObserver(&second);
    controller.setPeriodicUpdate(true, 15);
    // Three settings give three calls for the first observer. The second one missed the last of
    // them because it was removed before.
    EXPECT_EQ(observer.calls, 3);
    EXPECT_EQ(second.calls, 2);
}

// Removes itself and another observer while the controller is still going through its observers.
// This would break a plain loop over the live container, or a lock held during the callbacks that
// removeObserver() needs too.
class LeavingObserver final : public DispatcherControllerObserver {
public:
    LeavingObserver(DispatcherController& controller, DispatcherControllerObserver* other)
        : mController(controller), mOther(other) {}
    void onChanged() override {
        ++calls;
        mController.removeObserver(this);
        mController.removeObserver(mOther);
    }
    int calls = 0;

private:
    DispatcherController& mController;
    DispatcherControllerObserver* mOther;
};

TEST_F(DispatcherControllerTest, ObserverMayRemoveObserversFromItsCallback) {
    // Leaves only the two observers under test. The fixture's destructor removes this one a second
    // time, so removing an absent observer must do no harm.
    controller.removeObserver(&observer);
    CountingObserver other(controller);
    LeavingObserver leaving(controller, &other);
    controller.addObserver(&leaving);
    controller.addObserver(&other);
    controller.setPeriodicUpdate(true, 5);
    EXPECT_EQ(leaving.calls, 1);
    // Called only when it came before the leaving one.
    const int otherCalls = other.calls;
    EXPECT_LE(otherCalls, 1);
    // Both are gone by now, so neither count may move, whichever of them was called first in the
    // round before.
    controller.setPeriodicUpdate(true, 5);
    EXPECT_EQ(leaving.calls, 1);
    EXPECT_EQ(other.calls, otherCalls);
}

TEST_F(DispatcherControllerTest, AircraftTextIsSortedAndJoinedByOneBlank) {
    profiles->put(profile("p4", {}, {"LH400", "BA100"}));
    profiles->activeId = "p4";
    controller.update();
    EXPECT_EQ(controller.getAircraftsText(), "BA100 LH400");
}

TEST_F(DispatcherControllerTest, TemporaryProfileIsACopyWithoutIdAddedToTheManager) {
    config.setString("SelectedProfile", "p2", "Display");
    controller.update();
    EXPECT_EQ(controller.saveTemporaryProfile(), "tmp-1");
    ASSERT_EQ(profiles->added.size(), 1U);
    EXPECT_EQ(profiles->added[0].type, "temporary");
    // The id is empty in the copy handed over, because the manager is the one to give it. The
    // returned "tmp-1" is what the fake assigned.
    EXPECT_EQ(profiles->added[0].profileId, "");
    EXPECT_EQ(profiles->added[0].aircrafts, std::set<std::string>{"LH400"});
    // Saving does not switch over to the temporary profile; the controller keeps p2.
    EXPECT_EQ(controller.getProfile().profileId, "p2");
}

TEST_F(DispatcherControllerTest, NotificationsEndWithTheController) {
    const std::size_t before = notifications.listeners();
    {
        DispatcherController other{DispatcherController::Sources{{}, [this] { return &notifications; }, {}, {}}};
        other.setFlightManager(&flightManager);
        // A controller holds two registrations while it lives, and its destructor has to give both
        // back.
        EXPECT_EQ(notifications.listeners(), before + 2);
    }
    EXPECT_EQ(notifications.listeners(), before);
    // The flight manager no longer calls the deleted controller.
    flightManager.setFlightNumberInProfile("LH400_EDDF", true);
}

TEST(DispatcherControllerWithoutServices, DoesNothingAndSavesNothing) {
    kivtest::CapturingLogWriter log;
    // All four sources are empty functions, so the controller has to do without each service
    // instead of calling an empty function.
    DispatcherController controller{DispatcherController::Sources{}};
    controller.update();
    EXPECT_EQ(controller.saveTemporaryProfile(), "");
    EXPECT_EQ(controller.getProfile().profileId, "");
    EXPECT_EQ(controller.getProfile().subType, "once");
    // With neither map nor delegate the switch goes nowhere, but the profile still takes the
    // product.
    controller.setProductState(0, true);
    EXPECT_TRUE(controller.getProfile().hasProduct("RADAR"));
}

TEST_F(DispatcherControllerTest, FlightChangesOnFourThreadsWhileTheControllerUpdates) {
    controller.update();
    const std::vector<std::string> numbersChanged{"LH400_EDDF", "BA100_EGLL"};
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The loop counter is captured by value, because it changes while the threads run;
        // everything else is shared by reference and outlives them.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                const std::string& number = numbersChanged[static_cast<std::size_t>((t + i) % 2)];
                // Halving i keeps the flag from being tied to the number. Thread 0 sets LH400 on,
                // BA100 on, LH400 off, BA100 off; with i % 2 it would only ever set one on and the
                // other off.
                flightManager.setFlightNumberInProfile(number, (i / 2) % 2 == 0);
                flightManager.setFlightVisible(number + (number[0] == 'L' ? "_2026-12-10_1200" : "_2026-12-10_0800"),
                                               i % 3 == 0);
                if (i % 50 == 0) {
                    // Raised at i = 0, 50, 100 and 150, so the profile is loaded again, and sets
                    // flags itself, while other threads change them.
                    notifications.notify("DispatcherActiveProfile", "p1");
                }
            }
            ++finished;
        });
    }
    // Updates run on this thread until the last worker has counted itself off, which keeps both
    // sides busy at the same time.
    while (finished < 4) {
        controller.update();
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // A profile notification may still be pending. Loading the profile sets flight number flags,
    // and the second update takes up any change that this leaves behind.
    controller.update();
    controller.update();
    // Once the flags are quiet the aircraft set matches the flight manager's flags.
    std::set<std::string> expected;
    for (const std::string& number : flightManager.getFlightNumbersInProfile()) {
        // Cuts the number key at the first underscore: "LH400_EDDF" gives "LH400", the form the
        // profile's aircraft set uses.
        expected.insert(number.substr(0, number.find('_')));
    }
    EXPECT_EQ(controller.getProfile().aircrafts, expected);
}

}  // namespace
