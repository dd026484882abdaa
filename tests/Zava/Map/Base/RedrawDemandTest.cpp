/*
 * Checks the shared record of how urgently a redraw is wanted. The level is the highest one
 * requested, and it falls back to 0 when expire() finds the last counted request more than 500 ms
 * old. Requests of zero or less change nothing. The fixture destroys the instance after each test,
 * so no level leaks into the next one.
 */
#include "Zava/Map/Base/RedrawDemand.h"
#include "tests/support/FakeMonotonicClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

class RedrawDemandTest : public ::testing::Test {
protected:
    void TearDown() override { RedrawDemand::destroyInstance(); }

    kivtest::FakeMonotonicClock clock;
};

TEST_F(RedrawDemandTest, ARequestHoldsForFiveHundredMillisecondsAndNotOneMore) {
    RedrawDemand& demand = RedrawDemand::instance();
    EXPECT_EQ(demand.getLevel(), 0);
    demand.request(2);
    EXPECT_EQ(demand.getLastRequest(), clock.nowMilliseconds());
    clock.advance(499ms);
    demand.expire();
    EXPECT_EQ(demand.getLevel(), 2);
    // Exactly 500 ms old still holds; the limit is passed at 501 ms.
    clock.advance(1ms);
    demand.expire();
    EXPECT_EQ(demand.getLevel(), 2);
    clock.advance(1ms);
    demand.expire();
    EXPECT_EQ(demand.getLevel(), 0);
}

TEST_F(RedrawDemandTest, TheHoldCountsFromTheLastRequest) {
    RedrawDemand& demand = RedrawDemand::instance();
    demand.request(2);
    clock.advance(400ms);
    demand.request(2);
    clock.advance(500ms);
    demand.expire();
    // 900 ms after the first request but only 500 after the second, which restarted the hold
    // although it did not raise the level.
    EXPECT_EQ(demand.getLevel(), 2);
    clock.advance(1ms);
    demand.expire();
    EXPECT_EQ(demand.getLevel(), 0);
}

TEST_F(RedrawDemandTest, LevelsOfRequestSequences) {
    struct Case {
        std::string name;
        std::vector<int> requests;
        int level;
        // Whether a request was counted at all. A last request of 0 stands for none, so the fake
        // clock must not read 0 when a request is made.
        bool timeMoved;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, 0, false},
        {"zero", {0}, 0, false},
        {"negative", {-3}, 0, false},
        {"standard", {2}, 2, true},
        {"lower after higher", {2, 1}, 2, true},
        {"higher after lower", {1, 2}, 2, true},
        {"zero after higher", {2, 0}, 2, true},
        {"three", {3, 2, 1}, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh record, since the level never falls through requests. The
        // reference has to be fetched again because the old instance is gone.
        RedrawDemand::destroyInstance();
        RedrawDemand& demand = RedrawDemand::instance();
        for (const int level : c.requests) {
            demand.request(level);
            clock.advance(10ms);
        }
        EXPECT_EQ(demand.getLevel(), c.level);
        EXPECT_EQ(demand.getLastRequest() != 0, c.timeMoved);
    }
}

TEST_F(RedrawDemandTest, ALowerOrEmptyRequestKeepsThePendingTime) {
    RedrawDemand& demand = RedrawDemand::instance();
    demand.request(2);
    const std::int64_t first = demand.getLastRequest();
    clock.advance(300ms);
    demand.request(0);
    EXPECT_EQ(demand.getLastRequest(), first);
    demand.request(1);
    // A lower level above zero does move the time, here by the 300 ms, although the level stays at
    // 2. Only the request of 0 left it alone.
    EXPECT_EQ(demand.getLastRequest(), first + 300);
    EXPECT_EQ(demand.getLevel(), 2);
}

TEST_F(RedrawDemandTest, DestroyedRecordStartsAfresh) {
    RedrawDemand::instance().request(2);
    RedrawDemand::destroyInstance();
    EXPECT_EQ(RedrawDemand::instance().getLevel(), 0);
    EXPECT_EQ(RedrawDemand::instance().getLastRequest(), 0);
}

}  // namespace
