#include "services/dispatcher/FlightPlanNumbers.h"

#include "navdata/sql/SqlLiteServer.h"
#include "services/dispatcher/FlightNumbersDB.h"
#include "tests/services/dispatcher/DispatcherFakes.h"
#include "tests/services/dispatcher/DispatcherPayloadBuilder.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace flight {
namespace {

using zuz::com::FlightPlanRecord;
using zuz::com::UniqueFlight;

FlightPlanRecord planOf(const std::string& id, const std::string& airport, const std::string& raw = "(FPL-RAW)") {
    FlightPlanRecord record;
    record.uniqueFlight = UniqueFlight(id, "20261210", "1200", airport);
    record.tailNumber = "OH-" + id;
    record.timestamp = 1796900000;
    record.raw = raw;
    return record;
}

class FlightPlanNumbersTest : public ::testing::Test {
protected:
    FlightPlanNumbersTest() : fplManager(storage) { openServer(); }

    void openServer() {
        server = std::make_unique<sql::SqlLiteServer>([this](int) { return dir.str(); });
        // As the program's flight-number server.
        server->setAsideWhenUnreadable(true);
        zuz::ServiceProperties properties;
        properties["db_file_name"] = std::string("flightnumbers.sqlite3");
        ASSERT_TRUE(server->activate(properties));
    }
    std::unique_ptr<FlightPlanNumbers> makeStore() {
        auto store = std::make_unique<FlightPlanNumbers>(&fplManager, &storage, &client, server.get());
        store->addObserver(&observer);
        store->mMicrosPerPeriodSecond = 1000;
        return store;
    }
    void reply(FlightPlanNumbers& store, const std::vector<FlightPlanRecord>& plans, std::int64_t lastUpdate) {
        store.processReceivedData(kivtest::replyWith(33, kivtest::flightPlanListPayload(plans, lastUpdate)));
    }
    std::vector<std::string> keysOf(FlightPlanNumbers& store) {
        std::vector<std::string> keys;
        store.getFlightNumberKeys(keys);
        return keys;
    }

    kivtest::TempDir dir;
    kivtest::CapturingLogWriter log;
    kivtest::FakeDispatcherEfbClient client;
    kivtest::FakeFlightPlanStorage storage;
    kivtest::FakeFplManager fplManager;
    kivtest::RecordingStoreObserver observer;
    std::unique_ptr<sql::SqlLiteServer> server;
};

TEST_F(FlightPlanNumbersTest, ARepliedListIsKeyedByFlightNumberAndItsPlansStored) {
    auto store = makeStore();
    reply(*store, {planOf("AY1", "EFHK"), planOf("AY2", "ESSA")}, 1796900100);
    EXPECT_EQ(keysOf(*store), (std::vector<std::string>{"AY1_EFHK", "AY2_ESSA"}));
    EXPECT_EQ(observer.take(), (std::vector<std::string>{"+AY1_EFHK", "+AY2_ESSA"}));

    FlightPlanEntry entry;
    ASSERT_TRUE(store->getFlightPlanEntry("AY2_ESSA", entry));
    EXPECT_EQ(entry.key, "AY2_ESSA");
    EXPECT_EQ(entry.rawData, "(FPL-RAW)");
    EXPECT_EQ(entry.tailNumber, "OH-AY2");
    TFlightPlanElements plan;
    EXPECT_TRUE(store->getFlightPlan("AY2_ESSA", plan));
    EXPECT_EQ(plan.route.routeDescription, "(FPL-RAW)");
    EXPECT_FALSE(store->getFlightPlan("AY3_ESSA", plan));

    store->requestFlightPlans();
    const auto requests = client.flightPlanRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].lastUpdate, 1796900100);
    EXPECT_EQ(requests[0].reqRange, zuz::com::TimeRange(0, 0));
    EXPECT_EQ(requests[0].lastRange, zuz::com::TimeRange(0, 0));
}

