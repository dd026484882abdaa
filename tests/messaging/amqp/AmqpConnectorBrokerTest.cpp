// The connector against the real test broker, driven synchronously from the test.
#include "messaging/amqp/AmqpConnector.h"

#include "framework/notifications/NotificationManager.h"
#include "messaging/coding/ContentCoding.h"
#include "platform/MachineId.h"
#include "platform/dns/ISrvLookup.h"
#include "framework/time/CurrentTime.h"
#include "tests/messaging/amqp/support/AmqpTestConfig.h"
#include "tests/messaging/amqp/support/BrokerTestKit.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace zuz::com {
namespace {

using namespace std::chrono_literals;
using kivtest::RawDelivery;

/// A connector wired to a notification recorder, with the table of the tests.
struct ConnectorRig {
    ConnectorRig(const AmqpConnectionSettings& settings, const ServiceProperties& props)
        // A prefix of its own: a slot another test program just freed may still name a
        // queue the broker has not yet removed.
        : connector("AmqpTest", kivtest::uniqueName("AmqpTest"), [this](const Message& m) { received.push_back(m); }) {
        // The manager is set before configure() and before any connection attempt, so the recorded
        // sequence starts with the first notification.
        connector.eventHandler().setNotificationManager(&notifications);
        connector.configure(&props, settings);
    }
    /// Consumes until a message was handed over or the time is up.
    std::optional<Message> consumeMessage(std::chrono::milliseconds timeout) {
        // consumeOne() can return without a delivery, so it is repeated until the callback has
        // filled received or the deadline passes. The deadline is tested between calls, so the
        // last call may run past it.
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (received.empty() && std::chrono::steady_clock::now() < end) connector.consumeOne();
        if (received.empty()) return std::nullopt;
        Message m = received.front();
        // Just the oldest message is taken out; others that arrived meanwhile stay in order for
        // the next call.
        received.erase(received.begin());
        return m;
    }

    NotificationManager notifications;
    kivtest::NotificationRecorder recorder{notifications};
    // Filled by the connector's callback and emptied by consumeMessage(). It has no lock, so both
    // have to happen on the test's thread.
    std::vector<Message> received;
    // Declared last: its callback and its event handler use the members above, which must exist
    // before it and go after it.
    AmqpConnector connector;
};

/// Runs one connection attempt; a stuck attempt is stopped and reported.
bool reconnectWithin(AmqpConnector& connector, std::chrono::milliseconds limit) {
    // The launch policy matters: a deferred task would not start by itself, and wait_for() would
    // report it as deferred instead of waiting.
    auto attempt = std::async(std::launch::async, [&connector] { connector.reconnect(); });
    // True means that the attempt ended, not that it succeeded; the tests ask isReady() for that.
    if (attempt.wait_for(limit) == std::future_status::ready) return true;
    // Tells the stuck attempt to give up. Without it, the wait below might not end.
    connector.setRunning(false);
    // The task holds a reference to the connector, so it must be over before the caller can
    // destroy the connector.
    attempt.wait();
    return false;
}

TEST(AmqpConnectorBrokerTest, ConnectsDeclaresBindsAndConsumes) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::TestRoutes routes;
    AmqpConnectionSettings settings = kivtest::connectorSettings(broker.host, broker.port);
    const std::string boundKey = kivtest::uniqueName("bound");
    // A binding is a pair of exchange and routing key. It comes on top of the queue's own name,
    // which the default exchange already routes to.
    settings.mBindings.emplace_back("amq.direct", boundKey);
    ConnectorRig rig(settings, kivtest::messageTypeProperties(routes));
    ASSERT_TRUE(reconnectWithin(rig.connector, 5s));
    ASSERT_TRUE(rig.connector.isReady());
    EXPECT_TRUE(rig.connector.isChannelOpen());
    EXPECT_EQ(rig.recorder.contents(), (std::vector<std::string>{"INIT", "ESTABLISHED"}));
    const std::string queue = rig.connector.replyQueueName();
    // rfind() with position 0 can match at the start alone, so this is a "starts with" test. The
    // machine id is looked for separately, followed by a dash.
    EXPECT_EQ(queue.rfind("kivtest.AmqpTest.", 0), 0u) << queue;
    EXPECT_NE(queue.find("." + getMachineId() + "-"), std::string::npos) << queue;
    EXPECT_EQ(rig.connector.lastConsumerTag(), queue + ".consumer");

