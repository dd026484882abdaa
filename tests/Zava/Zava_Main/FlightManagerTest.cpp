/*
 * Drives FlightManager by hand with the reports a flight store would send and checks which events
 * its observers get, and in what order. In-memory fakes hold the flights, the flight numbers and
 * the active profile; a test fills them, calls the manager and reads back what RecordingObserver
 * collected. Because take() empties that record, an expectation covers the events since the last
 * take(). The tests follow three kinds of state: the visibility of a flight, the profile flag that
 * all flights of one number share, and the selection.
 */
#include "Zava/Zava_Main/FlightManager.h"

#include "services/dispatcher/IProfilesManager.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeTime.h"
#include "tests/support/RecordingNotifications.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace flightmanagertest {
namespace {

using Events = std::vector<std::string>;

// Stands in for the flight store. The mutex guards both containers because the threaded test
// reaches them through the manager from several threads at once.
class FakeFlights final : public flight::IAircraftsAndFlights {
public:
    // An expiration of 0 means the flight has no position report, so both times stay 0; any other
    // value also sets reportTime to 1, which marks the position as reported.
    void put(const std::string& key, const std::string& flightId, std::int64_t expiration = 0) {
        FlightEntry flight;
        flight.flightPlan.uniqueFlight.FlightID = flightId;
        flight.position.reportTime = expiration == 0 ? 0 : 1;
        flight.position.timeOfExpiration = expiration;
        const std::lock_guard lock(mMutex);
        mFlights[key] = flight;
    }
    // Changes the store only. The manager learns of it when the test calls flightRemoved() itself,
    // so a test decides which of the two happens first.
    void erase(const std::string& key) {
        const std::lock_guard lock(mMutex);
        mFlights.erase(key);
    }
    std::vector<std::string> activated() {
        const std::lock_guard lock(mMutex);
        return mActivated;
    }

    void addObserver(flight::AircraftsAndFlightsObserver*) override {}
    void removeObserver(flight::AircraftsAndFlightsObserver*) override {}
    void getFlightKeys(std::vector<std::string>& keys) override {
        const std::lock_guard lock(mMutex);
        keys.clear();
        for (const auto& [key, flight] : mFlights) {
            keys.push_back(key);
        }
    }
    bool getPosition(const std::string&, std::int64_t, zuz::com::AircraftPosition&, bool&) override { return false; }
    std::int64_t getObservedPositionExpirationSec() override { return 0; }
    bool getAircraft(const std::string&, FlightEntry&) override { return false; }
    bool getFlightPlan(const std::string&, TFlightPlanElements&) override { return false; }
    bool getEfbStates(const std::string&, std::list<EfbStateEntry>&) override { return false; }
    // Leaves the caller's entry untouched when the key is not held.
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
    // Keeps every key in call order, the empty one of a cleared selection included, so a test can
    // also see that a repeated selection was not passed on.
    void setActiveFlight(const std::string& key) override {
        const std::lock_guard lock(mMutex);
        mActivated.push_back(key);
    }
    std::string getActiveFlight(std::string& key) override { return key; }
    bool startAutoUpdate(std::int32_t) override { return false; }
    void stopAutoUpdate() override {}
    void requestFlights() override {}
    void processReceivedData(const zuz::com::Message&) override {}

private:
    std::mutex mMutex;
    std::map<std::string, FlightEntry> mFlights;
    std::vector<std::string> mActivated;
};

// Has no lock, unlike FakeFlights, so put() must not run while other threads use the manager.
class FakeNumbers final : public flight::IFlightPlanNumbers {
public:
    void put(const std::string& key, const std::string& flightId) {
        FlightPlanEntry entry;
        entry.uniqueFlight.FlightID = flightId;
        mEntries[key] = entry;
    }

