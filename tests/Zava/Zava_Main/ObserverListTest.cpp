/*
 * Checks the calling order of an observer list and what removal promises, with probes that record
 * each call they get. The first two tests run on one thread, covering duplicates and removal from
 * inside a pass. The last holds a call open on a second thread while a third removes its observer,
 * using promises to fix the order of events.
 */
#include "Zava/Zava_Main/ObserverList.h"

#include "tests/support/Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Probe {
    std::vector<int> calls;
};

TEST(ObserverList, CallsInRegistrationOrderIncludingDuplicates) {
    ObserverList<Probe> list;
    Probe a;
    Probe b;
    list.add(&a);
    list.add(&b);
    list.add(&a);
    int order = 0;
    list.forEach([&](Probe& p) { p.calls.push_back(order++); });
    EXPECT_EQ(a.calls, (std::vector<int>{0, 2}));
    EXPECT_EQ(b.calls, (std::vector<int>{1}));

    list.remove(&a);
    list.forEach([&](Probe& p) { p.calls.push_back(order++); });
    // One remove drops both registrations of a, which stays at two calls, while b gets the running
    // number 3.
    EXPECT_EQ(a.calls.size(), 2U);
    EXPECT_EQ(b.calls, (std::vector<int>{1, 3}));
}

TEST(ObserverList, AnObserverRemovedDuringAPassIsNotCalledLaterInIt) {
    ObserverList<Probe> list;
    Probe a;
    Probe b;
    list.add(&a);
    list.add(&b);
    list.forEach([&](Probe& p) {
        p.calls.push_back(1);
        list.remove(&b);  // from inside a call: must not wait for itself
    });
    EXPECT_EQ(a.calls.size(), 1U);
    EXPECT_TRUE(b.calls.empty());
}

TEST(ObserverList, RemovalWaitsForTheObserversCallOnAnotherThread) {
    ObserverList<Probe> list;
    Probe slow;
    list.add(&slow);
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread notifier([&] {
        list.forEach([&](Probe& p) {
            // A promise can be set only once, so this relies on the probe being registered once.
            entered.set_value();
            released.wait();
            p.calls.push_back(1);
        });
    });
    entered.get_future().wait();

    std::atomic<bool> removed{false};
    std::thread remover([&] {
        list.remove(&slow);
        removed = true;
    });
    // The probe is already out of the list; only the end of its running call lets removal return.
    ASSERT_TRUE(kivtest::eventually([&] {
        bool visited = false;
        // This pass must not block although the notifier's call is still held open.
        list.forEach([&](Probe& p) { visited = visited || &p == &slow; });
        return !visited;
    }));
    EXPECT_FALSE(removed.load());
    release.set_value();
    remover.join();
    notifier.join();
    EXPECT_TRUE(removed.load());
    EXPECT_EQ(slow.calls.size(), 1U);
}

}  // namespace