    kivtest::RawAmqpClient raw(broker);
    ASSERT_TRUE(raw.ok());
    amqp_basic_properties_t props{};
    props._flags = AMQP_BASIC_TYPE_FLAG | AMQP_BASIC_REPLY_TO_FLAG;
    props.type = amqp_cstring_bytes("WeatherReply");
    props.reply_to = amqp_cstring_bytes("x");
    // Published with the binding's key and not the queue name, so the message can arrive only if
    // the configured binding was made.
    ASSERT_TRUE(raw.publish("amq.direct", boundKey, props, "through the binding"));
    const auto message = rig.consumeMessage(3s);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->getPayloadText(), "through the binding");
    EXPECT_EQ(message->mMessageType, kivtest::WEATHER_REPLY);
    EXPECT_TRUE(message->mIsResponse);
    EXPECT_EQ(rig.connector.receivedCount(), 1);
}

TEST(AmqpConnectorBrokerTest, AWrongPasswordIsRefusedAndNeverLogged) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::CapturingLogWriter log;
    // A unique password cannot turn up in the log by coincidence, so finding it would really mean
    // that it was logged.
    const std::string password = "Wr0ng-Secret-" + kivtest::uniqueName("pw");
    // Without properties there is no message type table; connecting is expected to work without
    // one.
    ConnectorRig rig(kivtest::connectorSettings(broker.host, broker.port, password), {});
    ASSERT_TRUE(reconnectWithin(rig.connector, 5s));
    EXPECT_FALSE(rig.connector.isReady());
    EXPECT_EQ(rig.recorder.contents(), (std::vector<std::string>{"INIT", "REFUSED"}));
    EXPECT_FALSE(log.contains(password));
}

TEST(AmqpConnectorBrokerTest, AClosedPortFailsTheAttempt) {
    ConnectorRig rig(kivtest::connectorSettings("127.0.0.1", kivtest::closedLoopbackPort()), {});
    ASSERT_TRUE(reconnectWithin(rig.connector, 5s));
    EXPECT_FALSE(rig.connector.isReady());
    // Nothing was connected, so nothing was lost.
    EXPECT_EQ(rig.recorder.contents(), (std::vector<std::string>{"INIT", "FAILED"}));
}

TEST(AmqpConnectorBrokerTest, AFailureThatComesBackIsLoggedOnceAndCountedWhenItEnds) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::CapturingLogWriter log;
    AmqpConnectionSettings settings = kivtest::connectorSettings("127.0.0.1", kivtest::closedLoopbackPort());
    // The initializer takes the port first and the host second.
    settings.mAlternateAddresses.push_back({broker.port, broker.host});
    ConnectorRig rig(settings, {});

    // Two failures at the closed port, then the next broker answers.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Attempts 1 and 2 fail at the main address and the third reaches the alternate one. The
        // assertion covers just the end of each attempt, because two of them are meant to fail.
        ASSERT_TRUE(reconnectWithin(rig.connector, 5s));
    }
    ASSERT_TRUE(rig.connector.isReady());

    std::vector<std::string> errors;
    for (const auto& line : log.lines()) {
        // Smaller levels are the more severe ones, so this collects errors and anything worse.
        if (line.level <= LOG_ERROR) errors.push_back(line.text);
    }
    // Two failures but one error line: the repetition is held back and appears as a count in the
    // line checked below once the series ends.
    ASSERT_EQ(errors.size(), 1U) << testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("reconnection attempt failed: Can't open TCP socket (127.0.0.1:"), std::string::npos)
        << errors[0];
    EXPECT_TRUE(log.contains("came 2 times in a row"));
    EXPECT_EQ(rig.recorder.count("FAILED"), 2);
    // LOST is reserved for a connection that had been made. These attempts ended before that, so
    // they count as FAILED.
    EXPECT_EQ(rig.recorder.count("LOST"), 0);
}

TEST(AmqpConnectorBrokerTest, MissingCredentialsFailWithoutDialling) {
    // The third argument, an empty password, is what is missing. The port is closed, so a dial
    // would fail as well, but after an INIT.
    AmqpConnectionSettings settings = kivtest::connectorSettings("127.0.0.1", kivtest::closedLoopbackPort(), "");
    ConnectorRig rig(settings, {});
    ASSERT_TRUE(reconnectWithin(rig.connector, 2s));
    // There is no INIT before FAILED, unlike at the closed port above: the attempt ended before a
    // connection was begun.
    EXPECT_EQ(rig.recorder.contents(), (std::vector<std::string>{"FAILED"}));
}

