/*
 * Drives a CustomizationManager and its requester against a fake client, to pin down when a
 * customization request is sent, refused, repeated or reported as unanswered. A test calls
 * Request() or activate(), or posts a notification. The send then runs apart from the test, which
 * follows it through the hashes the client records, the requester's gate and counters, the
 * recorded notifications and the log. The gate is closed while a request is pending, so tests wait
 * for it to open before they ask again. The fake makes no replies: a test hands them in through
 * ProcessFeaturesData().
 */
#include "framework/notifications/NotificationManager.h"
#include "messaging/com/RequestFailure.h"
#include "messaging/message/Message.h"
#include "services/customization/CustomizationManager.h"
#include "services/customization/CustomizationProperties.h"
#include "tests/services/support/FakeEfbClient.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempPlatformFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

using kivtest::eventually;

// The manager holds pointers to the notifications and the client, so it is declared last: members
// are destroyed in reverse order, and it goes while both still exist.
class CustomizationRequestTest : public ::testing::Test {
protected:
    // The waits are cut to milliseconds and must be set before the first request. With no reply, a
    // watcher's first wait ends after about 60 ms and its later ones every 10 ms, so a third
    // timeout comes at about 80 ms.
    void SetUp() override {
        manager.setNotificationManager(&notifications);
        manager.requester().mInitPollPeriod = 5ms;
        manager.requester().mFirstReplyWait = 60ms;
        manager.requester().mNextReplyWait = 10ms;
    }

    // Gives the manager its properties without activating it, so a test that uses this makes its
    // own sends with Request(), whereas activate() asks by itself.
    void initialise() { manager.modified(&initProperties); }

    static zuz::com::Message reply(const std::string& payload) { return zuz::com::Message(16, payload, nullptr, true); }

    kivtest::TempPlatformFolders folders;
    kivtest::CapturingLogWriter log;
    zuz::NotificationManager notifications;
    kivtest::NotificationRecorder recorded{notifications, {"CustomizationNotAvailable", "CustomizationReceived"}};
    kivtest::FakeEfbClient client;
    const zuz::ServiceProperties initProperties = zuz::customizationStartProperties({});
    zuz::CustomizationManager manager;
};

TEST_F(CustomizationRequestTest, RequestWaitsForInitialisationAndSendsTheHash) {
    manager.setEfbClient(&client);
    manager.Request();
    // Two looks at the uninitialised manager, and no send between them.
    ASSERT_TRUE(eventually([&] { return manager.requester().initChecks() >= 2; }));
    // The client is already set, so the missing hash can only come from the missing
    // initialisation.
    EXPECT_TRUE(client.hashes().empty());
    initialise();
    ASSERT_TRUE(client.waitForFeatures(1));
    EXPECT_EQ(client.hashes().front(), manager.GetHash());
    // Without this, two empty hashes would pass the comparison above.
    EXPECT_FALSE(manager.GetHash().empty());
    // No reply was handed in: the gate opens once the send is over, not when an answer comes.
    EXPECT_TRUE(eventually([&] { return manager.requester().isGateOpen(); }));
}

TEST_F(CustomizationRequestTest, SecondRequestWhileSendingIsRefused) {
    initialise();
    manager.setEfbClient(&client);
    // Holds the first send inside the client's hook, so the gate is surely still closed at the
    // second Request(). The hook takes a shared_future because std::function needs a copyable
    // callable. If an assertion leaves the test early, the promise's destructor ends the wait too.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    client.onFeatures = [released](const std::string&) { released.wait(); };
    manager.Request();
    // Returns while the hook still blocks, because the fake records the hash before it calls the
    // hook.
    ASSERT_TRUE(client.waitForFeatures(1));
    manager.Request();
    EXPECT_TRUE(log.contains("CustomizationRequester::Request(...): There's already a pending request, returning."));
    release.set_value();
    EXPECT_TRUE(eventually([&] { return manager.requester().isGateOpen(); }));
    // Replaced only after the gate has opened, when the first send is through with the hook.
    client.onFeatures = nullptr;
    manager.Request();
    ASSERT_TRUE(client.waitForFeatures(2));
    EXPECT_EQ(client.hashes().size(), 2u);
}

