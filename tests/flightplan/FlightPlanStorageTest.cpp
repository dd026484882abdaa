/*
 * Checks a store of flight plans kept by name, together with the notifications it posts through a
 * notification manager. The fixture attaches listeners to four notification types and writes what
 * arrives into one list, so a test changes the storage and then compares the stored state and the
 * exact order of posts. That list has no lock, so the test with four threads stands outside the
 * fixture and counts posts with an atomic.
 */
#include "flightplan/storage/FlightPlanStorage.h"

#include "framework/notifications/NotificationManager.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace fpln {
namespace {

// Builds a plan with blank waypoints, since the storage tests look only at their number: with
// fewer than two the plan is announced as empty, with two or more as a route.
TFlightPlanElements planWith(std::size_t waypoints, const std::string& id = "") {
    TFlightPlanElements plan;
    plan.flightPlanId = id;
    plan.waypoints.resize(waypoints);
    return plan;
}

class FlightPlanStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"FlightPlan changed", "FlightPlan changed-any", "FlightPlan changed-empty",
                                 "Active FlightPlan changed"}) {
            // Capturing the pointer by value works because it points to a string literal, which
            // outlives the loop and the fixture.
            notifications.registerListener(name, [this, name](const std::string& type, const std::string& content) {
                EXPECT_EQ(type, name);
                posted.push_back(type + ":" + content);
            });
        }
        storage.setNotificationManager(&notifications);
    }

    zuz::NotificationManager notifications;
    FlightPlanStorage storage;
    std::vector<std::string> posted;
};

TEST_F(FlightPlanStorageTest, SettingAPlanAnnouncesTheNameAndWhetherItIsARoute) {
    // One waypoint is no route, so the first call posts changed-empty and the second, with two,
    // changed-any; the plain change comes first in both.
    storage.setFlightPlan("PRIMARY", planWith(1));
    storage.setFlightPlan("PRIMARY", planWith(2, "two"));
    EXPECT_EQ(posted, (std::vector<std::string>{"FlightPlan changed:PRIMARY", "FlightPlan changed-empty:PRIMARY",
                                                "FlightPlan changed:PRIMARY", "FlightPlan changed-any:PRIMARY"}));
    EXPECT_EQ(storage.getFlightPlan("PRIMARY").flightPlanId, "two");
    EXPECT_TRUE(storage.hasFlightPlan("PRIMARY"));
    EXPECT_EQ(storage.getActiveFlightPlanName(), "");
}

TEST_F(FlightPlanStorageTest, MissingNamesGiveAnEmptyPlanWithoutBeingCreated) {
    EXPECT_EQ(storage.getFlightPlan("nothing"), TFlightPlanElements());
    EXPECT_FALSE(storage.hasFlightPlan("nothing"));
    EXPECT_TRUE(storage.getFlightPlanNames().empty());
}

TEST_F(FlightPlanStorageTest, ClearingAnUnusedNameCreatesItEmpty) {
    storage.clearFlightPlan("X");
    EXPECT_TRUE(storage.hasFlightPlan("X"));
    EXPECT_EQ(posted, (std::vector<std::string>{"FlightPlan changed:X", "FlightPlan changed-empty:X"}));
}

TEST_F(FlightPlanStorageTest, CopiesOnlyFromAnotherStoredName) {
    storage.setFlightPlan("A", planWith(3, "a"));
    posted.clear();
    storage.copyFlightPlan("A", "A");
    storage.copyFlightPlan("B", "absent");
    EXPECT_TRUE(posted.empty());
    EXPECT_FALSE(storage.hasFlightPlan("B"));

    storage.copyFlightPlan("B", "A");
    EXPECT_EQ(storage.getFlightPlan("B").flightPlanId, "a");
    EXPECT_EQ(posted, (std::vector<std::string>{"FlightPlan changed:B", "FlightPlan changed-any:B"}));
}