TEST(AmqpConnectorBrokerTest, ASecondExclusiveConsumerOfTheQueueIsAConflict) {
    KIV_REQUIRE_BROKER(broker);
    AmqpConnectionSettings settings = kivtest::connectorSettings(broker.host, broker.port);
    // With a queue name of their own in the settings, both connectors use exactly this queue
    // instead of a generated name, which is why the reply queue equals it below.
    settings.mQueue = kivtest::uniqueName("exclusive");
    ConnectorRig first(settings, {});
    ConnectorRig second(settings, {});
    ASSERT_TRUE(reconnectWithin(first.connector, 5s));
    // The first consumer must hold the queue before the second asks for it, or there would be
    // nothing to conflict with.
    ASSERT_TRUE(first.connector.isReady());
    EXPECT_EQ(first.connector.replyQueueName(), settings.mQueue);
    ASSERT_TRUE(reconnectWithin(second.connector, 5s));
    EXPECT_FALSE(second.connector.isReady());
    EXPECT_EQ(second.recorder.contents(), (std::vector<std::string>{"INIT", "CONFLICT"}));
}

TEST(AmqpConnectorBrokerTest, ABrokerThatDropsTheLoginEndsTheAttempt) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::TcpRelay dropper(broker.host, broker.port);
    // Set before the attempt, so that the first connection is already dropped.
    dropper.setRefusing(true);
    ConnectorRig rig(kivtest::connectorSettings("127.0.0.1", dropper.port()), {});
    ASSERT_TRUE(reconnectWithin(rig.connector, 5s)) << "the attempt kept dialling";
    EXPECT_FALSE(rig.connector.isReady());
    // A single attempt may dial twice at most; a higher count would mean that reconnect() keeps
    // dialling by itself instead of returning to its caller.
    EXPECT_LE(dropper.acceptedCount(), 2);
    const std::string last = rig.recorder.contents().back();
    // Either result is accepted, because a connection cut during login can be taken for a failure
    // or for a refusal.
    EXPECT_TRUE(last == "FAILED" || last == "REFUSED") << last;
}

TEST(AmqpConnectorBrokerTest, PublishedRequestsCarryEveryProperty) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::TestRoutes routes;
    ConnectorRig rig(kivtest::connectorSettings(broker.host, broker.port), kivtest::messageTypeProperties(routes));
    kivtest::RawAmqpClient raw(broker);
    ASSERT_TRUE(raw.ok());
    // Bound before the first publication, since the exchange would discard a message that no queue
    // is bound for.
    ASSERT_TRUE(raw.listen(kivtest::uniqueName("watch"), "amq.direct", routes.plainKey));
    ASSERT_TRUE(reconnectWithin(rig.connector, 5s));
    ASSERT_TRUE(rig.connector.isReady());
    const AmqpMessageTypes& table = rig.connector.requireMessageTypes();

    Message plain(kivtest::PLAIN_REQUEST, "hello broker", nullptr, false);
    rig.connector.publishRequest(table.findByType(kivtest::PLAIN_REQUEST), plain);
    EXPECT_FALSE(plain.mCorrelationId.empty());
    const auto wire = raw.receive(3s);
    ASSERT_TRUE(wire);
    EXPECT_EQ(wire->body, "hello broker");
    EXPECT_EQ(wire->contentType, "text/plain");
    // Delivery mode 2 marks a persistent message in AMQP.
    EXPECT_EQ(wire->deliveryMode, 2);
    EXPECT_EQ(wire->correlationId, plain.mCorrelationId);
    EXPECT_EQ(wire->type, "PlainRequest");
    // The broker compares this property with the user who logged in and rejects a publication
    // under another name.
    EXPECT_EQ(wire->userId, "guest");
    // AMQP carries the expiration as text in milliseconds: 600000 is ten minutes.
    EXPECT_EQ(wire->expiration, "600000");
    EXPECT_EQ(wire->replyTo, rig.connector.replyQueueName());
    // A property whose flag is missing was not sent at all, which is a stricter finding than an
    // empty header table.
    EXPECT_EQ(wire->flags & AMQP_BASIC_HEADERS_FLAG, 0u);
    // The flags are joined into one mask, so a single comparison with zero shows that none of the
    // five was sent.
    const std::uint32_t unset = AMQP_BASIC_CONTENT_ENCODING_FLAG | AMQP_BASIC_PRIORITY_FLAG |
                                AMQP_BASIC_MESSAGE_ID_FLAG | AMQP_BASIC_TIMESTAMP_FLAG | AMQP_BASIC_APP_ID_FLAG;
    EXPECT_EQ(wire->flags & unset, 0u);

    Message next(kivtest::PLAIN_REQUEST, "hello again", nullptr, false);
    rig.connector.publishRequest(table.findByType(kivtest::PLAIN_REQUEST), next);
    EXPECT_NE(next.mCorrelationId, plain.mCorrelationId);
    // Takes the second message off the queue; otherwise the receive below would return it instead
    // of the one with the given id.
    ASSERT_TRUE(raw.receive(3s));

    // A sender that tells its reply by the id before the publication ends gives it: it goes out as given.
    Message given(kivtest::PLAIN_REQUEST, "given", nullptr, false);
    given.mCorrelationId = "20261217T120000_0042";
    rig.connector.publishRequest(table.findByType(kivtest::PLAIN_REQUEST), given);
    EXPECT_EQ(given.mCorrelationId, "20261217T120000_0042");
    const auto givenWire = raw.receive(3s);
    ASSERT_TRUE(givenWire);
    EXPECT_EQ(givenWire->correlationId, "20261217T120000_0042");
    EXPECT_EQ(rig.connector.sentCount(), 3);
}