    void addObserver(flight::FlightPlanNumbersObserver*) override {}
    void removeObserver(flight::FlightPlanNumbersObserver*) override {}
    void getFlightNumberKeys(std::vector<std::string>&) override {}
    bool getFlightPlan(const std::string&, TFlightPlanElements&) override { return false; }
    bool getFlightPlanEntry(const std::string& key, FlightPlanEntry& entry) override {
        const auto it = mEntries.find(key);
        if (it == mEntries.end()) {
            return false;
        }
        entry = it->second;
        return true;
    }
    void getFlightPlanEntries(std::map<std::string, FlightPlanEntry>& entries) override { entries = mEntries; }
    // Returns the first match in key order, or an empty string when no entry has that flight ID.
    std::string findKeyByFlightId(const std::string& flightId) override {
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
    std::map<std::string, FlightPlanEntry> mEntries;
};

// Only the active profile matters to the flight manager.
class FakeProfiles final : public dispatcher::IProfilesManager {
public:
    // Replaces the aircraft set of the active profile at the next getProfile(). Changing it tells
    // the manager nothing, so flags already computed stay as they are.
    std::set<std::string> activeAircraft;
    // When false, getProfile() fails although getActiveProfileId() still answers "active": there
    // is an active profile, but its contents can't be had.
    bool knowsActive = true;

    void requestProfileUpdates() override {}
    void requestProfiles(const zuz::com::UniqueFlight&) override {}
    void sendProfiles() override {}
    bool load(const std::string&) override { return false; }
    void addDefaultProfile() override {}
    std::string addProfile(WeatherProfile&) override { return {}; }
    bool updateProfile(WeatherProfile&) override { return false; }
    bool renameProfile(const std::string&, const std::string&) override { return false; }
    bool deleteProfile(const std::string&) override { return false; }
    bool getProfile(const std::string& profileId, WeatherProfile& profile) override {
        if (!knowsActive || profileId != "active") {
            return false;
        }
        profile.aircrafts = activeAircraft;
        return true;
    }
    void getProfiles(std::map<std::string, WeatherProfile>&, bool) override {}
    std::string getBaseProfileId(const std::string&) override { return {}; }
    bool getActiveProfile(WeatherProfile&) override { return false; }
    std::string getActiveProfileId() override { return "active"; }
    std::string getWorkingProfileId() override { return {}; }
    std::string getModifiedProfileId() override { return {}; }
    std::string getDefaultProfileId() override { return {}; }
    bool setActiveProfile(const std::string&) override { return false; }
    void setActiveProfileModified() override {}
    bool isActiveProfileModified() override { return false; }
    bool isProfileNameFree(const std::string&) override { return false; }
    bool parseReceivedSettings(const std::string&, dispatcher::DispatcherSettings&) override { return false; }
    void processReceivedProfiles(const zuz::com::Message&) override {}
    void processReceivedSaveAck(const zuz::com::Message&) override {}
    WeatherProfile makeProfile(const zuz::com::AocProfile&) override { return WeatherProfile(); }
    bool startAutoUpdate(std::int32_t) override { return false; }
    void stopAutoUpdate() override {}
    bool isDispatched() override { return false; }
};

// Turns each callback into one line of text, such as "state " and the key, so that kind, key and
// order are compared in a single expectation. All callbacks go through add(), which lets a
// subclass act on any of them by overriding one method.
class RecordingObserver : public FlightManagerObserver {
public:
    void flightUpdated(const std::string& key) override { add("updated " + key); }
    void flightRemoved(const std::string& key) override { add("removed " + key); }
    void flightStateChanged(const std::string& key) override { add("state " + key); }
    void flightNumberUpdated(const std::string& key) override { add("number " + key); }
    void flightNumberRemoved(const std::string& key) override { add("number removed " + key); }
    void flightNumberProfileChanged(const std::string& key) override { add("profile " + key); }
    void selectedFlightChanged(const std::string& key) override { add("selected " + key); }

