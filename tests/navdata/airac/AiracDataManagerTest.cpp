#include "navdata/airac/AiracDataManager.h"

#include "framework/time/CurrentTime.h"
#include "messaging/com/RequestFailure.h"
#include "messaging/message/Message.h"
#include "navdata/airac/AiracDataManagerError.h"
#include "navdata/sql/SqlLiteServer.h"
#include "tests/navdata/airac/AiracTestDoubles.h"
#include "tests/navdata/PageDamage.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeFeatureQueries.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempPlatformFolders.h"
#include "tools/navdb/NavDbGenerator.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace nav {
namespace airacdatamanagertest {
namespace {

using namespace std::chrono;
using kivtest::eventually;

std::int64_t epochSeconds(sys_days day) {
    return duration_cast<seconds>(day.time_since_epoch()).count();
}

// The generated current cycle runs from 2024-01-25 to the end of 2024-02-21.
const std::int64_t kCurrentEnd = epochSeconds(2024y / 2 / 22);
constexpr std::int64_t kDay = 86400;

navdb::GeneratorOptions cycle(int number, const std::string& from, const std::string& to,
                              const std::string& kind = "at") {
    navdb::GeneratorOptions options;
    options.cycle = number;
    options.validFrom = from;
    options.validTo = to;
    options.kind = kind;
    return options;
}

/// A reply with the code and a compressed file that is no database.
std::vector<char> notADatabasePayload(char code) {
    std::vector<char> payload{code};
    const auto garbage = navdb::compressBytes(std::vector<char>(8192, 'x'), navdb::PayloadFormat::Zlib);
    payload.insert(payload.end(), garbage.begin(), garbage.end());
    return payload;
}

zuz::com::Message reply(std::vector<char> payload) {
    return zuz::com::Message(12, payload.data(), payload.size(), nullptr, true);
}

/// Counts the reads of the time source made off the test's thread, that is by the worker, so
/// that a test can see the worker get past a clock it moved. Goes over the fake clock and must
/// come off before it, after the worker has stopped.
class WorkerClockReads {
public:
    WorkerClockReads() {
        sTestThread = std::this_thread::get_id();
        sInner = timeSource();
        setTimeSource(&read);
    }
    ~WorkerClockReads() { setTimeSource(sInner); }
    WorkerClockReads(const WorkerClockReads&) = delete;
    WorkerClockReads& operator=(const WorkerClockReads&) = delete;

    long count() const { return sReads.load(); }

private:
    static std::int64_t read() {
        // Counted before the clock is read: a read counted after the test moved the clock sees the move.
        if (std::this_thread::get_id() != sTestThread) ++sReads;
        return sInner();
    }

    static inline std::thread::id sTestThread;
    static inline TimeSource sInner = nullptr;
    static inline std::atomic<long> sReads{0};
};

class AiracDataManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        navdb::generateDatabase(currentPath(), navdb::GeneratorOptions{});
        zuz::ServiceProperties properties;
        properties["db_file_name"] = databaseFileName();
        ASSERT_TRUE(server.activate(properties));
        manager.setMasterDb(&server);
        manager.setEfbClient(&client);
        manager.setCustomizationManager(&customization);
        manager.setNotificationManager(&notifications);
        manager.setTiming(minutes(180), hours(168), milliseconds(1));
    }
    void TearDown() override {
        if (active) manager.deactivate();
    }

    void start() {
        zuz::ServiceProperties properties;
        properties["clientPath"] = std::string("client/");
        manager.activate(properties);
        active = true;
        ASSERT_TRUE(airacDb.waitFor("DATA_SET"));
    }
    virtual std::string databaseFileName() const { return "nav.sqlite3"; }
    std::string currentPath() const { return folders.folder(1) + databaseFileName(); }
    std::string nextPath() const { return folders.folder(1) + "data.next"; }
    std::string downloadedPath() const { return folders.folder(2) + "downloaded.sqlite3"; }
    std::vector<char> cyclePayload(signed char code, const navdb::GeneratorOptions& options,
                                   navdb::PayloadFormat format = navdb::PayloadFormat::Zlib) {
        const std::string path = folders.folder(3) + "generated.sqlite3";
        navdb::generateDatabase(path, options);
        return navdb::downloadReplyPayload(code, path, format);
    }
    /// Moves the clock by a step until the condition holds. The worker computes each wait from
    /// the clock as it finds it, so a move made just before that counts towards the next wait;
    /// a second step covers it. After the last step the wait has surely run out and only the
    /// work it sets off remains, which a loaded machine may be slow over: that one gets the
    /// generous limit.
    bool advanceUntil(const std::function<bool()>& condition, std::int64_t step, int steps = 2) {
        for (int i = 1; i <= steps; ++i) {
            time.advance(step);
            if (eventually(condition, i == steps ? kivtest::kEventuallyLimit : milliseconds(300))) return true;
        }
        return false;
    }
    /// Waits until the worker has read the clock ten times more. While waiting it reads it every
    /// poll interval, and from a read that sets a step off to that step's effects it reads it at
    /// most five times (next wait, deadline, remaining time, end of the wait, re-evaluation): after
    /// ten, whatever the worker does at the clock as the test left it is done, and it waits again.
    bool workerReadTheClock() {
        const long target = clockReads.count() + 10;
        return eventually([&] { return clockReads.count() >= target; });
    }
    /// Hands the ground service's current cycle to the manager and expects it in place of the database, its
    /// airports, waypoints and airways found.
    void expectReplacedByTheCurrentCycle() {
        processed(cyclePayload(2, cycle(2402, "2024-01-25", "2024-02-21")));
        // Logged once the points are loaded again.
        ASSERT_TRUE(eventually([&] { return log.contains("Switched downloaded database for current"); }));
        EXPECT_FALSE(manager.isDatabaseUnreadable());
        EXPECT_EQ(manager.currentState(), kCurrentValid);
        NavPointInfo info;
        EXPECT_TRUE(manager.findNavPoint("EGLL", info, {0}));
        EXPECT_TRUE(manager.findNavPoint("TOBOR", info, {1}));
        std::vector<AirwayLeg> legs;
        manager.getAirwayLegs("N331C", legs);
        EXPECT_EQ(legs.size(), 3u);
    }
    int requestsFor(int action) const {
        const auto actions = client.actions();
        return static_cast<int>(std::count(actions.begin(), actions.end(), action));
    }
    /// Hands a reply to the manager as the EFB client would.
    void processed(std::vector<char> payload) { manager.ProcessAiracData(&client, reply(std::move(payload))); }
    /// A reply that carries the correlation id of its request.
    void processedAs(std::vector<char> payload, const std::string& correlationId) {
        zuz::com::Message message = reply(std::move(payload));
        message.mCorrelationId = correlationId;
        manager.ProcessAiracData(&client, message);
    }

    kivtest::TempPlatformFolders folders;
    kivtest::FakeTime time{kCurrentEnd - 10 * kDay};
    WorkerClockReads clockReads;
    kivtest::CapturingLogWriter log{zuz::LOG_DEBG};
    sql::SqlLiteServer server;
    kivtest::FakeAiracEfbClient client;
    kivtest::FakeFeatureQueries customization{{{"mode", "at"}}};
    zuz::NotificationManager notifications;
    kivtest::NotificationRecorder airacDb{notifications, "AiracDB"};
    AiracDataManager manager;
    bool active = false;
};

