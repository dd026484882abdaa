// Requests to the ground service's stand-in while a broker of the test's own is
// frozen, killed and restarted: each ends exactly once, answered or reported not
// delivered; none both, none silent.
#include "messaging/amqp/AmqpComAdapter.h"

#include "framework/notifications/NotificationManager.h"
#include "messaging/com/IComDelegate.h"
#include "tests/messaging/amqp/support/BrokerTestKit.h"
#include "tests/messaging/amqp/support/PrivateBroker.h"
#include "tools/groundsim/lib/AmqpGroundService.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>

namespace zuz::com {
namespace {

using namespace std::chrono_literals;

// A request the stand-in answers whatever it carries, with one reply.
constexpr int FLIGHT_TRACK = 17;
constexpr int CONFIRM_TIMEOUT_MILLISECONDS = 2000;

/// What became of every request: its replies and the adapter's outcomes.
class Exchanges final : public IComDelegate {
public:
    void onMessage(IAbstractComAdapter*, const Message& message) override {
        std::lock_guard<std::mutex> lock(mMutex);
        ++mReplies[message.mCorrelationId];
        mChanged.notify_all();
    }
    void onComEvent(int eventId, const std::string& correlationId) override {
        std::lock_guard<std::mutex> lock(mMutex);
        mOutcomes[correlationId].push_back(eventId);
        mChanged.notify_all();
    }
    int replies(const std::string& id) const {
        std::lock_guard<std::mutex> lock(mMutex);
        const auto it = mReplies.find(id);
        return it == mReplies.end() ? 0 : it->second;
    }
    std::vector<int> outcomes(const std::string& id) const {
        std::lock_guard<std::mutex> lock(mMutex);
        const auto it = mOutcomes.find(id);
        return it == mOutcomes.end() ? std::vector<int>() : it->second;
    }
    /// Waits until the request has ended: not delivered, or delivered and answered.
    bool waitForEnd(const std::string& id, std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, limit, [&] {
            const auto outcome = mOutcomes.find(id);
            if (outcome == mOutcomes.end()) return false;
            return outcome->second.front() == COM_EVENT_NOT_DELIVERED || mReplies.count(id) != 0;
        });
    }

private:
    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    std::map<std::string, int> mReplies;
    std::map<std::string, std::vector<int>> mOutcomes;
};

class AmqpBrokerFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string whyNot;
        if (!kivtest::testBroker(whyNot)) GTEST_FAIL() << whyNot;  // no broker can run here
        ASSERT_TRUE(node.ok()) << node.failure();
        settings.host = node.endpoint().host;
        settings.port = node.endpoint().port;
        settings.routingKey = kivtest::uniqueName("groundsim");
        ground = std::make_unique<groundsim::AmqpGroundService>(settings);
        ASSERT_TRUE(ground->start(10s));
        client.setDelegate(&exchanges);
        client.setNotificationManager(&notifications);
        client.mReconnectWaitSeconds = 0.2;
        ServiceProperties props = groundsim::clientAdapterProperties(settings);
        props["confirmTimeoutMilliseconds"] = CONFIRM_TIMEOUT_MILLISECONDS;
        client.activate(&props);
        ASSERT_TRUE(connection.waitFor("ESTABLISHED", 10s));
    }

    void TearDown() override {
        client.deactivate();
        if (ground) ground->stop();
    }

    /// Publishes one request; its id, or empty when the adapter refused it at once.
    std::string send(const std::string& phase) {
        Message request(FLIGHT_TRACK, "{\"phase\":\"" + phase + "\"}", nullptr, false);
        client.PublishMessage(request);
        sent.push_back(request.mCorrelationId);
        return request.mCorrelationId;
    }

    /// Sends requests one after another until `answered` in a row were answered.
    void sendUntilAnswered(const std::string& phase, int answered, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        int inARow = 0;
        while (inARow < answered) {
            ASSERT_LT(std::chrono::steady_clock::now(), end) << phase << ": no run of " << answered << " answers";
            const std::string id = send(phase);
            if (id.empty()) {
                // Refused at once while not connected: wait for a connection, briefly.
                connection.waitFor("ESTABLISHED", 200ms, connection.count("ESTABLISHED") + 1);
                inARow = 0;
                continue;
            }
            ASSERT_TRUE(exchanges.waitForEnd(id, 10s)) << phase << " request " << id << " never ended";
            inARow = exchanges.replies(id) == 1 ? inARow + 1 : 0;
        }
    }

    kivtest::PrivateBroker node;
    groundsim::BrokerSettings settings;
    std::unique_ptr<groundsim::AmqpGroundService> ground;
    NotificationManager notifications;
    kivtest::NotificationRecorder connection{notifications};
    Exchanges exchanges;
    AmqpComAdapter client;
    std::vector<std::string> sent;
};

