// A publication counts as delivered when the broker acknowledges it; a late
// acknowledgement is awaited while the connection lives, and every other end
// reaches the adapter's delegate as not delivered, with its own cause: returned,
// refused, not confirmed in time, or lost with the connection. On the real test broker.
#include "messaging/amqp/AmqpComAdapter.h"

#include "framework/notifications/NotificationManager.h"
#include "messaging/com/IComDelegate.h"
#include "tests/messaging/amqp/support/AmqpTestConfig.h"
#include "tests/messaging/amqp/support/BrokerTestKit.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace zuz::com {
namespace {

using namespace std::chrono_literals;

/// The longest wait for a step that takes milliseconds on an idle machine: as long as a
/// starved broker may need, since a wait that holds ends at once.
constexpr std::chrono::seconds LIMIT{30};

/// The connector's clock, which the test moves past a publication's lifetime when it
/// chooses: a short real lifetime would also end a request whose confirmation a busy
/// broker is slow to send.
class MovableClock {
public:
    std::chrono::steady_clock::time_point now() const {
        return std::chrono::steady_clock::now() + std::chrono::milliseconds(mAheadMillis.load());
    }
    void advance(std::chrono::milliseconds by) { mAheadMillis += by.count(); }

private:
    std::atomic<std::chrono::milliseconds::rep> mAheadMillis{0};
};

/// An adapter on the test broker (or a relay to it) with a recording delegate.
struct ConfirmRig {
    explicit ConfirmRig(const kivtest::BrokerEndpoint& broker) {
        adapter.setDelegate(&delegate);
        adapter.setNotificationManager(&notifications);
        adapter.mReconnectWaitSeconds = 0.05;
        adapter.connector().mClock = [this] { return clock.now(); };
        props = kivtest::adapterProperties(broker, routes);
    }
    bool connect() {
        adapter.activate(&props);
        return recorder.waitFor("ESTABLISHED", LIMIT);
    }
    /// Publishes a plain request; its correlation id, empty when it was refused at once.
    std::string request(const std::string& body) {
        Message message(kivtest::PLAIN_REQUEST, body, nullptr, false);
        adapter.PublishMessage(message);
        return message.mCorrelationId;
    }
    /// Answers a request the raw client received, to the reply-to it carried.
    static bool answer(kivtest::RawAmqpClient& raw, const kivtest::RawDelivery& request, const std::string& body) {
        amqp_basic_properties_t reply{};
        reply._flags = AMQP_BASIC_TYPE_FLAG | AMQP_BASIC_CORRELATION_ID_FLAG;
        reply.type = amqp_cstring_bytes("WeatherReply");
        reply.correlation_id = amqp_cstring_bytes(request.correlationId.c_str());
        return raw.publish("", request.replyTo, reply, body);
    }