TEST(AmqpConnectorBrokerTest, RequestHeadersAndUserIdComeFromTheMetaData) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::TestRoutes routes;
    ConnectorRig rig(kivtest::connectorSettings(broker.host, broker.port), kivtest::messageTypeProperties(routes));
    kivtest::RawAmqpClient raw(broker);
    ASSERT_TRUE(raw.listen(kivtest::uniqueName("watch"), "amq.direct", routes.weatherKey));
    ASSERT_TRUE(reconnectWithin(rig.connector, 5s));
    // The message keeps its meta data in a smart pointer, so nothing is deleted here, and the
    // checks through meta at the end rely on request still being alive.
    auto* meta = new Message::AbstractMetaData();
    // This has to be the login name, since the broker verifies it.
    meta->mUserId = "guest";
    meta->mHeaders["Airline"] = "KIV";
    meta->mContentType = 10002;  // ignored: requests use the default content type
    Message request(kivtest::WEATHER_REQUEST, "EFHK", meta, false);
    rig.connector.publishRequest(rig.connector.requireMessageTypes().findByType(kivtest::WEATHER_REQUEST), request);
    const auto wire = raw.receive(3s);
    ASSERT_TRUE(wire);
    EXPECT_EQ(wire->contentType, "text/plain");
    // The caller's own header and the added preferred encoding go out together. The addition is
    // made for the wire alone: the caller's map still has one entry afterwards.
    EXPECT_EQ(wire->headers, (std::map<std::string, std::string>{{"Airline", "KIV"},
                                                                  {"preferredResponseEncoding", "application/x-zlib"}}));
    // The caller's meta data is left as it was.
    EXPECT_EQ(meta->mHeaders.size(), 1u);
    EXPECT_EQ(meta->mContentType, 10002);
}

TEST(AmqpConnectorBrokerTest, PublishingWhileNotConnectedEmptiesTheCorrelationId) {
    kivtest::CapturingLogWriter log;
    kivtest::TestRoutes routes;
    // No attempt to connect is made in this test, so the address is not used.
    ConnectorRig rig(kivtest::connectorSettings("127.0.0.1", 1), kivtest::messageTypeProperties(routes));
    Message plain(kivtest::PLAIN_REQUEST, "x", nullptr, false);
    // While connected, an id given by the sender is kept. Here it must be emptied, so that the
    // sender does not wait for a reply to a request that did not go out.
    plain.mCorrelationId = "old";
    rig.connector.publishRequest(rig.connector.requireMessageTypes().findByType(kivtest::PLAIN_REQUEST), plain);
    EXPECT_TRUE(plain.mCorrelationId.empty());
    EXPECT_TRUE(log.contains("AmqpTest: not connected - message (PlainRequest) not sent"));
    // The attempt is counted although nothing was sent, which keeps attempts and sent messages
    // apart in the statistics.
    EXPECT_EQ(rig.connector.attemptedCount(), 1);
}

