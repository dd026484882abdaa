/*
 * Checks that UndeliveredRequests knows an id for a fixed period after it was last remembered.
 * Times are passed in, so no test waits.
 */
#include "messaging/amqp/UndeliveredRequests.h"

#include <gtest/gtest.h>

namespace zuz::com {
namespace undeliveredrequeststest {
namespace {

using namespace std::chrono_literals;
using Clock = UndeliveredRequests::Clock;

const Clock::time_point T0 = Clock::time_point() + 1h;

TEST(UndeliveredRequestsTest, AnIdIsKeptForItsPeriodOnly) {
    UndeliveredRequests requests(10s);
    requests.remember("a", T0);
    requests.remember("b", T0 + 5s);
    EXPECT_TRUE(requests.contains("a", T0 + 9s));
    EXPECT_FALSE(requests.contains("other", T0 + 9s));
    // The end of the period is exclusive: with 10 s, the id is there at 9 s and gone at 10 s.
    EXPECT_FALSE(requests.contains("a", T0 + 10s));
    EXPECT_TRUE(requests.contains("b", T0 + 14s));
    EXPECT_FALSE(requests.contains("b", T0 + 15s));
}

TEST(UndeliveredRequestsTest, RememberingAgainStartsTheIdsPeriodAnew) {
    UndeliveredRequests requests(10s);
    requests.remember("a", T0);
    requests.remember("a", T0 + 8s);
    // The first period ended at T0 + 10s; the second runs from T0 + 8s to T0 + 18s.
    EXPECT_TRUE(requests.contains("a", T0 + 12s));
    EXPECT_FALSE(requests.contains("a", T0 + 18s));
}

}  // namespace
}  // namespace undeliveredrequeststest
}  // namespace zuz::com
