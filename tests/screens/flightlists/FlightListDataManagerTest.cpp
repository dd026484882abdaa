/*
 * Checks what a FlightListDataManager delivers to its callbacks, and in what order, when the
 * stores behind a real FlightManager change. A test changes a fake store, the store reports to the
 * flight manager as its observer, and the data manager holds the report until update() runs.
 * listen() makes the callbacks write to events, and pass() runs one update and hands over what was
 * written since the pass before. Expectations therefore depend on where the passes stand: one left
 * out would merge the reports of two steps.
 */
#include "screens/flightlists/FlightListDataManager.h"

#include "Zava/Zava_Main/FlightManager.h"
#include "tests/screens/flightlists/FlightStoreFakes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace flightlistdatamanagertest {
namespace {

using flightstorefakes::FakeFlights;
using flightstorefakes::FakeNumbers;
using flightstorefakes::FakeProfiles;
using Events = std::vector<std::string>;

const std::string kKeyA = "AB12_EFHK_20261212_1000";
const std::string kKeyB = "CD34_ESSA_20261212_1100";

EfbStateEntry efb(const std::string& profile, std::int32_t status = 1) {
    EfbStateEntry state;
    state.profile = profile;
    state.profileStatus = status;
    return state;
}

FlightEntry flightWith(std::list<EfbStateEntry> states, const std::string& assigned = {}) {
    FlightEntry flight;
    flight.efbStates = std::move(states);
    flight.assignedProfileId = assigned;
    return flight;
}

class FlightListDataManagerTest : public ::testing::Test {
protected:
    FlightListDataManagerTest() {
        flights.addObserver(&flightManager);
        numbers.addObserver(&flightManager);
        // p1 and p3 share a name so that a test can tell comparing names from comparing ids, and
        // p1's name is the start of p2's so that a prefix match would show.
        profiles->names = {{"p1", "ABC"}, {"p2", "ABCD"}, {"p3", "ABC"}};
    }
    ~FlightListDataManagerTest() override {
        // Runs while the members are still alive, so the stores let go of the flight manager
        // before it is destroyed.
        flights.removeObserver(&flightManager);
        numbers.removeObserver(&flightManager);
    }

    /// Installs all five callbacks, each noting what it got.
    void listen() {
        data.setOnFlightUpdated([this](std::string key, const Gui::FlightData& record) {
            events.push_back("updated " + key);
            delivered[key] = record;
        });
        data.setOnFlightRemoved([this](std::string key) { events.push_back("removed " + key); });
        data.setOnFlightNumberUpdated([this](std::string number, const Gui::FlightNumberData& record) {
            events.push_back("number " + number + " " + record.flightPlan.flightPlanId);
        });
        data.setOnFlightNumberRemoved([this](std::string number) { events.push_back("number removed " + number); });
        data.setOnSelectedFlightChanged([this](std::string key) { events.push_back("selected '" + key + "'"); });
    }

    Events pass() {
        data.update();
        return std::exchange(events, {});
    }