TEST_F(FlightPlanNumbersTest, KeysTheReplyNoLongerCarriesAreRemovedFromListAndStore) {
    {
        auto store = makeStore();
        reply(*store, {planOf("AY1", "EFHK"), planOf("AY2", "ESSA")}, 100);
        observer.take();
        reply(*store, {planOf("AY1", "EFHK")}, 200);
        EXPECT_EQ(observer.take(), (std::vector<std::string>{"+AY1_EFHK", "-AY2_ESSA"}));
        EXPECT_EQ(keysOf(*store), (std::vector<std::string>{"AY1_EFHK"}));
    }
    // Nothing comes back after a restart.
    auto restarted = makeStore();
    restarted->loadFromLocalCache();
    EXPECT_EQ(keysOf(*restarted), (std::vector<std::string>{"AY1_EFHK"}));
}

TEST_F(FlightPlanNumbersTest, AnEntryWhosePlanFailsIsRemovedFromListAndStore) {
    auto store = makeStore();
    reply(*store, {planOf("AY1", "EFHK"), planOf("AY2", "ESSA")}, 100);
    observer.take();
    reply(*store, {planOf("AY1", "EFHK"), planOf("AY2", "ESSA", "garbage")}, 200);
    EXPECT_EQ(observer.take(), (std::vector<std::string>{"+AY1_EFHK", "-AY2_ESSA"}));
    FlightPlanEntry entry;
    EXPECT_FALSE(store->getFlightPlanEntry("AY2_ESSA", entry));

    dispatcher::FlightNumbersDB db(server.get());
    const auto rows = db.readAll();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].key, "AY1_EFHK");
    EXPECT_EQ(db.getLastUpdate(), 200);
}

TEST_F(FlightPlanNumbersTest, AnEntryWithoutPlanIsListedButNotStored) {
    auto store = makeStore();
    reply(*store, {planOf("AY1", "EFHK", "")}, 100);
    EXPECT_EQ(keysOf(*store), (std::vector<std::string>{"AY1_EFHK"}));
    EXPECT_TRUE(fplManager.calls().empty());
    dispatcher::FlightNumbersDB db(server.get());
    EXPECT_TRUE(db.readAll().empty());
}

TEST_F(FlightPlanNumbersTest, AnUndecodableReplyChangesNothing) {
    auto store = makeStore();
    reply(*store, {planOf("AY1", "EFHK")}, 100);
    observer.take();
    store->processReceivedData(kivtest::replyWith(33, "{broken"));
    EXPECT_EQ(keysOf(*store).size(), 1u);
    EXPECT_TRUE(observer.take().empty());
}

TEST_F(FlightPlanNumbersTest, TheFirstStartLoadsTheStoreOnceThenPollsWithItsLastUpdate) {
    {
        auto store = makeStore();
        reply(*store, {planOf("AY1", "EFHK"), planOf("AY2", "ESSA"), planOf("AY3", "ENGM")}, 4242);
    }
    server.reset();
    openServer();
    observer.take();
    log.clear();

    auto store = makeStore();
    ASSERT_TRUE(store->startAutoUpdate(5));
    ASSERT_TRUE(client.waitUntil([](const auto& c) { return c.flightPlanRequestCountLocked(); }, 2));
    EXPECT_TRUE(log.contains("FlightPlanNumbers: Loading 3 flight numbers from local cache."));
    EXPECT_EQ(observer.take(), (std::vector<std::string>{"+AY1_EFHK", "+AY2_ESSA", "+AY3_ENGM"}));
    EXPECT_EQ(client.flightPlanRequests().front().lastUpdate, 4242);
    EXPECT_EQ(keysOf(*store).size(), 3u);
    TFlightPlanElements plan;
    EXPECT_TRUE(store->getFlightPlan("AY3_ENGM", plan));

    // A restart polls again without loading again.
    store->stopAutoUpdate();
    ASSERT_TRUE(store->startAutoUpdate(5));
    const std::size_t before = client.flightPlanRequests().size();
    ASSERT_TRUE(client.waitUntil([](const auto& c) { return c.flightPlanRequestCountLocked(); }, before + 1));
    store->stopAutoUpdate();
    EXPECT_TRUE(observer.take().empty());
}

