/*
 * Lets several threads change the fake stores and the selection while the main thread runs
 * update(), then checks that what the callbacks told the list matches what the stores hold. The
 * outcome of a race is not predicted; the test compares the end states, and tracks removals that
 * arrived while the store held the flight again. Callbacks run inside update(), which one thread
 * calls, so their records need no lock.
 */
#include "screens/flightlists/FlightListDataManager.h"

#include "Zava/Zava_Main/FlightManager.h"
#include "tests/screens/flightlists/FlightStoreFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace flightlistdatamanagerthreadtest {
namespace {

constexpr int kThreads = 4;
constexpr int kCallsPerThread = 10000;

std::string flightKey(int i) {
    // i and i + 6 give the same key, so the threads meet on six flights: 1 and 7 both give
    // F1_EFHK_20261211_1000.
    return "F" + std::to_string(i % 6) + "_EFHK_2026121" + std::to_string(i % 3) + "_1000";
}

std::string flightNumber(int i) {
    return "F" + std::to_string(i) + "_EFHK";
}

std::vector<std::string> sorted(std::vector<std::string> keys) {
    std::sort(keys.begin(), keys.end());
    return keys;
}

/// What the list saw, and the removals it got while the store held the flight
/// again: each must be followed by an update, or by a removal once the store has
/// let the flight go.
struct Seen {
    std::set<std::string> flights;
    std::set<std::string> numbers;
    std::set<std::string> flightsToRestore;
    std::set<std::string> numbersToRestore;
};

TEST(FlightListDataManagerThreadTest, TheListEndsWithTheStoresContentWhateverThreadsReport) {
    flightstorefakes::StoreLock storeLock;
    flightstorefakes::FakeFlights flights(storeLock);
    flightstorefakes::FakeNumbers numbers(storeLock);
    FlightManager flightManager(&flights, &numbers, FlightManager::Sources{[] { return nullptr; }, [] { return nullptr; }});
    flights.addObserver(&flightManager);
    numbers.addObserver(&flightManager);

    Seen seen;
    Gui::FlightListDataManager data(&flightManager, [] { return nullptr; });
    data.setOnFlightUpdated([&](std::string key, const Gui::FlightData&) {
        seen.flights.insert(key);
        seen.flightsToRestore.erase(key);
    });
    data.setOnFlightRemoved([&](std::string key) {
        seen.flights.erase(key);
        // Asked while the other threads run: the flight may have come back since its removal was
        // reported, and then an update is still owed.
        if (flights.holds(key)) {
            seen.flightsToRestore.insert(key);
        } else {
            seen.flightsToRestore.erase(key);
        }
    });
    data.setOnFlightNumberUpdated([&](std::string number, const Gui::FlightNumberData&) {
        seen.numbers.insert(number);
        seen.numbersToRestore.erase(number);
    });
    data.setOnFlightNumberRemoved([&](std::string number) {
        seen.numbers.erase(number);
        if (numbers.holds(number)) {
            seen.numbersToRestore.insert(number);
        } else {
            seen.numbersToRestore.erase(number);
        }
    });
    std::string selected;
    data.setOnSelectedFlightChanged([&](std::string key) { selected = key; });

    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Fixed seeds, 1 to 4, repeat each thread's calls from run to run; how the threads
            // interleave still varies.
            std::mt19937 random(static_cast<unsigned>(t) + 1u);
            std::uniform_int_distribution<int> pick(0, 17);
            for (int call = 0; call < kCallsPerThread; ++call) {
                const int i = pick(random);
                switch (call % 5) {
                case 0: flights.put(flightKey(i), {}); break;
                case 1: flights.erase(flightKey(i)); break;
                case 2: numbers.put(flightNumber(i % 6)); break;
                case 3: numbers.erase(flightNumber(i % 6)); break;
                // i below 3, on average one such call in six, clears the selection.
                default: flightManager.selectFlight(i < 3 ? std::string() : flightKey(i)); break;
                }
            }
            // Comes after the thread's last change, so zero means that the stores are final.
            --running;
        });
    }
    while (running > 0) {
        data.update();
        std::this_thread::yield();
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Collects what was reported after the last pass of the loop; without it the final changes
    // could be missing from seen.
    data.update();

    // The set is in order already; the store's keys are sorted to match.
    EXPECT_EQ(std::vector<std::string>(seen.flights.begin(), seen.flights.end()), sorted(flights.keys()));
    EXPECT_EQ(std::vector<std::string>(seen.numbers.begin(), seen.numbers.end()), sorted(numbers.keys()));
    EXPECT_TRUE(seen.flightsToRestore.empty());
    EXPECT_TRUE(seen.numbersToRestore.empty());

    flights.removeObserver(&flightManager);
    numbers.removeObserver(&flightManager);
}

}  // namespace
}  // namespace flightlistdatamanagerthreadtest
