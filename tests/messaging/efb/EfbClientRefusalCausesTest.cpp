// What the client does with a request that did not get through, by the cause its adapter tells. One that got
// no further than the broker while the connection was up (returned, refused, not confirmed in time, or not
// published at all) is told with its own cause and tried again on the refusal rule, when it is of a kind that
// is; one lost with its connection is told as such at once, for its owner to send again once it is back.
#include "PeltoCore/PeltoSer/include/ServiceProperties.h"
#include "messaging/com/IComDelegate.h"
#include "messaging/com/RequestFailure.h"
#include "messaging/efb/EfbClient.h"
#include "messaging/efb/RequestRefusal.h"
#include "messaging/payloads/DispatcherRecords.h"
#include "messaging/payloads/FlightRecords.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeComAdapter.h"
#include "tests/support/FakeTime.h"
#include "tests/support/RecordingEfbDelegates.h"
#include "tests/support/RecordingNotifications.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace {

using zuz::com::Message;
using zuz::com::RequestFailure;

constexpr const char* kStates = "AocEfbStateNotification";

/// How a publication fails, and what its adapter says of it.
struct CauseCase {
    const char* name;
    /// The adapter's word on the publication (a ComEvent); 0: the publication itself fails.
    int outcome;
    /// Whether the adapter still reads connected after it.
    bool connectionStays;
    /// The cause "RequestFailed" and "RequestRefused" carry; empty for a lost connection.
    std::string cause;
};

void PrintTo(const CauseCase& c, std::ostream* os) { *os << c.name; }

const CauseCase kNotTaken[] = {
    {"Nacked", zuz::com::COM_EVENT_REFUSED, true, zuz::com::kBrokerRefusedIt},
    {"NotConfirmedInTime", zuz::com::COM_EVENT_NOT_CONFIRMED, true, zuz::com::kNotConfirmedInTime},
    {"NoQueueTookIt", zuz::com::COM_EVENT_NOT_ROUTED, true, zuz::com::kNoQueueTookIt},
    {"PublishFailsWhileReady", 0, true, zuz::com::kNotPublished},
};

const CauseCase kLost[] = {
    {"LostWithTheConnection", zuz::com::COM_EVENT_NOT_DELIVERED, false, ""},
    // The connection came back before the word of the loss did.
    {"LostAndTheConnectionBackAlready", zuz::com::COM_EVENT_NOT_DELIVERED, true, ""},
    {"PublishFailsWithTheConnection", 0, false, ""},
};

class EfbClientCauseTest : public ::testing::TestWithParam<CauseCase> {
protected:
    void SetUp() override {
        client.mClassThreadSleep = std::chrono::milliseconds(5);
        // Only the tries again are wanted of the class thread, not the weather's expiry checks.
        client.mCheckPeriodSeconds = 1e12;
        client.setComAdapter(&adapter);
        client.setNotificationManager(&notifications);
        client.setFplDelegate(&delegates);
        const CauseCase& c = GetParam();
        adapter.setFail(c.outcome == 0);
        adapter.setOnPublish([this, c](const Message& message) {
            {
                std::lock_guard lock(mMutex);
                mPublished.emplace_back(message.mMessageType, clock.now());
            }
            adapter.mConnected = c.connectionStays;
            if (c.outcome != 0) {
                client.onComEvent(c.outcome, message.mCorrelationId);
            }
        });
        client.activate(zuz::ServiceProperties());
    }

    void TearDown() override { client.DestroyThread(); }

    /// When each message of the type went out, on the test's clock.
    std::vector<std::int64_t> publishedAt(int type) const {
        std::lock_guard lock(mMutex);
        std::vector<std::int64_t> times;
        for (const auto& [published, at] : mPublished) {
            if (published == type) times.push_back(at);
        }
        return times;
    }

    /// Waits until what the clock made due went out and the adapter's word on it was taken: the class thread
    /// looked twice since, nothing awaits its word, and `waiting` requests wait for their next try or one was
    /// reported failed.
    ::testing::AssertionResult settled(std::size_t waiting) {
        const std::uint64_t looks = client.classThreadLooks();
        const std::size_t failures = notifications.count("RequestFailed");
        if (!kivtest::eventually([&] {
                return client.classThreadLooks() >= looks + 2 && client.awaitedPublicationCount() == 0 &&
                       (client.refusedCount() == waiting || notifications.count("RequestFailed") > failures);
            })) {
            return ::testing::AssertionFailure() << client.refusedCount() << " wait, "
                                                 << client.awaitedPublicationCount() << " awaited";
        }
        return ::testing::AssertionSuccess();
    }

    void sendStates() {
        zuz::com::AocEfbStateNotificationList list;
        list.notifications.emplace_back("profile", "", "P1_3", 1700000000, 1700000000);
        client.SendAocEfbStateNotification(list);
    }

    static constexpr int kStatesType = 36;
    static constexpr int kAssignmentType = 28;
    static constexpr int kFlightPlanRequestType = 3;

    kivtest::FakeTime clock{1700000000};
    kivtest::FakeComAdapter adapter;
    kivtest::RecordingNotifications notifications;
    kivtest::RecordingEfbDelegates delegates;
    zuz::com::EfbClient client;
    mutable std::mutex mMutex;
    std::vector<std::pair<int, std::int64_t>> mPublished;
};

