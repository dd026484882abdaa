/*
 * Checks that a holder for status messages keeps the latest post, hands it out once, and keeps
 * flag and text together when one thread posts while another takes.
 */
#include "screens/map/PendingStatusMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace pendingstatusmessagetest {

TEST(PendingStatusMessageTest, TheLastMessagePostedIsTakenOnce) {
    Gui::PendingStatusMessage pending;
    EXPECT_FALSE(pending.isPending());
    EXPECT_FALSE(pending.take().has_value());
    pending.post(true, "first");
    pending.post(false, "second");
    ASSERT_TRUE(pending.isPending());
    const auto taken = pending.take();
    ASSERT_TRUE(taken.has_value());
    EXPECT_FALSE(taken->on);
    EXPECT_EQ(taken->text, "second");
    EXPECT_FALSE(pending.isPending());
    EXPECT_FALSE(pending.take().has_value());
}

TEST(PendingStatusMessageTest, AnotherThreadPostsWhileTheGuiThreadTakes) {
    Gui::PendingStatusMessage pending;
    std::thread poster([&pending] {
        for (int i = 0; i <= 1000; ++i) {
            pending.post(i % 2 == 0, std::to_string(i));
        }
    });
    std::string last;
    // Posts may be overwritten before they are taken, so numbers can be skipped, but nothing
    // follows 1000 and the loop is sure to meet it.
    while (last != "1000") {
        if (const auto taken = pending.take()) {
            // An even number was posted with true, so a flag mixed with another post's text would
            // show here.
            EXPECT_EQ(taken->on, std::stoi(taken->text) % 2 == 0);
            last = taken->text;
        }
    }
    poster.join();
    EXPECT_FALSE(pending.isPending());
}

}  // namespace pendingstatusmessagetest
