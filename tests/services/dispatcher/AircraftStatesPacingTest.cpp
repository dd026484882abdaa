// One aircraft state and one flight's profile request through the real EFB client, over a transport that fails
// every publication, each case with its own cause: AircraftStatusMsg and ProfilesManager -> EfbClient ->
// FakeComAdapter. However the publications fail, neither is sent more often than the refusal rule allows.
#include "PeltoCore/PeltoSer/include/ServiceProperties.h"
#include "framework/notifications/NotificationManager.h"
#include "messaging/com/IComDelegate.h"
#include "messaging/com/RequestFailure.h"
#include "messaging/efb/EfbClient.h"
#include "messaging/efb/RequestRefusal.h"
#include "messaging/payloads/DispatcherRecords.h"
#include "services/dispatcher/AircraftStatusMsg.h"
#include "services/dispatcher/ProfilesManager.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeComAdapter.h"
#include "tests/support/FakeTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using zuz::com::Message;
using zuz::com::RequestFailure;

constexpr std::int64_t kStart = 1796904000;
constexpr int kStatesType = 36;
constexpr int kProfileRequestType = 23;
// A message of the test's own that tells, once published, that all queued before it went out.
constexpr int kMarkerType = 999;

struct PacingCase {
    const char* name;
    /// The adapter's word on each publication (a ComEvent); 0: the publication itself fails.
    int outcome;
    /// The connection drops with each publication and is back a second later.
    bool connectionFlaps;
    /// The cause the crew is told once, while they are tried again; empty: none is told.
    std::string told;
};

void PrintTo(const PacingCase& c, std::ostream* os) { *os << c.name; }

class AircraftStatesPacingTest : public ::testing::TestWithParam<PacingCase> {
protected:
    void SetUp() override {
        const PacingCase& c = GetParam();
        client.mClassThreadSleep = std::chrono::milliseconds(5);
        client.mCheckPeriodSeconds = 1e12;
        client.setComAdapter(&adapter);
        client.setNotificationManager(&notifications);
        adapter.setFail(c.outcome == 0);
        adapter.setOnPublish([this, c](const Message& message) {
            if (message.mMessageType == kMarkerType) {
                ++markers;
                return;
            }
            {
                std::lock_guard lock(mMutex);
                mPublished.emplace_back(message.mMessageType, clock.now());
            }
            if (c.connectionFlaps) {
                adapter.mConnected = false;
            }
            if (c.outcome != 0) {
                ++outcomesGiven;
                client.onComEvent(c.outcome, message.mCorrelationId);
            }
        });
        refusals = notifications.registerListener(zuz::com::kRequestRefusedNotice,
                                                  [this](const std::string&, const std::string& content) {
                                                      std::lock_guard lock(mMutex);
                                                      mTold.push_back(content);
                                                  });
        client.activate(zuz::ServiceProperties());
        status.pacedResend().mLookPeriod = std::chrono::milliseconds(1);
        profiles.pacedAskAgain().mLookPeriod = std::chrono::milliseconds(1);
        status.setEnabled(true);
    }

    void TearDown() override {
        notifications.unregister(zuz::com::kRequestRefusedNotice, refusals);
        status.setEnabled(false);
        client.DestroyThread();
    }

    std::vector<std::int64_t> publishedAt(int type) const {
        std::lock_guard lock(mMutex);
        std::vector<std::int64_t> times;
        for (const auto& [published, at] : mPublished) {
            if (published == type) times.push_back(at);
        }
        return times;
    }

    std::vector<std::string> told() const {
        std::lock_guard lock(mMutex);
        return mTold;
    }

    /// Waits until what the last move of the clock set off is over: the client's tries due went out, the
    /// owners' sendings again due went out, and the adapter's word on each was taken.
    ::testing::AssertionResult settled() {
        const std::uint64_t looks = client.classThreadLooks();
        if (!kivtest::eventually([&] {
                return client.classThreadLooks() >= looks + 2 && !status.pacedResend().isDueOrSending() &&
                       !profiles.pacedAskAgain().isDueOrSending();
            })) {
            return ::testing::AssertionFailure() << "the sendings due did not go";
        }
        const int marked = markers.load();
        client.PublishMessage(Message(kMarkerType, "", nullptr, true));
        if (!kivtest::eventually([&] {
                return markers.load() > marked && client.outcomesTaken() == outcomesGiven.load() &&
                       client.awaitedPublicationCount() == 0;
            })) {
            return ::testing::AssertionFailure() << "the publications did not settle";
        }
        return ::testing::AssertionSuccess();
    }