TEST_F(AiracDataManagerTest, ActivationNamesTheFirstMissingBinding) {
    struct Case {
        bool db, notifications, efb, customization;
        const char* message;
    };
    for (const Case& c : {Case{false, false, true, true, "AiracDataManager: masterDb is Invalid."},
                          Case{true, false, true, true, "AiracDataManager: notificationManager is Invalid."},
                          Case{true, true, false, false, "AiracDataManager: efbClient is Invalid."},
                          Case{true, true, true, false, "AiracDataManager: customizationManager is Invalid."}}) {
        AiracDataManager fresh;
        fresh.setMasterDb(c.db ? &server : nullptr);
        fresh.setNotificationManager(c.notifications ? &notifications : nullptr);
        fresh.setEfbClient(c.efb ? &client : nullptr);
        fresh.setCustomizationManager(c.customization ? &customization : nullptr);
        try {
            fresh.activate({});
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // Quitting after any activation must not end the program.
        EXPECT_NO_THROW(fresh.deactivate()) << "no thread to join";
    }
}

TEST_F(AiracDataManagerTest, ADeactivationWithoutAWorkerLeavesNothingToStopALaterWorker) {
    EXPECT_NO_THROW(manager.deactivate());
    start();
    processed({1});
    ASSERT_TRUE(airacDb.waitFor("NEW_DATA"));
}

TEST_F(AiracDataManagerTest, ADamagedDatabaseIsSetAsideForAnEmptyOneThatADownloadFills) {
    server.closeAndBlock();
    {
        std::fstream file(currentPath(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(100);
        const std::string garbage(4096 - 100, '\xA5');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    const std::vector<char> damaged = navdb::readFileBytes(currentPath());
    server.unblock();

    start();
    EXPECT_TRUE(log.contains("(SQLITE_CORRUPT)"));
    EXPECT_TRUE(manager.isDatabaseUnreadable());
    EXPECT_EQ(airacDb.count("DATA_UNREADABLE"), 1);
    EXPECT_TRUE(airacDb.waitFor("NEW_DATA")) << "the empty database asks for the current cycle";
    std::vector<std::filesystem::path> setAside;
    for (const auto& entry : std::filesystem::directory_iterator(folders.folder(1))) {
        if (entry.path().filename().string().rfind("nav.sqlite3.damaged-", 0) == 0) setAside.push_back(entry.path());
    }
    ASSERT_EQ(setAside.size(), 1U);
    EXPECT_EQ(navdb::readFileBytes(setAside.front().string()), damaged) << "kept as it was found";
    EXPECT_EQ(manager.currentState(), kCurrentMissing);
    NavPointInfo info;
    EXPECT_FALSE(manager.findNavPoint("EGLL", info, {0}));
    std::string ident;
    EXPECT_FALSE(manager.findAirportInBox(LatLon(51.47, -0.45), LatLon(1.0, 1.0), ident));

    processed(cyclePayload(2, cycle(2402, "2024-01-25", "2024-02-21")));
    ASSERT_TRUE(eventually([&] { return log.contains("Switched downloaded database for current"); }));
    EXPECT_FALSE(manager.isDatabaseUnreadable());
    EXPECT_TRUE(manager.findNavPoint("EGLL", info, {0}));
    EXPECT_EQ(manager.currentState(), kCurrentValid);
}

TEST_F(AiracDataManagerTest, AnIntactDatabaseThatCannotBeUsedStaysInPlaceAndLeavesNothingToFind) {
    server.closeAndBlock();
    std::filesystem::remove(currentPath());
    {
        // A view where the airports keep an index: intact for SQLite, of no use to the airports.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(currentPath().c_str(), &raw), SQLITE_OK);
        std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
        ASSERT_EQ(
            sqlite3_exec(db.get(), "CREATE VIEW lido_atr_airports_latitude AS SELECT 1;", nullptr, nullptr, nullptr),
            SQLITE_OK);
    }
    server.unblock();

    manager.activate({});
    active = true;
    EXPECT_TRUE(manager.isDatabaseUnreadable());
    EXPECT_EQ(airacDb.count("DATA_UNREADABLE"), 1);
    for (const auto& entry : std::filesystem::directory_iterator(folders.folder(1))) {
        EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos) << entry.path();
    }
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(currentPath().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
        EXPECT_EQ(sqlite3_exec(db.get(), "SELECT * FROM lido_atr_airports_latitude;", nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << "the file stays where it was";
    }
    NavPointInfo info;
    EXPECT_FALSE(manager.findNavPoint("EGLL", info, {0}));
    std::vector<NavPointInfo> fixes;
    EXPECT_FALSE(manager.findAllFixesByIdent("EGLL", fixes));
    EXPECT_FALSE(manager.findFixBySection("EGLL", "EG", "", info));
    std::string ident;
    EXPECT_FALSE(manager.findAirportInBox(LatLon(51.47, -0.45), LatLon(1.0, 1.0), ident));
    std::vector<AirwayLeg> legs;
    manager.getAirwayLegs("UL9", legs);
    EXPECT_TRUE(legs.empty());
    EXPECT_NO_THROW(manager.deactivate());
    active = false;
}

TEST_F(AiracDataManagerTest, AnIntactDatabaseThatCannotBeUsedIsReplacedByTheDownloadItAsksFor) {
    server.closeAndBlock();
    std::filesystem::remove(currentPath());
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(currentPath().c_str(), &raw), SQLITE_OK);
        std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
        ASSERT_EQ(
            sqlite3_exec(db.get(), "CREATE VIEW lido_atr_airports_latitude AS SELECT 1;", nullptr, nullptr, nullptr),
            SQLITE_OK);
    }
    server.unblock();

    manager.activate({});
    active = true;
    EXPECT_EQ(airacDb.count("DATA_UNREADABLE"), 1);
    ASSERT_TRUE(airacDb.waitFor("NEW_DATA")) << "the download that replaces it is offered";
    EXPECT_TRUE(manager.isDownloadNeeded());
    manager.requestMissingData();
    ASSERT_FALSE(client.actions().empty());
    EXPECT_EQ(client.actions().front(), 2) << "the current cycle is asked for";

    expectReplacedByTheCurrentCycle();
}

/// Every lookup of the crew's, none of which may end the caller; each finds nothing.
void expectLookupsFindNothing(AiracDataManager& manager) {
    NavPointInfo info;
    EXPECT_FALSE(manager.findNavPoint("EGLL", info, {0, 1, 2}));
    std::vector<SearchResultEntry> hits;
    manager.searchNavPoints("EGLL", hits, {0, 1, 2});
    EXPECT_TRUE(hits.empty());
    std::vector<NavPointInfo> cached;
    manager.getCachedNavPoints(0, cached, {0});
    EXPECT_TRUE(cached.empty());
    std::string ident;
    EXPECT_FALSE(manager.findAirportInBox(LatLon(51.47, -0.45), LatLon(1.0, 1.0), ident));
    std::vector<AirwayLeg> legs;
    manager.getAirwayLegs("N331C", legs);
    EXPECT_TRUE(legs.empty());
    std::vector<NavPointInfo> fixes;
    EXPECT_FALSE(manager.findAllFixesByIdent("TOBOR", fixes));
    EXPECT_FALSE(manager.findFixBySection("TOBOR", "EG", "", info));
}

std::size_t linesContaining(const kivtest::CapturingLogWriter& log, const std::string& fragment) {
    const auto lines = log.lines();
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const auto& line) {
        return line.text.find(fragment) != std::string::npos;
    }));
}

struct UnopenableCase {
    const char* name;
    /// Puts something that SQLite cannot open at the database's path; a download can still take its place.
    std::function<void(const std::string& path)> block;
};

class AiracDataManagerUnopenableTest : public AiracDataManagerTest,
                                       public ::testing::WithParamInterface<UnopenableCase> {};

TEST_P(AiracDataManagerUnopenableTest, ADatabaseThatCannotBeOpenedIsToldAndADownloadIsAskedToReplaceIt) {
    server.closeAndBlock();
    std::filesystem::remove(currentPath());
    GetParam().block(currentPath());
    server.unblock();
    ASSERT_FALSE(server.isOpen());

    EXPECT_NO_THROW(manager.activate({}));
    active = true;
    EXPECT_TRUE(log.contains("Navigation database " + currentPath() + " cannot be opened"));
    EXPECT_TRUE(manager.isDatabaseUnreadable()) << "the crew is told at sign-in";
    EXPECT_EQ(airacDb.count("DATA_UNREADABLE"), 1);
    ASSERT_TRUE(airacDb.waitFor("NEW_DATA")) << "the download that replaces it is offered";
    EXPECT_TRUE(manager.isDownloadNeeded());
    expectLookupsFindNothing(manager);

    expectReplacedByTheCurrentCycle();
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(currentPath())));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, AiracDataManagerUnopenableTest,
    ::testing::Values(
        // A link into a folder that is gone; the download's file takes the link's place. (A folder in the file's
        // place, which no download can take either, is a place that cannot take a download, below.)
        UnopenableCase{"LinkIntoAMissingFolder",
                       [](const std::string& path) {
                           std::filesystem::create_symlink(path + ".gone/data.sqlite3", path);
                       }}),
    [](const ::testing::TestParamInfo<UnopenableCase>& info) { return std::string(info.param.name); });

TEST_F(AiracDataManagerTest, WithoutADatabaseFileNameTheCrewIsToldAndLookupsFindNothing) {
    // A setup without the program's configuration files names no database.
    sql::SqlLiteServer unnamed;
    ASSERT_FALSE(unnamed.activate({}));
    AiracDataManager bare;
    bare.setMasterDb(&unnamed);
    bare.setEfbClient(&client);
    bare.setCustomizationManager(&customization);
    bare.setNotificationManager(&notifications);
    bare.setTiming(minutes(180), hours(168), milliseconds(1));

    EXPECT_NO_THROW(bare.activate({}));
    EXPECT_TRUE(log.contains("No navigation database file is configured"));
    EXPECT_TRUE(bare.isDatabaseUnreadable());
    // Nothing could take a download: none is offered or asked for.
    ASSERT_TRUE(airacDb.waitFor("DATA_UNREPLACEABLE"));
    EXPECT_TRUE(log.contains(
        "no file is configured for the navigation database; no navigation data is asked for until it can"));
    EXPECT_EQ(airacDb.count("NEW_DATA"), 0);
    EXPECT_FALSE(bare.isNewDataAvailable());
    expectLookupsFindNothing(bare);
    bare.requestMissingData();
    EXPECT_TRUE(client.requests().empty());
    EXPECT_EQ(bare.getDatabasePath(), "");
    bare.deactivate();
}

TEST_F(AiracDataManagerTest, ALookupThatFailsFindsNothingAndIsLoggedOnce) {
    start();
    // Closed under the lookups, as a file that went away would leave it; this thread keeps the server.
    server.closeAndBlock();
    for (int frame = 0; frame < 3; ++frame) {
        NavPointInfo info;
        EXPECT_NO_THROW(EXPECT_FALSE(manager.findNavPoint("EGLL", info, {0})));
        std::string ident;
        EXPECT_NO_THROW(EXPECT_FALSE(manager.findAirportInBox(LatLon(51.47, -0.45), LatLon(1.0, 1.0), ident)));
    }
    server.unblock();
    EXPECT_EQ(linesContaining(log, "Navigation lookup failed"), 1u)
        << "the same problem once, not on every frame: " << log.all();
    EXPECT_TRUE(log.contains("SQL client AirportClbk has no open database"));
    NavPointInfo info;
    EXPECT_TRUE(manager.findNavPoint("EGLL", info, {0})) << "open again, it is found";
}

TEST_F(AiracDataManagerTest, ADatabaseWithoutTheTablesOfTheLookupsIsToldAndReplacedByADownload) {
    // A file the program has used: its clients' version rows say their tables are there.
    start();
    manager.deactivate();
    active = false;
    airacDb.clear();
    server.closeAndBlock();
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(currentPath().c_str(), &raw), SQLITE_OK);
        std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
        for (const char* table : {"lido_atr_airports", "lido_atr_enroute_waypoints", "lido_atr_navaids",
                                  "lido_atr_enroute_airway_leg", "lido_atr_cruising_table"}) {
            ASSERT_EQ(sqlite3_exec(db.get(), ("DROP TABLE " + std::string(table) + ";").c_str(), nullptr, nullptr,
                                   nullptr),
                      SQLITE_OK)
                << table;
        }
    }
    server.unblock();

    manager.activate({});
    active = true;
    EXPECT_TRUE(log.contains("lacks the tables lido_atr_airports"));
    EXPECT_TRUE(manager.isDatabaseUnreadable());
    EXPECT_EQ(airacDb.count("DATA_UNREADABLE"), 1);
    ASSERT_TRUE(airacDb.waitFor("NEW_DATA")) << "the download that replaces it is offered";
    for (const auto& entry : std::filesystem::directory_iterator(folders.folder(1))) {
        EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos) << "intact: " << entry.path();
    }
    expectLookupsFindNothing(manager);

    expectReplacedByTheCurrentCycle();
}

struct PageDamageCase {
    const char* name;
    /// The table or index whose page is damaged.
    const char* object;
    /// A look-up of the crew's that reads the damaged page, once the start is over.
    std::function<void(AiracDataManager&)> lookup;
};

class AiracDataManagerPageDamageTest : public AiracDataManagerTest,
                                       public ::testing::WithParamInterface<PageDamageCase> {};

