// A dispatcher's assignment through the real test broker to the aircraft's
// next profile request: client -> broker -> groundsim -> broker -> delegate.
#include "framework/time/DateTimeText.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "tests/support/FakeTime.h"
#include "tests/support/RecordingEfbDelegates.h"
#include "tests/support/RecordingNotifications.h"
#include "tests/support/broker/EfbGroundRig.h"

#include <gtest/gtest.h>

#include <string>

namespace profileassignmentbrokertest {
namespace {

using zuz::com::AocFlightProfiles;
using zuz::com::AocProfile;

class ProfileAssignmentBrokerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // When this fails the test's body is skipped, but TearDown() still runs and stops the
        // road.
        ASSERT_TRUE(road.prepare(groundsim::Faults(), 64));
        // The recording delegate is set before connecting, so that it is in place for whatever
        // arrives from then on.
        client.setAocSettingsDelegate(&received);
        ASSERT_TRUE(road.connect(notifications));
    }

    void TearDown() override { road.stop(); }

    /// The profile list replies (24) that reached the client, in order.
    std::vector<AocFlightProfiles> profileLists() const {
        std::vector<AocFlightProfiles> lists;
        // The acknowledgement of a profile send is recorded among the calls too, so the lists are
        // picked out by their operation.
        for (const auto& call : received.calls()) {
            if (call.operation == "ProcessAocSettingsData") {
                AocFlightProfiles list;
                EXPECT_TRUE(zuz::com::DecodeAocProfileList(call.payload, list)) << call.payload;
                lists.push_back(list);
            }
        }
        return lists;
    }

    kivtest::FakeTime clock{1796904000};
    kivtest::RecordingNotifications notifications;
    kivtest::RecordingEfbDelegates received;
    kivtest::EfbGroundRig<> road{"kiv.groundsim"};
    // Refers into the road, and therefore has to stand after it.
    zuz::com::EfbClient& client = road.client;
};

// The order of the three sends matters: the assignment names a profile by its id only, so the
// content has to be there first, and the request is answered from both.
TEST_F(ProfileAssignmentBrokerTest, TheAssignmentReachesTheFlightsNextProfileRequestByteForByte) {
    // Quotes, markup characters, line breaks and non-ASCII text, 200 bytes in all.
    std::string message = "\"CB\" & <TS> \xC3\x85LAND\nTURB 10\xC2\xB0" "C\n";
    // The text so far has 30 bytes, as the two non-ASCII characters take two each, and 170 X fill
    // it up. The literal is split before the C because the hex escape would otherwise take that
    // letter as a further digit.
    message.resize(200, 'X');
    const std::string data = R"({"profileId":"disp-1","tiles":"26-5,26-6","products":"RADAR,WINDS"})";
    AocFlightProfiles sent;
    sent.profiles.emplace_back("disp-1", "Route", "wx", "", "", data, "", "");
    client.SendAocProfiles(sent);
    zuz::com::AocProfileAssignment assignment;
    assignment.flightNumbers = {"KIV7"};
    assignment.profileId = "disp-1";
    assignment.profileSubType = "once";
    assignment.infoMsg = message;
    client.AocAssignProfile(assignment);
    zuz::com::AocProfileRequest request;
    request.profiles = AocFlightProfiles("KIV7", "EFHK", "20261213", "1200", false);
    client.SendAocProfileRequest(request);

    // The send's acknowledgement, then the flight's profile.
    ASSERT_TRUE(received.waitForCalls(2, kivtest::kGroundRoadLimit));
    const std::vector<AocFlightProfiles> lists = profileLists();
    ASSERT_EQ(lists.size(), 1U);
    EXPECT_EQ(lists.front().FlightId, "KIV7");
    // One profile although the request named none: it comes from the assignment.
    ASSERT_EQ(lists.front().profiles.size(), 1U);
    const AocProfile& profile = lists.front().profiles.front();
    EXPECT_EQ(profile.pid, "disp-1");
    EXPECT_EQ(profile.data, data);
    EXPECT_EQ(profile.subType, "once");
    EXPECT_EQ(profile.infoMsg, message);
    // The clock stands still during the test, so the stamp can be compared to the second.
    EXPECT_EQ(profile.createdAt, formatUtcDateTime(1796904000))
        << "the time of the assignment, as the aircraft reads it";
}

}  // namespace
}  // namespace profileassignmentbrokertest