TEST(AmqpConnectorBrokerTest, ADeliveryIsMappedAndAnsweredToItsReplyTo) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::TestRoutes routes;
    ConnectorRig rig(kivtest::connectorSettings(broker.host, broker.port), kivtest::messageTypeProperties(routes));
    ASSERT_TRUE(reconnectWithin(rig.connector, 5s));
    kivtest::RawAmqpClient raw(broker);
    const std::string replyKey = kivtest::uniqueName("answers");
    ASSERT_TRUE(raw.listen(kivtest::uniqueName("watch"), "amq.direct", replyKey));

    // A request from the peer: headers of two kinds, a repeated key, a reply-to with two slashes.
    amqp_table_entry_t entries[3]{};
    // The same key comes again in the third entry with another value. The later one is expected to
    // win, so "first" must not survive.
    entries[0].key = amqp_cstring_bytes("Station");
    entries[0].value.kind = AMQP_FIELD_KIND_UTF8;
    entries[0].value.value.bytes = amqp_cstring_bytes("first");
    entries[1].key = amqp_cstring_bytes("Count");
    // An integer, not text. Its key is kept in the mapped headers, but with an empty value.
    entries[1].value.kind = AMQP_FIELD_KIND_I32;
    entries[1].value.value.i32 = 5;
    entries[2].key = amqp_cstring_bytes("Station");
    entries[2].value.kind = AMQP_FIELD_KIND_UTF8;
    entries[2].value.value.bytes = amqp_cstring_bytes("EFHK");
    // Exchange and routing key are joined by a slash. The mapped meta data is expected to hold
    // them apart: "amq.direct" in one field and the key in the other.
    const std::string replyTo = "amq.direct/" + replyKey;
    amqp_basic_properties_t props{};
    props._flags = AMQP_BASIC_TYPE_FLAG | AMQP_BASIC_REPLY_TO_FLAG | AMQP_BASIC_CORRELATION_ID_FLAG |
                   AMQP_BASIC_CONTENT_TYPE_FLAG | AMQP_BASIC_HEADERS_FLAG | AMQP_BASIC_USER_ID_FLAG;
    props.type = amqp_cstring_bytes("WeatherRequest");
    props.reply_to = amqp_cstring_bytes(replyTo.c_str());
    props.correlation_id = amqp_cstring_bytes("20261212T101010_0042");
    props.content_type = amqp_cstring_bytes("application/x-base64");
    // Must match the raw client's login, or the broker refuses the publication.
    props.user_id = amqp_cstring_bytes("guest");
    props.headers.num_entries = 3;
    props.headers.entries = entries;
    // The body is "hello" in base64, as the content type says, and is expected to be decoded
    // before the message is handed over.
    ASSERT_TRUE(raw.publish("", rig.connector.replyQueueName(), props, "aGVsbG8="));
    const auto request = rig.consumeMessage(3s);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->getPayloadText(), "hello");
    EXPECT_EQ(request->mMessageType, kivtest::WEATHER_REQUEST);
    EXPECT_FALSE(request->mIsResponse);
    EXPECT_EQ(request->mCorrelationId, "20261212T101010_0042");
    // The message holds its meta data through the base type; the reply-to and routing fields are
    // in the connector's own type, so a cast is needed to read them.
    const auto* meta = dynamic_cast<const AmqpConnector::AmqpMetaData*>(request->mMetaData.get());
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->mReplyToExchange, "amq.direct");
    EXPECT_EQ(meta->mReplyToRoutingKey, replyKey);
    EXPECT_EQ(meta->mUserId, "guest");
    EXPECT_EQ(meta->mContentType, 10002);
    // It was published through the default exchange, whose name is empty; the routing key is then
    // the name of the queue.
    EXPECT_EQ(meta->mExchange, "");
    EXPECT_EQ(meta->mRoutingKey, rig.connector.replyQueueName());
    EXPECT_EQ(meta->mConsumerTag, rig.connector.lastConsumerTag());
    EXPECT_EQ(meta->mChannel, 1);
    // The three entries become two: Station has the later value and Count an empty one.
    EXPECT_EQ(meta->mHeaders, (std::map<std::string, std::string>{{"Count", ""}, {"Station", "EFHK"}}));

    // Without a preferred encoding the answer uses the request's content type.
    Message response(kivtest::WEATHER_REPLY, "answer", nullptr, true);
    response.mCorrelationId = request->mCorrelationId;
    // The response finds its destination, content type and headers in the request's meta data, so
    // this has to be set before publishing.
    response.mRequestMetaData = request->mMetaData;
    rig.connector.publishResponse(rig.connector.requireMessageTypes().findByType(kivtest::WEATHER_REPLY), response);
    const auto wire = raw.receive(3s);
    ASSERT_TRUE(wire);
    EXPECT_EQ(wire->routingKey, replyKey);
    EXPECT_EQ(wire->correlationId, "20261212T101010_0042");
    EXPECT_EQ(wire->type, "WeatherReply");
    EXPECT_EQ(wire->contentType, "application/x-base64");
    // "answer" in base64: six bytes make eight characters without padding. The body is encoded to
    // match the content type taken from the request.
    EXPECT_EQ(wire->body, "YW5zd2Vy");
    EXPECT_EQ(wire->headers.at("Station"), "EFHK");
    EXPECT_EQ(response.mCorrelationId, "20261212T101010_0042");
}