TEST_P(AiracDataManagerPageDamageTest, DamageMetByAQueryIsSetAsideToldAndReplacedByADownload) {
    // A file the program has used before: its own tables and indexes are made, and the next start reads only
    // what the crew's work needs.
    start();
    manager.deactivate();
    active = false;
    airacDb.clear();
    server.closeAndBlock();
    const std::vector<char> damaged = kivtest::damageFirstPageOf(currentPath(), GetParam().object);
    server.unblock();

    manager.activate({});
    active = true;
    try {
        GetParam().lookup(manager);
    } catch (const AiracDataManagerError&) {
        // The caller of a look-up that met the damage is told as ever; the file is the manager's.
    }
    ASSERT_TRUE(airacDb.waitFor("DATA_UNREADABLE")) << "the crew is told";
    ASSERT_TRUE(airacDb.waitFor("NEW_DATA")) << "and offered the download that replaces it";
    EXPECT_EQ(airacDb.count("DATA_UNREADABLE"), 1);
    EXPECT_TRUE(manager.isDatabaseUnreadable());
    EXPECT_EQ(manager.currentState(), kCurrentMissing);
    std::vector<std::filesystem::path> setAside;
    for (const auto& entry : std::filesystem::directory_iterator(folders.folder(1))) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("nav.sqlite3.damaged-", 0) == 0 && name.find("-journal") == std::string::npos) {
            setAside.push_back(entry.path());
        }
    }
    ASSERT_EQ(setAside.size(), 1U);
    EXPECT_EQ(navdb::readFileBytes(setAside.front().string()), damaged) << "kept as it was found";
    NavPointInfo info;
    EXPECT_FALSE(manager.findNavPoint("TOBOR", info, {1})) << "nothing is read from the damaged file any more";

    expectReplacedByTheCurrentCycle();
}

INSTANTIATE_TEST_SUITE_P(
    Pages, AiracDataManagerPageDamageTest,
    ::testing::Values(
        // The start reads every waypoint into its list.
        PageDamageCase{"WaypointDataPage", "lido_atr_enroute_waypoints", [](AiracDataManager&) {}},
        // Only the start's reads of the clients' schema versions meet this table.
        PageDamageCase{"ClientVersionPage", "SqlLiteServerClients", [](AiracDataManager&) {}},
        // Only the start's check of the airports' name index meets this table.
        PageDamageCase{"NameIndexStatePage", "kiv_search_indexes", [](AiracDataManager&) {}},
        // Only an airway look-up reads this index, long after the start.
        PageDamageCase{"AirwayIndexPage", "lido_atr_route_ident",
                       [](AiracDataManager& manager) {
                           std::vector<AirwayLeg> legs;
                           EXPECT_TRUE(eventually([&] { return manager.currentState() == kCurrentValid; }));
                           manager.getAirwayLegs("N331C", legs);
                       }}),
    [](const ::testing::TestParamInfo<PageDamageCase>& info) { return std::string(info.param.name); });

/// The airport searches of the crew's, by identifier and by name; what each finds.
std::vector<std::string> searchFrankfurt(AiracDataManager& manager) {
    std::vector<std::string> found;
    for (const char* text : {"EDDF", "FRANKFURT"}) {
        std::vector<SearchResultEntry> hits;
        manager.searchNavPoints(text, hits, {0});
        for (const SearchResultEntry& hit : hits) found.push_back(std::string(text) + ":" + hit.ident);
    }
    return found;
}

const std::vector<std::string> kFrankfurtFound = {"EDDF:EDDF", "FRANKFURT:EDDF"};

/// 16 KiB of noise over the pages of the airport-name search tables, as a failing disk leaves them: from their first
/// page on, which holds what SQLite reads to open them.
std::vector<char> damageSearchTables(const std::string& path) {
    return kivtest::damagePagesOfTables(path, "kiv_airport_name_trigrams*", 16 * 1024);
}

std::vector<std::filesystem::path> setAsideFiles(const std::string& folder, const std::string& name) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string entryName = entry.path().filename().string();
        if (entryName.rfind(name + ".damaged-", 0) == 0 && entryName.find("-journal") == std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

enum class DamageWritten { BeforeTheStart, WhileRunning };

std::string nameOf(const ::testing::TestParamInfo<DamageWritten>& info) {
    return info.param == DamageWritten::BeforeTheStart ? "BeforeTheStart" : "WhileRunning";
}

class AiracDataManagerSearchTableDamageTest : public AiracDataManagerTest,
                                              public ::testing::WithParamInterface<DamageWritten> {
protected:
    /// A file the program has used before, its name index built by then, damaged on the pages of that index. Each
    /// search after it is the crew's first.
    std::vector<char> startWithDamagedSearchTables() {
        start();
        if (GetParam() == DamageWritten::WhileRunning) {
            return damageSearchTables(currentPath());
        }
        manager.deactivate();
        active = false;
        airacDb.clear();
        server.closeAndBlock();
        std::vector<char> damaged = damageSearchTables(currentPath());
        server.unblock();
        manager.activate({});
        active = true;
        return damaged;
    }
};

TEST_P(AiracDataManagerSearchTableDamageTest, IsFoundByTheFirstSearchAtTheLatestSetAsideToldAndReplaced) {
    const std::vector<char> damaged = startWithDamagedSearchTables();
    if (GetParam() == DamageWritten::WhileRunning) {
        // Its first statement over the damaged tables cannot be prepared: that is the damage, not a bad text.
        EXPECT_TRUE(searchFrankfurt(manager).empty());
    }
    // Damage written before the start is found before any search.
    ASSERT_TRUE(airacDb.waitFor("DATA_UNREADABLE")) << "the crew is told";
    ASSERT_TRUE(airacDb.waitFor("NEW_DATA")) << "and offered the download that replaces it";
    EXPECT_EQ(airacDb.count("DATA_UNREADABLE"), 1);
    EXPECT_TRUE(log.contains("(SQLITE_CORRUPT)"));
    const auto setAside = setAsideFiles(folders.folder(1), databaseFileName());
    ASSERT_EQ(setAside.size(), 1U);
    EXPECT_EQ(navdb::readFileBytes(setAside.front().string()), damaged) << "kept as it was found";

    expectReplacedByTheCurrentCycle();
    EXPECT_EQ(searchFrankfurt(manager), kFrankfurtFound);
}

INSTANTIATE_TEST_SUITE_P(Writes, AiracDataManagerSearchTableDamageTest,
                         ::testing::Values(DamageWritten::BeforeTheStart, DamageWritten::WhileRunning), nameOf);

/// The database's name leaves no room for the suffix that sets a damaged file aside: the rename fails, for root as
/// for anyone, as it fails for a crew whose folder or file the program may not change.
class AiracDataManagerDamageInPlaceTest : public AiracDataManagerSearchTableDamageTest {
protected:
    std::string databaseFileName() const override { return std::string(236, 'n') + ".sqlite3"; }
};

TEST_P(AiracDataManagerDamageInPlaceTest, ADamagedFileThatCannotBeSetAsideIsToldOnceWhereItIsAndCheckedOnce) {
    const std::vector<char> damaged = startWithDamagedSearchTables();
    searchFrankfurt(manager);
    ASSERT_TRUE(airacDb.waitFor("DATA_UNREPLACEABLE")) << "the crew is told that it stays";
    EXPECT_TRUE(manager.isDatabaseUnreplaceable()) << "and where it is, at each sign-in";
    EXPECT_FALSE(manager.isDatabaseUnreadable()) << "not that a download mends it";
    EXPECT_EQ(manager.getDatabasePath(), currentPath());
    const std::optional<DatabasePlaceRefusal> refusal = manager.getPlaceRefusal();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->kind, 1);
    EXPECT_EQ(refusal->reason, DatabasePlaceRefusal::Reason::DamagedFileStays);
    EXPECT_EQ(refusal->path, currentPath());
    EXPECT_EQ(refusal->detail, "File name too long");

    // Four more searches, each after the worker has done what the last one set off.
    for (int search = 0; search < 4; ++search) {
        searchFrankfurt(manager);
        ASSERT_TRUE(workerReadTheClock());
    }
    EXPECT_EQ(airacDb.count("DATA_UNREPLACEABLE"), 1);
    EXPECT_EQ(airacDb.count("DATA_UNREADABLE"), 0);
    EXPECT_EQ(linesContaining(log, "Navigation database " + currentPath() + " is "), 1u) << "checked once";
    EXPECT_EQ(linesContaining(log, "cannot be set aside: File name too long"), 1u) << "logged once: " << log.all();
    EXPECT_TRUE(setAsideFiles(folders.folder(1), databaseFileName()).empty());
    EXPECT_EQ(navdb::readFileBytes(currentPath()), damaged) << "the file stays as it was found";

    // Whoever can mend the place lets a download in; nothing is known of the file that takes it.
    expectReplacedByTheCurrentCycle();
    EXPECT_FALSE(manager.isDatabaseUnreplaceable());
    EXPECT_FALSE(manager.getPlaceRefusal()) << "nothing of the old file is told any more";
    EXPECT_EQ(searchFrankfurt(manager), kFrankfurtFound);
}

INSTANTIATE_TEST_SUITE_P(Writes, AiracDataManagerDamageInPlaceTest,
                         ::testing::Values(DamageWritten::BeforeTheStart, DamageWritten::WhileRunning), nameOf);

/// The same, run by an ordinary user in a folder that anyone may write, but where only a file's owner may replace
/// it: the file is root's.
class AiracDataManagerDamageInAStickyFolderTest : public AiracDataManagerDamageInPlaceTest {
protected:
    void SetUp() override {
        AiracDataManagerDamageInPlaceTest::SetUp();
        ASSERT_EQ(::chmod(folders.folder(1).c_str(), 01777), 0);
        DatabaseFileKeeper::SystemCalls calls = DatabaseFileKeeper::realSystemCalls();
        calls.effectiveUser = [] { return 4242U; };
        manager.setFileSystemCalls(calls);
    }
};

