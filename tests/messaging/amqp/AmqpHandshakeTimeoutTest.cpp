// Every step of a connection attempt gives up after the connector's handshake
// limit: a peer that accepts and says nothing, or a broker frozen at the login,
// costs one failed attempt, and the adapter tries again after its pause.
#include "messaging/amqp/AmqpComAdapter.h"

#include "framework/notifications/NotificationManager.h"
#include "tests/messaging/amqp/support/AmqpTestConfig.h"
#include "tests/messaging/amqp/support/BrokerTestKit.h"
#include "tests/messaging/amqp/support/PrivateBroker.h"
#include "tests/messaging/amqp/support/TlsTestKit.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempPlatformFolders.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace zuz::com {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int HANDSHAKE_LIMIT_SECONDS = 1;
constexpr double RECONNECT_PAUSE_SECONDS = 0.5;

/// A loopback port that takes connections (the kernel completes them) and never
/// sends a byte: a plain client waits for the broker's greeting, a TLS client
/// for the server's hello.
class SilentPeer {
public:
    SilentPeer() {
        mSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        ::listen(mSocket, 16);
    }
    ~SilentPeer() { ::close(mSocket); }
    SilentPeer(const SilentPeer&) = delete;
    SilentPeer& operator=(const SilentPeer&) = delete;
    int port() const { return mPort; }

private:
    int mSocket = -1;
    int mPort = 0;
};

/// The connection states an adapter posts, each with the time it was posted.
class TimedStates {
public:
    explicit TimedStates(INotificationManager& manager) : mManager(manager) {
        mHandle = manager.registerListener("Connection", [this](const std::string&, const std::string& content) {
            std::lock_guard<std::mutex> lock(mMutex);
            mStates.push_back({content, Clock::now()});
            mChanged.notify_all();
        });
    }
    ~TimedStates() { mManager.unregister("Connection", mHandle); }
    TimedStates(const TimedStates&) = delete;
    TimedStates& operator=(const TimedStates&) = delete;

    struct State {
        std::string content;
        Clock::time_point at;
    };
    /// Waits until the content has been posted times times.
    bool waitFor(const std::string& content, int times, std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, limit, [&] { return countLocked(content) >= times; });
    }
    std::vector<State> states() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mStates;
    }
    /// When the content was posted for the nth time (from 1).
    Clock::time_point at(const std::string& content, int nth) const {
        std::lock_guard<std::mutex> lock(mMutex);
        for (const State& state : mStates) {
            if (state.content == content && --nth == 0) return state.at;
        }
        return Clock::time_point::max();
    }
    int count(const std::string& content) const {
        std::lock_guard<std::mutex> lock(mMutex);
        return countLocked(content);
    }

private:
    int countLocked(const std::string& content) const {
        int n = 0;
        for (const State& state : mStates) n += state.content == content ? 1 : 0;
        return n;
    }

    INotificationManager& mManager;
    int mHandle = 0;
    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<State> mStates;
};

/// An adapter with the short handshake limit and reconnect pause of these tests.
struct TimeoutRig {
    explicit TimeoutRig(ServiceProperties properties) : props(std::move(properties)) {
        adapter.setNotificationManager(&notifications);
        adapter.connector().mHandshakeTimeoutSeconds = HANDSHAKE_LIMIT_SECONDS;
        adapter.mReconnectWaitSeconds = RECONNECT_PAUSE_SECONDS;
    }
    void activate() { adapter.activate(&props); }

    ServiceProperties props;
    NotificationManager notifications;
    TimedStates states{notifications};
    AmqpComAdapter adapter;
};

ServiceProperties propertiesFor(const kivtest::BrokerEndpoint& broker) {
    kivtest::TestRoutes routes;
    return kivtest::adapterProperties(broker, routes);
}