    /// No two sendings again of the same message closer than the refusal rule's pause; the first one may
    /// follow the first sending at once when the connection is back.
    static void expectPaced(const std::vector<std::int64_t>& times, const char* what) {
        for (std::size_t i = 2; i < times.size(); ++i) {
            EXPECT_GE(times[i] - times[i - 1], zuz::com::kRefusedRetrySeconds) << what << " " << i;
        }
    }

    kivtest::FakeTime clock{kStart};
    kivtest::FakeComAdapter adapter;
    zuz::NotificationManager notifications;
    zuz::com::EfbClient client;
    dispatcher::AircraftStatusMsg status{&client, &notifications};
    dispatcher::ProfilesManager profiles{&client, &notifications};
    std::atomic<int> markers{0};
    std::atomic<std::size_t> outcomesGiven{0};
    int refusals = 0;
    mutable std::mutex mMutex;
    std::vector<std::pair<int, std::int64_t>> mPublished;
    std::vector<std::string> mTold;
};

TEST_P(AircraftStatesPacingTest, OneStateAndOneAskAreSentNoMoreOftenThanTheRefusalRuleAllows) {
    profiles.requestProfiles(zuz::com::UniqueFlight("AB123", "2026-12-10", "1200", "EFHK"));
    ASSERT_TRUE(settled());
    // A connection that flaps is back for the next message: the state goes at once too, not waiting for it.
    adapter.mConnected = true;
    status.addState(zuz::com::AocEfbStateNotification("profile", "", "P1_3", kStart, kStart));
    ASSERT_TRUE(settled());
    ASSERT_EQ(publishedAt(kStatesType).size(), 1u);
    ASSERT_EQ(publishedAt(kProfileRequestType).size(), 1u);
    for (int second = 1; second <= 18; ++second) {
        clock.advance(1);
        if (GetParam().connectionFlaps) {
            adapter.mConnected = true;
            notifications.notify("Connection", "ESTABLISHED");
        }
        ASSERT_TRUE(settled()) << second;
    }
    const std::vector<std::int64_t> states = publishedAt(kStatesType);
    const std::vector<std::int64_t> asks = publishedAt(kProfileRequestType);
    // Before, one state or one ask became tens of thousands of messages in 2 s.
    EXPECT_GE(states.size(), 4u) << "tried again";
    EXPECT_LE(states.size(), 5u);
    EXPECT_GE(asks.size(), 4u) << "asked again";
    EXPECT_LE(asks.size(), 5u);
    expectPaced(states, "state message");
    expectPaced(asks, "profile request");
    if (GetParam().told.empty()) {
        EXPECT_TRUE(told().empty());
    } else {
        EXPECT_EQ(told(), (std::vector<std::string>{RequestFailure{"SendAocProfileRequest", GetParam().told}.content(),
                                                    RequestFailure{"AocEfbStateNotification", GetParam().told}.content()}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, AircraftStatesPacingTest,
    ::testing::Values(PacingCase{"Nacked", zuz::com::COM_EVENT_REFUSED, false, zuz::com::kBrokerRefusedIt},
                      PacingCase{"NotConfirmedInTime", zuz::com::COM_EVENT_NOT_CONFIRMED, false,
                                 zuz::com::kNotConfirmedInTime},
                      PacingCase{"NoQueueTookIt", zuz::com::COM_EVENT_NOT_ROUTED, false, zuz::com::kNoQueueTookIt},
                      PacingCase{"PublishFailsWhileReady", 0, false, zuz::com::kNotPublished},
                      // Lost with a connection that is back a second later, every time.
                      PacingCase{"LostWithAConnectionThatFlaps", zuz::com::COM_EVENT_NOT_DELIVERED, true, ""},
                      PacingCase{"PublishFailsWithAConnectionThatFlaps", 0, true, ""}),
    [](const ::testing::TestParamInfo<PacingCase>& info) { return std::string(info.param.name); });

}  // namespace