TEST_P(AiracDataManagerDamageInAStickyFolderTest, NothingIsAskedNorOfferedAndTheCrewIsToldOnce) {
    startWithDamagedSearchTables();
    searchFrankfurt(manager);
    ASSERT_TRUE(airacDb.waitFor("DATA_UNREPLACEABLE"));
    for (int search = 0; search < 3; ++search) {
        searchFrankfurt(manager);
        ASSERT_TRUE(workerReadTheClock());
    }
    EXPECT_TRUE(manager.isDatabaseUnreplaceable());
    EXPECT_FALSE(manager.isNewDataAvailable()) << "no offer beside the notice that it cannot land";
    client.clear();
    manager.requestMissingData();
    manager.requestAllData();
    time.advance(3 * 3600);
    ASSERT_TRUE(workerReadTheClock());
    EXPECT_TRUE(client.requests().empty()) << "nothing is asked";
    EXPECT_EQ(airacDb.count("NEW_DATA"), 0);
    EXPECT_EQ(airacDb.count("DATA_UNREPLACEABLE"), 1) << "told once";
    // What the crew was told first, and is told at each sign-in: found damaged at the start, or, while running,
    // that the program may not replace the file, before its damage was found.
    const std::optional<DatabasePlaceRefusal> refusal = manager.getPlaceRefusal();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->path, currentPath());
    EXPECT_EQ(refusal->reason, GetParam() == DamageWritten::BeforeTheStart
                                   ? DatabasePlaceRefusal::Reason::DamagedFileStays
                                   : DatabasePlaceRefusal::Reason::FileNotReplaceable);
}

INSTANTIATE_TEST_SUITE_P(Writes, AiracDataManagerDamageInAStickyFolderTest,
                         ::testing::Values(DamageWritten::BeforeTheStart, DamageWritten::WhileRunning), nameOf);

TEST_F(AiracDataManagerTest, PropertiesSetTheClientPathAndTheDefaultType) {
    zuz::ServiceProperties properties;
    properties["clientPath"] = std::string("client/");
    properties["defaultAiracType"] = std::string("OCAS");
    manager.activate(properties);
    active = true;
    EXPECT_EQ(manager.clientPath(), std::filesystem::path("client/"));
    EXPECT_EQ(manager.defaultAiracType(), 2);
    EXPECT_TRUE(log.contains("AiracDataManager::activate()"));
}

TEST_F(AiracDataManagerTest, ADestroyedManagerStopsItsWorkerAndLeavesNoListener) {
    {
        AiracDataManager local;
        local.setMasterDb(&server);
        local.setEfbClient(&client);
        local.setCustomizationManager(&customization);
        local.setNotificationManager(&notifications);
        local.activate({});
        local.activate({});
        EXPECT_TRUE(log.contains("already active"));
        ASSERT_TRUE(airacDb.waitFor("DATA_SET"));
        EXPECT_TRUE(notifications.notify("Connection", "ESTABLISHED"));
    }
    EXPECT_FALSE(notifications.notify("Connection", "ESTABLISHED"));
    EXPECT_FALSE(notifications.notify("FlightPlan changed-empty", "PRIMARY"));
}

TEST_F(AiracDataManagerTest, LookupsGoToTheKindsInListOrder) {
    start();
    std::vector<SearchResultEntry> results{{"kept", "", ""}};
    manager.searchNavPoints("", results, {0, 1, 2});
    EXPECT_EQ(results.size(), 1u);
    manager.searchNavPoints("TOBOR", results, {3, -1});
    EXPECT_EQ(results.size(), 1u) << "unknown kinds are skipped";
    manager.searchNavPoints("TOBOR", results, {1, 2});
    EXPECT_GT(results.size(), 2u);

    NavPointInfo info;
    ASSERT_TRUE(manager.findNavPoint("TOBOR", info, {2, 1}));
    EXPECT_EQ(info.category, 2) << "navaids asked first";
    EXPECT_FALSE(manager.findNavPoint("TOBOR", info, {0, 7}));
    ASSERT_TRUE(manager.findNavPoint("EGLL", info, {0}));

    std::vector<NavPointInfo> points;
    manager.getCachedNavPoints(3, points, {1, 2});
    ASSERT_EQ(points.size(), 2u) << "only the last kind's points remain";
    EXPECT_EQ(points[0].ident, "TRA");

    NavPointInfo fix;
    EXPECT_TRUE(manager.findFixBySection("TOBOR", "K6", "E", fix));
    EXPECT_FALSE(manager.findFixBySection("LON", "EG", "E", fix));
    EXPECT_TRUE(manager.findFixBySection("LON", "EG", "D", fix));
    EXPECT_TRUE(manager.findFixBySection("LON", "EG", "", fix));
    EXPECT_FALSE(manager.findFixBySection("LON", "EG", "X", fix));
    EXPECT_TRUE(log.contains("unknown navpoint section"));

    std::vector<NavPointInfo> all;
    EXPECT_TRUE(manager.findAllFixesByIdent("TOBOR", all));
    EXPECT_EQ(all.size(), 2u) << "waypoint rows only";
    all.clear();
    EXPECT_TRUE(manager.findAllFixesByIdent("BOR", all));
    EXPECT_EQ(all.size(), 2u) << "navaids when no waypoint has it";
    all.clear();
    EXPECT_TRUE(manager.findAllFixesByIdent("EGLL", all)) << "aerodromes when neither has it";
    ASSERT_EQ(all.size(), 1u);
    EXPECT_NEAR(all[0].position.latitude, 51.4775, 1e-6);
    all.clear();
    EXPECT_FALSE(manager.findAllFixesByIdent("NOWHERE", all));
    EXPECT_TRUE(all.empty());

    std::vector<std::string> procedure;
    EXPECT_FALSE(manager.findArrivalProcedure("EGLL", procedure));
    EXPECT_FALSE(manager.findDepartureProcedure("EGLL", procedure));

    std::vector<AirwayLeg> legs;
    manager.getAirwayLegs("N331C", legs);
    EXPECT_EQ(legs.size(), 3u);
    std::vector<FixAirways> fixes{{"TUBMA", {}}};
    manager.getAirwaysOfFixes(fixes);
    EXPECT_EQ(fixes[0].routeIdents, (std::vector<std::string>{"G457"}));
    std::string airport;
    EXPECT_TRUE(manager.findAirportInBox(LatLon(51.47, -0.45), LatLon(0.1, 0.1), airport));

    manager.setConstraintParameters(0, 50000);
    CruiseLevelLists levels;
    EXPECT_TRUE(manager.applySystemConstraints(
        {{"CARPE", "N331C", LatLon(50.0, -56.0), 330}, {"YQX", "N331C", LatLon(48.922222, -54.580278), 350}}, levels));
    EXPECT_EQ(levels.first.size(), 2u);
}

TEST_F(AiracDataManagerTest, CycleDatesAreUtcDays) {
    start();
    std::string fromText, toText, nextFrom, nextTo;
    manager.getCycleDates(fromText, toText, nextFrom, nextTo);
    EXPECT_EQ(fromText, "2024-01-25");
    EXPECT_EQ(toText, "2024-02-22");
    EXPECT_EQ(manager.getCurrentValidFrom(), "20240125");
    EXPECT_EQ(manager.getCurrentCycle(), "2401");
    EXPECT_EQ(manager.currentState(), kCurrentValid);
    EXPECT_TRUE(manager.hasNavigationData());
    EXPECT_EQ(manager.nextState(), kNextMissing);
}

TEST_F(AiracDataManagerTest, ChecksAtStartAtTheLeadThresholdAndThenEveryPeriod) {
    start();
    ASSERT_TRUE(eventually([&] { return client.actions() == std::vector<int>{1}; }));
    EXPECT_EQ(client.requests()[0].requestType, 0);
    time.advance(3 * kDay - 60);
    ASSERT_TRUE(workerReadTheClock());
    EXPECT_EQ(client.actions().size(), 1u) << "no check before the lead threshold";
    ASSERT_TRUE(advanceUntil([&] { return client.actions().size() == 2u; }, 60));
    ASSERT_TRUE(advanceUntil([&] { return client.actions().size() == 3u; }, 3 * 3600));
    EXPECT_EQ(client.actions(), (std::vector<int>{1, 1, 1}));
}

TEST_F(AiracDataManagerTest, RepliesAnnounceClearAndRejectCodes) {
    start();
    processed({1});
    ASSERT_TRUE(airacDb.waitFor("NEW_DATA"));
    EXPECT_TRUE(manager.isNewDataAvailable());
    EXPECT_TRUE(manager.isDownloadNeeded());
    processed({0});
    EXPECT_FALSE(manager.isNewDataAvailable());
    EXPECT_FALSE(manager.isDownloadNeeded());
    EXPECT_EQ(airacDb.count("NEW_DATA"), 1);

    processed({5});
    EXPECT_TRUE(log.contains("Unknown response: 5 no idea how to process it"));
    processed({static_cast<char>(0xFF)});
    EXPECT_TRUE(log.contains("Unknown response: -1 no idea how to process it"));
    processed({});
}

TEST_F(AiracDataManagerTest, RequestsWhileTheClientIsNotReadyGoOutOnTheNextConnection) {
    client.ready = false;
    start();
    manager.requestAllData();
    EXPECT_TRUE(client.requests().empty());
    client.ready = true;
    notifications.notify("Connection", "ESTABLISHED");
    EXPECT_EQ(client.actions(), (std::vector<int>{2, 3, 1}));
    client.clear();
    notifications.notify("Connection", "LOST");
    EXPECT_TRUE(client.requests().empty()) << "each pending request goes once";

    customization.set("mode", "ba");
    manager.requestMissingData();
    EXPECT_EQ(client.actions(), (std::vector<int>{3})) << "the current cycle is valid";
    EXPECT_EQ(client.requests()[0].requestType, 1);
}

TEST_F(AiracDataManagerTest, RequestsWhoseRepliesALostConnectionTookAreAskedAgainWhenItIsBack) {
    start();
    ASSERT_TRUE(eventually([&] { return client.actions().size() == 1u; })) << "the check at start";
    processed({0});
    client.clear();
    notifications.notify("Connection", "LOST");
    notifications.notify("Connection", "ESTABLISHED");
    EXPECT_TRUE(client.requests().empty()) << "the check was answered";

    manager.requestAllData();
    ASSERT_EQ(client.actions(), (std::vector<int>{2, 3}));
    client.clear();
    notifications.notify("Connection", "LOST");
    EXPECT_TRUE(client.requests().empty()) << "asked again only once the connection is back";
    notifications.notify("Connection", "ESTABLISHED");
    EXPECT_EQ(client.actions(), (std::vector<int>{2, 3})) << "the two downloads had no reply";
    EXPECT_TRUE(
        log.contains("The connection was lost before the reply to the AIRAC request (last_update); asking again"));

    client.clear();
    client.ready = false;
    notifications.notify("Connection", "ESTABLISHED");
    EXPECT_TRUE(client.requests().empty());
    client.ready = true;
    notifications.notify("Connection", "ESTABLISHED");
    EXPECT_EQ(client.actions(), (std::vector<int>{2, 3})) << "still unanswered, still owed once";
}

