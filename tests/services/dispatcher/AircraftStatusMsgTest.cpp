/*
 * Drives the aircraft status sender against a fake client and a real notification manager, and
 * checks which states go out, in what messages and when. States enter through addState or as
 * encoded notices, wait in a store that holds one per type and subtype, and leave with a profile
 * state, a send, an auto-update round or a stop. Notices of failed requests and of the connection
 * then decide whether sent states are put back and go again. Where a pause matters, the tests move
 * a fake clock and wait for the resend worker to be idle before they count messages.
 */
#include "services/dispatcher/AircraftStatusMsg.h"

#include "framework/notifications/NotificationManager.h"
#include "messaging/com/RequestFailure.h"
#include "messaging/efb/RequestRefusal.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "services/dispatcher/PendingEfbStates.h"
#include "tests/services/dispatcher/DispatcherFakes.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace dispatcher {
namespace {

using zuz::com::AocEfbStateNotification;

// The last argument becomes updatedAt, always one above issueTime. That lets a test tell which
// state a field came from: an issue time of 50 gives updatedAt 51.
AocEfbStateNotification state(const std::string& type, const std::string& subType, const std::string& value,
                              std::int64_t issueTime) {
    return AocEfbStateNotification(type, subType, value, issueTime, issueTime + 1);
}

// The two kinds of state differ on an older issue time. Weather keeps 100 when 90 follows, while
// the fplan state takes F_2 although its 40 is below the 50 already held. The states come out by
// type, not in the order added: dispatch was added last and is taken first.
TEST(PendingEfbStatesTest, KeepsTheLatestOfEachTypeAndSubTypeAndWeatherNeverGoesBack) {
    PendingEfbStates pending;
    EXPECT_TRUE(pending.isEmpty());
    pending.add(state("wx", "Sat", "", 100));
    pending.add(state("wx", "Sat", "", 90));
    pending.add(state("fplan", "", "F_1", 50));
    pending.add(state("fplan", "", "F_2", 40));
    pending.add(state("dispatch", "", "D", 1));
    const auto taken = pending.takeAll();
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].type, "dispatch");
    EXPECT_EQ(taken[1].type, "fplan");
    EXPECT_EQ(taken[1].value, "F_2");
    EXPECT_EQ(taken[1].issueTime, 40);
    // 51 is F_1's 50 + 1; had F_2 replaced the whole entry it would be 41.
    EXPECT_EQ(taken[1].updatedAt, 51);  // the held state's other fields stay
    EXPECT_EQ(taken[2].issueTime, 100);
    EXPECT_TRUE(pending.isEmpty());
}

// The code is a single character, so "P_12_3" gives "1" and not "12", and the second underscore
// plays no part. With no underscore, or nothing after it, the answer is empty.
TEST(ProfileStatusCodeTest, IsTheCharacterAfterTheFirstUnderscore) {
    EXPECT_EQ(AircraftStatusMsg::profileStatusCode("P1_5"), "5");
    EXPECT_EQ(AircraftStatusMsg::profileStatusCode("P_12_3"), "1");
    EXPECT_EQ(AircraftStatusMsg::profileStatusCode("P1_"), "");
    EXPECT_EQ(AircraftStatusMsg::profileStatusCode("P1"), "");
}

class AircraftStatusMsgTest : public ::testing::Test {
protected:
    // With 1000 microseconds to a period second, startAutoUpdate(1) has a period of 1 ms and
    // startAutoUpdate(600) one of 0.6 s, which keeps the tests short. The status must be enabled
    // before use, since it takes no states while disabled.
    AircraftStatusMsgTest() {
        status.mMicrosPerPeriodSecond = 1000;
        status.setEnabled(true);
    }
    // Takes the way through the encoded text and the registered listener, where addState hands the
    // state over directly.
    void post(const std::string& type, const AocEfbStateNotification& content) {
        notifications.notify(type, zuz::com::EncodeAocEfbStateNotification(content));
    }
    // Joins the items of all messages in sending order, so the borders between messages are lost.
    // Tests that depend on what went together read client.sentStates() instead.
    std::vector<AocEfbStateNotification> sentItems() {
        std::vector<AocEfbStateNotification> items;
        for (const auto& batch : client.sentStates()) {
            EXPECT_EQ(batch.id, "");
            items.insert(items.end(), batch.notifications.begin(), batch.notifications.end());
        }
        return items;
    }

