// Requests to the ground service's stand-in, one every 100 ms, while a broker of
// the test's own is frozen, thawed, killed and restarted: each ends exactly once,
// answered or reported not delivered; none both, none silent. A late
// acknowledgement is no loss: only a lost connection fails a request.
#include "messaging/amqp/AmqpComAdapter.h"

#include "framework/notifications/NotificationManager.h"
#include "messaging/com/IComDelegate.h"
#include "tests/messaging/amqp/support/BrokerTestKit.h"
#include "tests/messaging/amqp/support/PrivateBroker.h"
#include "tools/groundsim/lib/AmqpGroundService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace zuz::com {
namespace {

using namespace std::chrono_literals;

// A request the stand-in answers whatever it carries, with one reply.
constexpr int FLIGHT_TRACK = 17;
constexpr auto REQUEST_PACE = 100ms;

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
    /// Waits until the request has ended: not delivered, returned unrouted, or delivered and answered.
    bool waitForEnd(const std::string& id, std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, limit, [&] {
            const auto outcome = mOutcomes.find(id);
            if (outcome == mOutcomes.end()) return false;
            const int first = outcome->second.front();
            return first == COM_EVENT_NOT_DELIVERED || first == COM_EVENT_NOT_ROUTED || mReplies.count(id) != 0;
        });
    }
    /// What the request has seen so far, for a failure's message.
    std::string describe(const std::string& id) const {
        std::lock_guard<std::mutex> lock(mMutex);
        std::string text = "outcomes:";
        if (const auto it = mOutcomes.find(id); it != mOutcomes.end()) {
            for (const int event : it->second) text += " " + std::to_string(event);
        }
        const auto replies = mReplies.find(id);
        return text + ", replies: " + std::to_string(replies == mReplies.end() ? 0 : replies->second);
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
        const ServiceProperties props = groundsim::clientAdapterProperties(settings);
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
        return request.mCorrelationId;
    }

    /// Sends a request every 100 ms for the duration; their ids.
    std::vector<std::string> sendPaced(const std::string& phase, std::chrono::milliseconds duration) {
        std::vector<std::string> ids;
        const auto start = std::chrono::steady_clock::now();
        for (auto next = start; next < start + duration; next += REQUEST_PACE) {
            // The pace of the load, not a wait for a state.
            std::this_thread::sleep_until(next);
            ids.push_back(send(phase));
        }
        return ids;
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
            // Every request ends, answered or not delivered; how soon depends on how soon the broker and the
            // stand-in are back, which a busy machine delays: the phase's own limit bounds the wait.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            ASSERT_TRUE(exchanges.waitForEnd(id, std::max(left, 0ms)))
                << phase << " request " << id << " never ended; " << exchanges.describe(id);
            inARow = exchanges.replies(id) == 1 ? inARow + 1 : 0;
            // An unrouted request comes back at once: the next goes at the pace of the load, not in a spin.
            if (inARow == 0) std::this_thread::sleep_for(REQUEST_PACE);
        }
    }

    /// Every request of the phase went out and was delivered once and answered once.
    void expectAllAnswered(const std::string& phase, const std::vector<std::string>& ids) {
        for (const std::string& id : ids) {
            ASSERT_FALSE(id.empty()) << phase << ": refused while connected";
            ASSERT_TRUE(exchanges.waitForEnd(id, 30s))
                << phase << " request " << id << " never ended; " << exchanges.describe(id);
            EXPECT_EQ(exchanges.outcomes(id), (std::vector<int>{COM_EVENT_DELIVERED})) << phase << " " << id;
            EXPECT_EQ(exchanges.replies(id), 1) << phase << " " << id;
        }
    }

    kivtest::PrivateBroker node;
    groundsim::BrokerSettings settings;
    std::unique_ptr<groundsim::AmqpGroundService> ground;
    NotificationManager notifications;
    kivtest::NotificationRecorder connection{notifications};
    Exchanges exchanges;
    AmqpComAdapter client;
};

TEST_F(AmqpBrokerFaultTest, RequestsAroundFreezesAndAKillEachEndExactlyOnce) {
    // Frozen 4 s: everything is answered, nothing is reported failed.
    ASSERT_TRUE(node.freeze()) << node.failure();
    const std::vector<std::string> shortFreeze = sendPaced("frozen 4 s", 4s);
    ASSERT_TRUE(node.thaw()) << node.failure();
    expectAllAnswered("frozen 4 s", shortFreeze);

    // Frozen 15 s, longer than any acknowledgement should take: the broker takes the
    // requests after the thaw and the stand-in answers every one; none was failed.
    ASSERT_TRUE(node.freeze()) << node.failure();
    const std::vector<std::string> longFreeze = sendPaced("frozen 15 s", 15s);
    ASSERT_TRUE(node.thaw()) << node.failure();
    expectAllAnswered("frozen 15 s", longFreeze);
    EXPECT_EQ(client.connector().notDeliveredCount(), 0);
    EXPECT_EQ(connection.count("LOST"), 0);
    const std::uint64_t seenBeforeKill = ground->simulator().requestsSeen();
    EXPECT_EQ(seenBeforeKill, shortFreeze.size() + longFreeze.size());

    // Killed while frozen: the requests the broker never read are reported not
    // delivered once, when the connection goes.
    ASSERT_TRUE(node.freeze()) << node.failure();
    const std::vector<std::string> killed = sendPaced("killed", 1s);
    ASSERT_TRUE(node.kill()) << node.failure();
    ASSERT_TRUE(connection.waitFor("LOST", 10s));
    for (const std::string& id : killed) {
        ASSERT_FALSE(id.empty()) << "refused while connected";
        ASSERT_TRUE(exchanges.waitForEnd(id, 10s))
            << "killed request " << id << " never ended; " << exchanges.describe(id);
        EXPECT_EQ(exchanges.outcomes(id), (std::vector<int>{COM_EVENT_NOT_DELIVERED})) << id;
    }

    // Restarted: the client may be back before the stand-in's queue is; requests
    // meanwhile come back from the broker unrouted, and then they are answered again. None
    // of the killed requests is answered later, nor ended a second time.
    ASSERT_TRUE(node.restart()) << node.failure();
    sendUntilAnswered("restarted", 5, 60s);
    for (const std::string& id : killed) {
        EXPECT_EQ(exchanges.replies(id), 0) << id << " is both answered and not delivered";
        EXPECT_EQ(exchanges.outcomes(id).size(), 1u) << id;
    }
    for (const auto& ids : {shortFreeze, longFreeze}) {
        for (const std::string& id : ids) EXPECT_EQ(exchanges.outcomes(id).size(), 1u) << id;
    }
}

}  // namespace
}  // namespace zuz::com