TEST_F(AiracDataManagerTest, ACustomizationOfAnotherTypeAsksForTheCurrentCycle) {
    start();
    ASSERT_TRUE(eventually([&] { return client.actions().size() == 1u; }));
    notifications.notify("CustomizationChanged", "");
    EXPECT_EQ(client.actions().size(), 1u) << "same type as the database";
    customization.set("mode", "ba");
    notifications.notify("CustomizationChanged", "");
    ASSERT_EQ(client.actions(), (std::vector<int>{1, 2}));
    EXPECT_EQ(client.requests()[1].requestType, 1);
}

TEST_F(AiracDataManagerTest, NextCycleIsStoredAndSwitchedInAtTheCycleEnd) {
    start();
    processed(cyclePayload(3, cycle(2402, "2024-02-22", "2024-03-20")));
    ASSERT_TRUE(eventually([&] { return manager.nextState() == kNextPending; }));
    EXPECT_TRUE(std::filesystem::exists(nextPath()));
    EXPECT_FALSE(std::filesystem::exists(downloadedPath()));
    std::string a, b, nextFrom, nextTo;
    manager.getCycleDates(a, b, nextFrom, nextTo);
    EXPECT_EQ(nextFrom, "2024-02-22");
    EXPECT_EQ(nextTo, "2024-03-21");
    EXPECT_FALSE(manager.isDownloadNeeded());

    airacDb.clear();
    time.set(kCurrentEnd - 1);
    ASSERT_TRUE(workerReadTheClock());
    EXPECT_EQ(manager.getCurrentCycle(), "2401");
    EXPECT_TRUE(airacDb.contents().empty());
    time.set(kCurrentEnd);
    ASSERT_TRUE(airacDb.waitFor("DATA_SWITCH"));
    EXPECT_EQ(airacDb.contents(), (std::vector<std::string>{"DATA_SET", "DATA_SWITCH"}));
    EXPECT_EQ(manager.getCurrentCycle(), "2402");
    EXPECT_EQ(manager.currentState(), kCurrentValid);
    EXPECT_FALSE(std::filesystem::exists(nextPath()));
    NavPointInfo info;
    EXPECT_TRUE(manager.findNavPoint("TOBOR", info, {1})) << "look-ups read the new file";
}

TEST_F(AiracDataManagerTest, ACycleRunningOutIsNoticedAndANextCycleStoredLateIsSwitchedIn) {
    start();
    ASSERT_TRUE(eventually([&] { return client.actions().size() == 1u; }));
    time.set(kCurrentEnd + 3600);
    const auto expired = [&] { return manager.currentState() == kCurrentExpired; };
    ASSERT_TRUE(eventually(expired, milliseconds(300)) || advanceUntil(expired, 3 * 3600));
    EXPECT_TRUE(manager.isNewDataAvailable());

    processed(cyclePayload(3, cycle(2402, "2024-02-22", "2024-03-20")));
    ASSERT_TRUE(eventually([&] { return manager.nextState() == kNextInForce; }));
    airacDb.clear();
    ASSERT_TRUE(advanceUntil([&] { return airacDb.count("DATA_SWITCH") == 1; }, 3 * 3600));
    EXPECT_EQ(airacDb.contents(), (std::vector<std::string>{"DATA_SET", "DATA_SWITCH"}));
    EXPECT_EQ(manager.getCurrentCycle(), "2402");
    EXPECT_EQ(manager.currentState(), kCurrentValid);
}

TEST_F(AiracDataManagerTest, ANextCycleAlreadyOverIsStoredAsExpiredAndChecksGoOn) {
    start();
    ASSERT_TRUE(eventually([&] { return client.actions().size() == 1u; }));
    processed(cyclePayload(3, cycle(2312, "2023-12-28", "2024-01-24")));
    ASSERT_TRUE(eventually([&] { return manager.nextState() == kNextExpired; }));
    ASSERT_TRUE(advanceUntil([&] { return client.actions().size() == 2u; }, 3 * kDay));
    EXPECT_EQ(client.actions(), (std::vector<int>{1, 1}));
}

TEST_F(AiracDataManagerTest, ALoadedPrimaryPlanDefersTheSwitchUntilItIsEmptied) {
    start();
    notifications.notify("FlightPlan changed-any", "primary");
    EXPECT_FALSE(manager.isFlightPlanLoaded()) << "names are compared exactly";
    notifications.notify("FlightPlan changed-any", "PRIMARY");
    EXPECT_TRUE(manager.isFlightPlanLoaded());
    processed(cyclePayload(3, cycle(2402, "2024-02-22", "2024-03-20")));
    ASSERT_TRUE(eventually([&] { return manager.nextState() == kNextPending; }));

    // Before the cycle end a period passing must not bring the next cycle in. The worker is first
    // let into its wait, so that the move ends that wait rather than counting towards the next.
    ASSERT_TRUE(workerReadTheClock());
    time.advance(4 * 3600);
    ASSERT_TRUE(workerReadTheClock());
    EXPECT_FALSE(manager.isSwitchPending());
    time.set(kCurrentEnd + 4 * 3600);
    const auto pending = [&] { return manager.isSwitchPending(); };
    ASSERT_TRUE(eventually(pending, milliseconds(300)) || advanceUntil(pending, 3 * 3600));
    EXPECT_EQ(manager.getCurrentCycle(), "2401");
    EXPECT_EQ(airacDb.count("DATA_SWITCH"), 0);

    notifications.notify("FlightPlan changed-empty", "OTHER");
    notifications.notify("FlightPlan changed-empty", "PRIMARY");
    ASSERT_TRUE(airacDb.waitFor("DATA_SWITCH"));
    EXPECT_EQ(manager.getCurrentCycle(), "2402");
    EXPECT_FALSE(manager.isSwitchPending());
}

TEST_F(AiracDataManagerTest, ACurrentCycleDownloadReplacesTheDatabaseAtOnce) {
    start();
    airacDb.clear();
    processed(cyclePayload(2, cycle(2402, "2024-01-25", "2024-02-21"), navdb::PayloadFormat::Gzip));
    ASSERT_TRUE(airacDb.waitFor("DATA_SET"));
    EXPECT_EQ(manager.getCurrentCycle(), "2402");
    EXPECT_EQ(airacDb.count("DATA_SWITCH"), 0);
    EXPECT_TRUE(eventually([&] { return log.contains("Switched downloaded database for current"); }));
    NavPointInfo info;
    EXPECT_TRUE(manager.findNavPoint("EGLL", info, {0}));
}

