// The AMQP adapter with its threads against the real test broker.
#include "messaging/amqp/AmqpComAdapter.h"

#include "framework/notifications/NotificationManager.h"
#include "tests/messaging/amqp/support/AmqpTestConfig.h"
#include "tests/messaging/amqp/support/BrokerTestKit.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/Eventually.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace zuz::com {
namespace {

using namespace std::chrono_literals;

/// An adapter with short pauses, a recording delegate and a notification recorder.
struct AdapterRig {
    // The delegate and the notification manager are set before a test can call activate(), so the
    // first thing announced is already recorded. The 0.05 s pause applies unless a test sets its
    // own value before activating.
    AdapterRig() {
        adapter.setDelegate(&delegate);
        adapter.setNotificationManager(&notifications);
        adapter.mReconnectWaitSeconds = 0.05;
    }
    NotificationManager notifications;
    // Built from notifications, so it has to stay declared after it.
    kivtest::NotificationRecorder recorder{notifications};
    kivtest::RecordingDelegate delegate;
    // Declared last and so destroyed first: the adapter was given pointers to the delegate and the
    // notification manager, and both must outlive it.
    AmqpComAdapter adapter;
};

using kivtest::eventually;

TEST(AmqpComAdapterBrokerTest, RequestsGoOutAndRepliesReachTheDelegate) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::TestRoutes routes;
    kivtest::RawAmqpClient raw(broker);
    // A direct exchange keeps nothing for a queue that is bound later, so the listener has to be
    // in place before the request is published.
    ASSERT_TRUE(raw.listen(kivtest::uniqueName("service"), "amq.direct", routes.weatherKey));
    AdapterRig rig;
    ServiceProperties props = kivtest::adapterProperties(broker, routes);
    rig.adapter.activate(&props);
    ASSERT_TRUE(rig.recorder.waitFor("ESTABLISHED", 5s));
    // A recorded ESTABLISHED is not taken as proof that isConnected() already holds, so it is
    // polled before the publication relies on it.
    ASSERT_TRUE(eventually([&] { return rig.adapter.isConnected(); }, 2s));

    Message request(kivtest::WEATHER_REQUEST, "EFHK ESSA", nullptr, false);
    rig.adapter.PublishMessage(request);
    // The publication writes the correlation id into the caller's message. An empty one marks a
    // request that was not sent, and the comparisons below would then have nothing to match.
    ASSERT_FALSE(request.mCorrelationId.empty());
    const auto wire = raw.receive(3s);
    ASSERT_TRUE(wire);
    EXPECT_EQ(wire->body, "EFHK ESSA");
    EXPECT_EQ(wire->correlationId, request.mCorrelationId);
    EXPECT_EQ(wire->type, "WeatherRequest");
    EXPECT_EQ(wire->headers.at("preferredResponseEncoding"), "application/x-zlib");

    // The ground service answers to the reply-to queue.
    amqp_basic_properties_t reply{};
    // The AMQP client library sends just the properties whose flag is set; a field filled in below
    // without its flag would stay behind.
    reply._flags = AMQP_BASIC_TYPE_FLAG | AMQP_BASIC_CORRELATION_ID_FLAG | AMQP_BASIC_REPLY_TO_FLAG;
    reply.type = amqp_cstring_bytes("WeatherReply");
    // amqp_cstring_bytes() points at the given characters without copying them, so wire must stay
    // alive until the reply is published.
    reply.correlation_id = amqp_cstring_bytes(wire->correlationId.c_str());
    reply.reply_to = amqp_cstring_bytes("service");
    // The empty name is the default exchange, which routes to the queue whose name equals the
    // routing key, here the adapter's reply queue.
    ASSERT_TRUE(raw.publish("", wire->replyTo, reply, "METAR EFHK"));
    const auto received = rig.delegate.waitForMessage(3s);
    ASSERT_TRUE(received);
    EXPECT_EQ(rig.delegate.lastSender(), &rig.adapter);
    EXPECT_EQ(received->mMessageType, kivtest::WEATHER_REPLY);
    EXPECT_TRUE(received->mIsResponse);
    EXPECT_EQ(received->mCorrelationId, request.mCorrelationId);
    EXPECT_EQ(received->getPayloadText(), "METAR EFHK");
    EXPECT_NE(rig.adapter.describeMessage(*received).find("  MessageType      \"WeatherReply\""), std::string::npos);
}

