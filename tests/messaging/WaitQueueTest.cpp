/*
 * Checks the queue that hands items from pushing threads to a consumer, and the signal a thread
 * waits on with a time limit. A consumer waits under waitMutex, lets go of it, pops until the
 * queue is empty and only then looks at stopped. A signal is used up by the wait it ends, while a
 * stop also ends later waits.
 */
#include "messaging/WaitQueue.h"
#include "messaging/acars/TimeoutSignal.h"
#include "tests/support/Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

TEST(WaitQueueTest, FirstInFirstOut) {
    WaitQueue<std::string> queue;
    queue.push("a");
    queue.pushAndWake("b", WaitQueue<std::string>::WAKE_NONE);
    queue.pushAndWake("c", WaitQueue<std::string>::WAKE_ALL);
    EXPECT_EQ(queue.size(), 3u);
    std::string item;
    for (const char* expected : {"a", "b", "c"}) {
        ASSERT_TRUE(queue.pop(item));
        EXPECT_EQ(item, expected);
    }
    // A pop from an empty queue returns false and leaves the caller's item as it was, so it still
    // holds "c".
    EXPECT_FALSE(queue.pop(item));
    EXPECT_EQ(item, "c");
}

TEST(WaitQueueTest, QueuedItemIsReportedBeforeStop) {
    WaitQueue<int> queue;
    queue.push(1);
    queue.stop();
    std::unique_lock lock(queue.waitMutex());
    // Both conditions already hold, so this wait returns at once. The stop has not thrown away the
    // queued item; reset clears both.
    queue.waitUntilQueuedOrStopped(lock);
    EXPECT_EQ(queue.size(), 1u);
    EXPECT_TRUE(queue.stopped());
    queue.reset();
    EXPECT_FALSE(queue.stopped());
    EXPECT_EQ(queue.size(), 0u);
}

TEST(WaitQueueTest, ConsumerGetsEveryItemAndStops) {
    WaitQueue<int> queue;
    std::vector<int> received;
    std::thread consumer([&] {
        while (true) {
            {
                std::unique_lock lock(queue.waitMutex());
                queue.waitUntilQueuedOrStopped(lock);
            }
            int item = 0;
            while (queue.pop(item)) {
                received.push_back(item);
            }
            if (queue.stopped()) {
                break;
            }
        }
    });
    std::vector<std::thread> producers;
    for (int p = 0; p < 4; ++p) {
        producers.emplace_back([&queue, p] {
            for (int i = 0; i < 2000; ++i) {
                // The values do not repeat: i stays below 2000, so producer 3 ends at 31999.
                queue.push(p * 10000 + i);
            }
        });
    }
    for (auto& producer : producers) {
        producer.join();
    }
    // Wait for the consumer to drain, then stop it; a lost wake-up would hang here.
    EXPECT_TRUE(kivtest::eventually([&] { return queue.size() == 0; }));
    queue.stop();
    // The queue can be empty while the last item popped is not yet in received; the join lets the
    // consumer finish before received is read.
    consumer.join();
    EXPECT_EQ(received.size(), 8000u);
}

TEST(TimeoutSignalTest, SignalStopAndTimeOut) {
    TimeoutSignal signal;
    signal.signal();
    EXPECT_TRUE(signal.waitFor(10s));
    EXPECT_FALSE(signal.timedOut);
    EXPECT_FALSE(signal.signalled);

    const auto start = std::chrono::steady_clock::now();
    signal.waitFor(20ms);
    EXPECT_TRUE(signal.timedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);

    signal.waitFor(0us);
    EXPECT_TRUE(signal.timedOut) << "no time-out at all times out at once";

    std::thread waker([&] {
        std::this_thread::sleep_for(10ms);
        signal.signal();
    });
    // Added to the present time of a nanosecond clock this duration would overflow, yet the wait
    // must last until the signal.
    signal.waitFor(std::chrono::microseconds::max());
    waker.join();
    EXPECT_FALSE(signal.timedOut);

    std::thread stopper([&] {
        std::this_thread::sleep_for(10ms);
        signal.stop();
    });
    signal.waitFor(std::chrono::hours(24 * 365 * 100));
    stopper.join();
    EXPECT_FALSE(signal.timedOut);
    const auto afterStop = std::chrono::steady_clock::now();
    signal.waitFor(10s);
    EXPECT_LT(std::chrono::steady_clock::now() - afterStop, 1s) << "a stopped signal does not wait";
}