    // Members are built in this order and destroyed in reverse: the lock exists before the stores
    // that take it, and data goes before the flight manager it points to.
    flightstorefakes::StoreLock storeLock;
    FakeFlights flights{storeLock};
    FakeNumbers numbers{storeLock};
    std::shared_ptr<FakeProfiles> profiles = std::make_shared<FakeProfiles>();
    FlightManager flightManager{&flights, &numbers, FlightManager::Sources{[] { return nullptr; }, [] { return nullptr; }}};
    Gui::FlightListDataManager data{&flightManager, [this] { return profiles; }};
    Events events;
    std::map<std::string, Gui::FlightData> delivered;
};

TEST_F(FlightListDataManagerTest, EmptyKeysAreIgnoredButAnEmptySelectionIsDelivered) {
    listen();
    data.flightUpdated("");
    data.flightRemoved("");
    data.flightStateChanged("");
    data.flightNumberUpdated("");
    data.flightNumberRemoved("");
    data.flightNumberProfileChanged("");
    EXPECT_EQ(pass(), Events{});
    // An empty key means that nothing is selected, which the list has to hear, so it is not
    // filtered like the empty keys above.
    data.selectedFlightChanged("");
    EXPECT_EQ(pass(), Events{"selected ''"});
}

TEST_F(FlightListDataManagerTest, TheSelectionDeliversTheLastKeyReported) {
    listen();
    flights.put(kKeyA, {});
    pass();
    // Selecting shows the flight on the map for as long as it is selected, which changes its state.
    flightManager.selectFlight(kKeyA);
    EXPECT_EQ(pass(), (Events{"updated " + kKeyA, "selected '" + kKeyA + "'"}));
    flightManager.selectFlight("");
    EXPECT_EQ(pass(), (Events{"updated " + kKeyA, "selected ''"}));
}

TEST_F(FlightListDataManagerTest, TheLastReportOfAFlightBeforeAPassWins) {
    listen();
    flights.put(kKeyA, {});
    flights.erase(kKeyA);
    EXPECT_EQ(pass(), Events{"removed " + kKeyA});

    flights.put(kKeyB, {});
    pass();
    // The reverse order: the new report cancels the waiting removal, so the list is not told to
    // drop a flight that the store holds.
    flights.erase(kKeyB);
    flights.put(kKeyB, {});
    EXPECT_EQ(pass(), Events{"updated " + kKeyB});

    numbers.put("AB12_EFHK");
    numbers.erase("AB12_EFHK");
    EXPECT_EQ(pass(), Events{"number removed AB12_EFHK"});
    numbers.erase("AB12_EFHK");
    numbers.put("AB12_EFHK");
    EXPECT_EQ(pass(), Events{"number AB12_EFHK plan AB12_EFHK"});
}

TEST_F(FlightListDataManagerTest, AStateChangeAfterARemovalLeavesTheRemovalStanding) {
    listen();
    flights.put(kKeyA, {});
    numbers.put("AB12_EFHK");
    pass();
    flights.erase(kKeyA);
    // Stands for a state report that arrives late. The flight still gets an update in this pass,
    // but the removal comes after it, so the list ends without the flight; for the number below
    // just the removal arrives.
    data.flightStateChanged(kKeyA);
    numbers.erase("AB12_EFHK");
    data.flightNumberProfileChanged("AB12_EFHK");
    EXPECT_EQ(pass(), (Events{"updated " + kKeyA, "removed " + kKeyA, "number removed AB12_EFHK"}));
}

TEST_F(FlightListDataManagerTest, ManyReportsOfAFlightBetweenTwoFramesCostOneRecord) {
    listen();
    for (int i = 0; i < 10; ++i) {
        flights.put(kKeyA, {});
    }
    // Taken after the ten puts, so the difference counts the reads made by the pass alone.
    const int readsBefore = flights.flightReads();
    EXPECT_EQ(pass(), Events{"updated " + kKeyA});
    EXPECT_EQ(flights.flightReads() - readsBefore, 1);
    EXPECT_EQ(pass(), Events{});
}

TEST_F(FlightListDataManagerTest, TheSummaryNamesTheEfbsCommonProfile) {
    struct Case {
        std::list<EfbStateEntry> states;
        std::string summary;
    };
    // Shown texts are compared, not ids: p1 and p3 both read "ABC" and agree, while p1 with status
    // 1 and p1 with status 6 read "ABC" and "Pilot-modified" and differ.
    const std::vector<Case> cases{
        {{}, "No EFB connected"},
        {{efb("p1"), efb("p3")}, "ABC"},
        {{efb("p1"), efb("p2")}, "Various Profiles"},
        {{efb("p2"), efb("p1")}, "Various Profiles"},
        {{efb("p1"), efb("p1", 6)}, "Various Profiles"},
        {{efb(""), efb("")}, "----"},
    };
    listen();
    for (const Case& c : cases) {
        flights.put(kKeyA, flightWith(c.states));
        pass();
        EXPECT_EQ(delivered[kKeyA].profileText, c.summary);
    }
}

TEST_F(FlightListDataManagerTest, EachEfbGetsItsProfileTextAndState) {
    listen();
    // Status 6 and 5 give "Pilot-modified" with state 2 whatever the profile is, a known name
    // gives state 0, an id without a name "Modified" with 1, and an empty id "----" with 2.
    flights.put(kKeyA, flightWith({efb("p1", 6), efb("p2", 5), efb("p1"), efb("unknown"), efb("")}));
    pass();
    std::vector<std::pair<std::string, int>> got;
    for (const EfbStateEntry& state : delivered[kKeyA].flight.efbStates) {
        got.emplace_back(state.profileText, state.profileState);
    }
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{
                       {"Pilot-modified", 2}, {"Pilot-modified", 2}, {"ABC", 0}, {"Modified", 1}, {"----", 2}}));
    // The crew's own changes need no profile name.
    EXPECT_EQ(profiles->lookups, (std::vector<std::string>{"p1", "unknown"}));
}