TEST(AmqpComAdapterBrokerTest, TheAdapterReconnectsByItselfAfterTheBrokerDropsIt) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::TestRoutes routes;
    kivtest::TcpRelay relay(broker.host, broker.port);
    // The raw client goes straight to the broker, past the relay, so its queue and binding survive
    // when the adapter's connections are cut.
    kivtest::RawAmqpClient raw(broker);
    ASSERT_TRUE(raw.listen(kivtest::uniqueName("service"), "amq.direct", routes.plainKey));
    AdapterRig rig;
    ServiceProperties props = kivtest::adapterProperties(broker, routes);
    props["hostname"] = "127.0.0.1";
    props["port"] = relay.port();
    rig.adapter.activate(&props);
    ASSERT_TRUE(rig.recorder.waitFor("ESTABLISHED", 5s));
    const std::string queue = rig.adapter.connector().replyQueueName();

    // The broker goes away for a while: connections are cut and new ones dropped.
    relay.setRefusing(true);
    // The cut comes after refusing is switched on. With a pause of 0.05 s, the other order could
    // let a retry through in between.
    relay.dropAll();
    ASSERT_TRUE(rig.recorder.waitFor("LOST", 3s));
    ASSERT_TRUE(eventually([&] { return !rig.adapter.isConnected(); }, 2s));
    Message whileDown(kivtest::PLAIN_REQUEST, "lost", nullptr, false);
    rig.adapter.PublishMessage(whileDown);
    // The request is given up, not kept for later: the first body the listener receives below is
    // that of the second request.
    EXPECT_TRUE(whileDown.mCorrelationId.empty());
    // With one connection made before the cut, a count of 3 means two further dials; a single
    // retry would give 2.
    ASSERT_TRUE(eventually([&] { return relay.acceptedCount() >= 3; }, 3s)) << "the adapter stopped trying";

    relay.setRefusing(false);
    // The 2 asks for the second ESTABLISHED. The first is still recorded and would end the wait at
    // once.
    ASSERT_TRUE(rig.recorder.waitFor("ESTABLISHED", 5s, 2));
    ASSERT_TRUE(eventually([&] { return rig.adapter.isConnected(); }, 2s));
    EXPECT_EQ(rig.adapter.connector().replyQueueName(), queue);  // the same slot after reconnecting

    Message afterwards(kivtest::PLAIN_REQUEST, "after the reconnection", nullptr, false);
    rig.adapter.PublishMessage(afterwards);
    const auto wire = raw.receive(3s);
    ASSERT_TRUE(wire);
    EXPECT_EQ(wire->body, "after the reconnection");
    EXPECT_EQ(wire->replyTo, queue);
}

