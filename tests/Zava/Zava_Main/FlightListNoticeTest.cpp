// The dispatcher's flight list while the broker refuses its polls, through the real poller, EFB client and
// notifier: one notice for all the polls refused, gone once a list comes, the polls going on as before.

#include "Zava/Zava_Main/RequestFailureNotifier.h"

#include "messaging/com/IComDelegate.h"
#include "messaging/efb/EfbClient.h"
#include "services/dispatcher/DispatcherManager.h"
#include "tests/Zava/Zava_Main/support/ServicesFixture.h"
#include "tests/services/dispatcher/DispatcherFakes.h"
#include "tests/services/dispatcher/DispatcherPayloadBuilder.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeComAdapter.h"
#include "tests/support/gui/RecordingApplicationDelegate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

namespace flightlistnoticetest {
namespace {

constexpr int kFlightsRequestType = 30;
const std::string kRefusedNotice =
    R"(ShowNotification("Data center refusing requests", "The flight list shown is not up to date.)"
    "\n"
    R"(It is asked for again at each update.", "Misc/AlertCircle.png", -1))";
const std::string kRefusedNoticeClosed =
    R"(HideNotification("Data center refusing requests", "The flight list shown is not up to date.)"
    "\n"
    R"(It is asked for again at each update."))";

class FlightListNoticeTest : public kivtest::ServicesFixture {
protected:
    void SetUp() override {
        build();
        zuz::INotificationManager* notifications = services->getNotificationManager();
        notifications->registerListener("RequestFailed", [this](const std::string&, const std::string& content) {
            if (content.starts_with("FlightsReq\n")) {
                ++refusedPolls;
            }
        });
        adapter.setOnPublish([this](const zuz::com::Message& message) {
            if (message.mMessageType == kFlightsRequestType && refusing.load()) {
                client.onComEvent(zuz::com::COM_EVENT_REFUSED, message.mCorrelationId);
            }
        });
        client.mClassThreadSleep = std::chrono::milliseconds(5);
        client.setComAdapter(&adapter);
        client.setNotificationManager(notifications);
        client.setFlightsDelegate(&manager);
        client.activate(zuz::ServiceProperties());

        // A poll every 6 ms rather than every minute.
        manager.mMicrosPerPeriodSecond = 100;
        manager.setEfbClient(&client);
        manager.setNotificationManager(notifications);
        const zuz::ServiceProperties none;
        manager.activate(&none);
        notifier.registerListeners([] { return std::vector<std::string>{}; });
    }
    void TearDown() override {
        manager.deactivate();
        client.DestroyThread();
    }

    /// Waits until that many more polls were refused and told.
    bool pollsRefused(int more) {
        const int until = refusedPolls.load() + more;
        return kivtest::eventually([&] { return refusedPolls.load() >= until; });
    }
    /// A flight list as the ground service answers a poll.
    void listComes() {
        const zuz::com::TimeRange range(1796900000, 1796910000);
        manager.ProcessFlightsData(&client, kivtest::replyWith(31, kivtest::flightListPayload({}, range, 1)));
    }

    kivtest::RecordingApplicationDelegate delegate;
    kivtest::FakeComAdapter adapter;
    zuz::com::EfbClient client;
    dispatcher::DispatcherManager manager;
    RequestFailureNotifier notifier{&delegate};
    std::atomic<bool> refusing{true};
    std::atomic<int> refusedPolls{0};
};

TEST_F(FlightListNoticeTest, TheDispatcherIsToldOnceForAllThePollsRefusedUntilAListComes) {
    manager.startAutoUpdate();
    ASSERT_TRUE(pollsRefused(4));
    EXPECT_EQ(delegate.calls(), std::vector<std::string>{kRefusedNotice}) << "one notice for all the polls";

    delegate.clear();
    refusing = false;
    listComes();
    EXPECT_EQ(delegate.calls(), std::vector<std::string>{kRefusedNoticeClosed});

    // Refused again later: a new refusal, told again, once.
    delegate.clear();
    refusing = true;
    ASSERT_TRUE(pollsRefused(3));
    EXPECT_EQ(delegate.calls(), std::vector<std::string>{kRefusedNotice});
    EXPECT_TRUE(log.contains("Sending of FlightsReq request failed: the broker refused it."));
}

}  // namespace
}  // namespace flightlistnoticetest