TEST_F(FlightPlanNumbersTest, AStoreCutShortIsSetAsideAndMadeAnewWithOneLogLine) {
    {
        auto store = makeStore();
        std::vector<FlightPlanRecord> plans;
        // Few rows, each committed on its own, over several pages.
        for (int i = 0; i < 2; ++i) {
            plans.push_back(planOf("AY" + std::to_string(i), "EFHK", "(FPL-" + std::string(8000, 'R') + ")"));
        }
        reply(*store, plans, 4242);
    }
    server.reset();
    const std::filesystem::path file = dir / "flightnumbers.sqlite3";
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
    log.clear();
    openServer();
    auto store = makeStore();
    std::vector<std::string> asides;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename().string().rfind("flightnumbers.sqlite3.unreadable-", 0) == 0) {
            asides.push_back(entry.path().string());
        }
    }
    ASSERT_EQ(asides.size(), 1U);
    const auto lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const auto& line) { return line.text.find("Unreadable database") != std::string::npos; }),
              1);
    EXPECT_TRUE(log.contains("Unreadable database " + file.string() + " ("));
    EXPECT_TRUE(log.contains("set aside as " + asides[0] + "; a new empty one takes its place"));
    EXPECT_FALSE(log.contains("cannot read its schema version")) << log.all();
    EXPECT_FALSE(log.contains("Internal error")) << log.all();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const auto& line) { return line.level <= zuz::LOG_ERROR; }),
              0)
        << log.all();

    reply(*store, {planOf("AY1", "EFHK")}, 5000);
    store.reset();
    server.reset();
    openServer();
    dispatcher::FlightNumbersDB kept(server.get());
    EXPECT_EQ(kept.readAll().size(), 1U) << "the new file keeps the flight numbers";
    EXPECT_EQ(kept.getLastUpdate(), 5000);
}

TEST_F(FlightPlanNumbersTest, AHealthyStoreIsKeptAsItIs) {
    {
        auto store = makeStore();
        reply(*store, {planOf("AY1", "EFHK"), planOf("AY2", "ESSA")}, 4242);
    }
    server.reset();
    openServer();
    log.clear();
    dispatcher::FlightNumbersDB kept(server.get());
    EXPECT_EQ(kept.readAll().size(), 2U);
    EXPECT_FALSE(log.contains("Unreadable database"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST_F(FlightPlanNumbersTest, FindKeyByFlightIdTakesTheFirstKeyInOrder) {
    auto store = makeStore();
    reply(*store, {planOf("AY1", "ESSA"), planOf("AY1", "EFHK"), planOf("AY2", "EFHK")}, 1);
    EXPECT_EQ(store->findKeyByFlightId("AY1"), "AY1_EFHK");
    EXPECT_EQ(store->findKeyByFlightId("AY"), "");
}

TEST_F(FlightPlanNumbersTest, WithoutADatabaseTheListStillWorks) {
    FlightPlanNumbers store(&fplManager, &storage, nullptr, nullptr);
    store.processReceivedData(kivtest::replyWith(33, kivtest::flightPlanListPayload({planOf("AY1", "EFHK")}, 5)));
    store.requestFlightPlans();
    std::vector<std::string> keys;
    store.getFlightNumberKeys(keys);
    EXPECT_EQ(keys.size(), 1u);
}

TEST(FlightNumbersDBTest, OutsideTextsAreStoredAsValuesAndStatementsOutsideTheTableAreEmpty) {
    kivtest::TempDir dir;
    sql::SqlLiteServer server([&dir](int) { return dir.str(); });
    zuz::ServiceProperties properties;
    properties["db_file_name"] = std::string("numbers.sqlite3");
    ASSERT_TRUE(server.activate(properties));
    dispatcher::FlightNumbersDB db(&server);

    FlightPlanEntry entry;
    entry.uniqueFlight = UniqueFlight("X'); DROP TABLE flight_numbers;--", "d", "t", "a");
    entry.key = "k'\"$id";
    entry.tailNumber = "tail";
    entry.timestamp = 1LL << 40;
    entry.rawData = "raw";
    db.store(entry);
    entry.tailNumber = "replaced";
    db.store(entry);
    const auto rows = db.readAll();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], entry);

    db.remove("k'\"$id");
    EXPECT_TRUE(db.readAll().empty());
    EXPECT_EQ(db.getLastUpdate(), 0);
    db.setLastUpdate(7);
    db.setLastUpdate(8);
    EXPECT_EQ(db.getLastUpdate(), 8);
    EXPECT_EQ(db.getLastUpdate(), 8);
    EXPECT_EQ(db.getStatementSql(5), "");
}

}  // namespace
}  // namespace flight