TEST(AmqpConnectorBrokerTest, AResponseFollowsThePreferredEncodingToTheDefaultExchange) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::TestRoutes routes;
    ConnectorRig rig(kivtest::connectorSettings(broker.host, broker.port), kivtest::messageTypeProperties(routes));
    ASSERT_TRUE(reconnectWithin(rig.connector, 5s));
    kivtest::RawAmqpClient raw(broker);
    const std::string replyQueue = kivtest::uniqueName("replyqueue");
    // No exchange or key is needed for the listener: the default exchange reaches each queue under
    // its own name.
    ASSERT_TRUE(raw.listen(replyQueue, "", ""));

    auto* requestMeta = new AmqpConnector::AmqpMetaData();
    requestMeta->mReplyToRoutingKey = replyQueue;  // a bare queue name: the default exchange
    // Differs from the encoding asked for in the header below, so the result shows which of the
    // two decides.
    requestMeta->mContentType = 10001;
    requestMeta->mHeaders["preferredResponseEncoding"] = "application/x-zlib";
    Message request(kivtest::WEATHER_REQUEST, "", requestMeta, false);
    Message response(kivtest::WEATHER_REPLY, std::string(2000, 'w'), nullptr, true);
    response.mCorrelationId = "cid";
    response.mRequestMetaData = request.mMetaData;
    rig.connector.publishResponse(rig.connector.requireMessageTypes().findByType(kivtest::WEATHER_REPLY), response);
    const auto wire = raw.receive(3s);
    ASSERT_TRUE(wire);
    EXPECT_EQ(wire->contentType, "application/x-zlib");
    std::vector<char> plain;
    // Comparing the decoded bytes proves that the body was really compressed and not just labelled
    // so.
    DecodeContent(std::vector<char>(wire->body.begin(), wire->body.end()), plain, 10003);
    EXPECT_EQ(std::string(plain.begin(), plain.end()), std::string(2000, 'w'));

    kivtest::CapturingLogWriter log;
    Message orphan(kivtest::WEATHER_REPLY, "x", nullptr, true);
    // This response has no request meta data and hence no destination. That is logged and the call
    // returns; it does not raise.
    rig.connector.publishResponse(rig.connector.requireMessageTypes().findByType(kivtest::WEATHER_REPLY), orphan);
    EXPECT_TRUE(log.contains("publishResponse - missing request meta data for response type(WeatherReply)"));
}

TEST(AmqpConnectorBrokerTest, ADeliveryWithoutATableIsDroppedAndConsumingGoesOn) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::CapturingLogWriter log;
    // The row has no text, and configuring with it leaves the connector without a table. The
    // connection itself must still come up.
    ServiceProperties broken{{"AmqpMessageTypes", AnyList{ServiceProperties{{"type", 1}, {"isResponse", 1}}}}};
    ConnectorRig rig(kivtest::connectorSettings(broker.host, broker.port), broken);
    ASSERT_TRUE(reconnectWithin(rig.connector, 5s));
    ASSERT_TRUE(rig.connector.isReady());
    kivtest::RawAmqpClient raw(broker);
    amqp_basic_properties_t props{};
    // Two deliveries are needed: the second one arriving shows that dropping the first did not end
    // the consuming.
    ASSERT_TRUE(raw.publish("", rig.connector.replyQueueName(), props, "one"));
    ASSERT_TRUE(raw.publish("", rig.connector.replyQueueName(), props, "two"));
    const auto end = std::chrono::steady_clock::now() + 3s;
    while (rig.connector.receivedCount() < 2 && std::chrono::steady_clock::now() < end) rig.connector.consumeOne();
    // Dropped deliveries count as received although none of them reaches the callback.
    EXPECT_EQ(rig.connector.receivedCount(), 2);
    EXPECT_TRUE(rig.received.empty());
    EXPECT_TRUE(rig.connector.isReady());
    EXPECT_TRUE(log.contains("AmqpTest:Amqp types(amqpMessageTypes) is NULL"));
    EXPECT_TRUE(log.contains("delivery dropped: amqpMessageTypes is NULL"));
}