TEST_F(AmqpBrokerFaultTest, RequestsAroundAFreezeAndAKillEachEndExactlyOnce) {
    // Before: every request is answered.
    for (int i = 0; i < 5; ++i) {
        const std::string id = send("before");
        ASSERT_FALSE(id.empty());
        ASSERT_TRUE(exchanges.waitForEnd(id, 10s));
        ASSERT_EQ(exchanges.replies(id), 1);
    }

    // Frozen: requests go out and are never confirmed in time. Thawed, the broker
    // takes them after all and the stand-in answers; those answers are dropped.
    ASSERT_TRUE(node.freeze()) << node.failure();
    std::vector<std::string> unconfirmed;
    for (int i = 0; i < 3; ++i) unconfirmed.push_back(send("frozen"));
    for (const std::string& id : unconfirmed) {
        ASSERT_FALSE(id.empty());
        ASSERT_TRUE(exchanges.waitForEnd(id, 10s)) << id;
    }
    ASSERT_TRUE(node.thaw()) << node.failure();
    // Answers come in order: once a later request is answered, the late ones were handled.
    sendUntilAnswered("thawed", 1, 30s);

    // Killed while requests are in the broker's socket, unread.
    ASSERT_TRUE(node.freeze()) << node.failure();
    for (int i = 0; i < 3; ++i) unconfirmed.push_back(send("killed"));
    ASSERT_TRUE(node.kill()) << node.failure();
    ASSERT_TRUE(connection.waitFor("LOST", 10s));
    for (int i = 0; i < 3; ++i) send("down");

    // Restarted: the client may be back before the stand-in's queue is; requests
    // meanwhile come back as not delivered, and then they are answered again.
    ASSERT_TRUE(node.restart()) << node.failure();
    sendUntilAnswered("restarted", 5, 60s);

    // Every request ended exactly once.
    int answered = 0;
    int refused = 0;
    int notDelivered = 0;
    for (const std::string& id : sent) {
        if (id.empty()) {
            ++refused;
            continue;
        }
        ASSERT_TRUE(exchanges.waitForEnd(id, 10s)) << id << " is silent";
        const std::vector<int> outcomes = exchanges.outcomes(id);
        ASSERT_EQ(outcomes.size(), 1u) << id;
        if (outcomes[0] == COM_EVENT_DELIVERED) {
            EXPECT_EQ(exchanges.replies(id), 1) << id;
            ++answered;
        } else {
            EXPECT_EQ(exchanges.replies(id), 0) << id << " is both answered and not delivered";
            ++notDelivered;
        }
    }
    for (const std::string& id : unconfirmed) {
        EXPECT_EQ(exchanges.outcomes(id), (std::vector<int>{COM_EVENT_NOT_DELIVERED})) << id;
    }
    EXPECT_GE(refused, 3);
    EXPECT_GE(notDelivered, 6);
    EXPECT_GE(answered, 11);
}

}  // namespace
}  // namespace zuz::com