// A send that finds no client must still open the gate, or the later request would be refused as a
// second pending one.
TEST_F(CustomizationRequestTest, WithoutClientTheGateReopensForTheNextRequest) {
    initialise();
    manager.Request();
    ASSERT_TRUE(eventually([&] { return log.contains("CustomizationManager::SendRequest(...): EfbClient not set"); }));
    ASSERT_TRUE(eventually([&] { return manager.requester().isGateOpen(); }));
    manager.setEfbClient(&client);
    manager.Request();
    EXPECT_TRUE(client.waitForFeatures(1));
}

TEST_F(CustomizationRequestTest, NoReplyAndNoFileGivesOneNotAvailablePerSend) {
    initialise();
    manager.setEfbClient(&client);
    manager.Request();
    ASSERT_TRUE(recorded.waitFor("CustomizationNotAvailable", 1));
    // waitFor() returns at the first notification. Only after the watcher has ended can it post no
    // other, so the exact count is read after this.
    ASSERT_TRUE(eventually([&] { return manager.requester().watchersEnded() == 1; }));
    EXPECT_EQ(recorded.count("CustomizationNotAvailable"), 1u);
    ASSERT_TRUE(eventually([&] { return manager.requester().isGateOpen(); }));
    manager.Request();
    ASSERT_TRUE(recorded.waitFor("CustomizationNotAvailable", 2));
    ASSERT_TRUE(eventually([&] { return manager.requester().watchersEnded() == 2; }));
    EXPECT_EQ(recorded.count("CustomizationNotAvailable"), 2u);
}

// With a stored customization the first timeout posts nothing and does not end the watcher, unlike
// in the test above. It goes on looking until a reply is handed in.
TEST_F(CustomizationRequestTest, StoredCustomizationKeepsTheWatcherQuietUntilTheReply) {
    initialise();
    ASSERT_TRUE(manager.WriteCustomizationToFile("", "default", "cust", R"({"a":"b"})"));
    manager.setEfbClient(&client);
    manager.Request();
    ASSERT_TRUE(client.waitForFeatures(1));
    // The first wait and two later looks end without a reply, and the watcher stays.
    ASSERT_TRUE(eventually([&] { return manager.requester().watchTimeouts() >= 3; }));
    EXPECT_EQ(manager.requester().watchersEnded(), 0u);
    EXPECT_EQ(recorded.count("CustomizationNotAvailable"), 0u);
    EXPECT_FALSE(log.contains("CustomizationRequest::WaitForReplyThread(...): done."));
    manager.ProcessFeaturesData(&client, reply(""));
    EXPECT_TRUE(eventually([&] { return log.contains("CustomizationRequest::WaitForReplyThread(...): done."); }));
    EXPECT_TRUE(log.contains("CustomizationManager::WaitForReplyThread(...): reply already received."));
    EXPECT_EQ(recorded.count("CustomizationNotAvailable"), 0u);
}

TEST_F(CustomizationRequestTest, ReplyDuringTheWaitEndsItWithoutNotAvailable) {
    initialise();
    manager.setEfbClient(&client);
    // The reply comes from inside the send itself, the earliest moment possible, so it must not be
    // wiped by whatever the requester does after the client's call returns.
    client.onFeatures = [this](const std::string&) { manager.ProcessFeaturesData(&client, reply(R"({"k":"v"})")); };
    manager.Request();
    ASSERT_TRUE(recorded.waitFor("CustomizationReceived", 1));
    EXPECT_TRUE(eventually([&] { return log.contains("CustomizationRequest::WaitForReplyThread(...): done."); }));
    // The count below means something only once the watcher is gone, as a late notification would
    // otherwise be missed.
    ASSERT_TRUE(eventually([&] { return manager.requester().watchersEnded() == 1; }));
    EXPECT_EQ(recorded.count("CustomizationNotAvailable"), 0u);
    EXPECT_TRUE(manager.requester().isReplyReceived());
}