/// Each of the first two attempts ends within two handshake limits with one
/// failure, and the second starts only after the reconnect pause.
void expectTwoTimedOutAttempts(TimedStates& states, const std::string& what) {
    ASSERT_TRUE(states.waitFor("FAILED", 2, 10s)) << what << ": the attempts did not end";
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const auto took = states.at("FAILED", attempt) - states.at("INIT", attempt);
        EXPECT_LT(took, 2s) << what << ": attempt " << attempt;
        EXPECT_GE(took, std::chrono::seconds(HANDSHAKE_LIMIT_SECONDS) - 100ms) << what << ": attempt " << attempt;
    }
    const auto pause = states.at("INIT", 2) - states.at("FAILED", 1);
    EXPECT_GE(pause, std::chrono::duration<double>(RECONNECT_PAUSE_SECONDS) - 50ms) << what;
    // One failure per attempt.
    EXPECT_LE(states.count("FAILED"), states.count("INIT")) << what;
    EXPECT_EQ(states.count("ESTABLISHED"), 0) << what;
}

struct SilentCase {
    const char* name;
    bool tls;
};

TEST(AmqpHandshakeTimeoutTest, APeerThatAcceptsAndNeverAnswersFailsTheAttemptInTime) {
    // A CA file of its own: loading the system's whole store would add its own
    // seconds to an attempt on a slow machine, before the socket is even opened.
    kivtest::TestCertificates certificates;
    ASSERT_TRUE(certificates.ok()) << "openssl could not make the test certificates";
    kivtest::TempPlatformFolders folders;
    std::filesystem::copy_file(certificates.caFile(), folders.folder(0) + "broker-ca.pem");
    for (const SilentCase& c : {SilentCase{"plain", false}, SilentCase{"TLS", true}}) {
        SilentPeer peer;
        ServiceProperties props = propertiesFor({"127.0.0.1", peer.port()});
        props["ssl"] = c.tls;
        if (c.tls) props["sslCacert"] = std::string("broker-ca.pem");
        kivtest::CapturingLogWriter log;
        TimeoutRig rig(props);
        rig.activate();
        expectTwoTimedOutAttempts(rig.states, c.name);
        rig.adapter.deactivate();
        if (c.tls) {
            EXPECT_TRUE(log.contains("Can't open SSL/TLS connection")) << c.name;
        } else {
            EXPECT_TRUE(log.contains("amqp_login")) << c.name;
            EXPECT_FALSE(log.contains("Can't open TCP socket")) << c.name;
        }
    }
}

TEST(AmqpHandshakeTimeoutTest, ANormalBrokerConnectsWellWithinTheLimit) {
    KIV_REQUIRE_BROKER(broker);
    TimeoutRig rig(propertiesFor(broker));
    rig.activate();
    ASSERT_TRUE(rig.states.waitFor("ESTABLISHED", 1, 10s));
    EXPECT_EQ(rig.states.count("FAILED"), 0);
    EXPECT_EQ(rig.states.count("INIT"), 1);
    EXPECT_TRUE(rig.adapter.isConnected());
}

// A node of its own, which it freezes: a fault suite.
TEST(AmqpHandshakeTimeoutFaultTest, ABrokerFrozenAtTheLoginFailsTheAttemptAndIsReachedOnceThawed) {
    std::string whyNot;
    if (!kivtest::testBroker(whyNot)) GTEST_FAIL() << whyNot;  // no broker can run here
    kivtest::PrivateBroker node;
    ASSERT_TRUE(node.ok()) << node.failure();
    // Frozen, the node's kernel still completes the connection; the login then meets silence.
    ASSERT_TRUE(node.freeze()) << node.failure();
    kivtest::CapturingLogWriter log;
    TimeoutRig rig(propertiesFor(node.endpoint()));
    rig.activate();
    expectTwoTimedOutAttempts(rig.states, "frozen");
    EXPECT_TRUE(log.contains("amqp_login"));

    ASSERT_TRUE(node.thaw()) << node.failure();
    ASSERT_TRUE(rig.states.waitFor("ESTABLISHED", 1, 30s)) << "no connection after the thaw";
    EXPECT_TRUE(rig.adapter.isConnected());
}

}  // namespace
}  // namespace zuz::com
