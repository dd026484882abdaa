// One poll cycle of the dispatcher stores through the real test broker:
// store -> EfbClient -> AmqpComAdapter -> broker -> groundsim -> broker -> store.
#include "messaging/efb/IEfbDelegates.h"
#include "navdata/sql/SqlLiteServer.h"
#include "services/dispatcher/AircraftStatusMsg.h"
#include "services/dispatcher/AircraftsAndFlights.h"
#include "services/dispatcher/FlightPlanNumbers.h"
#include "tests/services/dispatcher/DispatcherFakes.h"
#include "tests/support/broker/EfbGroundRig.h"
#include "tests/support/Eventually.h"
#include "tests/support/RecordingNotifications.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

using namespace std::chrono_literals;

/// Hands the flight-list and flight-number replies to their stores, as the
/// dispatcher manager does.
class ReplyRouter final : public zuz::com::IEfbFlightsDelegate, public zuz::com::IEfbFlightPlansDelegate {
public:
    void ProcessFlightsData(zuz::com::IEfbClient*, const zuz::com::Message& message) override {
        // The pointer is loaded once, so the check and the call use the same value. A reply that
        // arrives before the store is set is dropped.
        if (flight::IAircraftsAndFlights* store = flights.load()) {
            store->processReceivedData(message);
        }
    }
    void ProcessFlightPlansData(zuz::com::IEfbClient*, const zuz::com::Message& message) override {
        if (flight::IFlightPlanNumbers* store = numbers.load()) {
            store->processReceivedData(message);
        }
    }

    std::atomic<flight::IAircraftsAndFlights*> flights{nullptr};
    std::atomic<flight::IFlightPlanNumbers*> numbers{nullptr};
};

using kivtest::eventually;

class DispatcherBrokerTest : public ::testing::Test {
protected:
    void SetUp() override {
        client.setFlightsDelegate(&router);
        client.setFlightPlansDelegate(&router);
        ASSERT_TRUE(road.connect(notifications));

        server = std::make_unique<sql::SqlLiteServer>([this](int) { return dir.str(); });
        zuz::ServiceProperties database;
        database["db_file_name"] = std::string("flightnumbers.sqlite3");
        ASSERT_TRUE(server->activate(database));
        // Built here and not as a member initializer because it needs the database server, which
        // exists only once it has been activated on the temporary directory.
        numbers = std::make_unique<flight::FlightPlanNumbers>(&fplManager, &storage, &client, server.get());
        numbers->mMicrosPerPeriodSecond = 1000;
        numbers->addObserver(&numberObserver);
        flights.mMicrosPerPeriodSecond = 1000;
        // Set only after both stores are built. The connection is already open by now, and until
        // this point the router ignores replies.
        router.flights = &flights;
        router.numbers = numbers.get();
        flights.addObserver(&flightObserver);
    }

    // Ends the traffic before any member is destroyed. The router and the stores go before the
    // road, so a reply arriving during destruction would reach dead objects.
    void TearDown() override { road.stop(); }

    static bool holds(const std::vector<std::string>& events, const std::string& event) {
        return std::find(events.begin(), events.end(), event) != events.end();
    }

    kivtest::TempDir dir;
    kivtest::RecordingNotifications notifications;
    kivtest::FakeFlightPlanStorage storage;
    kivtest::FakeFplManager fplManager{storage};
    kivtest::RecordingStoreObserver flightObserver;
    kivtest::RecordingStoreObserver numberObserver;
    kivtest::EfbGroundRig<> road{"kiv.groundsim.dispatcher"};
    zuz::com::EfbClient& client = road.client;
    std::unique_ptr<sql::SqlLiteServer> server;
    std::unique_ptr<flight::FlightPlanNumbers> numbers;
    // No prediction factory is given, as these tests ask for no positions.
    flight::AircraftsAndFlights flights{&fplManager, &storage, &client, flight::AircraftsAndFlights::Settings(),
                                        nullptr};
    ReplyRouter router;
};

TEST_F(DispatcherBrokerTest, OnePollCycleFillsTheFlightListAndTheFlightNumbers) {
    // At the scaled rate 600 is a period of 0.6 seconds, so the poller repeats its request if the
    // test has to wait longer.
    ASSERT_TRUE(flights.startAutoUpdate(600));
    ASSERT_TRUE(numbers->startAutoUpdate(600));
    // Both pollers run independently, so their replies may come in either order; the wait ends
    // only when each observer has seen the second of the two expected flights.
    ASSERT_TRUE(eventually([this] {
        return holds(flightObserver.events(), "+SIM002_EFHK_20261210_1200") &&
               holds(numberObserver.events(), "+SIM002_EFHK");
    })) << "the replies did not reach the stores";
    // Polling ends before the stores are examined, so that no further requests are started during
    // the checks.
    flights.stopAutoUpdate();
    numbers->stopAutoUpdate();

    std::vector<std::string> keys;
    flights.getFlightKeys(keys);
    EXPECT_EQ(keys, (std::vector<std::string>{"SIM001_EFHK_20261210_1200", "SIM002_EFHK_20261210_1200"}));
    FlightEntry flight;
    ASSERT_TRUE(flights.getFlight("SIM001_EFHK_20261210_1200", flight));
    EXPECT_EQ(flight.tailNumber, "OH-SM1");

    numbers->getFlightNumberKeys(keys);
    // Flight numbers are keyed without date and time, unlike the flights above.
    EXPECT_EQ(keys, (std::vector<std::string>{"SIM001_EFHK", "SIM002_EFHK"}));
    FlightPlanEntry entry;
    ASSERT_TRUE(numbers->getFlightPlanEntry("SIM001_EFHK", entry));
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(entry.rawData.rfind("(FPL-SIM001-IS", 0), 0u) << entry.rawData;
    TFlightPlanElements plan;
    EXPECT_TRUE(numbers->getFlightPlan("SIM001_EFHK", plan));

    // The flight numbers were kept for the next start.
    dispatcher::FlightNumbersDB db(server.get());
    // A separate database object reads through the same server, so the two rows and the update
    // time come from storage and not from the store's memory.
    EXPECT_EQ(db.readAll().size(), 2u);
    EXPECT_GT(db.getLastUpdate(), 0);
}

TEST_F(DispatcherBrokerTest, StatusMessagesReachTheGroundService) {
    dispatcher::AircraftStatusMsg status(&client, &notifications);
    status.setEnabled(true);
    // The counter is cumulative, so only a rise above this value counts. The pollers are not
    // started in this test and add no requests of their own. The check shows that a request
    // arrived, not what it contained.
    const std::uint64_t before = road.ground->simulator().requestsSeen();
    status.addState(zuz::com::AocEfbStateNotification("profile", "", "P1_1", 1796904000, 1796904000));
    EXPECT_TRUE(eventually([&] { return road.ground->simulator().requestsSeen() > before; }));
}

}  // namespace