TEST(AmqpComAdapterBrokerTest, AConnectionDroppedAsSoonAsItIsMadeIsMadeAgainOnlyAfterThePause) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::TestRoutes routes;
    kivtest::TcpRelay relay(broker.host, broker.port);
    AdapterRig rig;
    const auto pause = 300ms;
    // The setting is in seconds as a double, so 300 ms becomes 0.3.
    rig.adapter.mReconnectWaitSeconds = std::chrono::duration<double>(pause).count();
    ServiceProperties props = kivtest::adapterProperties(broker, routes);
    props["hostname"] = "127.0.0.1";
    props["port"] = relay.port();
    const auto start = std::chrono::steady_clock::now();
    rig.adapter.activate(&props);
    // Every listener of ESTABLISHED sends on it: a broker that drops each connection at once must not make them
    // send in a loop. Each connection is cut as soon as it is seen made.
    constexpr int kConnections = 6;
    for (int made = 1; made <= kConnections; ++made) {
        // Waiting for occurrence number "made" ties each cut to a new connection, not to one
        // recorded in an earlier round.
        ASSERT_TRUE(rig.recorder.waitFor("ESTABLISHED", 5s, made)) << "connection " << made;
        relay.dropAll();
    }
    // Made at least the pause apart; a slow machine only spreads them further.
    EXPECT_GE(std::chrono::steady_clock::now() - start, (kConnections - 1) * pause);
}

TEST(AmqpComAdapterBrokerTest, DestructionWhileWaitingOutAShortConnectionIsQuick) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::TestRoutes routes;
    kivtest::TcpRelay relay(broker.host, broker.port);
    kivtest::CapturingLogWriter log(LOG_WARN);
    ServiceProperties props = kivtest::adapterProperties(broker, routes);
    props["hostname"] = "127.0.0.1";
    props["port"] = relay.port();
    std::chrono::steady_clock::time_point stopAt;
    {
        AdapterRig rig;
        rig.adapter.mReconnectWaitSeconds = 60.0;  // far past the bound below: stopping must cut it short
        rig.adapter.activate(&props);
        ASSERT_TRUE(rig.recorder.waitFor("ESTABLISHED", 5s));
        relay.dropAll();
        // This line in the log shows that the adapter has reached the 60 s pause. Without the
        // wait, the destructor might run earlier and the test would not measure an interrupted
        // pause.
        ASSERT_TRUE(eventually([&] { return log.contains("after it was made; made again in"); }));
        // Taken as the last statement of the block, so that the time measured after it is that of
        // the rig's destruction.
        stopAt = std::chrono::steady_clock::now();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - stopAt, 2s);
}

TEST(AmqpComAdapterBrokerTest, HeartbeatsGoOutWhileIdleAndAFrozenBrokerIsNoticedByThem) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::TestRoutes routes;
    kivtest::TcpRelay relay(broker.host, broker.port);
    AdapterRig rig;
    // Set before activate(), because the heartbeat interval is agreed with the broker during
    // login.
    rig.adapter.connector().mHeartbeatSeconds = 1;
    ServiceProperties props = kivtest::adapterProperties(broker, routes);
    props["hostname"] = "127.0.0.1";
    props["port"] = relay.port();
    rig.adapter.activate(&props);
    ASSERT_TRUE(rig.recorder.waitFor("ESTABLISHED", 5s));

    // Nothing is published: what reaches the broker now are heartbeat frames (8 bytes).
    const long before = relay.bytesToBroker();
    // 16 bytes are two heartbeat frames of 8, so the heartbeat has to repeat and not merely go out
    // once.
    EXPECT_TRUE(eventually([&] { return relay.bytesToBroker() >= before + 16; }, 10s));
    EXPECT_EQ(rig.recorder.count("LOST"), 0);

    relay.setHolding(true);
    EXPECT_TRUE(rig.recorder.waitFor("LOST", 10s));
    // Thawed, the next attempt's login goes through and the adapter can stop at once.
    relay.setHolding(false);
    EXPECT_TRUE(rig.recorder.waitFor("ESTABLISHED", 10s, 2));
}

TEST(AmqpComAdapterBrokerTest, TwoAdaptersOnOneExclusiveQueueConflict) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::TestRoutes routes;
    ServiceProperties props = kivtest::adapterProperties(broker, routes);
    props["queue"] = kivtest::uniqueName("shared");
    AdapterRig first;
    first.adapter.activate(&props);
    // The first adapter must own the queue before the second starts; otherwise either of them
    // could meet the conflict.
    ASSERT_TRUE(first.recorder.waitFor("ESTABLISHED", 5s));
    AdapterRig second;
    second.adapter.activate(&props);
    // Waiting for the second CONFLICT shows that the adapter tries again after the first and is
    // turned away again.
    EXPECT_TRUE(second.recorder.waitFor("CONFLICT", 5s, 2));
    EXPECT_FALSE(second.adapter.isConnected());
    EXPECT_TRUE(first.adapter.isConnected());
}