    kivtest::TestRoutes routes;
    MovableClock clock;
    ServiceProperties props;
    NotificationManager notifications;
    kivtest::NotificationRecorder recorder{notifications};
    kivtest::RecordingDelegate delegate;
    AmqpComAdapter adapter;
};

amqp_table_t queueArguments(std::vector<amqp_table_entry_t>& entries) {
    return amqp_table_t{static_cast<int>(entries.size()), entries.data()};
}

amqp_table_entry_t intArgument(const char* key, int value) {
    amqp_table_entry_t entry{};
    entry.key = amqp_cstring_bytes(key);
    entry.value.kind = AMQP_FIELD_KIND_I32;
    entry.value.value.i32 = value;
    return entry;
}

amqp_table_entry_t textArgument(const char* key, const char* value) {
    amqp_table_entry_t entry{};
    entry.key = amqp_cstring_bytes(key);
    entry.value.kind = AMQP_FIELD_KIND_UTF8;
    entry.value.value.bytes = amqp_cstring_bytes(value);
    return entry;
}

struct OutcomeCase {
    const char* name;
    /// What waits behind the request's routing key.
    std::function<bool(kivtest::RawAmqpClient&, const std::string& key)> service;
    int outcome;
    const char* logged;
};

TEST(AmqpPublisherConfirmsTest, TheBrokersAnswerDecidesWhetherARequestWasDelivered) {
    KIV_REQUIRE_BROKER(broker);
    const std::vector<OutcomeCase> cases = {
        {"a queue takes it",
         [](kivtest::RawAmqpClient& raw, const std::string& key) {
             return raw.listen(kivtest::uniqueName("service"), "amq.direct", key);
         },
         COM_EVENT_DELIVERED, ""},
        {"no queue is bound to its key", [](kivtest::RawAmqpClient&, const std::string&) { return true; },
         COM_EVENT_NOT_ROUTED, "not delivered: no queue took it"},
        {"the only queue refuses it",
         [](kivtest::RawAmqpClient& raw, const std::string& key) {
             std::vector<amqp_table_entry_t> full{intArgument("x-max-length", 0),
                                                  textArgument("x-overflow", "reject-publish")};
             return raw.declareBound(kivtest::uniqueName("full"), "amq.direct", key, queueArguments(full));
         },
         COM_EVENT_REFUSED, "not delivered: the broker refused it"},
    };
    for (const OutcomeCase& c : cases) {
        kivtest::CapturingLogWriter log;
        kivtest::RawAmqpClient raw(broker);
        ConfirmRig rig(broker);
        ASSERT_TRUE(c.service(raw, rig.routes.plainKey)) << c.name;
        ASSERT_TRUE(rig.connect()) << c.name;
        const std::string id = rig.request(c.name);
        ASSERT_FALSE(id.empty()) << c.name;
        EXPECT_EQ(rig.delegate.waitForOutcome(id, LIMIT), c.outcome) << c.name;
        EXPECT_EQ(rig.delegate.outcomes(id).size(), 1u) << c.name;
        EXPECT_EQ(rig.adapter.connector().unconfirmedCount(), 0u) << c.name;
        if (*c.logged != '\0') {
            EXPECT_TRUE(log.contains(id + " " + c.logged)) << c.name;
        }
        EXPECT_TRUE(rig.adapter.isConnected()) << c.name;
    }
}

TEST(AmqpPublisherConfirmsTest, ALateAcknowledgementIsNoLossTheRequestStaysPendingAndItsReplyIsHandedOver) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::CapturingLogWriter log;
    kivtest::TcpRelay relay(broker.host, broker.port);
    kivtest::RawAmqpClient raw(broker);
    ConfirmRig rig({"127.0.0.1", relay.port()});
    ASSERT_TRUE(raw.listen(kivtest::uniqueName("service"), "amq.direct", rig.routes.plainKey));
    ASSERT_TRUE(rig.connect());

    // The broker freezes: the request goes out and nothing comes back for a while.
    relay.setHolding(true);
    const std::string late = rig.request("while frozen");
    ASSERT_FALSE(late.empty());
    EXPECT_FALSE(rig.delegate.waitForOutcome(late, 500ms)) << "a late acknowledgement ended the request";

    // It thaws: the broker takes the request and the service answers it.
    relay.setHolding(false);
    EXPECT_EQ(rig.delegate.waitForOutcome(late, LIMIT), COM_EVENT_DELIVERED);
    const auto wire = raw.receive(LIMIT);
    ASSERT_TRUE(wire);
    ASSERT_EQ(wire->correlationId, late);
    ASSERT_TRUE(ConfirmRig::answer(raw, *wire, "late answer"));
    const auto reply = rig.delegate.waitForMessage(LIMIT);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->mCorrelationId, late);
    EXPECT_EQ(reply->getPayloadText(), "late answer");
    EXPECT_EQ(rig.delegate.outcomes(late), (std::vector<int>{COM_EVENT_DELIVERED}));
    EXPECT_FALSE(log.contains("not delivered"));
}