    kivtest::CapturingLogWriter log;
    zuz::NotificationManager notifications;
    kivtest::FakeDispatcherEfbClient client;
    // Declared last so that it is destroyed first: its destructor still unregisters from the
    // notification manager, and it holds a pointer to the client.
    AircraftStatusMsg status{&client, &notifications};
};

// None of these states is a profile state, so they wait for send() and F_1 is replaced before it
// ever goes out. The text that cannot be decoded adds no item and leaves the pending ones as they
// were.
TEST_F(AircraftStatusMsgTest, OlderWeatherStatesAreDroppedAtTheListener) {
    post("WxState", state("wx", "MetRadar", "", 100));
    post("WxState", state("wx", "MetRadar", "", 90));
    post("WxState", state("wx", "MetRadar", "", 100));
    post("AircraftState", state("fplan", "", "F_1", 5));
    post("AircraftState", state("fplan", "", "F_2", 6));
    notifications.notify("AircraftState", "not json");
    status.send();
    const auto items = sentItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].value, "F_2");
    EXPECT_EQ(items[1].issueTime, 100);
}

TEST_F(AircraftStatusMsgTest, TheEmptyWeatherNoticeOfAFinishedDownloadIsNoStateAndNoWarning) {
    // Posted after every weather download of a crew; the stored products follow with their own states.
    notifications.notify("WxState", "");
    notifications.notify("AircraftState", "");
    status.send();
    EXPECT_TRUE(client.sentStates().empty());
    EXPECT_FALSE(log.contains("StringToJson (empty string)"));
}

// No send() is called: each profile state that passes leaves in a message of its own. After the
// code 5 of P1_5 the 4 of P1_4 is held back for good, while the 2 and the 1 that follow pass.
TEST_F(AircraftStatusMsgTest, ProfileStatesAreSentAtOnceAndGatedAfterAnError) {
    status.addState(state("profile", "", "P1_5", 1));
    status.addState(state("profile", "", "P1_4", 2));
    status.addState(state("profile", "", "P1_2", 3));
    status.addState(state("profile", "", "P1_1", 4));
    const auto batches = client.sentStates();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].notifications.at(0).value, "P1_5");
    EXPECT_EQ(batches[1].notifications.at(0).value, "P1_2");
    EXPECT_EQ(batches[2].notifications.at(0).value, "P1_1");
}

// F_1 is pending when the status is disabled; F_2 and D arrive while it is disabled, one by each
// way in. The send after enabling again shows that none of the three was kept for later.
TEST_F(AircraftStatusMsgTest, DisablingDropsThePendingStatesAndNothingIsTakenWhileDisabled) {
    status.addState(state("fplan", "", "F_1", 1));
    status.setEnabled(false);
    status.addState(state("fplan", "", "F_2", 2));
    post("AircraftState", state("dispatch", "", "D", 3));
    status.send();
    status.setEnabled(true);
    status.send();
    EXPECT_TRUE(client.sentStates().empty());
}

TEST_F(AircraftStatusMsgTest, StatesWaitWhileTheClientIsNotConnected) {
    client.ready = false;
    ASSERT_TRUE(status.startAutoUpdate(1));
    status.addState(state("dispatch", "", "D", 1));
    status.addState(state("profile", "", "P1_1", 1));
    // A look at the client with both states pending finds it not connected.
    const std::size_t asked = client.readyQuestions.load();
    ASSERT_TRUE(kivtest::eventually([&] { return client.readyQuestions.load() > asked; }));
    EXPECT_TRUE(client.sentStates().empty());

    client.ready = true;
    // One message is enough to wait for, as the stop that follows sends whatever is still pending.
    // The two states are therefore counted after the stop, however they were split over messages.
    ASSERT_TRUE(client.waitUntil([](const auto& c) { return c.stateCountLocked(); }, 1));
    status.stopAutoUpdate();
    EXPECT_EQ(sentItems().size(), 2u);
}

TEST_F(AircraftStatusMsgTest, StoppingSendsWhatIsPending) {
    // The period is long enough that the message counted below comes from the stop and not from a
    // round of the worker.
    ASSERT_TRUE(status.startAutoUpdate(600));
    status.addState(state("dispatch", "", "D", 1));
    status.stopAutoUpdate();
    ASSERT_EQ(sentItems().size(), 1u);
    // A restart replaces the period.
    ASSERT_TRUE(status.startAutoUpdate(1));
    status.addState(state("fplan", "", "F_1", 1));
    ASSERT_TRUE(client.waitUntil([](const auto& c) { return c.stateCountLocked(); }, 2));
    status.stopAutoUpdate();
}