TEST_F(AiracDataManagerTest, BadDownloadsAreRefusedAndTheCurrentDatabaseStays) {
    start();
    const std::vector<char> original = navdb::readFileBytes(currentPath());
    const std::vector<char> good = cyclePayload(2, cycle(2402, "2024-01-25", "2024-02-21"));

    std::vector<char> truncatedStream(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    const std::vector<char> notADatabase = notADatabasePayload(2);
    std::vector<char> truncatedFile{2};
    {
        const std::string path = folders.folder(3) + "half.sqlite3";
        navdb::generateDatabase(path, cycle(2402, "2024-01-25", "2024-02-21"));
        auto bytes = navdb::readFileBytes(path);
        bytes.resize(bytes.size() / 2);
        const auto packed = navdb::compressBytes(bytes, navdb::PayloadFormat::Zlib);
        truncatedFile.insert(truncatedFile.end(), packed.begin(), packed.end());
    }
    const std::vector<char> otherType = cyclePayload(2, cycle(2402, "2024-01-25", "2024-02-21", "ba"));
    const std::vector<char> nextNotADatabase = notADatabasePayload(3);

    struct Case {
        const char* name;
        std::vector<char> payload;
    };
    int refused = 0;
    for (const Case& c : {Case{"truncated stream", truncatedStream}, Case{"not a database", notADatabase},
                          Case{"truncated file", truncatedFile}, Case{"other data type", otherType},
                          Case{"next not a database", nextNotADatabase}}) {
        processed(c.payload);
        ASSERT_TRUE(airacDb.waitFor("DATA_ERROR", ++refused)) << c.name;
        EXPECT_EQ(navdb::readFileBytes(currentPath()), original) << c.name;
        EXPECT_FALSE(std::filesystem::exists(downloadedPath())) << c.name;
        EXPECT_FALSE(std::filesystem::exists(nextPath())) << c.name;
        EXPECT_EQ(manager.getCurrentCycle(), "2401") << c.name;
    }
    EXPECT_TRUE(log.contains("Downloaded Airac database refused"));
    EXPECT_EQ(airacDb.count("NEW_DATA"), 0) << "the data in use stays: there is nothing to offer";
    NavPointInfo info;
    EXPECT_TRUE(manager.findNavPoint("EGLL", info, {0}));

    // The worker is still serving.
    processed(good);
    ASSERT_TRUE(eventually([&] { return manager.getCurrentCycle() == "2402"; }));
}

TEST_F(AiracDataManagerTest, AnExpiredDatabaseIsReplacedByANextCycleInForceAtStart) {
    navdb::generateDatabase(nextPath(), cycle(2402, "2024-02-22", "2024-03-20"));
    time.set(kCurrentEnd + kDay);
    start();
    EXPECT_EQ(airacDb.contents(), (std::vector<std::string>{"DATA_SWITCH", "DATA_SET"}));
    EXPECT_EQ(manager.getCurrentCycle(), "2402");
    EXPECT_EQ(manager.currentState(), kCurrentValid);
    EXPECT_EQ(manager.nextState(), kNextMissing);
}

class AiracDataManagerFreshHomeTest : public AiracDataManagerTest {
protected:
    /// A home without a navigation database: the worker offers the download at start.
    void startWithoutDatabase() {
        std::filesystem::remove(currentPath());
        server.closeAndBlock();
        server.unblock();
        manager.activate({});
        active = true;
        ASSERT_TRUE(airacDb.waitFor("NEW_DATA"));
        ASSERT_TRUE(airacDb.waitFor("DATA_SET"));
    }
    std::vector<char> currentCycle() { return cyclePayload(2, cycle(2401, "2024-01-25", "2024-02-21")); }
};

TEST_F(AiracDataManagerFreshHomeTest, AMissingDatabaseAnnouncesNewDataAtStart) {
    startWithoutDatabase();
    EXPECT_EQ(manager.currentState(), kCurrentMissing);
    EXPECT_FALSE(manager.hasNavigationData());
    EXPECT_TRUE(manager.isNewDataAvailable());
    EXPECT_TRUE(manager.isDownloadNeeded());
}

TEST_F(AiracDataManagerFreshHomeTest, ACycleTheProgramAsksForItselfIsNeitherOfferedNorAskedForTwice) {
    startWithoutDatabase();
    ASSERT_TRUE(manager.isNewDataAvailable());

    // The customization comes in after the sign-in: its data type is not the missing database's.
    notifications.notify("CustomizationChanged", "");
    ASSERT_EQ(requestsFor(2), 1);
    EXPECT_FALSE(manager.isNewDataAvailable()) << "nothing to offer while the cycle is on its way";
    EXPECT_TRUE(manager.isDownloadNeeded()) << "it is still missing";

    // The crew answers an offer made before; the customization comes again.
    manager.requestMissingData();
    notifications.notify("CustomizationChanged", "");
    EXPECT_EQ(requestsFor(2), 1) << "one cycle is fetched once";
    EXPECT_TRUE(log.contains("AIRAC data (current) already on its way; not asked again"));

    processed(currentCycle());
    ASSERT_TRUE(eventually([&] { return log.contains("Switched downloaded database for current"); }));
    EXPECT_EQ(manager.currentState(), kCurrentValid);
    EXPECT_FALSE(manager.isNewDataAvailable());
    manager.requestMissingData();
    EXPECT_EQ(requestsFor(2), 1) << "in use: nothing to ask for";
    EXPECT_EQ(airacDb.count("NEW_DATA"), 1) << "only the offer of the start";
}

TEST_F(AiracDataManagerFreshHomeTest, ACycleOfAnotherTypeOrWhoseReplyNeverCameIsAskedForAgain) {
    startWithoutDatabase();
    notifications.notify("CustomizationChanged", "");
    ASSERT_EQ(requestsFor(2), 1);

    customization.set("mode", "ba");
    notifications.notify("CustomizationChanged", "");
    ASSERT_EQ(requestsFor(2), 2) << "another data type is other data";
    EXPECT_EQ(client.requests().back().requestType, 1);

    // No reply within the time a reply can take: the request is given up, the crew told, and the cycle offered
    // again.
    airacDb.clear();
    time.advance(static_cast<std::int64_t>(manager.replyWait(2)) + 1);
    ASSERT_TRUE(airacDb.waitFor("NEW_DATA"));
    EXPECT_EQ(airacDb.contents(), (std::vector<std::string>{"DATA_NOT_RECEIVED", "NEW_DATA"}));
    EXPECT_TRUE(manager.isNewDataAvailable());
    manager.requestMissingData();
    EXPECT_EQ(requestsFor(2), 3);
}

TEST_F(AiracDataManagerFreshHomeTest, ARefusedDownloadOfTheMissingCycleIsOfferedAgainUntilOneIsInUse) {
    startWithoutDatabase();
    notifications.notify("CustomizationChanged", "");
    ASSERT_EQ(requestsFor(2), 1);
    airacDb.clear();

    processed(notADatabasePayload(2));
    ASSERT_TRUE(airacDb.waitFor("NEW_DATA"));
    EXPECT_EQ(airacDb.contents(), (std::vector<std::string>{"DATA_ERROR", "NEW_DATA"}))
        << "told of the refusal, then offered the download again";
    EXPECT_TRUE(manager.isNewDataAvailable());
    EXPECT_FALSE(manager.hasNavigationData());

    // Declined: the next check offers it again.
    ASSERT_TRUE(advanceUntil([&] { return airacDb.count("NEW_DATA") == 2; }, 3 * 3600));

    // Taken: the crew's answer asks for it, and the download that passes its check is put in use.
    manager.requestMissingData();
    ASSERT_EQ(requestsFor(2), 2);
    processed(currentCycle());
    ASSERT_TRUE(eventually([&] { return manager.currentState() == kCurrentValid; }));
    EXPECT_TRUE(manager.hasNavigationData());
    NavPointInfo info;
    EXPECT_TRUE(manager.findNavPoint("EGLL", info, {0}));
    EXPECT_FALSE(manager.isNewDataAvailable());
}

TEST_F(AiracDataManagerFreshHomeTest, ANavigationReplySlowerThanItsQueueLifeAndTheLinkIsGivenUpToldAndDroppedWhenItComes) {
    startWithoutDatabase();
    notifications.notify("CustomizationChanged", "");
    ASSERT_EQ(requestsFor(2), 1);
    airacDb.clear();
    // The request's life in the queue, 600 s, and 128 MiB at 432 kbit/s, 2485 s.
    ASSERT_EQ(manager.replyWait(2), 3085.0);
    ASSERT_EQ(manager.replyWait(1), 600.0) << "a check's reply is one byte";

    // Far past the client's own time-out: a database on a slow link is still on its way.
    time.advance(static_cast<std::int64_t>(client.requestExpiration()) + 1);
    ASSERT_TRUE(workerReadTheClock());
    time.advance(3085 - static_cast<std::int64_t>(client.requestExpiration()) - 1);
    ASSERT_TRUE(workerReadTheClock());
    EXPECT_FALSE(manager.isNewDataAvailable()) << "awaited for as long as a reply can take";
    manager.requestMissingData();
    EXPECT_EQ(requestsFor(2), 1);
    EXPECT_EQ(airacDb.count("DATA_NOT_RECEIVED"), 0);

    time.advance(1);
    ASSERT_TRUE(airacDb.waitFor("NEW_DATA"));
    EXPECT_EQ(airacDb.contents(), (std::vector<std::string>{"DATA_NOT_RECEIVED", "NEW_DATA"}))
        << "the crew is told, and offered the cycle again";
    EXPECT_TRUE(log.contains("AIRAC data (current) given up: no reply in 3085 s"));

    // The reply comes after all: the crew was told it would not, and may ask again, so it is dropped.
    processed(currentCycle());
    EXPECT_TRUE(log.contains("The current cycle came after its request was given up or answered; dropped"));
    ASSERT_TRUE(workerReadTheClock());
    EXPECT_FALSE(log.contains("New database for current one"));
    EXPECT_EQ(manager.currentState(), kCurrentMissing);

    // Asked again, it comes in time and is put in use.
    manager.requestMissingData();
    ASSERT_EQ(requestsFor(2), 2);
    processed(currentCycle());
    ASSERT_TRUE(eventually([&] { return manager.currentState() == kCurrentValid; }));
    EXPECT_EQ(airacDb.count("DATA_NOT_RECEIVED"), 1);
}

TEST_F(AiracDataManagerFreshHomeTest, TheLateReplyOfAGivenUpRequestIsDroppedByItsIdAndTheReplyAskedAgainTaken) {
    startWithoutDatabase();
    notifications.notify("CustomizationChanged", "");
    ASSERT_EQ(requestsFor(2), 1);
    const std::string givenUp = client.lastId();
    airacDb.clear();
    time.advance(static_cast<std::int64_t>(manager.replyWait(2)) + 1);
    ASSERT_TRUE(airacDb.waitFor("NEW_DATA"));

    // The crew's "Yes" asks again; the late reply of the first comes before the second's.
    manager.requestMissingData();
    ASSERT_EQ(requestsFor(2), 2);
    const std::string askedAgain = client.lastId();
    ASSERT_NE(askedAgain, givenUp);
    processedAs(currentCycle(), givenUp);
    EXPECT_TRUE(log.contains("The current cycle came after its request was given up or answered; dropped (reply " +
                             givenUp + ")"));
    EXPECT_FALSE(manager.isNewDataAvailable()) << "the second is still on its way";
    processedAs(currentCycle(), askedAgain);
    ASSERT_TRUE(eventually([&] { return log.contains("Switched downloaded database for current"); }));
    EXPECT_EQ(manager.currentState(), kCurrentValid);
    const auto lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const auto& line) { return line.text.find("New database for current one") != std::string::npos; }),
              1)
        << "one database put in place";
}

TEST_F(AiracDataManagerFreshHomeTest, ADownloadNoGroundServiceTakesIsTriedEveryFiveSecondsThenGivenUpAndTold) {
    startWithoutDatabase();
    // The broker returns each request as it goes out.
    std::atomic<int> returned{0};
    client.onRequest = [&](const zuz::com::AiracDescriptor&) {
        notifications.notify("RequestFailed",
                             zuz::com::RequestFailure{"AiracData", zuz::com::kNoQueueTookIt}.content());
        ++returned;
    };
    notifications.notify("CustomizationChanged", "");
    ASSERT_EQ(returned.load(), 1);
    EXPECT_TRUE(log.contains(
        "AIRAC request (current) returned, no ground service took it; asked again every 5 s for up to 600 s"));
    EXPECT_FALSE(manager.isNewDataAvailable()) << "still asked: not offered";
    airacDb.clear();

    // Tried at 5, 10, ... 600 s after the first refusal, and once more at 605 s, which ends the tries.
    for (int tries = 2; tries <= 122; ++tries) {
        time.advance(5);
        ASSERT_TRUE(eventually([&] { return returned.load() == tries; })) << "try " << tries;
    }
    ASSERT_TRUE(airacDb.waitFor("NEW_DATA"));
    EXPECT_EQ(airacDb.contents(), (std::vector<std::string>{"DATA_NOT_RECEIVED", "NEW_DATA"}));
    EXPECT_TRUE(log.contains("AIRAC data (current) given up: no ground service took it in 600 s"));
    time.advance(60);
    ASSERT_TRUE(workerReadTheClock());
    EXPECT_EQ(requestsFor(2), 122) << "no longer tried";

    // The ground service is back: the crew's answer to the offer brings the cycle.
    client.onRequest = nullptr;
    manager.requestMissingData();
    ASSERT_EQ(requestsFor(2), 123);
    processed(currentCycle());
    ASSERT_TRUE(eventually([&] { return manager.currentState() == kCurrentValid; }));
}

/// Paths of a place that cannot take a download.
struct DownloadPlace {
    std::string current;
    std::string next;
    std::string downloaded;
    /// The folder the system calls find they cannot write, none when empty: root, under whom the tests run,
    /// writes any.
    struct Unwritable {
        void set(const std::string& value) {
            std::lock_guard lock(mutex);
            folder = value;
        }
        bool is(const std::string& value) {
            std::lock_guard lock(mutex);
            return !folder.empty() && folder == value;
        }
        std::mutex mutex;
        std::string folder;
    };
    std::shared_ptr<Unwritable> unwritable = std::make_shared<Unwritable>();