    // Hands over the events and leaves the record empty in one locked step, so an event from
    // another thread is neither lost nor returned twice.
    Events take() {
        const std::lock_guard lock(mMutex);
        return std::exchange(mEvents, {});
    }
    std::size_t count() {
        const std::lock_guard lock(mMutex);
        return mEvents.size();
    }

protected:
    virtual void add(const std::string& event) {
        const std::lock_guard lock(mMutex);
        mEvents.push_back(event);
    }

private:
    std::mutex mMutex;
    Events mEvents;
};

// Without their last two parts the first two keys both give the number AB12_EFHK and so share one
// profile flag, while the third gives CD34_ESSA.
const std::string kKeyA = "AB12_EFHK_20261212_1000";
const std::string kKeyA2 = "AB12_EFHK_20261213_1000";
const std::string kKeyB = "CD34_ESSA_20261212_1100";

class FlightManagerTest : public ::testing::Test {
protected:
    // The profile holds AB12 and not CD34, so in the tests below kKeyA starts visible and kKeyB
    // hidden unless the test changes the profile first.
    FlightManagerTest() {
        profiles->activeAircraft = {"AB12"};
        manager.addObserver(&observer);
    }
    // Members are destroyed in reverse order, the observer before the manager, so it has to be
    // unregistered here while both still exist.
    ~FlightManagerTest() override { manager.removeObserver(&observer); }

    // Stores the flight before telling the manager, so that a lookup made during the call already
    // finds it.
    void report(const std::string& key, const std::string& flightId) {
        flights.put(key, flightId);
        manager.flightUpdated(key, &flights);
    }

    FakeFlights flights;
    FakeNumbers numbers;
    std::shared_ptr<FakeProfiles> profiles = std::make_shared<FakeProfiles>();
    kivtest::RecordingNotifications notifications;
    // Must stay below the fakes, whose addresses it holds, so that they outlive it. The sources
    // are functions that read the fixture's members when called, not values fixed at construction.
    FlightManager manager{&flights, &numbers,
                          FlightManager::Sources{[this] { return profiles; }, [this] { return &notifications; }}};
    RecordingObserver observer;
};

// Counting separators from the end keeps those inside the first part: A_B_C_EFHK_20261212_1000
// gives A_B_C_EFHK. With fewer than two separators, as in EFHK_1000, or with the second last one
// at the very start, as in _EFHK_1000, the number is empty.
TEST(FlightManagerKeys, FlightNumberIsTheTextBeforeTheSecondLastSeparator) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"AB12_EFHK_20261212_1000", "AB12_EFHK"},
        {"A_B_C_EFHK_20261212_1000", "A_B_C_EFHK"},
        {"AB12_EFHK_20261212", "AB12"},
        {"EFHK_1000", ""},
        {"AB12", ""},
        {"", ""},
        {"_EFHK_1000", ""},
        {"__", ""},
        {"a__", "a"},
    };
    for (const auto& [key, number] : cases) {
        EXPECT_EQ(FlightManager::flightNumberOfKey(key), number) << key;
    }
}

// The first report of a number computes its flag, and the flight takes its visibility from it. The
// profile event comes even when the flag turns out false, as for CD34_ESSA, and comes before the
// update so that an observer handling the update can already read the flag.
TEST_F(FlightManagerTest, NewFlightsTakeTheirVisibilityFromTheActiveProfileAndAnnounceItFirst) {
    report(kKeyA, "AB12");
    EXPECT_EQ(observer.take(), (Events{"profile AB12_EFHK", "updated " + kKeyA}));
    EXPECT_TRUE(manager.isFlightVisible(kKeyA));
    EXPECT_TRUE(manager.isFlightInProfile(kKeyA));
    EXPECT_TRUE(manager.isInDefaultProfile(kKeyA));

    report(kKeyB, "CD34");
    EXPECT_EQ(observer.take(), (Events{"profile CD34_ESSA", "updated " + kKeyB}));
    EXPECT_FALSE(manager.isFlightVisible(kKeyB));
    EXPECT_FALSE(manager.isFlightInProfile(kKeyB));
    EXPECT_EQ(manager.getFlightNumbersInProfile(), (std::vector<std::string>{"AB12_EFHK"}));
}