TEST(AmqpComAdapterBrokerTest, ReconnectWithNewCredentialsLogsInAgain) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::TestRoutes routes;
    ServiceProperties props = kivtest::adapterProperties(broker, routes);
    props["password"] = "not-the-password";
    AdapterRig rig;
    rig.adapter.activate(&props);
    // The failed login is awaited first, so that the ESTABLISHED below can be put down to the new
    // credentials.
    ASSERT_TRUE(rig.recorder.waitFor("REFUSED", 5s));
    rig.adapter.reconnectWith("guest", "guest");
    ASSERT_TRUE(rig.recorder.waitFor("ESTABLISHED", 5s));
    EXPECT_TRUE(eventually([&] { return rig.adapter.isConnected(); }, 2s));
}

TEST(AmqpComAdapterBrokerTest, DisconnectStopsTheConsumerAndFreesTheSlot) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::TestRoutes routes;
    ServiceProperties props = kivtest::adapterProperties(broker, routes);
    AdapterRig rig;
    rig.adapter.activate(&props);
    ASSERT_TRUE(rig.recorder.waitFor("ESTABLISHED", 5s));
    EXPECT_GE(rig.adapter.connector().queueNameGenerator().slot(), 0);
    rig.adapter.deactivate();
    // The disconnection is carried out on the adapter's own thread.
    EXPECT_TRUE(eventually([&] { return rig.adapter.connector().queueNameGenerator().slot() == -1; }, 3s));
    // These two are read once, not polled: by the time the slot is given back, the consumer and
    // the connection are expected to be gone.
    EXPECT_FALSE(rig.adapter.consumerStarted());
    EXPECT_FALSE(rig.adapter.isConnected());
    // Disconnecting again only repeats the clean-up.
    rig.adapter.Disconnect();
    // Connecting again needs no new activate(); the settings from the first one are still used.
    rig.adapter.Connect();
    EXPECT_TRUE(rig.recorder.waitFor("ESTABLISHED", 5s, 2));
}

TEST(AmqpComAdapterBrokerTest, ConnectFollowedAtOnceByDisconnectEndsDisconnected) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::TestRoutes routes;
    ServiceProperties props = kivtest::adapterProperties(broker, routes);
    // Keeps activate() from connecting by itself, so that the explicit Connect() and Disconnect()
    // are what is tested.
    props["connectOnActivate"] = false;
    AdapterRig rig;
    rig.adapter.activate(&props);
    rig.adapter.Connect();
    rig.adapter.Disconnect();
    EXPECT_TRUE(kivtest::eventually([&] { return !rig.adapter.consumerStarted() && !rig.adapter.isConnected(); }));
}

TEST(AmqpComAdapterBrokerTest, DestructionWhileRetryingAnUnreachableBrokerIsQuick) {
    kivtest::TestRoutes routes;
    ServiceProperties props = kivtest::adapterProperties({"127.0.0.1", kivtest::closedLoopbackPort()}, routes);
    const auto start = std::chrono::steady_clock::now();
    {
        AdapterRig rig;
        rig.adapter.mReconnectWaitSeconds = 5.0;  // the default pause: stopping must cut it short
        rig.adapter.activate(&props);
        ASSERT_TRUE(rig.recorder.waitFor("FAILED", 3s));
    }
    // The clock started before activation, so the 2 s cover the failed attempt and the destruction
    // together. Sitting out the 5 s pause would exceed them.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

}  // namespace
}  // namespace zuz::com