// What the client says of a state message that did not get through, and what then goes out.
struct LostStatesCase {
    const char* name;
    // Content of the RequestFailed notice. The bare message name means lost with the connection; a
    // name with a cause means the client has given up.
    std::string failure;
    // Whether the lost fplan state is expected in the message sent after the connection is back.
    // The newer profile state goes in either case.
    bool sentAgain;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const LostStatesCase& c, std::ostream* os) { *os << c.name; }

// The base fixture is already a ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class AircraftStatusMsgFailureTest : public AircraftStatusMsgTest, public ::testing::WithParamInterface<LostStatesCase> {};

TEST_P(AircraftStatusMsgFailureTest, StatesLostWithTheConnectionGoAgainOnceItIsBackTheNewestOfEach) {
    status.addState(state("fplan", "", "F_1", 10));
    // The profile state goes at once and takes the waiting fplan state along, so the single
    // message that is then reported lost holds both.
    status.addState(state("profile", "", "P1_3", 11));
    ASSERT_EQ(client.sentStates().size(), 1u);
    // Lost with its connection; meanwhile a newer profile state waits for the connection.
    client.ready = false;
    notifications.notify("Connection", "LOST");
    notifications.notify("RequestFailed", GetParam().failure);
    // P1_5 shares its type and subtype with the lost P1_3. Only one of them can be pending, and
    // putting the lost states back must not overwrite the newer one.
    status.addState(state("profile", "", "P1_5", 12));
    EXPECT_EQ(client.sentStates().size(), 1u) << "nothing goes while the connection is away";

    client.ready = true;
    notifications.notify("Connection", "ESTABLISHED");
    const auto batches = client.sentStates();
    ASSERT_EQ(batches.size(), 2u) << "sent once the connection is back, in one message";
    std::vector<std::string> values;
    for (const auto& item : batches[1].notifications) values.push_back(item.value);
    if (GetParam().sentAgain) {
        EXPECT_EQ(values, (std::vector<std::string>{"F_1", "P1_5"})) << "the lost fplan state, the newest profile state";
    } else {
        EXPECT_EQ(values, (std::vector<std::string>{"P1_5"}));
    }
    // A second word of the connection shows that the first one cleared what was owed; otherwise
    // the same states would go out again each time it is established.
    notifications.notify("Connection", "ESTABLISHED");
    EXPECT_EQ(client.sentStates().size(), 2u) << "nothing owed: nothing more";
}

INSTANTIATE_TEST_SUITE_P(
    Failures, AircraftStatusMsgFailureTest,
    ::testing::Values(LostStatesCase{"LostWithTheConnection", "AocEfbStateNotification", true},
                      // No ground service took it in all its tries: given up, as the crew is told.
                      LostStatesCase{"GivenUp", zuz::com::RequestFailure{"AocEfbStateNotification", zuz::com::kNoQueueTookIt}.content(),
                                  false},
                      LostStatesCase{"AnotherRequest", "SendAocProfileRequest", false}),
    [](const ::testing::TestParamInfo<LostStatesCase>& info) { return std::string(info.param.name); });

// With the 5 s named in the log line, the clock first moves 4 s, where nothing may go, then 1 s
// more, where the state is due. The connection stays up throughout, so only the pause can release
// it.
TEST_F(AircraftStatusMsgTest, AStateReportedLostWhileTheConnectionIsUpGoesAgainAfterThePauseNotAtOnce) {
    kivtest::FakeTime clock(1700000000);
    // The worker looks at the clock every millisecond, so it notices a move of the fake clock
    // almost at once.
    status.pacedResend().mLookPeriod = std::chrono::milliseconds(1);
    status.addState(state("profile", "", "P1_3", 11));
    // The connection came back before the word of the loss did: no other word comes.
    notifications.notify("RequestFailed", "AocEfbStateNotification");
    EXPECT_EQ(client.sentStates().size(), 1u) << "sent again at once";
    clock.advance(zuz::com::kRefusedRetrySeconds - 1);
    // Waiting until nothing is due or being sent gives a sending that came too early the time to
    // show up in the count below.
    ASSERT_TRUE(kivtest::eventually([&] { return !status.pacedResend().isDueOrSending(); }));
    EXPECT_EQ(client.sentStates().size(), 1u) << "sent again before the pause is over";
    clock.advance(1);
    ASSERT_TRUE(client.waitUntil([](const auto& c) { return c.stateCountLocked(); }, 2));
    const auto batches = client.sentStates();
    ASSERT_EQ(batches.size(), 2u);
    ASSERT_EQ(batches[1].notifications.size(), 1u);
    EXPECT_EQ(batches[1].notifications[0].value, "P1_3");
    // 12 is the 11 + 1 of the first sending: the state goes again with its own times, not with new
    // ones.
    EXPECT_EQ(batches[1].notifications[0].updatedAt, 12);
    EXPECT_TRUE(log.contains("AircraftStatusMsg - states lost with the connection, sent again in 5 s"));
}

