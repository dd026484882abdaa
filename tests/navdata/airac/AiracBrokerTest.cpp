// The cycle download road through the real test broker:
// AiracDataManager -> EfbClient -> AmqpComAdapter -> broker -> ground service -> broker -> manager.
#include "framework/notifications/NotificationManager.h"
#include "messaging/com/RequestFailure.h"
#include "messaging/payloads/AiracDescriptorCodec.h"
#include "navdata/airac/AiracDataManager.h"
#include "navdata/sql/SqlLiteServer.h"
#include "tests/navdata/airac/AiracTestDoubles.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/FakeFeatureQueries.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/broker/EfbGroundRig.h"
#include "tools/groundsim/lib/AiracCycleResponder.h"
#include "tools/navdb/NavDbGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace nav {
namespace {

using namespace std::chrono;
using kivtest::eventually;

// In seconds, the unit in which the fake clock is set and advanced.
constexpr std::int64_t kDay = 86400;
// The generated current cycle ends with 2024-02-21.
const std::int64_t kCurrentEnd = duration_cast<seconds>(sys_days(2024y / 2 / 22).time_since_epoch()).count();

// Runs the manager against a real broker while the clock, the customization and the ground's
// replies stay in the test's hands. The clock stands still unless a test moves it, so the switch
// at the cycle end, the retry and the give-up happen when the test brings them on.
class AiracBrokerTest : public ::testing::Test {
protected:
    // The manager is wired up but not activated here, so a test can still replace a reply or
    // install a hook before the first check goes out. A failed ASSERT skips the test body, yet
    // TearDown still runs.
    void SetUp() override {
        navdb::generateDatabase(folders.folder(1) + "nav.sqlite3", navdb::GeneratorOptions{});
        zuz::ServiceProperties db;
        db["db_file_name"] = std::string("nav.sqlite3");
        ASSERT_TRUE(server.activate(db));

        ASSERT_TRUE(road.prepare());
        // Code 1 makes the manager announce NEW_DATA. Code 3 below carries the next cycle, which
        // starts on 2024-02-22, right after the current one ends. No reply is set for "current": a
        // test that asks for that cycle sets its own.
        road.ground->setReply("check", {1});
        road.ground->setReply("last_update", cyclePayload(3, 2402, "2024-02-22", "2024-03-20"));
        road.client.setAiracDelegate(&manager);
        ASSERT_TRUE(road.connect(notifications));

        manager.setMasterDb(&server);
        manager.setEfbClient(&road.client);
        manager.setCustomizationManager(&customization);
        manager.setNotificationManager(&notifications);
        // A check period of three hours, a lead of seven days before the cycle end, and a poll of
        // 1 ms so that the worker soon notices a moved clock.
        manager.setTiming(minutes(180), hours(168), 1ms);
    }

    void TearDown() override {
        // The manager stops before the road does, so its worker is not left asking over a
        // connection that is being taken down.
        if (managerActive) manager.deactivate();
        road.stop();
    }

    // The code leads the payload and tells the manager what follows: 2 the current cycle, 3 the
    // next. The file is named by the cycle number alone, so two payloads numbered 2402 share a
    // path; the returned bytes are what the ground sends.
    std::vector<char> cyclePayload(signed char code, int number, const std::string& from, const std::string& to) {
        navdb::GeneratorOptions options;
        options.cycle = number;
        options.validFrom = from;
        options.validTo = to;
        const std::string path = folders.folder(3) + "cycle" + std::to_string(number) + ".sqlite3";
        navdb::generateDatabase(path, options);
        return navdb::downloadReplyPayload(code, path, navdb::PayloadFormat::Gzip);
    }