TEST(AmqpPublisherConfirmsTest, ARequestUnconfirmedPastItsLifetimeIsNotDeliveredAndItsLateReplyIsDropped) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::CapturingLogWriter log;
    kivtest::TcpRelay relay(broker.host, broker.port);
    kivtest::RawAmqpClient raw(broker);
    ConfirmRig rig({"127.0.0.1", relay.port()});
    ASSERT_TRUE(raw.listen(kivtest::uniqueName("service"), "amq.direct", rig.routes.plainKey));
    ASSERT_TRUE(rig.connect());

    relay.setHolding(true);
    const std::string expired = rig.request("while frozen");
    ASSERT_FALSE(expired.empty());
    rig.clock.advance(rig.adapter.connector().mPublicationLifetime + 1s);
    EXPECT_EQ(rig.delegate.waitForOutcome(expired, LIMIT), COM_EVENT_NOT_CONFIRMED);
    EXPECT_TRUE(log.contains(expired + " not delivered: not confirmed before it expired"));
    EXPECT_TRUE(rig.adapter.isConnected());  // the heartbeat, not the lifetime, judges the link

    // It thaws: the broker takes the request after all and the service answers it,
    // but its sender has been told it failed: the answer must not reach it.
    relay.setHolding(false);
    const auto lateRequest = raw.receive(LIMIT);
    ASSERT_TRUE(lateRequest);
    ASSERT_EQ(lateRequest->correlationId, expired);
    ASSERT_TRUE(ConfirmRig::answer(raw, *lateRequest, "late answer"));
    const std::string next = rig.request("after the thaw");
    const auto wire = raw.receive(LIMIT);
    ASSERT_TRUE(wire);
    ASSERT_TRUE(ConfirmRig::answer(raw, *wire, "answer"));
    // Replies come in order: the late one was handled before this one.
    const auto reply = rig.delegate.waitForMessage(LIMIT);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->mCorrelationId, next);
    EXPECT_EQ(reply->getPayloadText(), "answer");
    EXPECT_TRUE(log.contains("reply " + expired + " dropped"));
    EXPECT_EQ(rig.delegate.outcomes(expired), (std::vector<int>{COM_EVENT_NOT_CONFIRMED}));
    EXPECT_EQ(rig.delegate.waitForOutcome(next, LIMIT), COM_EVENT_DELIVERED);
}

TEST(AmqpPublisherConfirmsTest, RequestsOutWhenTheConnectionEndsAreNotDelivered) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::CapturingLogWriter log;
    kivtest::TcpRelay relay(broker.host, broker.port);
    kivtest::RawAmqpClient raw(broker);
    ConfirmRig rig({"127.0.0.1", relay.port()});
    ASSERT_TRUE(raw.listen(kivtest::uniqueName("service"), "amq.direct", rig.routes.plainKey));
    ASSERT_TRUE(rig.connect());

    relay.setHolding(true);
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(rig.request("in flight " + std::to_string(i)));
    relay.dropAll();
    for (const std::string& id : ids) {
        ASSERT_FALSE(id.empty());
        EXPECT_EQ(rig.delegate.waitForOutcome(id, LIMIT), COM_EVENT_NOT_DELIVERED) << id;
        EXPECT_TRUE(log.contains(id + " not delivered: the connection ended before the broker confirmed it")) << id;
    }
    EXPECT_EQ(rig.adapter.connector().notDeliveredCount(), 3);

    // Back again, requests are delivered as before.
    relay.setHolding(false);
    ASSERT_TRUE(rig.recorder.waitFor("ESTABLISHED", LIMIT, 2));
    const std::string after = rig.request("after");
    EXPECT_EQ(rig.delegate.waitForOutcome(after, LIMIT), COM_EVENT_DELIVERED);
}

TEST(AmqpPublisherConfirmsTest, ADisconnectEndsTheUnconfirmedAsNotDelivered) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::TcpRelay relay(broker.host, broker.port);
    ConfirmRig rig({"127.0.0.1", relay.port()});
    ASSERT_TRUE(rig.connect());
    relay.setHolding(true);
    const std::string id = rig.request("unconfirmed");
    ASSERT_FALSE(id.empty());
    rig.adapter.deactivate();
    EXPECT_EQ(rig.delegate.waitForOutcome(id, LIMIT), COM_EVENT_NOT_DELIVERED);
}

}  // namespace
}  // namespace zuz::com
