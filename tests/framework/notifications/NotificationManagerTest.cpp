/*
 * Checks how NotificationManager registers listeners under a name, hands out handles and delivers
 * a notification to the listeners of exactly that name. Most tests register recording callbacks,
 * call notify and compare the recorded calls in order. The threading tests park a listener on a
 * promise, so that another thread can probe whether the manager's lock is held: it is in blocking
 * mode and is not in nonblocking mode. The last tests read the mode and the log lines that
 * setMode, loadConfiguration and notify leave behind.
 */
#include "framework/notifications/NotificationManager.h"

#include "framework/logger/Logger.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zuz {
namespace {

using Calls = std::vector<std::string>;

// The callback keeps a reference to calls, which must therefore outlive any delivery, but its own
// copy of who. An entry reads like "a:WxState:x".
INotificationManager::Callback recorder(Calls& calls, const std::string& who) {
    return [&calls, who](const std::string& type, const std::string& content) {
        calls.push_back(who + ":" + type + ":" + content);
    };
}

// One counter serves all names. Handle 3 is given back, yet the next registration gets 4, and a
// null callback uses up a number too.
TEST(NotificationManagerTest, HandlesCountUpAcrossNamesAndAreNeverReused) {
    NotificationManager manager;
    Calls calls;
    EXPECT_EQ(manager.registerListener("Connection", recorder(calls, "a")), 1);
    EXPECT_EQ(manager.registerListener("WxState", recorder(calls, "b")), 2);
    EXPECT_EQ(manager.registerListener("Connection", recorder(calls, "c")), 3);
    manager.unregister("Connection", 3);
    EXPECT_EQ(manager.registerListener("Connection", nullptr), 4);
}

// The listener for AiracDB is registered between the other two and must stay silent.
TEST(NotificationManagerTest, DeliversTypeAndContentInHandleOrder) {
    NotificationManager manager;
    Calls calls;
    manager.registerListener("Connection", recorder(calls, "first"));
    manager.registerListener("AiracDB", recorder(calls, "other"));
    manager.registerListener("Connection", recorder(calls, "second"));

    EXPECT_TRUE(manager.notify("Connection", "ESTABLISHED"));
    EXPECT_EQ(calls, (Calls{"first:Connection:ESTABLISHED", "second:Connection:ESTABLISHED"}));
}

TEST(NotificationManagerTest, NotifyIsFalseWhenNobodyListens) {
    NotificationManager manager;
    Calls calls;
    EXPECT_FALSE(manager.notify("Connection", ""));

    const int handle = manager.registerListener("Connection", recorder(calls, "a"));
    EXPECT_FALSE(manager.notify("connection", ""));   // names are case-sensitive
    EXPECT_FALSE(manager.notify("Connection ", ""));  // and compared byte by byte
    // Once its last listener is gone, a name behaves as if it had never been registered.
    manager.unregister("Connection", handle);
    EXPECT_FALSE(manager.notify("Connection", ""));
    EXPECT_TRUE(calls.empty());
}

// A name with nothing but an empty callback counts as having no listener, so notify returns false.
// Beside a real listener the empty one is passed over, and removing it leaves the real one in
// place.
TEST(NotificationManagerTest, EmptyCallbackHoldsAHandleButDoesNotCount) {
    NotificationManager manager;
    Calls calls;
    const int empty = manager.registerListener("WxState", nullptr);
    EXPECT_FALSE(manager.notify("WxState", "x"));

    manager.registerListener("WxState", recorder(calls, "real"));
    EXPECT_TRUE(manager.notify("WxState", "x"));
    manager.unregister("WxState", empty);
    EXPECT_TRUE(manager.notify("WxState", "y"));
    EXPECT_EQ(calls, (Calls{"real:WxState:x", "real:WxState:y"}));
}

// Name and handle must both match. A right handle under a wrong name, an unknown name and a wrong
// handle under the right name all leave the listener registered, without an error.
TEST(NotificationManagerTest, UnregisterNeedsTheRightName) {
    NotificationManager manager;
    Calls calls;
    const int handle = manager.registerListener("FlightPlan loaded", recorder(calls, "a"));
    manager.unregister("FlightPlan changed", handle);
    manager.unregister("Never registered", handle);
    manager.unregister("FlightPlan loaded", handle + 1);
    EXPECT_TRUE(manager.notify("FlightPlan loaded", ""));
    EXPECT_EQ(calls.size(), 1u);
}

TEST(NotificationManagerTest, ListenerChangesDuringDeliveryTakeEffectNextTime) {
    NotificationManager manager;
    Calls calls;
    // The first callback reads this by reference, because the handle is known only after the
    // second registration.
    int later = 0;
    manager.registerListener("Connection", [&](const std::string& type, const std::string& content) {
        calls.push_back("first:" + content);
        if (content == "1") {
            // Delivery of "1" has already begun, so the listener removed here still receives it
            // and the one added below does not. Both changes show with "2".
            manager.unregister(type, later);
            manager.registerListener(type, recorder(calls, "added"));
        }
    });
    later = manager.registerListener("Connection", recorder(calls, "later"));

    EXPECT_TRUE(manager.notify("Connection", "1"));
    EXPECT_EQ(calls, (Calls{"first:1", "later:Connection:1"}));

    calls.clear();
    EXPECT_TRUE(manager.notify("Connection", "2"));
    EXPECT_EQ(calls, (Calls{"first:2", "added:Connection:2"}));
}

// The outer notify still holds the lock when the listener calls notify again, so the lock must let
// the same thread in twice. The nested delivery finishes before the outer one moves on, which puts
// "nested" ahead of "sibling".
TEST(NotificationManagerTest, ListenerMayNotifyOnItsOwnThreadInBlockingMode) {
    NotificationManager manager;
    Calls calls;
    manager.registerListener("FlightPlan received", [&](const std::string&, const std::string& content) {
        EXPECT_TRUE(manager.notify("FlightPlan changed", content));
    });
    manager.registerListener("FlightPlan changed", recorder(calls, "nested"));
    manager.registerListener("FlightPlan received", recorder(calls, "sibling"));

    EXPECT_TRUE(manager.notify("FlightPlan received", "KJFK"));
    EXPECT_EQ(calls, (Calls{"nested:FlightPlan changed:KJFK", "sibling:FlightPlan received:KJFK"}));
}

TEST(NotificationManagerTest, BlockingModeHoldsOtherThreadsUntilListenersFinish) {
    NotificationManager manager;
    // One promise tells the test that the listener is running, the other lets the listener return.
    // No guess about timing is needed to reach that point.
    std::promise<void> entered;
    std::promise<void> release;
    auto released = release.get_future().share();
    manager.registerListener("Slow", [&](const std::string&, const std::string&) {
        entered.set_value();
        released.wait();
    });

    std::thread notifier([&] { manager.notify("Slow", ""); });
    entered.get_future().wait();
    // This has to run on a thread of its own, since the call is expected to block until the
    // listener returns.
    auto registration = std::async(std::launch::async, [&] { return manager.registerListener("Other", nullptr); });
    // A timeout after 50 ms means that the registration is still waiting for the lock.
    EXPECT_EQ(registration.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    // The release must come before get and join, which would otherwise wait for a listener that
    // never ends.
    release.set_value();
    EXPECT_EQ(registration.get(), 2);
    notifier.join();
}

TEST(NotificationManagerTest, NonblockingModeRunsListenersWithoutTheLock) {
    NotificationManager manager;
    manager.setMode("nonblocking");
    std::promise<void> entered;
    std::promise<void> release;
    auto released = release.get_future().share();
    manager.registerListener("Slow", [&](const std::string&, const std::string&) {
        entered.set_value();
        released.wait();
    });

    std::thread notifier([&] { manager.notify("Slow", ""); });
    entered.get_future().wait();
    // Called on the test's own thread while the listener is still parked. If notify held the lock
    // here, the release below would never be reached and the test would hang.
    EXPECT_EQ(manager.registerListener("Other", nullptr), 2);
    release.set_value();
    notifier.join();
}

// The exception reaches the caller of notify, and the listener registered after the throwing one
// is not called.
TEST(NotificationManagerTest, ThrowingListenerStopsTheDeliveryAndReleasesTheLock) {
    NotificationManager manager;
    Calls calls;
    manager.registerListener("Boom", [](const std::string&, const std::string&) { throw std::runtime_error("x"); });
    manager.registerListener("Boom", recorder(calls, "after"));

    EXPECT_THROW(manager.notify("Boom", ""), std::runtime_error);
    EXPECT_TRUE(calls.empty());
    // Another thread must be able to take the lock again.
    std::async(std::launch::async, [&] { manager.registerListener("Other", nullptr); }).get();
}

TEST(NotificationManagerTest, SetModeTakesOnlyTheExactWords) {
    kivtest::CapturingLogWriter log;
    NotificationManager manager;
    struct Case {
        const char* text;
        int expected;
    };
    // The order matters, as each case starts from the mode the one before it left. "Blocking"
    // keeps 1 from "nonblocking", and "NONBLOCKING" keeps 0 from "blocking".
    const Case cases[] = {{"nonblocking", 1}, {"Blocking", 1}, {"", 1},          {"blocking", 0},
                          {"nonblocking ", 0}, {"NONBLOCKING", 0}, {"nonblocking", 1}};
    for (const Case& c : cases) {
        manager.setMode(c.text);
        EXPECT_EQ(manager.mode(), c.expected) << '"' << c.text << '"';
    }
    // Seven calls log three lines, because words that are not recognised change nothing and log
    // nothing.
    EXPECT_EQ(log.all(), "setMode NONBLOCKING\nsetMode BLOCKING\nsetMode NONBLOCKING\n");
}

TEST(NotificationManagerTest, LoadConfiguration) {
    kivtest::CapturingLogWriter log(LOG_ERROR);
    NotificationManager manager;
    // Without properties the mode stays at its initial value, which is blocking.
    manager.loadConfiguration(nullptr);
    EXPECT_EQ(manager.mode(), NotificationManager::MODE_BLOCKING);

    ServiceProperties properties;
    // A number where a word is expected raises an exception inside the manager. It is caught and
    // logged there, and the mode stays as it was.
    properties["mode"] = 1;
    manager.loadConfiguration(&properties);
    EXPECT_EQ(manager.mode(), NotificationManager::MODE_BLOCKING);
    EXPECT_TRUE(log.contains("NotificationManager - exception during load configuration: "));

    properties["mode"] = "nonblocking";
    manager.loadConfiguration(&properties);
    EXPECT_EQ(manager.mode(), NotificationManager::MODE_NONBLOCKING);

    // A missing entry keeps the current mode and does not fall back to blocking.
    properties.erase("mode");
    manager.loadConfiguration(&properties);
    EXPECT_EQ(manager.mode(), NotificationManager::MODE_NONBLOCKING);
}

TEST(NotificationManagerTest, DiagnosticLinesAtVerboseLevel) {
    kivtest::CapturingLogWriter log;
    NotificationManager manager;
    manager.registerListener("WxState", [](const std::string&, const std::string&) {});
    manager.notify("WxState", "ok");
    EXPECT_EQ(log.all(),
              "InvokeNotification [start]   mode=\"0\" type=\"WxState\" content=\"ok\" \n"
              "InvokeNotification [process] mode=\"0\" type=\"WxState\" content=\"ok\" \n"
              "InvokeNotification [finish]  mode=\"0\" res=\"1\" type=\"WxState\" content=\"ok\" \n");

    // Cleared again after setMode, which logs a line of its own that does not belong to the
    // comparison.
    log.clear();
    manager.setMode("nonblocking");
    log.clear();
    manager.notify("Nobody", "");
    EXPECT_EQ(log.all(),
              "InvokeNotification [start]   mode=\"1\" type=\"Nobody\" content=\"\" \n"
              "InvokeNotification [process] mode=\"1\" type=\"Nobody\" content=\"\" \n"
              "InvokeNotification [finish]  mode=\"1\" res=\"0\" type=\"Nobody\" content=\"\" \n");

    log.clear();
    // The unlock line appears in nonblocking mode when there is a listener to call. The exact
    // texts above show none for blocking mode or for a name without listeners.
    manager.notify("WxState", "");
    EXPECT_TRUE(log.contains("InvokeNotification [unlock]  mode=\"1\" type=\"WxState\" content=\"\" \n"));
}

}  // namespace
}  // namespace zuz