// The flag belongs to the number, so setting it through kKeyA also changes kKeyA2: one profile
// event, then one state event for each flight.
TEST_F(FlightManagerTest, ProfileFlagChangesAnnounceEveryFlightOfTheNumber) {
    numbers.put("AB12_EFHK", "AB12");
    report(kKeyA, "AB12");
    report(kKeyA2, "AB12");
    observer.take();

    manager.setFlightNumberInProfile("AB12_EFHK", false);
    EXPECT_EQ(observer.take(), (Events{"profile AB12_EFHK", "state " + kKeyA, "state " + kKeyA2}));
    // None of these three calls may announce anything: the flag already has that value, the number
    // is unknown, and "nokey" has too few separators to yield a number.
    manager.setFlightNumberInProfile("AB12_EFHK", false);
    manager.setFlightNumberInProfile("XX_UNKNOWN", true);
    manager.setFlightInProfile("nokey", true);
    EXPECT_EQ(observer.take(), Events{});
    manager.setFlightInProfile(kKeyA, true);
    EXPECT_EQ(observer.take(), (Events{"profile AB12_EFHK", "state " + kKeyA, "state " + kKeyA2}));
}

// Visibility is taken from the flag at a flight's first report only. Here the flag is false and
// the profile empty by the second report, yet the flight stays visible.
TEST_F(FlightManagerTest, KnownFlightKeepsItsVisibilityAndRemovalDropsTheNumberFlag) {
    report(kKeyA, "AB12");
    profiles->activeAircraft.clear();
    manager.setFlightInProfile(kKeyA, false);
    report(kKeyA, "AB12");
    EXPECT_TRUE(manager.isFlightVisible(kKeyA));
    observer.take();

    // The store still holds kKeyA here, so the removed key itself must not count as a flight that
    // keeps the flag. The flag was already false, which is why the drop really shows in the next
    // report: it announces the profile event again, as for a new number.
    manager.flightRemoved(kKeyA, &flights);
    EXPECT_EQ(observer.take(), Events{"removed " + kKeyA});
    EXPECT_FALSE(manager.isFlightNumberInProfile("AB12_EFHK"));

    // The flag of the number is computed again, now from a profile without the flight.
    report(kKeyA2, "AB12");
    EXPECT_EQ(observer.take(), (Events{"profile AB12_EFHK", "updated " + kKeyA2}));
    EXPECT_FALSE(manager.isFlightVisible(kKeyA2));
}

// The flag set by hand must survive the change of key. Were it dropped with kKeyA and computed
// again from the empty profile, it would come back false and the dispatcher's tick would be lost.
TEST_F(FlightManagerTest, ANewKeyOfTheSameNumberKeepsTheNumberFlagWhenTheOldKeyIsRemoved) {
    // The dispatcher ticks a flight the active profile does not hold; the flight is then delayed, and the
    // store reports it under its new key before it removes the old one.
    profiles->activeAircraft.clear();
    report(kKeyA, "AB12");
    manager.setFlightInProfile(kKeyA, true);
    report(kKeyA2, "AB12");
    flights.erase(kKeyA);
    observer.take();

    manager.flightRemoved(kKeyA, &flights);
    EXPECT_EQ(observer.take(), Events{"removed " + kKeyA});
    EXPECT_TRUE(manager.isFlightNumberInProfile("AB12_EFHK"));
    EXPECT_TRUE(manager.isFlightInProfile(kKeyA2));

    // With the number's last flight gone, its flag goes too.
    flights.erase(kKeyA2);
    manager.flightRemoved(kKeyA2, &flights);
    EXPECT_FALSE(manager.isFlightNumberInProfile("AB12_EFHK"));
}

