/*
 * Checks how EfbClient words a failed request, depending on the event reported for its
 * publication. Two requests go out through a fake adapter, the test then answers each by its
 * correlation id, and the resulting "RequestFailed" notifications are parsed back with
 * RequestFailure. The answers can only be given after both messages are published, because the ids
 * come from there.
 */
#include "PeltoCore/PeltoSer/include/ServiceProperties.h"
#include "messaging/com/IComDelegate.h"
#include "messaging/com/RequestFailure.h"
#include "messaging/efb/EfbClient.h"
#include "messaging/payloads/AiracDescriptorCodec.h"
#include "messaging/payloads/FlightRecords.h"
#include "tests/support/FakeComAdapter.h"
#include "tests/support/RecordingEfbDelegates.h"
#include "tests/support/RecordingNotifications.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zuz::com::RequestFailure;

TEST(EfbClientNotRoutedTest, ARequestNoQueueTookFailsWithThatCauseAndALostOneWithout) {
    kivtest::FakeComAdapter adapter;
    kivtest::RecordingNotifications notifications;
    kivtest::RecordingEfbDelegates delegates;
    zuz::com::EfbClient client;
    // A short sleep of the client's thread keeps the waits below brief.
    client.mClassThreadSleep = std::chrono::milliseconds(5);
    client.setComAdapter(&adapter);
    client.setNotificationManager(&notifications);
    client.setAiracDelegate(&delegates);
    client.setFlightsDelegate(&delegates);
    client.activate(zuz::ServiceProperties());

    client.RequestAiracData(zuz::com::AiracDescriptor{1, 0});
    client.RequestFlights(zuz::com::RangeUpdateInfo());
    ASSERT_TRUE(adapter.waitForPublished(2));
    const auto published = adapter.published();
    // The test speaks for the adapter here. The index follows the order of the requests: 0 is the
    // AIRAC request, 1 the flights request.
    client.onComEvent(zuz::com::COM_EVENT_NOT_ROUTED, published[0].mCorrelationId);
    client.onComEvent(zuz::com::COM_EVENT_NOT_DELIVERED, published[1].mCorrelationId);
    // Both notices must have arrived before the thread is ended and the contents are read.
    ASSERT_TRUE(notifications.waitFor("RequestFailed", 2));
    client.DestroyThread();

    const std::vector<std::string> contents = notifications.contents("RequestFailed");
    ASSERT_EQ(contents.size(), 2u);
    // With a cause, the content holds more than the name, so it is parsed instead of compared as
    // plain text.
    const RequestFailure refused = RequestFailure::fromContent(contents[0]);
    EXPECT_EQ(refused.name, "AiracData");
    EXPECT_EQ(refused.logText(), "Sending of AiracData request failed: the broker returned it: no queue took it.");
    EXPECT_EQ(contents[1], "FlightsReq") << "a lost connection keeps the plain name";
    // A content without a cause still parses, and its log text then blames the missing connection.
    EXPECT_EQ(RequestFailure::fromContent(contents[1]).logText(),
              "Sending of FlightsReq request failed because of missing connection.");
}

}  // namespace