TEST(AmqpConnectorBrokerTest, AConnectionClosedByTheBrokerIsLostAndReconnected) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::TcpRelay relay(broker.host, broker.port);
    ConnectorRig rig(kivtest::connectorSettings("127.0.0.1", relay.port()), {});
    ASSERT_TRUE(reconnectWithin(rig.connector, 5s));
    ASSERT_TRUE(rig.connector.isReady());
    const std::string queue = rig.connector.replyQueueName();
    relay.dropAll();
    const auto end = std::chrono::steady_clock::now() + 3s;
    // 2 is what consumeOne() returns when nothing came, so the loop below starts with it and goes
    // on until there is another result or the time is up.
    int result = 2;
    while (result == 2 && std::chrono::steady_clock::now() < end) result = rig.connector.consumeOne();
    // 1 stands for the lost connection here; a channel closed by the broker gives -3 in a later
    // test.
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(rig.connector.isReady());
    EXPECT_EQ(rig.recorder.count("LOST"), 1);
    // The broker may not have let go of the old connection and its queue yet, so a single attempt
    // is not relied on. Up to 20 are made, with 50 ms between them.
    for (int i = 0; i < 20 && !rig.connector.isReady(); ++i) {
        ASSERT_TRUE(reconnectWithin(rig.connector, 5s));
        if (!rig.connector.isReady()) std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(rig.connector.isReady());
    // The same name means that the slot was kept across the loss, so replies sent to the earlier
    // queue name still have a destination.
    EXPECT_EQ(rig.connector.replyQueueName(), queue);
}

}  // namespace
}  // namespace zuz::com

namespace zuz::com {
namespace {

// Answers each lookup with the records it was built with, whatever name is asked for, so a test
// can choose the broker without DNS.
class FixedSrvLookup final : public ISrvLookup {
public:
    explicit FixedSrvLookup(SrvRecordList records) : mRecords(std::move(records)) {}
    bool GetSrvRecords(const std::string&, SrvRecordList& records) override {
        records = mRecords;
        // The expiry is worked out anew for each lookup: with a ttl of 60 it lies 61 seconds
        // ahead, so the records are fresh whenever they are asked for.
        for (SrvRecord& r : records) r.expiry = currentTime() + r.ttl + 1;
        return true;
    }

private:
    SrvRecordList mRecords;
};

TEST(AmqpConnectorBrokerTest, TwoFailedOpensSwitchToTheNextBroker) {
    KIV_REQUIRE_BROKER(broker);
    // The main address is the dead one and the broker is the alternate, so being ready proves that
    // the switch took place.
    AmqpConnectionSettings settings = kivtest::connectorSettings("127.0.0.1", kivtest::closedLoopbackPort());
    settings.mAlternateAddresses.push_back({broker.port, broker.host});
    ConnectorRig rig(settings, {});
    ASSERT_TRUE(reconnectWithin(rig.connector, 5s));
    EXPECT_FALSE(rig.connector.isReady());  // one failure stays on the main address
    ASSERT_TRUE(reconnectWithin(rig.connector, 5s));
    EXPECT_FALSE(rig.connector.isReady());  // the second moves on
    ASSERT_TRUE(reconnectWithin(rig.connector, 5s));
    EXPECT_TRUE(rig.connector.isReady());
    EXPECT_EQ(rig.recorder.count("LOST"), 0) << "never connected before";
}

TEST(AmqpConnectorBrokerTest, SrvRecordsNameTheBroker) {
    KIV_REQUIRE_BROKER(broker);
    SrvRecord record;
    record.ttl = 60;
    record.port = static_cast<std::uint16_t>(broker.port);
    record.target = broker.host;
    FixedSrvLookup lookup({record});
    // With no host and port 0 in the settings, the SRV record is the only place that names a
    // broker.
    AmqpConnectionSettings settings = kivtest::connectorSettings("", 0);
    settings.mSrvRecordsName = "_amqp._tcp.kiv.test";
    ConnectorRig rig(settings, {});
    // Set before the attempt that needs it. The lookup is passed by address and is declared before
    // the rig, so it outlives the connector.
    rig.connector.brokerDiscovery().setSrvLookup(&lookup);
    ASSERT_TRUE(reconnectWithin(rig.connector, 5s));
    EXPECT_TRUE(rig.connector.isReady());
}

TEST(AmqpConnectorBrokerTest, AChannelClosedByTheBrokerIsLost) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::CapturingLogWriter log;
    // The exchange has a unique name and was not declared. Publishing to an exchange that does not
    // exist makes the broker close the channel.
    ServiceProperties props{
        {"AmqpMessageTypes",
         AnyList{ServiceProperties{{"type", 1}, {"text", "Nowhere"}, {"exchange", kivtest::uniqueName("missing")}}}}};
    ConnectorRig rig(kivtest::connectorSettings(broker.host, broker.port), props);
    ASSERT_TRUE(reconnectWithin(rig.connector, 5s));
    Message message(1, "x", nullptr, false);
    // A publication in AMQP gets no immediate answer, so the error does not show here; it arrives
    // when the consumer next reads from the connection.
    rig.connector.publishRequest(rig.connector.requireMessageTypes().findByType(1), message);
    const auto end = std::chrono::steady_clock::now() + 3s;
    int result = 2;
    while (result == 2 && std::chrono::steady_clock::now() < end) result = rig.connector.consumeOne();
    // -3 stands for the closed channel, as opposed to the 1 of a closed connection. Both leave the
    // connector not ready and announce LOST.
    EXPECT_EQ(result, -3);
    EXPECT_FALSE(rig.connector.isReady());
    EXPECT_EQ(rig.recorder.contents().back(), "LOST");
}

TEST(AmqpConnectorBrokerTest, APublicationGoesOutWhileTheConsumerWaits) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::TestRoutes routes;
    ConnectorRig rig(kivtest::connectorSettings(broker.host, broker.port), kivtest::messageTypeProperties(routes));
    kivtest::RawAmqpClient raw(broker);
    ASSERT_TRUE(raw.listen(kivtest::uniqueName("watch"), "amq.direct", routes.plainKey));
    ASSERT_TRUE(reconnectWithin(rig.connector, 5s));
    // Ten seconds is longer than any deadline below, so the publication and the stop have to
    // succeed during the wait and not after it has run out.
    rig.connector.mConsumeWaitMicros = 10'000'000;
    // The future is declared after the rig and so destroyed before it. Its destructor waits for
    // the thread, which keeps the connector alive for consumeOne() even if an assertion ends the
    // test early.
    auto waiting = std::async(std::launch::async, [&rig] { return rig.connector.consumeOne(); });
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!rig.connector.isWaitingForInput() && std::chrono::steady_clock::now() < end) std::this_thread::yield();
    // Publishing before the consumer really waits would prove nothing about sharing the
    // connection.
    ASSERT_TRUE(rig.connector.isWaitingForInput());

    // Even a publication that will not wait for the connection finds it free.
    auto* meta = new Message::AbstractMetaData();
    // Such a publication gives up when the connection is in use, so an emptied id below would mean
    // that the waiting consumer was holding it.
    meta->mTrySendOnly = true;
    Message message(kivtest::PLAIN_REQUEST, "while waiting", meta, false);
    rig.connector.publishRequest(rig.connector.requireMessageTypes().findByType(kivtest::PLAIN_REQUEST), message);
    EXPECT_FALSE(message.mCorrelationId.empty());
    const auto wire = raw.receive(3s);
    ASSERT_TRUE(wire);
    EXPECT_EQ(wire->body, "while waiting");

    // A stop ends the wait at once.
    rig.connector.setRunning(false);
    ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
    // The same result as for a wait in which nothing arrived: a stop is not reported as a lost
    // connection.
    EXPECT_EQ(waiting.get(), 2);
}