    // Members are destroyed in reverse order: the manager goes first, before the road,
    // customization, notifications and server whose addresses it holds, and the fake clock
    // outlasts them.
    kivtest::TempPlatformFolders folders;
    // 2024-02-12, inside the current cycle and three days short of the seven-day lead, so the
    // check at start is the one check due.
    kivtest::FakeTime time{kCurrentEnd - 10 * kDay};
    kivtest::CapturingLogWriter log{zuz::LOG_WARN};
    sql::SqlLiteServer server;
    zuz::NotificationManager notifications;
    kivtest::NotificationRecorder airacDb{notifications, "AiracDB"};
    kivtest::FakeFeatureQueries customization{{{"mode", "at"}}};
    kivtest::EfbGroundRig<groundsim::AiracCycleResponder> road{"kiv.airac"};
    AiracDataManager manager;
    // Set by each test after activate() returns, so that TearDown deactivates a manager that was
    // started.
    bool managerActive = false;
};

TEST_F(AiracBrokerTest, NewDataIsAnnouncedStoredAndSwitchedInAtTheCycleEnd) {
    // A listener such as the GUI controller asks for the missing data when new data is announced.
    airacDb.setHook([this](const std::string& content) {
        if (content == "NEW_DATA") manager.requestMissingData();
    });
    manager.activate({});
    managerActive = true;
    ASSERT_TRUE(airacDb.waitFor("NEW_DATA"));
    ASSERT_TRUE(eventually([&] { return manager.nextState() == kNextPending; }, 10s));
    EXPECT_EQ(road.ground->requests("check"), 1);
    EXPECT_EQ(road.ground->requests("current"), 0) << "the current cycle is valid";
    EXPECT_EQ(road.ground->requests("last_update"), 1);

    // The first second after the cycle, 2024-02-22 00:00 UTC, is when the pending cycle comes into
    // force.
    time.set(kCurrentEnd);
    ASSERT_TRUE(airacDb.waitFor("DATA_SWITCH"));
    EXPECT_EQ(manager.getCurrentCycle(), "2402");
    NavPointInfo info;
    EXPECT_TRUE(manager.findNavPoint("EGLL", info, {0}));
}

TEST_F(AiracBrokerTest, ATruncatedCurrentCycleIsRefusedAndTheDatabaseStays) {
    const std::string current = folders.folder(1) + "nav.sqlite3";
    std::vector<char> truncated = cyclePayload(2, 2402, "2024-01-25", "2024-02-21");
    // The leading code byte survives the cut, so the reply is still taken as the current cycle,
    // but its gzip stream ends early.
    truncated.resize(truncated.size() / 3);
    road.ground->setReply("current", truncated);
    manager.activate({});
    managerActive = true;
    ASSERT_TRUE(airacDb.waitFor("DATA_SET"));
    // Read once the query objects have added their indexes to the file.
    const std::vector<char> original = navdb::readFileBytes(current);

    // Unlike requestMissingData(), this asks for the current cycle although the one in use is
    // valid, and for the next one too. The next cycle must still be stored after the current one
    // is refused.
    manager.requestAllData();
    ASSERT_TRUE(airacDb.waitFor("DATA_ERROR"));
    ASSERT_TRUE(eventually([&] { return manager.nextState() == kNextPending; }, 10s));
    EXPECT_EQ(navdb::readFileBytes(current), original);
    EXPECT_EQ(manager.getCurrentCycle(), "2401");
    EXPECT_FALSE(std::filesystem::exists(folders.folder(2) + "downloaded.sqlite3"));
}

TEST_F(AiracBrokerTest, DownloadsNoGroundServiceTookAreTriedAgainUntilItIsBack) {
    road.ground->setReply("current", cyclePayload(2, 2402, "2024-01-25", "2024-02-21"));
    manager.activate({});
    managerActive = true;
    ASSERT_TRUE(airacDb.waitFor("NEW_DATA")) << "the check at start answered";
    road.ground->stop();
    // The broker drops the ground's queue a moment after its connection: a check of the test's own, which the
    // manager awaits none of, is returned once it is gone.
    kivtest::NotificationRecorder failures{notifications, "RequestFailed"};
    // A check sent while the old queue still exists is not returned, so one try is not enough:
    // each sends a new check and gives it 500 ms.
    ASSERT_TRUE(eventually(
        [&] {
            road.client.RequestAiracData(zuz::com::AiracDescriptor{1, 0});
            return eventually([&] { return failures.count("AiracData\n" + std::string(zuz::com::kNoQueueTookIt)) > 0; },
                              500ms);
        },
        20s));

    // The broker returns both: no queue takes them.
    manager.requestAllData();
    // The current cycle is asked for first, so once the return of last_update is logged, that of
    // current is expected without a wait.
    ASSERT_TRUE(eventually(
        [&] { return log.contains("AIRAC request (last_update) returned, no ground service took it"); }, 10s));
    EXPECT_TRUE(log.contains("AIRAC request (current) returned, no ground service took it"));
    EXPECT_FALSE(manager.isNewDataAvailable()) << "still asked: not offered";

    ASSERT_TRUE(road.ground->start(10s));
    // Five seconds is the retry interval. The clock moves after the ground is back, so the first
    // retry already finds a queue.
    time.advance(5);
    ASSERT_TRUE(eventually([&] { return manager.nextState() == kNextPending; }, 10s));
    ASSERT_TRUE(eventually([&] { return manager.getCurrentCycle() == "2402"; }, 10s));
    EXPECT_EQ(road.ground->requests("current"), 1) << "asked once it is there, once";
    EXPECT_EQ(road.ground->requests("last_update"), 1);
    EXPECT_EQ(airacDb.count("DATA_NOT_RECEIVED"), 0);
}

TEST_F(AiracBrokerTest, AReplyHeldPastTheGiveUpIsDroppedByItsIdAndTheCycleCrossesOnceMore) {
    road.ground->setReply("current", cyclePayload(2, 2402, "2024-01-25", "2024-02-21"));
    manager.activate({});
    managerActive = true;
    ASSERT_TRUE(airacDb.waitFor("NEW_DATA")) << "the check at start answered";
    road.ground->holdReplies(true);

    manager.requestAllData();
    ASSERT_TRUE(eventually([&] { return road.ground->requests("current") == 1; }, 10s));
    // The ground holds its reply past the wait; the clock reaches the give-up without anyone waiting for it.
    time.advance(static_cast<std::int64_t>(manager.replyWait(2)) + 1);
    // The clock went one second beyond the wait, because a request is still awaited when exactly
    // that time has passed.
    ASSERT_TRUE(airacDb.waitFor("DATA_NOT_RECEIVED"));

    // Asked again: the late reply of the first comes after the second went out, and before its reply.
    manager.requestAllData();
    ASSERT_TRUE(eventually(
        [&] { return road.ground->requests("current") == 2 && road.ground->requests("last_update") == 2; }, 10s));
    const std::vector<std::string> ids = road.ground->requestIds("current");
    // The ids are in order of asking: the first was given up, the second is awaited. Were they
    // empty or equal, the log lines below could not tell the two replies apart.
    ASSERT_EQ(ids.size(), 2u);
    ASSERT_FALSE(ids[0].empty());
    ASSERT_NE(ids[0], ids[1]);
    EXPECT_EQ(road.ground->releaseHeld(), 4) << "the current and the next cycle, each asked twice";
    ASSERT_TRUE(eventually([&] { return manager.getCurrentCycle() == "2402"; }, 10s));
    EXPECT_TRUE(log.contains("The current cycle came after its request was given up or answered; dropped (reply " +
                             ids[0] + ")"));
    const auto lines = log.lines();
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [&](const auto& line) {
        return line.text.find("dropped (reply " + ids[1] + ")") != std::string::npos;
    })) << "the reply asked for is the one taken";
    EXPECT_EQ(road.ground->requests("current"), 2) << "nothing asked a third time";
}

}  // namespace
}  // namespace nav