TEST_F(FlightListDataManagerTest, TheAssignedProfileGetsItsTextAndState) {
    struct Case {
        std::string id;
        std::string text;
        int state;
    };
    listen();
    for (const Case& c : {Case{"p2", "ABCD", 0}, Case{"gone", "Modified", 1}, Case{"", "----", 2}}) {
        flights.put(kKeyA, flightWith({}, c.id));
        pass();
        EXPECT_EQ(delivered[kKeyA].flight.assignedProfileText, c.text) << c.id;
        EXPECT_EQ(delivered[kKeyA].flight.assignedProfileState, c.state) << c.id;
    }
}

TEST_F(FlightListDataManagerTest, WithoutAProfilesManagerEveryIdIsUnknown) {
    // A second data manager on the same flight manager: p1 has a name in the fixture's profiles,
    // but this one's provider returns null, so the name cannot be found.
    Gui::FlightListDataManager alone(&flightManager, [] { return nullptr; });
    std::string text;
    alone.setOnFlightUpdated([&](std::string, const Gui::FlightData& record) { text = record.flight.assignedProfileText; });
    flights.put(kKeyA, flightWith({}, "p1"));
    alone.update();
    EXPECT_EQ(text, "Modified");
}

TEST_F(FlightListDataManagerTest, AFlightWithItsPlanReachesTheListAsStored) {
    listen();
    TFlightPlanElements plan;
    plan.flightIdentifier = "AB12";
    FlightEntry flight;
    flight.tailNumber = "OH-ABC";
    flights.put(kKeyA, flight, plan);
    pass();
    EXPECT_EQ(delivered[kKeyA].flight.tailNumber, "OH-ABC");
    EXPECT_EQ(delivered[kKeyA].flightPlan, plan);
}

TEST_F(FlightListDataManagerTest, AFlightNumberLackingItsEntryOrItsPlanIsNotDelivered) {
    listen();
    numbers.put("AB12_EFHK", false, true);
    numbers.put("CD34_ESSA", true, false);
    numbers.put("EF56_EDDF", true, true);
    EXPECT_EQ(pass(), Events{"number EF56_EDDF plan EF56_EDDF"});
    // Dropped from the pass: nothing is retried until it is reported again.
    EXPECT_EQ(pass(), Events{});
}

TEST_F(FlightListDataManagerTest, KeysWaitForTheUpdateCallbacksWhileRemovalsAreDrainedEveryPass) {
    // With no update callback set, the keys of A, B and the number wait inside the data manager.
    // Erasing B takes it off the waiting updates and delivers its removal in the next pass, so
    // after listen() the list gets A, a single time despite two puts, and the number.
    data.setOnFlightRemoved([this](std::string key) { events.push_back("removed " + key); });
    flights.put(kKeyA, {});
    flights.put(kKeyA, {});
    flights.put(kKeyB, {});
    numbers.put("AB12_EFHK");
    EXPECT_EQ(pass(), Events{});
    flights.erase(kKeyB);
    EXPECT_EQ(pass(), Events{"removed " + kKeyB});
    EXPECT_EQ(pass(), Events{});
    listen();
    EXPECT_EQ(pass(), (Events{"updated " + kKeyA, "number AB12_EFHK plan AB12_EFHK"}));
    EXPECT_EQ(pass(), Events{});
}

TEST_F(FlightListDataManagerTest, UpdatesComeBeforeRemovalsAndTheSelectionInOnePass) {
    listen();
    flights.put(kKeyA, {});
    pass();
    flightManager.selectFlight(kKeyA);
    flights.erase(kKeyA);
    numbers.put("AB12_EFHK");
    flights.put(kKeyB, {});
    // A's selection changed its state, but the later erase replaces that update, so A shows up as
    // removed. The erase does not clear the selection: its key is still delivered, last.
    EXPECT_EQ(pass(), (Events{"updated " + kKeyB, "number AB12_EFHK plan AB12_EFHK", "removed " + kKeyA,
                              "selected '" + kKeyA + "'"}));
}

TEST_F(FlightListDataManagerTest, AGoneDataManagerHearsNoMoreReports) {
    auto gone = std::make_unique<Gui::FlightListDataManager>(&flightManager, [this] { return profiles; });
    // The destructor has to take the manager off the flight manager's observers, since the put and
    // the selection below would otherwise call a destroyed object.
    gone.reset();
    flights.put(kKeyA, {});
    flightManager.selectFlight(kKeyA);
    listen();
    EXPECT_EQ(pass(), (Events{"updated " + kKeyA, "selected '" + kKeyA + "'"}));
}

}  // namespace
}  // namespace flightlistdatamanagertest