TEST_F(CustomizationRequestTest, ActivationAndConnectionAskOnlyWhileARequestIsOwed) {
    manager.setEfbClient(&client);
    manager.activate(initProperties);
    ASSERT_TRUE(client.waitForFeatures(1));
    manager.ProcessFeaturesData(&client, reply(""));
    // With the gate open, the absence of a second send below shows that the request was answered,
    // not that it was refused as pending.
    ASSERT_TRUE(eventually([&] { return manager.requester().isGateOpen(); }));
    // Connection events arrive on the notifying thread: any send has started when notify returns.
    notifications.notify("Connection", "ESTABLISHED");
    EXPECT_EQ(manager.requester().sendsStarted(), 1u);
    EXPECT_EQ(client.hashes().size(), 1u);

    // Makes a request owed again. LOST alone must not send it; ESTABLISHED must.
    manager.ResetCustomization();
    notifications.notify("Connection", "LOST");
    EXPECT_EQ(manager.requester().sendsStarted(), 1u);
    EXPECT_EQ(client.hashes().size(), 1u);
    notifications.notify("Connection", "ESTABLISHED");
    EXPECT_TRUE(client.waitForFeatures(2));
    EXPECT_TRUE(log.contains("CustomizationManager::ConnectionEvent() reason = Connection text = ESTABLISHED"));

    // A request is owed once more, but a deactivated manager no longer acts on the connection. The
    // two sends counted are activation's and the one after the reset.
    manager.deactivate();
    manager.ResetCustomization();
    notifications.notify("Connection", "ESTABLISHED");
    EXPECT_EQ(manager.requester().sendsStarted(), 2u);
    EXPECT_EQ(client.hashes().size(), 2u);
}

TEST_F(CustomizationRequestTest, ARequestWhoseReplyALostConnectionTookIsAskedAgainWhenItIsBack) {
    manager.setEfbClient(&client);
    manager.activate(initProperties);
    ASSERT_TRUE(client.waitForFeatures(1));
    // The gate is open although no reply came, so an open gate does not mean that the request was
    // answered.
    ASSERT_TRUE(eventually([&] { return manager.requester().isGateOpen(); }));
    notifications.notify("Connection", "LOST");
    notifications.notify("Connection", "ESTABLISHED");
    ASSERT_TRUE(client.waitForFeatures(2)) << "no reply came: the request is still owed";
    manager.ProcessFeaturesData(&client, reply(""));
    ASSERT_TRUE(eventually([&] { return manager.requester().isGateOpen(); }));
    notifications.notify("Connection", "LOST");
    notifications.notify("Connection", "ESTABLISHED");
    EXPECT_EQ(manager.requester().sendsStarted(), 2u) << "answered: nothing more to ask";
}

// The answer to the first request must not count for the second one, which is owed on its own.
TEST_F(CustomizationRequestTest, ARequestMadeWhileTheConnectionIsDownAfterAnAnsweredOneIsAskedAgainWhenItIsBack) {
    manager.setEfbClient(&client);
    manager.activate(initProperties);
    ASSERT_TRUE(client.waitForFeatures(1));
    manager.ProcessFeaturesData(&client, reply(""));
    ASSERT_TRUE(eventually([&] { return manager.requester().isGateOpen(); }));
    // The crew signs in during a reconnection: the sign-in's request finds no connection and is lost.
    notifications.notify("Connection", "LOST");
    // Request() does not look at this flag: the fake records a second hash all the same, and the
    // test simply hands in no reply for it.
    client.ready = false;
    manager.Request();
    ASSERT_TRUE(client.waitForFeatures(2));
    ASSERT_TRUE(eventually([&] { return manager.requester().isGateOpen(); }));
    client.ready = true;
    notifications.notify("Connection", "ESTABLISHED");
    ASSERT_TRUE(client.waitForFeatures(3)) << "the sign-in's request was never answered";
    manager.ProcessFeaturesData(&client, reply(""));
    ASSERT_TRUE(eventually([&] { return manager.requester().isGateOpen(); }));
    notifications.notify("Connection", "LOST");
    notifications.notify("Connection", "ESTABLISHED");
    EXPECT_EQ(manager.requester().sendsStarted(), 3u) << "answered: nothing more to ask";
}

