/*
 * Checks a relay that holds pushed connection states and device lists until deliver() hands them
 * to two callbacks. A newer push replaces a pending one, the list goes out before the state, and a
 * further deliver() without new pushes calls nothing. The tests also pin down when the two query
 * flags change, and what happens to pushes made inside a callback or on another thread.
 */
#include "Zava/Zava_Main/AidConnectionRelay.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

class AidConnectionRelayTest : public ::testing::Test {
protected:
    // Both callbacks write to this one vector, so the order between list and state shows. It is
    // declared before the relay whose callbacks use it, and so outlives it.
    std::vector<std::string> calls;
    AidConnectionRelay relay{[this](bool connected) { calls.push_back(connected ? "state true" : "state false"); },
                             [this](const std::vector<std::string>& devices) {
                                 std::string line = "list";
                                 for (const auto& device : devices) line += " [" + device + "]";
                                 calls.push_back(line);
                             }};
};

TEST_F(AidConnectionRelayTest, NothingPendingDeliversNothing) {
    relay.deliver();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(relay.hasDeviceList());
    EXPECT_FALSE(relay.isConnected());
}

TEST_F(AidConnectionRelayTest, TheLatestStateWinsAndIsDeliveredOnce) {
    relay.pushState(true);
    relay.pushState(false);
    relay.pushState(true);
    // isConnected() reports the delivered state, so three pushes leave it unchanged until
    // deliver() runs.
    EXPECT_FALSE(relay.isConnected());
    relay.deliver();
    EXPECT_EQ(calls, (std::vector<std::string>{"state true"}));
    EXPECT_TRUE(relay.isConnected());
    relay.deliver();
    EXPECT_EQ(calls.size(), 1U);
}

TEST_F(AidConnectionRelayTest, TheListComesBeforeTheStateAndTheLatestListWins) {
    relay.pushState(true);
    relay.setDeviceList("old");
    // The text is split at spaces, and the double and trailing spaces give no empty names: two
    // devices come out.
    relay.setDeviceList("AID-1  AID-2 ");
    EXPECT_TRUE(relay.hasDeviceList());
    relay.deliver();
    EXPECT_EQ(calls, (std::vector<std::string>{"list [AID-1] [AID-2]", "state true"}));
    // Delivered once; the flag stays set.
    relay.deliver();
    EXPECT_EQ(calls.size(), 2U);
    EXPECT_TRUE(relay.hasDeviceList());
}

TEST_F(AidConnectionRelayTest, AnEmptyListDeliversNothingAndClearsTheFlag) {
    relay.setDeviceList("AID-1");
    // The empty list replaces the pending "AID-1" and clears the flag at once, without waiting for
    // deliver().
    relay.setDeviceList("");
    EXPECT_FALSE(relay.hasDeviceList());
    relay.deliver();
    EXPECT_TRUE(calls.empty());
}

TEST(AidConnectionRelayCallbacks, ACallbackMayPushAgainForTheNextFrame) {
    int delivered = 0;
    // The callbacks need the relay's address before it is constructed; the pointer is set before
    // the first deliver(), which is the first to use it.
    AidConnectionRelay* self = nullptr;
    AidConnectionRelay relay(
        [&](bool connected) {
            ++delivered;
            if (connected) self->pushState(false);
        },
        [&](const std::vector<std::string>&) { self->setDeviceList("again"); });
    self = &relay;
    relay.setDeviceList("first");
    relay.pushState(true);
    // The false pushed inside the callback stays pending, so this call delivers only true and the
    // next one delivers false.
    relay.deliver();
    EXPECT_EQ(delivered, 1);
    EXPECT_TRUE(relay.isConnected());
    relay.deliver();
    EXPECT_EQ(delivered, 2);
    EXPECT_FALSE(relay.isConnected());
}

TEST(AidConnectionRelayThreads, PushesFromAnotherThreadEndInTheLastValue) {
    std::vector<bool> states;
    AidConnectionRelay relay([&](bool connected) { states.push_back(connected); }, [](const std::vector<std::string>&) {});
    std::thread notifier([&] {
        // The last i is 9999, which is odd, so the final pushes are false and the empty list.
        for (int i = 0; i < 10'000; ++i) {
            relay.pushState(i % 2 == 0);
            relay.setDeviceList(i % 2 == 0 ? "A B" : "");
        }
    });
    for (int i = 0; i < 1'000; ++i) relay.deliver();
    // The join has to come before the last deliver(): only then is the final push certain to have
    // been made. How many states got through earlier depends on timing, so only the last is
    // checked.
    notifier.join();
    relay.deliver();
    ASSERT_FALSE(states.empty());
    EXPECT_FALSE(states.back());
    EXPECT_FALSE(relay.isConnected());
    EXPECT_FALSE(relay.hasDeviceList());
}

}  // namespace
