#include "PeltoCore/PeltoSer/include/Any.h"
#include "tools/groundsim/lib/DemoAiracCycles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono;

TEST(DemoAiracCyclesTest, CyclesAreCountedInStepsOf28DaysAndNumberedWithinTheirYear) {
    struct Case {
        sys_days day;
        int number;
        std::string from;
        std::string to;
    };
    for (const Case& c : {
             Case{sys_days(year(2024) / 1 / 25), 2401, "2024-01-25", "2024-02-21"},
             Case{sys_days(year(2024) / 2 / 21), 2401, "2024-01-25", "2024-02-21"},
             Case{sys_days(year(2024) / 2 / 22), 2402, "2024-02-22", "2024-03-20"},
             Case{sys_days(year(2024) / 12 / 31), 2413, "2024-12-26", "2025-01-22"},
             Case{sys_days(year(2025) / 1 / 23), 2501, "2025-01-23", "2025-02-19"},
             Case{sys_days(year(2026) / 12 / 12), 2612, "2026-11-26", "2026-12-23"},
             Case{sys_days(year(2024) / 1 / 24), 2313, "2023-12-28", "2024-01-24"},
         }) {
        const groundsim::AiracCycleDates cycle = groundsim::airacCycleAt(c.day);
        SCOPED_TRACE(c.from);
        EXPECT_EQ(cycle.number, c.number);
        EXPECT_EQ(cycle.validFrom, c.from);
        EXPECT_EQ(cycle.validTo, c.to);
    }
}

TEST(DemoAiracCyclesTest, TheClientConfigurationSendsNavigationDataRequestsOnTheirOwnKey) {
    groundsim::BrokerSettings broker;
    broker.host = "127.0.0.1";
    broker.port = 41234;
    broker.routingKey = "kiv.demo";
    zuz::ServiceProperties props = groundsim::demoClientConfiguration(broker);
    EXPECT_EQ(zuz::any_cast<std::string>(props["hostname"]), "127.0.0.1");
    EXPECT_EQ(zuz::any_cast<int>(props["port"]), 41234);
    EXPECT_FALSE(zuz::any_cast<bool>(props["ssl"]));
    int requests = 0;
    for (const zuz::Any& row : zuz::any_cast<zuz::AnyList>(props["AmqpMessageTypes"])) {
        auto type = zuz::any_cast<zuz::ServiceProperties>(row);
        if (zuz::any_cast<bool>(type["isResponse"])) {
            EXPECT_EQ(type.count("routingKey"), 0u);
            continue;
        }
        ++requests;
        const std::string expected = zuz::any_cast<int>(type["type"]) == 11 ? "kiv.demo.airac" : "kiv.demo";
        EXPECT_EQ(zuz::any_cast<std::string>(type["routingKey"]), expected);
    }
    EXPECT_GT(requests, 5);
}

}  // namespace
