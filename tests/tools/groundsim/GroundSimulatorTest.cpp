#include "tools/groundsim/lib/GroundSimulator.h"

#include "tests/support/Eventually.h"
#include "tests/support/FakeComAdapter.h"
#include "tests/support/RadarFramesRequest.h"
#include "tools/groundsim/lib/WeatherPackage.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

using zuz::com::Message;

constexpr const char* kWeatherPayload = R"({"Weather":{"Products":[]}})";

/// A simulator on the heap. ThreadSanitizer knows a std::mutex by its address and learns of its end only when its
/// memory is freed: simulators on the stack of successive tests would share addresses of different mutexes, and
/// their lock orders would read as one cycle.
template <typename... Args>
std::unique_ptr<groundsim::GroundSimulator> newSimulator(Args&&... args) {
    return std::make_unique<groundsim::GroundSimulator>(std::forward<Args>(args)...);
}

Message request(int type, const std::string& correlationId, const std::string& payload = kWeatherPayload) {
    auto* meta = new Message::AbstractMetaData();
    meta->mHeaders["responsePolicy"] = "single";
    Message message(type, payload, meta, false);
    message.mCorrelationId = correlationId;
    return message;
}

/// Runs the simulator with the faults on `count` weather requests until it has
/// sent `expected` messages (the last request's reply comes last); returns them.
std::vector<Message> run(groundsim::Faults faults, int count, std::size_t expected) {
    kivtest::FakeComAdapter transport;
    const auto ownedSimulator = newSimulator(std::move(faults), 32);
    groundsim::GroundSimulator& simulator = *ownedSimulator;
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

/// A weather package on its way out, its first part held back by the transport,
/// holds up no request that comes after it, whatever its kind: another package
/// neither.
TEST(GroundSimulatorTest, ARequestIsAnsweredWhileAWeatherPackageIsStillGoingOut) {
    struct Kind {
        int requestType;
        int replyType;
        std::string payload = "{}";
    };
    const std::vector<Kind> kinds = {{3, 4},   {11, 12}, {15, 16}, {17, 18}, {19, 20},
                                     {23, 24}, {25, 26}, {30, 31}, {32, 33}, {6, 7, kWeatherPayload}};
    for (const auto& [requestType, replyType, payload] : kinds) {
        SCOPED_TRACE(requestType);
        kivtest::FakeComAdapter transport;
        std::mutex mutex;
        std::condition_variable changed;
        std::size_t published = 0;
        bool released = false;
        transport.setOnPublish([&](const Message&) {
            std::unique_lock lock(mutex);
            if (++published == 1) {
                changed.notify_all();
                changed.wait_for(lock, std::chrono::seconds(60), [&] { return released; });
            }
        });
        std::vector<int> recorded;
        const auto ownedSimulator = newSimulator(groundsim::Faults(), 32);
        groundsim::GroundSimulator& simulator = *ownedSimulator;
        simulator.setRecorder([&](int type, const std::string&) {
            const std::lock_guard lock(mutex);
            recorded.push_back(type);
        });
        simulator.setComAdapter(&transport);
        simulator.start();
        simulator.onMessage(&transport, request(6, "package"));
        {
            std::unique_lock lock(mutex);
            ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return published == 1; }));
        }
        simulator.onMessage(&transport, request(requestType, "later", payload));

        const bool answered = transport.waitForPublished(2, std::chrono::seconds(20));
        {
            const std::lock_guard lock(mutex);
            released = true;
            changed.notify_all();
        }
        simulator.stop();
        ASSERT_TRUE(answered);
        const std::vector<Message> sent = transport.published();
        EXPECT_EQ(sent[0].mCorrelationId, "corr-1");
        EXPECT_EQ(sent[1].mMessageType, replyType);
        const std::lock_guard lock(mutex);
        EXPECT_EQ(recorded, (std::vector<int>{6, requestType}));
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
    const auto ownedSimulator = newSimulator(faults, 32);
    groundsim::GroundSimulator& simulator = *ownedSimulator;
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

/// Once stopped, a ground sends nothing more of a download going out frame by frame: its client may be gone, and
/// the next client on the machine may have taken the same reply queue.
TEST(GroundSimulatorTest, AStopEndsADownloadGoingOutFrameByFrame) {
    Message framed = request(6, "framed", kivtest::radarFramesRequest(3));
    framed.mMetaData->mHeaders["responsePolicy"] = "frame";

    kivtest::FakeComAdapter transport;
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    // The first frame is held on its way out until the stop has begun.
    transport.setOnPublish([&](const Message&) {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(60), [&] { return released; });
    });
    const auto ownedSimulator = newSimulator(groundsim::Faults(), 32);
    groundsim::GroundSimulator& simulator = *ownedSimulator;
    simulator.setComAdapter(&transport);
    simulator.start();
    simulator.onMessage(&transport, framed);
    ASSERT_TRUE(transport.waitForPublished(1));
    std::thread stopper([&] { simulator.stop(); });
    const bool stopping = kivtest::eventually([&] { return simulator.stopping(); });
    {
        const std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    stopper.join();
    ASSERT_TRUE(stopping);
    EXPECT_EQ(transport.published().size(), 1u);
}

TEST(GroundSimulatorTest, RequestsWithoutReplyKindAreAnsweredWithNothing) {
    kivtest::FakeComAdapter transport;
    const auto ownedSimulator = newSimulator();
    groundsim::GroundSimulator& simulator = *ownedSimulator;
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