    std::string pathOf(int kind) const { return kind == 3 ? downloaded : kind == 2 ? next : current; }
    static std::string folderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }
};

struct UnlandableCase {
    const char* name;
    /// The database's name in the data folder.
    const char* dbFileName;
    /// Makes the place unable to take a download, before the database is opened.
    std::function<void(const DownloadPlace&)> block;
    /// Lets it take one again.
    std::function<void(const DownloadPlace&)> mend;
    /// The file that refuses (3 the download's, 1 the database in use, 2 the next cycle's), and why.
    int kind;
    DatabasePlaceRefusal::Reason reason;
    /// What the log says of it.
    const char* why;
    /// The user the program judges the place as; -1: the one it runs as (root, in the tests).
    int user;
};

class AiracDataManagerUnlandableTest : public AiracDataManagerTest,
                                       public ::testing::WithParamInterface<UnlandableCase> {};

TEST_P(AiracDataManagerUnlandableTest, NoDownloadIsAskedOrOfferedAndTheCrewIsToldUntilThePlaceCanTakeIt) {
    const UnlandableCase& c = GetParam();
    const std::string current = folders.folder(1) + c.dbFileName;
    const DownloadPlace place{current, DownloadPlace::folderOf(current) + "/data.next", downloadedPath()};
    server.closeAndBlock();
    std::filesystem::remove(currentPath());
    c.block(place);
    server.unblock();
    zuz::ServiceProperties properties;
    properties["db_file_name"] = std::string(c.dbFileName);
    server.activate(properties);
    DatabaseFileKeeper::SystemCalls calls = DatabaseFileKeeper::realSystemCalls();
    if (c.user >= 0) {
        calls.effectiveUser = [user = static_cast<unsigned>(c.user)] { return user; };
    }
    calls.folderAccess = [unwritable = place.unwritable, real = calls.folderAccess](const std::string& folder) {
        return unwritable->is(folder) ? EACCES : real(folder);
    };
    manager.setFileSystemCalls(calls);

    manager.activate({});
    active = true;
    ASSERT_TRUE(airacDb.waitFor("DATA_UNREPLACEABLE")) << "the crew is told";
    ASSERT_TRUE(eventually([&] { return log.contains("no navigation data is asked for until it can"); }));
    const std::optional<DatabasePlaceRefusal> refusal = manager.getPlaceRefusal();
    ASSERT_TRUE(refusal) << "which file refused, and why, for the notice";
    EXPECT_EQ(refusal->kind, c.kind);
    EXPECT_EQ(refusal->reason, c.reason);
    EXPECT_EQ(refusal->path, place.pathOf(c.kind));
    const std::string told = "A new navigation database cannot be put in place: " + refusal->describe() +
                             "; no navigation data is asked for until it can";
    EXPECT_TRUE(log.contains(told)) << log.all();
    EXPECT_TRUE(log.contains(c.why)) << log.all();
    if (c.kind != 1) {
        EXPECT_EQ(told.find(place.current), std::string::npos) << "the database in use is not what refused";
    }
    EXPECT_EQ(manager.getDatabasePath(), place.current) << "where it is";
    EXPECT_TRUE(manager.isDatabaseUnreplaceable()) << "a sign-in tells it again";
    EXPECT_FALSE(manager.isNewDataAvailable());
    manager.requestMissingData();
    manager.requestAllData();
    notifications.notify("CustomizationChanged", "");
    notifications.notify("Connection", "ESTABLISHED");
    // The next check finds it the same.
    time.advance(3 * 3600);
    ASSERT_TRUE(workerReadTheClock());
    EXPECT_TRUE(client.requests().empty()) << "nothing is asked, not even the check";
    EXPECT_EQ(airacDb.count("NEW_DATA"), 0) << "nothing is offered";
    EXPECT_EQ(airacDb.count("DATA_UNREPLACEABLE"), 1) << "told once";
    EXPECT_EQ(linesContaining(log, "A new navigation database cannot be put in place: "), 1u) << "logged once";

    // Mended: the next check offers the cycle, the crew's answer asks for it, and it is put in use.
    c.mend(place);
    ASSERT_TRUE(advanceUntil([&] { return airacDb.count("NEW_DATA") == 1; }, 3 * 3600));
    EXPECT_TRUE(log.contains(
        "A new navigation database can be put in place again (refused before: " + refusal->describe() + ")"));
    EXPECT_FALSE(manager.isDatabaseUnreplaceable());
    EXPECT_FALSE(manager.getPlaceRefusal());
    manager.requestMissingData();
    ASSERT_EQ(requestsFor(2), 1);
    expectReplacedByTheCurrentCycle();
}

/// A folder that lets anyone write, where only a file's owner may replace it, holding the database in use as the
/// crew's and the file of the given path as root's.
void stickyFolderWithRootsFile(const DownloadPlace& place, const std::string& rootsFile) {
    const auto folder = std::filesystem::path(place.current).parent_path();
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 01777);
    std::ofstream(place.current).flush();
    if (rootsFile != place.current) {
        ASSERT_EQ(::chown(place.current.c_str(), 4242, 0), 0);
        std::ofstream(rootsFile).flush();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, AiracDataManagerUnlandableTest,
    ::testing::Values(
        UnlandableCase{"DatabasePathIsAFolder", "nav.sqlite3",
                       [](const DownloadPlace& place) { std::filesystem::create_directory(place.current); },
                       [](const DownloadPlace& place) { std::filesystem::remove(place.current); }, 1,
                       DatabasePlaceRefusal::Reason::FolderInTheWay, "nav.sqlite3 is a folder", -1},
        // A folder that cannot be written even by root, under whom the tests run.
        UnlandableCase{"ItsFolderIsAFile", "sub/nav.sqlite3",
                       [](const DownloadPlace& place) {
                           std::ofstream(std::filesystem::path(place.current).parent_path()) << "not a folder";
                       },
                       [](const DownloadPlace& place) {
                           const auto folder = std::filesystem::path(place.current).parent_path();
                           std::filesystem::remove(folder);
                           std::filesystem::create_directory(folder);
                       },
                       1, DatabasePlaceRefusal::Reason::NoFolder, "sub of the navigation database is no folder", -1},
        UnlandableCase{
            "DataFolderCannotBeWritten", "nav.sqlite3",
            [](const DownloadPlace& place) { place.unwritable->set(DownloadPlace::folderOf(place.current)); },
            [](const DownloadPlace& place) { place.unwritable->set(""); }, 1,
            DatabasePlaceRefusal::Reason::FolderNotWritable,
            "of the navigation database cannot be written: Permission denied", 4242},
        // As seen in the running program: the working database was there and could be replaced.
        UnlandableCase{"DownloadedFileIsAFolder", "nav.sqlite3",
                       [](const DownloadPlace& place) { std::filesystem::create_directory(place.downloaded); },
                       [](const DownloadPlace& place) { std::filesystem::remove(place.downloaded); }, 3,
                       DatabasePlaceRefusal::Reason::FolderInTheWay, "the download's file ", -1},
        UnlandableCase{
            "AppDataFolderCannotBeWritten", "nav.sqlite3",
            [](const DownloadPlace& place) { place.unwritable->set(DownloadPlace::folderOf(place.downloaded)); },
            [](const DownloadPlace& place) { place.unwritable->set(""); }, 3,
            DatabasePlaceRefusal::Reason::FolderNotWritable,
            "of the download's file cannot be written: Permission denied", 4242},
        // Run by an ordinary user: the folder lets anyone write, the file is root's. Only its owner may rename
        // over it there.
        UnlandableCase{"AnotherUsersFileInAStickyFolder", "shared/nav.sqlite3",
                       [](const DownloadPlace& place) { stickyFolderWithRootsFile(place, place.current); },
                       [](const DownloadPlace& place) { ASSERT_EQ(::chown(place.current.c_str(), 4242, 0), 0); }, 1,
                       DatabasePlaceRefusal::Reason::FileNotReplaceable,
                       "may not be replaced: it belongs to user 0, and its folder", 4242},
        UnlandableCase{"NextIsAFolder", "nav.sqlite3",
                       [](const DownloadPlace& place) { std::filesystem::create_directory(place.next); },
                       [](const DownloadPlace& place) { std::filesystem::remove(place.next); }, 2,
                       DatabasePlaceRefusal::Reason::FolderInTheWay, "the next cycle's file ", -1},
        UnlandableCase{"NextIsAnotherUsersFileInAStickyFolder", "shared/nav.sqlite3",
                       [](const DownloadPlace& place) { stickyFolderWithRootsFile(place, place.next); },
                       [](const DownloadPlace& place) { ASSERT_EQ(::chown(place.next.c_str(), 4242, 0), 0); }, 2,
                       DatabasePlaceRefusal::Reason::FileNotReplaceable,
                       "data.next may not be replaced: it belongs to user 0", 4242}),
    [](const ::testing::TestParamInfo<UnlandableCase>& info) { return std::string(info.param.name); });

TEST_F(AiracDataManagerTest, AMoveRefusedForGoodIsToldOnceAndNothingIsAskedOrOfferedAfterIt) {
    // Root renames anything: the refusal comes from a rename of the test's own, onto the database in use only.
    DatabaseFileKeeper::SystemCalls calls = DatabaseFileKeeper::realSystemCalls();
    const std::string current = currentPath();
    calls.rename = [current, real = calls.rename](const std::string& from, const std::string& to) {
        return to == current ? EPERM : real(from, to);
    };
    manager.setFileSystemCalls(calls);
    start();
    manager.requestAllData();
    ASSERT_EQ(requestsFor(2), 1);
    processed(cyclePayload(2, cycle(2402, "2024-01-25", "2024-02-21")));
    ASSERT_TRUE(airacDb.waitFor("DATA_UNREPLACEABLE"));
    ASSERT_TRUE(eventually([&] { return log.contains("no navigation data is asked for until it can"); }));
    EXPECT_TRUE(log.contains("A new navigation database cannot be put in place: the navigation database " + current +
                             " may not be replaced: a move onto it failed: Operation not permitted"));
    const std::optional<DatabasePlaceRefusal> refusal = manager.getPlaceRefusal();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->kind, 1);
    EXPECT_EQ(refusal->reason, DatabasePlaceRefusal::Reason::FileNotReplaceable);
    EXPECT_TRUE(manager.isDatabaseUnreplaceable()) << "a sign-in tells it again";
    EXPECT_EQ(manager.getCurrentCycle(), "2401") << "the database in use stays";
    EXPECT_FALSE(std::filesystem::exists(downloadedPath())) << "the download that cannot land is not kept";
    EXPECT_TRUE(log.contains("Downloaded navigation database " + downloadedPath() + " removed"));

    // The ground's news of the next cycle offers nothing, and nothing is asked.
    processed({1});
    ASSERT_TRUE(workerReadTheClock());
    EXPECT_FALSE(manager.isNewDataAvailable());
    client.clear();
    manager.requestMissingData();
    manager.requestAllData();
    time.advance(3 * 3600);
    ASSERT_TRUE(workerReadTheClock());
    EXPECT_TRUE(client.requests().empty()) << "nothing is asked, not even the check";
    EXPECT_EQ(airacDb.count("DATA_UNREPLACEABLE"), 1) << "told once";
}