TEST(AmqpConnectorBrokerTest, TheStatisticsLineCountsTraffic) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::CapturingLogWriter log;
    kivtest::TestRoutes routes;
    ConnectorRig rig(kivtest::connectorSettings(broker.host, broker.port), kivtest::messageTypeProperties(routes));
    ASSERT_TRUE(reconnectWithin(rig.connector, 5s));
    Message message(kivtest::PLAIN_REQUEST, "x", nullptr, false);
    const AmqpMessageType& row = rig.connector.requireMessageTypes().findByType(kivtest::PLAIN_REQUEST);
    rig.connector.publishRequest(row, message);
    rig.connector.publishRequest(row, message);
    // The caller keeps these totals of the previous line. logTrafficStatistics() takes the
    // differences against them and then updates them.
    int received = 0;
    int sent = 0;
    int attempted = 0;
    rig.connector.logTrafficStatistics(received, sent, attempted);
    EXPECT_TRUE(log.contains("AmqpTest status:connected ready recv:0 sent:2 from:2 totalR:0 totalS:2 totalA:2"));
    // Raised from 0 to 2 by the call, so the next line counts from here.
    EXPECT_EQ(sent, 2);
    rig.connector.publishRequest(row, message);
    rig.connector.logTrafficStatistics(received, sent, attempted);
    // The third message makes the total 3, and 3 - 2 = 1 was sent since the previous line. Without
    // the update, it would say 3.
    EXPECT_TRUE(log.contains("recv:0 sent:1 from:1 totalR:0 totalS:3 totalA:3"));
}

}  // namespace
}  // namespace zuz::com