TEST_F(FlightPlanStorageTest, ActiveNameIsAnnouncedEveryTimeAndClearedSilentlyOnRemoval) {
    storage.setFlightPlan("PRIMARY", planWith(2));
    posted.clear();
    storage.setActiveFlightPlan("PRIMARY");
    storage.setActiveFlightPlan("PRIMARY");
    EXPECT_EQ(posted, (std::vector<std::string>{"Active FlightPlan changed:PRIMARY",
                                                "Active FlightPlan changed:PRIMARY"}));
    posted.clear();
    storage.removeFlightPlan("PRIMARY");
    EXPECT_EQ(storage.getActiveFlightPlanName(), "");
    EXPECT_FALSE(storage.hasFlightPlan("PRIMARY"));
    EXPECT_TRUE(posted.empty());

    // No plan named A is stored here, so the active name may point to nothing; removing another
    // name leaves it set.
    storage.setActiveFlightPlan("A");
    storage.removeFlightPlan("B");
    EXPECT_EQ(storage.getActiveFlightPlanName(), "A");
}

TEST_F(FlightPlanStorageTest, NamesComeInByteOrder) {
    // The bytes are 0x41 for A, 0x42 for B and 0x61 for a, so capitals come before small letters
    // whatever the order of insertion.
    for (const char* name : {"a", "B", "A"}) {
        storage.setFlightPlan(name, planWith(0));
    }
    EXPECT_EQ(storage.getFlightPlanNames(), (std::vector<std::string>{"A", "B", "a"}));
}

TEST_F(FlightPlanStorageTest, ListenersMayReadTheStorageBack) {
    std::string seen;
    // The listener runs inside setFlightPlan and calls the storage again, which would hang if the
    // storage held a non-recursive lock while posting. It also needs the new plan to be stored
    // before the post.
    notifications.registerListener("FlightPlan changed", [&](const std::string&, const std::string& name) {
        seen = storage.getFlightPlan(name).flightPlanId;
        storage.setActiveFlightPlan(name);
    });
    storage.setFlightPlan("PRIMARY", planWith(2, "id"));
    EXPECT_EQ(seen, "id");
    EXPECT_EQ(storage.getActiveFlightPlanName(), "PRIMARY");
}

TEST(FlightPlanStorageThreads, ReadersNeverSeeAHalfWrittenPlan) {
    zuz::NotificationManager notifications;
    FlightPlanStorage storage;
    storage.setNotificationManager(&notifications);
    std::atomic<int> changes{0};
    notifications.registerListener("FlightPlan changed", [&](const std::string&, const std::string&) { ++changes; });
    std::atomic<int> torn{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Sizes run from 2 to 6, for example 4 for t = 3 and i = 4. The id is the size as
                // text, so a plan mixing two writes shows up as an id that differs from its
                // waypoint count.
                const std::size_t size = static_cast<std::size_t>(2 + (i + t) % 5);
                storage.setFlightPlan("PRIMARY", planWith(size, std::to_string(size)));
                // The copy name belongs to one thread, so no other thread can replace or remove it
                // between the copy and the read.
                storage.copyFlightPlan("COPY" + std::to_string(t), "PRIMARY");
                const TFlightPlanElements plan = storage.getFlightPlan("COPY" + std::to_string(t));
                if (plan.flightPlanId != std::to_string(plan.waypoints.size())) {
                    ++torn;
                }
                storage.setActiveFlightPlan("PRIMARY");
                storage.removeFlightPlan("COPY" + std::to_string(t));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(torn, 0);
    // Each round posts two changes, one for the set and one for the copy, as removal and
    // activation post none of this type: 4 * 200 * 2 = 1600.
    EXPECT_EQ(changes, 4 * 200 * 2);
    EXPECT_EQ(storage.getFlightPlanNames(), std::vector<std::string>{"PRIMARY"});
}

TEST(FlightPlanStorageAlone, WorksAndLogsWithoutANotificationManager) {
    kivtest::CapturingLogWriter log(zuz::LOG_DEBG);
    FlightPlanStorage storage;
    storage.activate(nullptr);
    EXPECT_TRUE(log.contains("FlightPlanStorage::activate()"));
    storage.setFlightPlan("P", planWith(2));
    EXPECT_TRUE(storage.hasFlightPlan("P"));
    EXPECT_TRUE(log.contains("notification manager is not set"));
    storage.deactivate();
    EXPECT_TRUE(log.contains("FlightPlanStorage::deactivate()"));
    // Deactivating keeps the stored plans.
    EXPECT_TRUE(storage.hasFlightPlan("P"));
}

}  // namespace
}  // namespace fpln
