// groundsim and a Kiv on its shipped configuration speak one message-type table.
#include "PeltoCore/PeltoSer/include/JsonProps.h"
#include "PeltoCore/PeltoSer/include/ServiceProperties.h"
#include "framework/notifications/NotificationManager.h"
#include "messaging/amqp/AmqpComAdapter.h"
#include "messaging/efb/EfbClient.h"
#include "messaging/payloads/AiracDescriptorCodec.h"
#include "messaging/payloads/FlightRecords.h"
#include "tests/support/Eventually.h"
#include "tests/support/RecordingEfbDelegates.h"
#include "tests/support/RecordingNotifications.h"
#include "tests/support/TestPaths.h"
#include "tools/groundsim/lib/AmqpGroundService.h"
#include "tools/groundsim/lib/DemoAiracCycles.h"
#include "tools/groundsim/lib/TestBroker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace shipped_message_types {
namespace {

using namespace std::chrono_literals;
using Row = std::tuple<int, std::string, bool>;

// Reads the file from the source tree, so an edit to the shipped configuration reaches both tests
// below. The result is returned by value, and shippedFileOnBroker relies on that to change its own
// copy freely.
zuz::ServiceProperties shippedAdapterFile() {
    zuz::ServiceProperties props;
    zuz::readPropertiesFromJsonFile(kivtest::sourceDir() + "/configurations/zuz__com__AmqpComAdapter.json", props);
    return props;
}

// Flattens the message-type table into tuples that can be compared with ==. Only type, text and
// isResponse are taken; exchange and routing key are left out, so two tables that differ just in
// where requests are sent still count as equal.
std::vector<Row> rowsOf(const zuz::ServiceProperties& props) {
    std::vector<Row> rows;
    for (const zuz::Any& row : zuz::RefAnyCast<zuz::AnyList>(props.at("AmqpMessageTypes"))) {
        const auto& type = zuz::RefAnyCast<zuz::ServiceProperties>(row);
        // A row without isResponse reads as a request, the same default shippedFileOnBroker uses
        // when it picks the rows to redirect.
        rows.emplace_back(zuz::getProperty<int>(type, "type", -1), zuz::getProperty<std::string>(type, "text", ""),
                          zuz::getProperty<bool>(type, "isResponse", false));
    }
    return rows;
}

TEST(ShippedMessageTypesTest, TheDemoClientConfigurationCarriesTheShippedRows) {
    groundsim::BrokerSettings broker;
    broker.routingKey = "kiv.demo.1";
    const zuz::ServiceProperties printed = groundsim::demoClientConfiguration(broker);
    const std::vector<Row> shipped = rowsOf(shippedAdapterFile());
    // Vector equality also compares order and length, so a moved, doubled or dropped row fails
    // here.
    EXPECT_EQ(rowsOf(printed), shipped);
    // The ground pushes notifications; the client must know their type.
    EXPECT_NE(std::find(shipped.begin(), shipped.end(), Row{14, "NotificationMessage", true}), shipped.end());
}

/// The shipped file with the test broker's connection filled in, and its request rows
/// sent where this test's simulator listens.
zuz::ServiceProperties shippedFileOnBroker(const groundsim::BrokerSettings& broker) {
    zuz::ServiceProperties props = shippedAdapterFile();
    props["username"] = broker.user;
    props["password"] = broker.password;
    props["hostname"] = broker.host;
    props["port"] = broker.port;
    props["ssl"] = false;
    // The rows are edited in place through references; a loop over copies would leave the returned
    // table unchanged.
    for (zuz::Any& row : zuz::RefAnyCast<zuz::AnyList>(props["AmqpMessageTypes"])) {
        auto& type = zuz::RefAnyCast<zuz::ServiceProperties>(row);
        // Response rows keep what the file gives them, since just the requests have to reach the
        // simulator.
        if (!zuz::getProperty<bool>(type, "isResponse", false)) {
            type["exchange"] = broker.exchange;
            type["routingKey"] = broker.routingKey;
        }
    }
    return props;
}

// Sends three requests through the adapter and the broker to the simulator and waits for each
// answer to come back to the client's delegates.
TEST(ShippedMessageTypesBrokerTest, AClientOnTheShippedTableIsAnswered) {
    groundsim::BrokerSettings broker;
    std::string whyNot;
    // The process id makes the name differ between test processes that share a broker at the same
    // time.
    ASSERT_TRUE(groundsim::testBrokerFromEnvironment(broker, "kiv.shipped." + std::to_string(::getpid()), whyNot))
        << whyNot;
    groundsim::AmqpGroundService ground(broker);
    // The simulator is started before the client connects, so it is up when the first request is
    // sent.
    ASSERT_TRUE(ground.start(10s));

    zuz::NotificationManager adapterNotifications;
    kivtest::RecordingNotifications notifications;
    kivtest::RecordingEfbDelegates delegates;
    zuz::com::EfbClient client;
    zuz::com::AmqpComAdapter adapter;
    adapter.mReconnectWaitSeconds = 0.2;
    // The adapter gets a notification manager of its own, so the RequestFailed count at the end
    // covers what is posted to the client's recorder.
    adapter.setNotificationManager(&adapterNotifications);
    adapter.setDelegate(&client);
    const zuz::ServiceProperties props = shippedFileOnBroker(broker);
    adapter.activate(&props);
    ASSERT_TRUE(kivtest::eventually([&] { return adapter.isConnected(); }, 10s));

    // The client is given its transport, recorder and delegates before it is activated and before
    // the first request, so no answer can arrive without a receiver.
    client.setComAdapter(&adapter);
    client.setNotificationManager(&notifications);
    client.setAiracDelegate(&delegates);
    client.setCustomizationDelegate(&delegates);
    client.setFlightsDelegate(&delegates);
    client.activate(zuz::ServiceProperties{{"client_version", std::string("Kiv_V2.0.0.3")}});

    client.RequestAiracData(zuz::com::AiracDescriptor{1, 0});
    client.RequestFeatures("");
    client.RequestFlights(zuz::com::RangeUpdateInfo());
    // Answers arrive asynchronously, one delegate call per request. This is an EXPECT because an
    // ASSERT would leave the test at once and skip the shutdown steps below.
    EXPECT_TRUE(delegates.waitForCalls(3, 10s));
    for (const char* operation : {"ProcessAiracData", "ProcessFeaturesData", "ProcessFlightsData"}) {
        // The total of three alone would also be met by one answer delivered three times; the
        // count per operation rules that out.
        EXPECT_EQ(delegates.count(operation), 1u) << operation;
    }
    EXPECT_EQ(notifications.count("RequestFailed"), 0u);

    // The order of the composition root: the transport first, then the client.
    adapter.deactivate();
    ground.stop();
    client.DestroyThread();
}

}  // namespace
}  // namespace shipped_message_types
