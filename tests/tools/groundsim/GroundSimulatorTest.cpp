#include "tools/groundsim/lib/GroundSimulator.h"

#include "tests/support/Eventually.h"
#include "tests/support/FakeComAdapter.h"
#include "tools/groundsim/lib/WeatherPackage.h"

#include <gtest/gtest.h>

namespace {

using zuz::com::Message;

Message request(int type, const std::string& correlationId) {
    auto* meta = new Message::AbstractMetaData();
    meta->mHeaders["responsePolicy"] = "single";
    Message message(type, std::string(R"({"Weather":{"Products":[]}})"), meta, false);
    message.mCorrelationId = correlationId;
    return message;
}

/// Runs the simulator with the faults on `count` weather requests until it has
/// sent `expected` messages (the last request's reply comes last); returns them.
std::vector<Message> run(groundsim::Faults faults, int count, std::size_t expected) {
    kivtest::FakeComAdapter transport;
    groundsim::GroundSimulator simulator(std::move(faults), 32);
    simulator.setComAdapter(&transport);
    simulator.start();
    for (int i = 1; i <= count; ++i) {
        simulator.onMessage(&transport, request(6, "req-" + std::to_string(i)));
    }
    EXPECT_TRUE(transport.waitForPublished(expected));
    simulator.stop();
    return transport.published();
}

TEST(GroundSimulatorTest, RepliesAnswerTheirRequest) {
    const auto sent = run(groundsim::Faults(), 2, 2);
    ASSERT_EQ(sent.size(), 2u);
    for (const Message& reply : sent) {
        EXPECT_EQ(reply.mMessageType, 7);
        EXPECT_TRUE(reply.mIsResponse);
        ASSERT_NE(reply.mRequestMetaData, nullptr);
        EXPECT_EQ(reply.mRequestMetaData->mHeaders.at("responsePolicy"), "single");
        WxDescriptor described;
        std::string package;
        reply.getPayloadString(package);
        EXPECT_TRUE(groundsim::readPackageDescriptor(package, described));
    }
}

TEST(GroundSimulatorTest, FaultSwitchesDropDuplicateAndCorruptNumberedReplies) {
    groundsim::Faults faults;
    faults.drop = {1};
    faults.duplicate = {2};
    faults.corrupt = {3};
    const auto sent = run(faults, 3, 3);
    ASSERT_EQ(sent.size(), 3u);  // none for the first, two for the second, one for the third
    EXPECT_EQ(sent[0].getPayloadText(), sent[1].getPayloadText());
    WxDescriptor described;
    std::string package;
    sent[0].getPayloadString(package);
    EXPECT_TRUE(groundsim::readPackageDescriptor(package, described));
    sent[2].getPayloadString(package);
    EXPECT_FALSE(groundsim::readPackageDescriptor(package, described));
}

TEST(GroundSimulatorTest, StopCutsALongDelayShort) {
    groundsim::Faults faults;
    faults.delay = std::chrono::seconds(30);
    kivtest::FakeComAdapter transport;
    groundsim::GroundSimulator simulator(faults, 32);
    simulator.setComAdapter(&transport);
    simulator.start();
    simulator.onMessage(&transport, request(6, "slow"));
    // The worker has taken the request: its reply waits out the delay.
    ASSERT_TRUE(kivtest::eventually([&] { return simulator.requestsSeen() == 1; }));
    const auto begin = std::chrono::steady_clock::now();
    simulator.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1));
    EXPECT_TRUE(transport.published().empty());
}

TEST(GroundSimulatorTest, RequestsWithoutReplyKindAreAnsweredWithNothing) {
    kivtest::FakeComAdapter transport;
    groundsim::GroundSimulator simulator;
    simulator.setComAdapter(&transport);
    simulator.start();
    for (int type : {27, 28, 36}) {
        simulator.onMessage(&transport, Message(type, std::string("{}"), nullptr, false));
    }
    simulator.onMessage(&transport, Message(30, std::string("{}"), nullptr, false));
    ASSERT_TRUE(transport.waitForPublished(1));
    simulator.stop();
    EXPECT_EQ(simulator.requestsSeen(), 4u);
    ASSERT_EQ(transport.published().size(), 1u);
    EXPECT_EQ(transport.published()[0].mMessageType, 31);
}

}  // namespace