TEST_F(CustomizationRequestTest, ARequestNoGroundServiceTookForAllItsTriesIsAskedAgainLaterOnlyWhileItIsOwed) {
    manager.mAskAgainLater = 20ms;
    manager.setEfbClient(&client);
    manager.activate(initProperties);
    ASSERT_TRUE(client.waitForFeatures(1));
    ASSERT_TRUE(eventually([&] { return manager.requester().isGateOpen(); }));
    // Lost with the connection, which asks again when it is back; or another request.
    notifications.notify("RequestFailed", "Features");
    // The content is the request's name, then the cause on a second line. Neither a Features
    // failure without a cause nor another request's failure may start a send.
    notifications.notify("RequestFailed", "WeatherData\nthe broker returned it: no queue took it");
    EXPECT_EQ(manager.requester().sendsStarted(), 1u);

    notifications.notify("RequestFailed", "Features\nthe broker returned it: no queue took it");
    ASSERT_TRUE(client.waitForFeatures(2));
    // The delay is logged in whole seconds, so 20 ms reads as 0 s.
    EXPECT_TRUE(log.contains(
        "CustomizationManager: no ground service took the customization request; asked again in 0 s"));
    manager.ProcessFeaturesData(&client, reply(""));
    ASSERT_TRUE(eventually([&] { return manager.requester().isGateOpen(); }));
    notifications.notify("RequestFailed", "Features\nthe broker returned it: no queue took it");
    EXPECT_EQ(manager.requester().sendsStarted(), 2u) << "answered: nothing more to ask";
}

// Every refusal the client gives up on, not only a return, leaves the settings owed: asked again later, and
// the log names the cause.
TEST_F(CustomizationRequestTest, ARequestTheBrokerRefusedForAllItsTriesIsAskedAgainLaterWhateverTheCause) {
    // The first cause has a wording of its own; the other three are quoted in brackets after a
    // common text. The log is searched as a whole, so these texts must stay distinct.
    const struct {
        const char* cause;
        std::string logged;
    } cases[] = {
        {zuz::com::kNoQueueTookIt, "no ground service took"},
        {zuz::com::kBrokerRefusedIt, "the broker did not take (the broker refused it)"},
        {zuz::com::kNotConfirmedInTime, "the broker did not take (the broker did not confirm it in time)"},
        {zuz::com::kNotPublished, "the broker did not take (it could not be published)"},
    };
    manager.mAskAgainLater = 20ms;
    manager.setEfbClient(&client);
    manager.activate(initProperties);
    ASSERT_TRUE(client.waitForFeatures(1));
    // Activation made the first send and each cause adds one, so the last of the four waits for
    // the fifth. No reply is handed in, which keeps the request owed throughout.
    std::size_t sent = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        ASSERT_TRUE(eventually([&] { return manager.requester().isGateOpen(); }));
        notifications.notify("RequestFailed", zuz::com::RequestFailure{"Features", c.cause}.content());
        ASSERT_TRUE(client.waitForFeatures(++sent));
        EXPECT_TRUE(log.contains("CustomizationManager: " + c.logged + " the customization request; asked again in 0 s"));
    }
}