// The losses come at seconds 0, 1 and 2. The first is sent again at once and starts the pause, and
// the other two fall within it and share one later sending. That makes three messages in all: the
// first, the one at second 0 and the one after the pause.
TEST_F(AircraftStatusMsgTest, AConnectionBackWithinThePauseOfTheLastSendingAgainWaitsForItsEnd) {
    kivtest::FakeTime clock(1700000000);
    status.pacedResend().mLookPeriod = std::chrono::milliseconds(1);
    status.addState(state("profile", "", "P1_3", 11));
    for (int loss = 1; loss <= 3; ++loss) {
        client.ready = false;
        notifications.notify("Connection", "LOST");
        notifications.notify("RequestFailed", "AocEfbStateNotification");
        client.ready = true;
        notifications.notify("Connection", "ESTABLISHED");
        clock.advance(1);
        ASSERT_TRUE(kivtest::eventually([&] { return !status.pacedResend().isDueOrSending(); })) << loss;
    }
    // The first loss went again at once; the two after it, within the pause, wait for its end.
    EXPECT_EQ(client.sentStates().size(), 2u);
    // The clock stands at 3 s after the loop, so a full pause more takes it past the end of the
    // one begun at second 0.
    clock.advance(zuz::com::kRefusedRetrySeconds);
    ASSERT_TRUE(client.waitUntil([](const auto& c) { return c.stateCountLocked(); }, 3));
    ASSERT_TRUE(kivtest::eventually([&] { return !status.pacedResend().isDueOrSending(); }));
    EXPECT_EQ(client.sentStates().size(), 3u);
}

TEST_F(AircraftStatusMsgTest, ALossToldBetweenAnotherSendsTakeAndItsRecordPutsBackNoStateOlderThanItsOwn) {
    // With no pause, a state put back is due at once, so a wrongly restored P1_3 would go out
    // within the test and not stay hidden behind the wait.
    status.pacedResend().mPauseSeconds = 0;
    status.pacedResend().mLookPeriod = std::chrono::milliseconds(1);
    status.addState(state("profile", "", "P1_3", 11));
    std::thread lossTold;
    std::atomic<bool> told{false};
    std::atomic<bool> held{false};
    status.mBetweenTakeAndRecord = [&] {
        // The sending again passes through this hook too. Starting another thread there could
        // assign to lossTold while it is still joinable, which ends the program with
        // std::terminate.
        if (held.exchange(true)) {
            return;  // only the first send is held
        }
        // The word of the earlier message's loss comes on another thread while this send holds its states.
        lossTold = std::thread([&] {
            notifications.notify("RequestFailed", "AocEfbStateNotification");
            told = true;
        });
        // Put back without the send's lock, it would be put back by now; under it, it waits for the send.
        kivtest::eventually([&] { return told.load(); }, std::chrono::milliseconds(100));
    };
    status.addState(state("profile", "", "P1_2", 12));
    lossTold.join();
    // The three messages are P1_3, P1_2 and the sending again. Because the loss is handled after
    // P1_2 is recorded as sent, P1_2 is the state put back.
    ASSERT_TRUE(client.waitUntil([](const auto& c) { return c.stateCountLocked(); }, 3));
    ASSERT_TRUE(kivtest::eventually([&] { return !status.pacedResend().isDueOrSending(); }));
    const auto batches = client.sentStates();
    ASSERT_EQ(batches.size(), 3u);
    ASSERT_EQ(batches.back().notifications.size(), 1u);
    EXPECT_EQ(batches.back().notifications[0].value, "P1_2") << "an older state went out after the newer one";
}

