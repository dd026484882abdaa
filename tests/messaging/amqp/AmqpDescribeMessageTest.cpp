/*
 * Pins the text that describeMessage() gives for a message's AMQP metadata. One test fills in AMQP
 * metadata and compares the whole dump; the other passes metadata of the base type and expects a
 * null address and no routing details. Both configure the connector but never connect it, since
 * the message type name comes from the configured rows.
 */
#include "messaging/amqp/AmqpConnector.h"

#include "tests/messaging/amqp/support/AmqpTestConfig.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zuz::com {
namespace {

// Formats a pointer through a stream, null included, so the expected text doesn't hard-code one
// platform's pointer format.
std::string address(const void* p) {
    std::ostringstream out;
    out << p;
    return out.str();
}

TEST(AmqpDescribeMessageTest, TheAmqpBlockFollowsTheMessageDump) {
    AmqpConnector connector("AmqpTest", "AmqpTest", nullptr);
    kivtest::TestRoutes routes;
    const ServiceProperties props = kivtest::messageTypeProperties(routes);
    connector.configure(&props, AmqpConnectionSettings{});
    auto* meta = new AmqpConnector::AmqpMetaData();
    meta->mRoutingKey = "rk";
    meta->mExchange = "ex";
    meta->mConsumerTag = "tag";
    meta->mChannel = 1;
    meta->mReplyToExchange = "replies";
    meta->mReplyToRoutingKey = "efb.1";
    Message message(kivtest::WEATHER_REPLY, "body", meta, true);
    // The general dump is taken from toString() itself, so the test pins only the AMQP block that
    // follows it.
    const std::string expected = message.toString(true) + "\n" +
                                 "  Message is AMQP\n"
                                 "  MessageType      \"WeatherReply\"\n"
                                 "  AmqpMetaData     \"" + address(meta) + "\"\n" +
                                 "    routingKey:    \"rk\"\n"
                                 "    exchange:      \"ex\"\n"
                                 "    consumer:      \"tag\"\n"
                                 "    channel:       \"1\"\n"
                                 "    reply to:      \"replies\" / \"efb.1\"\n"
                                 "  Req AmqpMetaData \"" + address(nullptr) + "\"\n";
    EXPECT_EQ(connector.describeMessage(message), expected);
}

TEST(AmqpDescribeMessageTest, MetaDataOfAnotherTransportIsNotAmqp) {
    AmqpConnector connector("AmqpTest", "AmqpTest", nullptr);
    const ServiceProperties props;
    connector.configure(&props, AmqpConnectionSettings{});
    // No message types are configured, so type 3 has no name and MessageType is expected to be
    // empty.
    Message message(3, "x", new Message::AbstractMetaData(), false);
    const std::string text = connector.describeMessage(message);
    EXPECT_NE(text.find("  MessageType      \"\"\n  AmqpMetaData     \"" + address(nullptr) + "\"\n"),
              std::string::npos);
    EXPECT_EQ(text.find("routingKey"), std::string::npos);
}

}  // namespace
}  // namespace zuz::com