// Without a readable profile the flag falls back to false, and a new flight starts hidden. The
// second manager has neither source, so it must do without a profiles manager and a notification
// manager alike.
TEST_F(FlightManagerTest, UnknownActiveProfileOrNoProfilesManagerMakesFlagsFalse) {
    profiles->knowsActive = false;
    report(kKeyA, "AB12");
    EXPECT_FALSE(manager.isFlightNumberInProfile("AB12_EFHK"));

    FlightManager bare(&flights, &numbers, FlightManager::Sources{});
    bare.flightUpdated(kKeyA, &flights);
    EXPECT_FALSE(bare.isFlightVisible(kKeyA));
    bare.setFlightVisible(kKeyA, true);  // no notification manager: observers only
    EXPECT_TRUE(bare.isFlightVisible(kKeyA));
}

// Only the first report of the number computes the flag, hence one profile event for two updates.
// Unlike the removal of a number's last flight, flightNumberRemoved() leaves the flag in place.
// The lookups still succeed afterwards because the fake keeps its entry.
TEST_F(FlightManagerTest, FlightNumberReports) {
    numbers.put("AB12_EFHK", "AB12");
    manager.flightNumberUpdated("AB12_EFHK", &numbers);
    manager.flightNumberUpdated("AB12_EFHK", &numbers);
    manager.flightNumberRemoved("AB12_EFHK", &numbers);
    EXPECT_EQ(observer.take(), (Events{"profile AB12_EFHK", "number AB12_EFHK", "number AB12_EFHK",
                                       "number removed AB12_EFHK"}));
    EXPECT_TRUE(manager.isFlightNumberInProfile("AB12_EFHK"));
    EXPECT_EQ(manager.getFlightIdOfNumber("AB12_EFHK"), "AB12");
    EXPECT_EQ(manager.findFlightNumberOfFlightId("AB12"), "AB12_EFHK");
    EXPECT_EQ(manager.findFlightNumberOfFlightId("ZZ"), "");
    EXPECT_EQ(manager.getFlightIdOfFlight("nokey"), "");
}

// Setting kKeyA to the value it has, or naming an unknown flight, changes nothing. Showing kKeyB
// gives one event and hiding both flights gives two more, so three in all, each with a
// notification that carries the flight's key.
TEST_F(FlightManagerTest, VisibilityChangesAreNotifiedOnlyWhenTheValueChanges) {
    report(kKeyA, "AB12");
    report(kKeyB, "CD34");
    observer.take();

    manager.setFlightVisible(kKeyA, true);
    manager.setFlightVisible("unknown", true);
    EXPECT_EQ(observer.take(), Events{});
    manager.setFlightVisible(kKeyB, true);
    manager.hideAllFlights();
    const Events events = observer.take();
    EXPECT_EQ(events.size(), 3U);
    // Only the first event has a fixed place; the order in which hideAllFlights() goes through the
    // flights is left open.
    EXPECT_EQ(events.front(), "state " + kKeyB);
    EXPECT_FALSE(manager.isFlightVisible(kKeyA));
    EXPECT_FALSE(manager.isFlightVisible(kKeyB));
    EXPECT_EQ(notifications.count("Flight visibility changed"), 3U);
    EXPECT_EQ(notifications.contents("Flight visibility changed").front(), kKeyB);
}