// Two things must go when the flight changes: states put back and waiting, and the record of those
// sent. Here P1_3 and F_AB1 have left in two messages and are put back by the loss before the
// change, so the third message may hold only F_CD2.
TEST_F(AircraftStatusMsgTest, AnotherFlightForgetsWhatTheEarlierOneSentAndHadPutBack) {
    status.setActiveFlight("AB1_EFHK_2026-12-10_1200");
    status.addState(state("profile", "", "P1_3", 11));
    status.addState(state("fplan", "", "F_AB1", 12));
    status.send();
    ASSERT_EQ(client.sentStates().size(), 2u);
    // Lost with the connection while on the first flight: put back, to go once it is back.
    client.ready = false;
    notifications.notify("Connection", "LOST");
    notifications.notify("RequestFailed", "AocEfbStateNotification");

    // The second flight is active before the connection is back.
    status.setActiveFlight("CD2_ESSA_2026-12-10_1500");
    status.addState(state("fplan", "", "F_CD2", 13));
    client.ready = true;
    notifications.notify("Connection", "ESTABLISHED");
    auto batches = client.sentStates();
    ASSERT_EQ(batches.size(), 3u);
    std::vector<std::string> values;
    for (const auto& item : batches[2].notifications) values.push_back(item.value);
    EXPECT_EQ(values, (std::vector<std::string>{"F_CD2"})) << "the first flight's states went out on the second";

    // The same flight again forgets nothing: its own state lost goes again once the connection is back.
    status.pacedResend().mPauseSeconds = 0;
    status.setActiveFlight("CD2_ESSA_2026-12-10_1500");
    client.ready = false;
    notifications.notify("RequestFailed", "AocEfbStateNotification");
    client.ready = true;
    notifications.notify("Connection", "ESTABLISHED");
    batches = client.sentStates();
    ASSERT_EQ(batches.size(), 4u);
    ASSERT_EQ(batches[3].notifications.size(), 1u);
    EXPECT_EQ(batches[3].notifications[0].value, "F_CD2");
}

// The state has already gone out here, so nothing is pending when the status is disabled. What has
// to be dropped is the record from which a reported loss would put it back.
TEST_F(AircraftStatusMsgTest, DisablingForgetsWhatWasSent) {
    status.addState(state("profile", "", "P1_3", 11));
    status.setEnabled(false);
    status.setEnabled(true);
    notifications.notify("RequestFailed", "AocEfbStateNotification");
    EXPECT_EQ(client.sentStates().size(), 1u);
}

TEST_F(AircraftStatusMsgTest, TheDispatchedFlightIsKept) {
    EXPECT_EQ(status.getDispatchedFlight(), "");
    status.setDispatchedFlight("AY1_EFHK_20261210_1200");
    EXPECT_EQ(status.getDispatchedFlight(), "AY1_EFHK_20261210_1200");
}

TEST(AircraftStatusMsgWithoutServices, LogsWhatIsMissing) {
    kivtest::CapturingLogWriter log;
    {
        // Neither pointer is required: building, enabling, adding a state and destroying all log
        // and go on. The inner scope ends before the checks because one of the expected lines is
        // written by the destructor.
        AircraftStatusMsg status(nullptr, nullptr);
        status.setEnabled(true);
        status.addState(state("profile", "", "P_1", 1));
    }
    EXPECT_TRUE(log.contains("AircraftStatusMsg::AircraftStatusMsg - notificationManager is nullptr."));
    EXPECT_TRUE(log.contains("AircraftStatusMsg client not initialized"));
    EXPECT_TRUE(log.contains("AircraftStatusMsg::~AircraftStatusMsg - notificationManager is nullptr."));
}

TEST(AircraftStatusMsgListeners, AreUnregisteredOnDestruction) {
    zuz::NotificationManager notifications;
    kivtest::FakeDispatcherEfbClient client;
    {
        AircraftStatusMsg status(&client, &notifications);
        status.setEnabled(true);
    }
    // notify answers false when no listener of that type is left, so these four calls cover the
    // notice types the status listens to. One left registered would call into a destroyed object.
    EXPECT_FALSE(notifications.notify("AircraftState", zuz::com::EncodeAocEfbStateNotification(state("a", "", "", 1))));
    EXPECT_FALSE(notifications.notify("WxState", zuz::com::EncodeAocEfbStateNotification(state("wx", "", "", 1))));
    EXPECT_FALSE(notifications.notify("RequestFailed", "AocEfbStateNotification"));
    EXPECT_FALSE(notifications.notify("Connection", "ESTABLISHED"));
}

}  // namespace
}  // namespace dispatcher
