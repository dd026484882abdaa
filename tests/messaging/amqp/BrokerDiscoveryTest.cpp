/*
 * Checks the order in which BrokerDiscovery hands out broker addresses: SRV records first, then
 * the configured ones. FakeSrvLookup answers with scripted records in place of DNS, and FakeTime
 * moves the clock where a record has to expire. Tests draw servers through nextServer, directly or
 * through take, and compare host and port with the expected sequence, which also shows when a
 * fresh lookup happened.
 */
#include "messaging/amqp/BrokerDiscovery.h"

#include "platform/dns/ISrvLookup.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/FakeTime.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace zuz::com {
namespace {

class FakeSrvLookup final : public ISrvLookup {
public:
    bool GetSrvRecords(const std::string& name, SrvRecordList& records) override {
        ++calls;
        lastName = name;
        records = answer;
        // With ttl 0 and a lookup at second 100 the expiry is 101. The expiry test relies on the
        // record still being handed out at 101 and being dropped at 102.
        for (SrvRecord& r : records) r.expiry = currentTime() + r.ttl + 1;
        // Sorting here lets a test script its records in any order.
        sortSrvRecords(records);
        return ok;
    }
    SrvRecordList answer;
    bool ok = true;
    int calls = 0;
    std::string lastName;
};

// The target is built from the port, so the host alone identifies a record: port 2 gives
// "broker2".
SrvRecord record(std::uint16_t priority, std::uint16_t weight, std::uint16_t port, std::uint32_t ttl = 60) {
    SrvRecord r;
    r.priority = priority;
    r.weight = weight;
    r.port = port;
    r.ttl = ttl;
    r.target = "broker" + std::to_string(port);
    return r;
}

AmqpConnectionSettings twoAddresses() {
    AmqpConnectionSettings settings;
    settings.mHostName = "main";
    settings.mPort = 5671;
    settings.mAlternateAddresses.push_back({5672, "alt"});
    return settings;
}

// Stops at the first refusal, so a result shorter than count means the servers ran out. The count
// is needed because configured addresses go round without end.
std::vector<std::pair<std::string, int>> take(BrokerDiscovery& discovery, const std::string& srv, int count) {
    std::vector<std::pair<std::string, int>> taken;
    for (int i = 0; i < count; ++i) {
        std::string host;
        int port = -1;
        if (!discovery.nextServer(srv, host, port)) break;
        taken.emplace_back(host, port);
    }
    return taken;
}

TEST(BrokerDiscoveryTest, ConfiguredAddressesAlternateStartingWithTheMain) {
    BrokerDiscovery discovery("AmqpAdapter1");
    discovery.configure(twoAddresses());
    const auto taken = take(discovery, "", 3);
    const std::vector<std::pair<std::string, int>> expected{{"main", 5671}, {"alt", 5672}, {"main", 5671}};
    EXPECT_EQ(taken, expected);
}

TEST(BrokerDiscoveryTest, AddressesAreTakenOnlyOnce) {
    BrokerDiscovery discovery("AmqpAdapter1");
    discovery.configure(twoAddresses());
    AmqpConnectionSettings other;
    other.mHostName = "other";
    // The second configure must change nothing: the list still holds main and alt, not other.
    discovery.configure(other);
    ASSERT_EQ(discovery.addresses().size(), 2u);
    EXPECT_EQ(discovery.addresses().front().host, "main");
}

TEST(BrokerDiscoveryTest, SrvRecordsComeFirstInPriorityAndWeightOrderThenTheAddresses) {
    FakeSrvLookup lookup;
    // Priority 10 goes before 20 although the latter has the largest weight. Within priority 10,
    // weight 60 goes before 5, hence brokers 2, 1, 3.
    lookup.answer = {record(10, 5, 1), record(10, 60, 2), record(20, 100, 3)};
    BrokerDiscovery discovery("AmqpAdapter1", &lookup);
    discovery.configure(twoAddresses());
    lookup.ok = true;
    const auto taken = take(discovery, "_amqp._tcp.test", 3);
    const std::vector<std::pair<std::string, int>> expected{{"broker2", 2}, {"broker1", 1}, {"broker3", 3}};
    EXPECT_EQ(taken, expected);
    // One lookup has to serve all three draws.
    EXPECT_EQ(lookup.calls, 1);
    EXPECT_EQ(lookup.lastName, "_amqp._tcp.test");
    // The records are used up: the next call looks the name up again.
    take(discovery, "_amqp._tcp.test", 1);
    EXPECT_EQ(lookup.calls, 2);
}

TEST(BrokerDiscoveryTest, ARecordExpiresTwoSecondsAfterALookupWithTtlZero) {
    kivtest::FakeTime clock;
    FakeSrvLookup lookup;
    lookup.answer = {record(10, 1, 1, 0), record(20, 1, 2, 0)};
    BrokerDiscovery discovery("AmqpAdapter1", &lookup);
    discovery.configure(twoAddresses());
    std::string host;
    int port = 0;
    ASSERT_TRUE(discovery.nextServer("srv", host, port));  // looks up and takes the first
    // The clock now equals the second record's expiry, which still counts as valid.
    clock.advance(1);
    ASSERT_TRUE(discovery.nextServer("srv", host, port));
    EXPECT_EQ(host, "broker2");

    // Both records have been drawn, so the next call looks up again and stamps new expiries from
    // the moved clock.
    lookup.answer = {record(10, 1, 1, 0), record(20, 1, 2, 0)};
    ASSERT_TRUE(discovery.nextServer("srv", host, port));
    EXPECT_EQ(host, "broker1");
    // Two seconds after the lookup is one past the expiry of lookup time plus 1.
    clock.advance(2);
    ASSERT_TRUE(discovery.nextServer("srv", host, port));
    EXPECT_EQ(host, "main");  // the second record expired and was dropped
}

TEST(BrokerDiscoveryTest, AFailedLookupFallsBackToTheAddresses) {
    kivtest::CapturingLogWriter log;
    FakeSrvLookup lookup;
    lookup.ok = false;
    BrokerDiscovery discovery("AmqpAdapter1", &lookup);
    discovery.configure(twoAddresses());
    const auto taken = take(discovery, "srv", 1);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].first, "main");
    EXPECT_TRUE(log.contains("AmqpAdapter1:failed to obtain SRV records (srv)"));
}

TEST(BrokerDiscoveryTest, NothingConfiguredMeansNoServer) {
    kivtest::CapturingLogWriter log;
    BrokerDiscovery discovery("AmqpAdapter1");
    std::string host = "kept";
    int port = 7;
    EXPECT_FALSE(discovery.nextServer("", host, port));
    // A call that finds no server leaves the caller's host as it was.
    EXPECT_EQ(host, "kept");
    EXPECT_TRUE(log.contains("AmqpAdapter1: No available server. Check configuration"));
}

}  // namespace
}  // namespace zuz::com