// Selecting a hidden flight shows it for the time being, and selecting another hides it again.
// Visibility the flight has on its own is not touched, so kKeyA gets no state event when it is
// selected or left.
TEST_F(FlightManagerTest, SelectionShowsAHiddenFlightOnlyWhileItIsSelected) {
    report(kKeyA, "AB12");  // visible
    report(kKeyB, "CD34");  // hidden
    observer.take();

    manager.selectFlight(kKeyB);
    EXPECT_EQ(observer.take(), (Events{"selected " + kKeyB, "state " + kKeyB}));
    EXPECT_TRUE(manager.isFlightVisible(kKeyB));
    EXPECT_TRUE(manager.isSelectedFlight(kKeyB));

    // A change is announced for the flight left and then for the flight chosen, with the state
    // event of the flight hidden again in between.
    manager.selectFlight(kKeyA);
    EXPECT_EQ(observer.take(), (Events{"selected " + kKeyB, "state " + kKeyB, "selected " + kKeyA}));
    EXPECT_FALSE(manager.isFlightVisible(kKeyB));

    // Selecting the same flight again is silent and is not passed to the store, so the activated
    // keys remain two.
    manager.selectFlight(kKeyA);
    EXPECT_EQ(observer.take(), Events{});
    EXPECT_EQ(flights.activated(), (std::vector<std::string>{kKeyB, kKeyA}));

    // Clearing counts as a change to the empty key: observers get an event with no key, and the
    // store is told as well.
    manager.selectFlight("");
    EXPECT_EQ(observer.take(), (Events{"selected " + kKeyA, "selected "}));
    EXPECT_EQ(manager.getSelectedFlight(), "");
    EXPECT_EQ(flights.activated().back(), "");
}

// When the selected flight gets a new key, the selection moves along and no selected event is
// sent, so observers don't take it for a choice of the dispatcher. The new key must have been
// reported before it is followed.
TEST_F(FlightManagerTest, ARekeyedSelectedFlightStaysSelectedWithoutASelectionChange) {
    const std::string keyB2 = "CD34_ESSA_20261212_1101";
    const std::string keyB3 = "CD34_ESSA_20261212_1102";
    report(kKeyA, "AB12");  // visible
    report(kKeyB, "CD34");  // hidden, shown while selected
    manager.selectFlight(kKeyB);
    report(keyB2, "CD34");
    observer.take();

    EXPECT_FALSE(manager.followRekeyedFlight(kKeyA, keyB2)) << "only the selected flight is followed";
    EXPECT_TRUE(manager.followRekeyedFlight(kKeyB, keyB2));
    // keyB2 was reported hidden, as CD34 is not in the profile. Following makes it visible as the
    // selected flight, and that is the one change announced.
    EXPECT_EQ(observer.take(), (Events{"state " + keyB2}));
    EXPECT_EQ(manager.getSelectedFlight(), keyB2);
    EXPECT_TRUE(manager.isFlightVisible(keyB2));
    EXPECT_EQ(flights.activated().back(), keyB2);
    // A second change of key makes a chain from kKeyB over keyB2 to keyB3. isSameSelection() must
    // accept the first key for the last, not just neighbouring ones, so that a holder of an old
    // key still recognises the selection.
    report(keyB3, "CD34");
    ASSERT_TRUE(manager.followRekeyedFlight(keyB2, keyB3));
    EXPECT_TRUE(manager.isSameSelection(kKeyB, keyB3));
    EXPECT_TRUE(manager.isSameSelection(keyB3, keyB3));
    EXPECT_FALSE(manager.isSameSelection(keyB3, kKeyB)) << "only forwards";
    EXPECT_FALSE(manager.isSameSelection(kKeyA, keyB3));

    // Shown only because it is selected, under its last key too.
    manager.selectFlight(kKeyA);
    EXPECT_FALSE(manager.isFlightVisible(keyB3));
    EXPECT_FALSE(manager.isSameSelection(kKeyB, keyB3)) << "a flight chosen starts afresh";
}

// kKeyB is already visible through its selection when it is shown by hand. The call changes no
// value but must still be remembered, or leaving the flight would hide it as in the selection test
// above.
TEST_F(FlightManagerTest, AFlightShownByHandStaysShownWhenTheSelectionMovesOn) {
    report(kKeyA, "AB12");
    report(kKeyB, "CD34");
    manager.selectFlight(kKeyB);
    manager.setFlightVisible(kKeyB, true);
    manager.selectFlight(kKeyA);
    EXPECT_TRUE(manager.isFlightVisible(kKeyB));
}