class EfbClientNotTakenTest : public EfbClientCauseTest {};

TEST_P(EfbClientNotTakenTest, StatesAreToldWithTheCauseTriedEveryFiveSecondsAndGivenUpAfterTheirTimeButHeld) {
    const std::string cause = GetParam().cause;
    sendStates();
    ASSERT_TRUE(settled(1));
    // Told after the request is counted as waiting: awaited, not looked at, at the moment the count shows.
    ASSERT_TRUE(notifications.waitFor(zuz::com::kRequestRefusedNotice, 1, kivtest::kEventuallyLimit));
    EXPECT_EQ(notifications.contents(zuz::com::kRequestRefusedNotice),
              (std::vector<std::string>{RequestFailure{kStates, cause}.content()}));
    EXPECT_EQ(notifications.count("RequestFailed"), 0u) << "told as failed, or as lost with the connection";
    // A listener that comes later is told the same.
    EXPECT_EQ(client.refusedRequests(), (std::vector<std::string>{RequestFailure{kStates, cause}.content()}));

    // 20 s on the clock, a second at a time, then on in bigger steps until they are given up.
    for (int second = 1; second <= 20; ++second) {
        clock.advance(1);
        ASSERT_TRUE(settled(1)) << second;
    }
    EXPECT_EQ(publishedAt(kStatesType).size(), 5u) << "at 0, 5, 10, 15 and 20 s";
    for (int step = 0; notifications.count("RequestFailed") == 0 && step < 40; ++step) {
        clock.advance(25);
        ASSERT_TRUE(settled(1)) << step;
    }
    EXPECT_EQ(notifications.contents("RequestFailed"), (std::vector<std::string>{RequestFailure{kStates, cause}.content()}));
    EXPECT_EQ(client.refusedCount(), 1u) << "held until states are taken again";
    const std::size_t triesUntilTheGiveUp = publishedAt(kStatesType).size();
    clock.advance(60);
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(publishedAt(kStatesType).size(), triesUntilTheGiveUp) << "no longer tried by the clock";

    const std::vector<std::int64_t> times = publishedAt(kStatesType);
    for (std::size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], zuz::com::kRefusedRetrySeconds) << "try " << i;
    }
    // Given up at the first try refused again past the limit.
    ASSERT_GE(times.size(), 2u);
    EXPECT_GT(times.back() - times.front(), zuz::com::kRefusedRetryLimitSeconds);
    EXPECT_LE(times[times.size() - 2] - times.front(), zuz::com::kRefusedRetryLimitSeconds);
    EXPECT_EQ(notifications.count(zuz::com::kRequestRefusedNotice), 1u) << "told once";
}

TEST_P(EfbClientNotTakenTest, ARequestNotTriedAgainIsToldFailedOnceWithTheCause) {
    const std::string cause = GetParam().cause;
    zuz::com::AocProfileAssignment assignment;
    assignment.flightNumbers = {"AB123"};
    client.AocAssignProfile(assignment);
    ASSERT_TRUE(client.RequestFlightPlan(zuz::com::UniqueFlight("AB123", "2026-12-10", "1200", "EFHK")));
    ASSERT_TRUE(notifications.waitFor("RequestFailed", 2));
    EXPECT_EQ(notifications.contents("RequestFailed"),
              (std::vector<std::string>{RequestFailure{"AocAssignProfile", cause}.content(),
                                        RequestFailure{"FlightPlan", cause}.content()}));
    clock.advance(60);
    ASSERT_TRUE(settled(0));
    EXPECT_EQ(publishedAt(kAssignmentType).size(), 1u);
    EXPECT_EQ(publishedAt(kFlightPlanRequestType).size(), 1u);
    EXPECT_EQ(notifications.count(zuz::com::kRequestRefusedNotice), 0u);
}

INSTANTIATE_TEST_SUITE_P(Causes, EfbClientNotTakenTest, ::testing::ValuesIn(kNotTaken),
                         [](const ::testing::TestParamInfo<CauseCase>& info) { return std::string(info.param.name); });

class EfbClientLostTest : public EfbClientCauseTest {};

TEST_P(EfbClientLostTest, StatesAreToldLostWithTheConnectionAtOnceAndNotTriedAgainByTheClient) {
    sendStates();
    ASSERT_TRUE(notifications.waitFor("RequestFailed", 1));
    EXPECT_EQ(notifications.contents("RequestFailed"), (std::vector<std::string>{kStates}));
    EXPECT_EQ(RequestFailure::fromContent(notifications.contents("RequestFailed")[0]).logText(),
              "Sending of AocEfbStateNotification request failed because of missing connection.");
    clock.advance(60);
    ASSERT_TRUE(settled(0));
    EXPECT_EQ(publishedAt(kStatesType).size(), 1u) << "its owner sends them again, once the connection is back";
    EXPECT_EQ(notifications.count(zuz::com::kRequestRefusedNotice), 0u);
}

INSTANTIATE_TEST_SUITE_P(Causes, EfbClientLostTest, ::testing::ValuesIn(kLost),
                         [](const ::testing::TestParamInfo<CauseCase>& info) { return std::string(info.param.name); });

}  // namespace