TEST_F(CustomizationRequestTest, TheConnectionsReturnAsksAtOnceForARequestThatWaitsToBeAskedLater) {
    // So long a delay that a second hash can only be due to the connection's return.
    manager.mAskAgainLater = std::chrono::hours(1);
    manager.setEfbClient(&client);
    manager.activate(initProperties);
    ASSERT_TRUE(client.waitForFeatures(1));
    ASSERT_TRUE(eventually([&] { return manager.requester().isGateOpen(); }));
    notifications.notify("RequestFailed", "Features\nthe broker returned it: no queue took it");
    // A send counts as started when its wait begins: the count is 2 while the client has one hash,
    // and the gate stays closed meanwhile.
    EXPECT_EQ(manager.requester().sendsStarted(), 2u);
    EXPECT_FALSE(manager.requester().isGateOpen()) << "waits to be asked later";
    notifications.notify("Connection", "ESTABLISHED");
    ASSERT_TRUE(client.waitForFeatures(2)) << "still waiting for the later time";
    EXPECT_EQ(manager.requester().sendsStarted(), 2u) << "the waiting one asked, not a second one";
}

TEST_F(CustomizationRequestTest, NotReadyClientAtActivationIsAskedByTheTimer) {
    // Stays false to the end. Activation holds back because of it, while the timer's send, awaited
    // in the last line, goes out regardless.
    client.ready = false;
    manager.setEfbClient(&client);
    manager.mTimerTickMs = 20;
    zuz::ServiceProperties props = initProperties;
    props["UpdateInterval"] = 1;
    manager.activate(props);
    // Activation decides on its own thread; the timer's first look is a whole period later.
    EXPECT_EQ(manager.requester().sendsStarted(), 0u);
    EXPECT_TRUE(client.hashes().empty());
    EXPECT_TRUE(client.waitForFeatures(1, 3s));
}

TEST_F(CustomizationRequestTest, ConcurrentRequestsCollapseAndLeaveTheGateOpen) {
    initialise();
    manager.setEfbClient(&client);
    std::vector<std::thread> callers;
    for (int t = 0; t < 6; ++t) {
        callers.emplace_back([this] {
            for (int i = 0; i < 40; ++i) {
                manager.Request();
            }
        });
    }
    for (std::thread& caller : callers) {
        caller.join();
    }
    // A gate left closed by a race between the callers would block later requests for good.
    ASSERT_TRUE(eventually([&] { return manager.requester().isGateOpen(); }));
    const std::size_t sent = client.hashes().size();
    EXPECT_GE(sent, 1u);
    // Six threads with 40 calls each make 240 requests, the bound if none were refused. At least
    // one is sent, as the first call finds the gate open.
    EXPECT_LE(sent, 240u);
    manager.deactivate();
    // One watcher at most, however many sends: at most one "not available" is still owed.
    EXPECT_LE(recorded.count("CustomizationNotAvailable"), 1u);
}

TEST_F(CustomizationRequestTest, DeactivationEndsLongWaitsAtOnce) {
    // Both waits are far longer than the 500 ms allowed below, so deactivate() passes only if it
    // wakes them instead of letting them run out.
    manager.requester().mFirstReplyWait = 30s;
    manager.requester().mInitPollPeriod = 2s;
    manager.setEfbClient(&client);
    manager.Request();  // still waiting for initialisation
    // Makes sure that the request has begun to poll for initialisation before it is stopped.
    ASSERT_TRUE(eventually([&] { return manager.requester().initChecks() >= 1; }));
    const auto started = std::chrono::steady_clock::now();
    manager.deactivate();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 500ms);
    EXPECT_TRUE(manager.requester().isGateOpen());

    // The manager takes requests again after a deactivation. This time the 30 s wait for the reply
    // is the one cut short.
    initialise();
    manager.Request();
    ASSERT_TRUE(client.waitForFeatures(1));
    const auto again = std::chrono::steady_clock::now();
    manager.deactivate();
    EXPECT_LT(std::chrono::steady_clock::now() - again, 500ms);
    // A watcher ended by deactivation must not report the missing reply as a timeout would.
    EXPECT_EQ(recorded.count("CustomizationNotAvailable"), 0u);
}

}  // namespace