// The flights are only put in the store and never reported, so the check has to read them from
// there itself.
TEST_F(FlightManagerTest, PeriodicCheckReannouncesExpiredPositionsOncePerInterval) {
    // Must be set up before the flights, as the expiration of kKeyB is counted from time.now().
    kivtest::FakeTime time(1'800'000'000);
    flights.put(kKeyA, "AB12");                            // no expiration: always expired
    flights.put(kKeyB, "CD34", time.now() + 3600);         // fresh for an hour
    manager.periodicCheck();
    EXPECT_EQ(observer.take(), Events{"updated " + kKeyA});

    // kKeyA is still expired, but was announced only 60 seconds ago, which is within the interval.
    time.advance(60);
    manager.periodicCheck();
    EXPECT_EQ(observer.take(), Events{});

    // The clock is now 3660 seconds past the start: kKeyB expired 60 seconds ago, and the interval
    // since kKeyA was last announced is over, so both are reported.
    time.advance(3600);
    manager.periodicCheck();
    EXPECT_EQ(observer.take(), (Events{"updated " + kKeyA, "updated " + kKeyB}));
}

// The first report sends two events, profile and updated. The observer leaves during the first and
// must not get the second, while the fixture's observer still gets all four events of the two
// reports.
TEST_F(FlightManagerTest, AnObserverMayUnregisterItselfFromItsCallback) {
    struct Leaving final : RecordingObserver {
        FlightManager* manager = nullptr;
        void add(const std::string& event) override {
            // Records before unregistering, so the event that made it leave is still in the
            // record.
            RecordingObserver::add(event);
            manager->removeObserver(this);
        }
    } leaving;
    leaving.manager = &manager;
    manager.addObserver(&leaving);
    // Registering twice must count once: a single removal is enough, and the one event is recorded
    // only once.
    manager.addObserver(&leaving);

    report(kKeyA, "AB12");
    report(kKeyB, "CD34");
    EXPECT_EQ(leaving.take(), Events{"profile AB12_EFHK"});
    EXPECT_EQ(observer.count(), 4U);
}

// Threads step through the same eight keys one place apart, so they keep meeting on a key: thread
// 0 in round 1 and thread 1 in round 0 both use key 1. The keys are complete before the threads
// start and only read afterwards.
TEST_F(FlightManagerTest, FourThreadsChangingFlightsWhileObserversComeAndGo) {
    std::vector<std::string> keys;
    for (int i = 0; i < 8; ++i) {
        keys.push_back("F" + std::to_string(i) + "_EFHK_20261212_1000");
        flights.put(keys.back(), "F" + std::to_string(i));
    }
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                const std::string& key = keys[static_cast<std::size_t>((t + round) % keys.size())];
                manager.flightUpdated(key, &flights);
                manager.setFlightVisible(key, round % 2 == 0);
                manager.selectFlight(round % 3 == 0 ? key : std::string());
                if (round % 5 == 0) {
                    // Removes the flight from the manager but not from the store, so a later round
                    // reports it again as a new flight.
                    manager.flightRemoved(key, &flights);
                }
            }
        });
    }
    std::thread churn([&] {
        while (!stop) {
            // Destroyed at the end of each pass, so once removeObserver() has returned no thread
            // may still call it.
            RecordingObserver passing;
            manager.addObserver(&passing);
            manager.removeObserver(&passing);
        }
    });
    for (std::thread& worker : workers) {
        worker.join();
    }
    // Set only after the workers have joined, so that observers come and go during the whole run.
    stop = true;
    churn.join();
    // The interleaving differs from run to run, so no exact count can be expected; what matters is
    // that all threads finish.
    EXPECT_GT(observer.count(), 0U);
}

}  // namespace
}  // namespace flightmanagertest
