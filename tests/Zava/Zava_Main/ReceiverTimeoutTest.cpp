/*
 * Checks a timer that waits on a thread of its own and then calls back once. The callback counts
 * in Expiries, on which the test thread waits, and cancel() tells whether the timer had expired.
 */
#include "Zava/Zava_Main/ReceiverTimeout.h"

#include "tests/Zava/Zava_Main/support/ProcessThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

using namespace std::chrono_literals;

/// Counts expiries and lets the test wait for one.
class Expiries {
public:
    void expired() {
        {
            std::lock_guard lock(mMutex);
            ++mCount;
        }
        mChanged.notify_all();
    }
    bool waitFor(int count) {
        // The count is tested under the lock, so an expiry that came before the wait is not
        // missed.
        std::unique_lock lock(mMutex);
        return mChanged.wait_for(lock, 10s, [&] { return mCount >= count; });
    }
    int count() {
        std::lock_guard lock(mMutex);
        return mCount;
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    int mCount = 0;
};

TEST(ReceiverTimeoutTest, ExpiresAfterTheConfiguredSecondsAndReportsItOnce) {
    for (const int seconds : {-1, 0, 2}) {
        Expiries expiries;
        ReceiverTimeout timeout([seconds] { return seconds; }, [&] { expiries.expired(); });
        timeout.mSecond = 1ms;
        timeout.start();
        ASSERT_TRUE(expiries.waitFor(1)) << seconds;
        // The first cancel() takes the expiry, so the second has none to report.
        EXPECT_TRUE(timeout.cancel()) << seconds;
        EXPECT_FALSE(timeout.cancel()) << seconds;
        EXPECT_FALSE(timeout.isRunning());
        EXPECT_EQ(expiries.count(), 1);
    }
}

TEST(ReceiverTimeoutTest, ACancelledTimerNeverExpires) {
    Expiries expiries;
    ReceiverTimeout timeout([] { return 3600; }, [&] { expiries.expired(); });
    timeout.start();
    EXPECT_TRUE(timeout.isRunning());
    // Waits until the timer's thread exists, so that cancel() has a running thread to end.
    ASSERT_TRUE(kivtest::waitForThread("Services - AMQP"));
    EXPECT_FALSE(timeout.cancel());
    EXPECT_FALSE(timeout.isRunning());
    EXPECT_FALSE(kivtest::processHasThread("Services - AMQP"));
    EXPECT_EQ(expiries.count(), 0);
}

TEST(ReceiverTimeoutTest, StartingAgainReplacesTheRunningTimer) {
    Expiries expiries;
    std::atomic<int> seconds{3600};
    ReceiverTimeout timeout([&] { return seconds.load(); }, [&] { expiries.expired(); });
    timeout.mSecond = 1ms;
    timeout.start();
    // At 1 ms a second the first timer would run 3.6 s; the second start reads 0 and must leave a
    // single expiry.
    seconds = 0;
    timeout.start();
    ASSERT_TRUE(expiries.waitFor(1));
    EXPECT_TRUE(timeout.cancel());
    EXPECT_EQ(expiries.count(), 1);
}

TEST(ReceiverTimeoutTest, AFailingExpiryStillCounts) {
    Expiries expiries;
    ReceiverTimeout timeout([] { return 0; }, [&] {
        expiries.expired();
        // An exception that leaves a thread's function ends the program, so reaching cancel()
        // shows that it was caught.
        throw std::runtime_error("adapter gone");
    });
    timeout.start();
    ASSERT_TRUE(expiries.waitFor(1));
    EXPECT_TRUE(timeout.cancel());
}

TEST(ReceiverTimeoutTest, DestroyingARunningTimerJoinsIt) {
    Expiries expiries;
    {
        ReceiverTimeout timeout([] { return 3600; }, [&] { expiries.expired(); });
        timeout.start();
    }
    // The destructor has to wait for the thread, or its name could still be found here.
    EXPECT_FALSE(kivtest::processHasThread("Services - AMQP"));
    EXPECT_EQ(expiries.count(), 0);
}

}  // namespace