TEST_F(AiracDataManagerTest, ANextCycleRefusedForGoodIsToldAsTheNextCyclesFileAndItsDownloadIsRemoved) {
    DatabaseFileKeeper::SystemCalls calls = DatabaseFileKeeper::realSystemCalls();
    const std::string next = nextPath();
    calls.rename = [next, real = calls.rename](const std::string& from, const std::string& to) {
        return to == next ? EACCES : real(from, to);
    };
    manager.setFileSystemCalls(calls);
    start();
    processed({1});
    ASSERT_TRUE(airacDb.waitFor("NEW_DATA"));
    manager.requestMissingData();
    ASSERT_EQ(requestsFor(3), 1);
    processed(cyclePayload(3, cycle(2402, "2024-02-22", "2024-03-20")));
    ASSERT_TRUE(airacDb.waitFor("DATA_UNREPLACEABLE"));
    const std::optional<DatabasePlaceRefusal> refusal = manager.getPlaceRefusal();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->kind, 2);
    EXPECT_EQ(refusal->reason, DatabasePlaceRefusal::Reason::FileNotReplaceable);
    EXPECT_EQ(refusal->path, next);
    EXPECT_TRUE(log.contains("A new navigation database cannot be put in place: the next cycle's file " + next +
                             " may not be replaced: a move onto it failed: Permission denied"));
    EXPECT_FALSE(std::filesystem::exists(downloadedPath())) << "the download that cannot land is not kept";
    EXPECT_EQ(manager.getCurrentCycle(), "2401") << "the database in use stays";
    EXPECT_TRUE(std::filesystem::exists(currentPath()));
}

TEST_F(AiracDataManagerTest, AMoveThatFailsForAWhileIsToldWithWhyAndItsDownloadIsRemoved) {
    DatabaseFileKeeper::SystemCalls calls = DatabaseFileKeeper::realSystemCalls();
    const std::string current = currentPath();
    std::atomic<int> failure{ENOSPC};
    calls.rename = [current, &failure, real = calls.rename](const std::string& from, const std::string& to) {
        return to == current && failure.load() != 0 ? failure.load() : real(from, to);
    };
    manager.setFileSystemCalls(calls);
    start();
    manager.requestAllData();
    ASSERT_EQ(requestsFor(2), 1);
    processed(cyclePayload(2, cycle(2402, "2024-01-25", "2024-02-21")));
    ASSERT_TRUE(airacDb.waitFor("DATA_UNREPLACEABLE"));
    const std::optional<DatabasePlaceRefusal> refusal = manager.getPlaceRefusal();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->kind, 1);
    EXPECT_EQ(refusal->reason, DatabasePlaceRefusal::Reason::MoveFailed);
    EXPECT_EQ(refusal->detail, "No space left on device");
    EXPECT_TRUE(log.contains("A new navigation database cannot be put in place: a move onto the navigation database " +
                             current + " failed: No space left on device"));
    EXPECT_FALSE(manager.isDatabaseUnreplaceable()) << "it may pass: a sign-in does not tell it again";
    EXPECT_FALSE(std::filesystem::exists(downloadedPath()));

    // It passed: the next download lands, and nothing of the failure is told any more.
    failure = 0;
    manager.requestAllData();
    ASSERT_EQ(requestsFor(2), 2);
    expectReplacedByTheCurrentCycle();
    EXPECT_FALSE(manager.getPlaceRefusal());
}

/// The download's place as a test makes it fail while a reply is awaited. Root, under whom the tests run, writes
/// any folder: a folder's refusal and a failed write are the test's own system calls. Read by the worker.
struct FailingPlace {
    std::string downloaded;
    std::string folder;
    std::atomic<int> writeError{0};
    std::atomic<bool> folderRefused{false};
};

struct PlaceFailureCase {
    const char* name;
    std::function<void(FailingPlace&)> fail;
    std::function<void(FailingPlace&)> mend;
    DatabasePlaceRefusal::Reason reason;
    /// The place refuses for good: nothing is asked or offered until it is mended.
    bool lasting;
};

class AiracDataManagerPlaceFailsTest : public AiracDataManagerFreshHomeTest,
                                       public ::testing::WithParamInterface<PlaceFailureCase> {
protected:
    void SetUp() override {
        AiracDataManagerFreshHomeTest::SetUp();
        place->downloaded = downloadedPath();
        place->folder = std::filesystem::path(downloadedPath()).parent_path().string();
        DatabaseFileKeeper::SystemCalls calls = DatabaseFileKeeper::realSystemCalls();
        calls.writeFile = [place = place, real = calls.writeFile](const std::string& path,
                                                                    const std::vector<char>& bytes) {
            const int error = place->writeError.load();
            return error != 0 && path == place->downloaded ? error : real(path, bytes);
        };
        calls.folderAccess = [place = place, real = calls.folderAccess](const std::string& folder) {
            return place->folderRefused.load() && folder == place->folder ? EACCES : real(folder);
        };
        manager.setFileSystemCalls(calls);
    }
    std::shared_ptr<FailingPlace> place = std::make_shared<FailingPlace>();
};

TEST_P(AiracDataManagerPlaceFailsTest, ItIsToldAsThatPlaceAndNothingIsOfferedThatCannotLand) {
    const PlaceFailureCase& c = GetParam();
    startWithoutDatabase();
    // The crew's "Yes" to the offer; the place fails while the reply is on its way.
    manager.requestMissingData();
    ASSERT_EQ(requestsFor(2), 1);
    c.fail(*place);
    airacDb.clear();
    processed(currentCycle());
    ASSERT_TRUE(airacDb.waitFor("DATA_UNREPLACEABLE"));
    ASSERT_TRUE(workerReadTheClock());
    EXPECT_EQ(airacDb.contents(), std::vector<std::string>{"DATA_UNREPLACEABLE"})
        << "told as the place that failed: no failed check, and no offer that cannot land";
    const std::optional<DatabasePlaceRefusal> refusal = manager.getPlaceRefusal();
    ASSERT_TRUE(refusal) << "which place, and why, for the notice";
    EXPECT_EQ(refusal->kind, IDatabaseFileKeeper::Downloaded);
    EXPECT_EQ(refusal->reason, c.reason);
    EXPECT_EQ(refusal->path, downloadedPath());
    EXPECT_TRUE(log.contains("Downloaded Airac database not stored: " + refusal->describe())) << log.all();
    EXPECT_FALSE(log.contains("Downloaded Airac database refused"));
    EXPECT_EQ(manager.isDatabaseUnreplaceable(), c.lasting) << "a sign-in tells again only what lasts";
    EXPECT_EQ(manager.currentState(), kCurrentMissing);
    EXPECT_FALSE(std::filesystem::is_regular_file(downloadedPath()));

    if (c.lasting) {
        // The next check finds it the same.
        client.clear();
        time.advance(3 * 3600);
        ASSERT_TRUE(workerReadTheClock());
        EXPECT_EQ(airacDb.count("NEW_DATA"), 0) << "nothing is offered";
        EXPECT_TRUE(client.requests().empty()) << "nothing is asked";
    }

    // Mended: the next check offers the cycle, the crew's answer asks for it, and it is put in use.
    c.mend(*place);
    ASSERT_TRUE(advanceUntil([&] { return airacDb.count("NEW_DATA") == 1; }, 3 * 3600));
    manager.requestMissingData();
    processed(currentCycle());
    ASSERT_TRUE(eventually([&] { return manager.currentState() == kCurrentValid; }));
    EXPECT_FALSE(manager.getPlaceRefusal()) << "what was told of the place no longer holds";
    EXPECT_EQ(airacDb.count("DATA_UNREPLACEABLE"), 1) << "told once";
    EXPECT_EQ(airacDb.count("DATA_ERROR"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Places, AiracDataManagerPlaceFailsTest,
    ::testing::Values(
        // As seen run by an ordinary user: the application-data folder made read-only during the wait.
        PlaceFailureCase{"ItsFolderNoLongerWritable",
                         [](FailingPlace& place) {
                             place.folderRefused = true;
                             place.writeError = EACCES;
                         },
                         [](FailingPlace& place) {
                             place.folderRefused = false;
                             place.writeError = 0;
                         },
                         DatabasePlaceRefusal::Reason::FolderNotWritable, true},
        PlaceFailureCase{"AFolderInItsPlace",
                         [](FailingPlace& place) { std::filesystem::create_directory(place.downloaded); },
                         [](FailingPlace& place) { std::filesystem::remove(place.downloaded); },
                         DatabasePlaceRefusal::Reason::FolderInTheWay, true},
        // Nothing of the place shows why: told with the system's words, and it may pass by itself.
        PlaceFailureCase{"TheDiskFull", [](FailingPlace& place) { place.writeError = ENOSPC; },
                         [](FailingPlace& place) { place.writeError = 0; }, DatabasePlaceRefusal::Reason::WriteFailed,
                         false}),
    [](const ::testing::TestParamInfo<PlaceFailureCase>& info) { return std::string(info.param.name); });

TEST_F(AiracDataManagerTest, AStepThatThrowsDoesNotEndTheWorker) {
    // Owned by the hook: the worker may still notify after the body ends, until TearDown stops it.
    auto failures = std::make_shared<int>(0);
    airacDb.setHook([failures](const std::string& content) {
        if (content == "NEW_DATA" && (*failures)++ == 0) {
            throw std::logic_error("listener failed");
        }
    });
    start();
    processed({1});
    ASSERT_TRUE(eventually([&] { return log.contains("Unhandled exception caught: listener failed"); }));
    processed({1});
    ASSERT_TRUE(airacDb.waitFor("NEW_DATA", 2));
}

}  // namespace
}  // namespace airacdatamanagertest
}  // namespace nav
