/*
 * Tests the store that joins what a dispatcher sends with what an aircraft asks for. Profiles are
 * remembered by id, an assignment ties flights to such an id with a sub-type and a message, and
 * the answer to a flight's request is put together from both. The helpers build the payloads with
 * the messaging encoders and read answers with the matching decoder. Most tests call the store
 * directly; one runs the same messages through a whole simulator on a fake transport, and others
 * load a document as at start.
 */
#include "tools/groundsim/lib/ProfileAssignments.h"

#include "framework/time/DateTimeText.h"
#include "messaging/message/Message.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "messaging/payloads/JsonMembers.h"
#include "tests/support/FakeComAdapter.h"
#include "tests/support/FakeTime.h"
#include "tools/groundsim/lib/GroundSimulator.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace profileassignmentstest {
namespace {

using zuz::com::AocFlightProfiles;
using zuz::com::AocProfile;

/// The dispatcher's profile send, as its client encodes it.
std::string profileSend(const std::vector<AocProfile>& profiles) {
    AocFlightProfiles list;
    list.profiles = profiles;
    zuz::com::JsonDocument document;
    // The document has to be an object before members can be appended to it.
    document.SetObject();
    zuz::com::AppendAocProfiles(document, list, document.GetAllocator());
    return zuz::com::JsonToString(document);
}

// The dispatcher's assignment of one profile to flights. The list of flights may be empty, which
// the test of refused documents uses.
std::string assignment(std::vector<std::string> flights, const std::string& profileId, const std::string& subType,
                       const std::string& message) {
    zuz::com::AocProfileAssignment assigned;
    assigned.flightNumbers = std::move(flights);
    assigned.profileId = profileId;
    assigned.profileSubType = subType;
    assigned.infoMsg = message;
    zuz::com::JsonDocument document;
    zuz::com::EncodeAocProfileAssignment(assigned, document);
    return zuz::com::JsonToString(document);
}

/// The aircraft's request for its flight's profile; no flight asks for the list's updates.
std::string profileRequest(const std::string& flightId) {
    zuz::com::AocProfileRequest request;
    if (flightId.empty()) {
        request.createdAfter = "1970-01-01 00:00:00";
    } else {
        request.profiles = AocFlightProfiles(flightId, "EFHK", "20261213", "1200", false);
    }
    zuz::com::JsonDocument document;
    zuz::com::EncodeAocProfileRequest(request, document);
    return zuz::com::JsonToString(document);
}

// Reads an answer's payload. An unreadable one fails the test but still returns a list, so callers
// check the number of profiles before they take the first.
AocFlightProfiles decoded(const std::string& payload) {
    AocFlightProfiles list;
    EXPECT_TRUE(zuz::com::DecodeAocProfileList(payload, list)) << payload;
    return list;
}

const std::string kData = R"({"profileId":"disp-1","tiles":"26-5,26-6","products":"RADAR,WINDS"})";

/// Quotes, markup characters, line breaks and non-ASCII text: 200 bytes in all.
std::string awkwardMessage() {
    // In UTF-8 this start has 31 bytes, since Å and ° take two each; the loop counts bytes, not
    // characters, and adds 169 X.
    std::string message = "\"CB\" & <TS> ÅLAND\r\nTURB 10°C\n";
    while (message.size() < 200) {
        message += 'X';
    }
    return message;
}

// The reply has three sources: flight, airport and date come from the request, name and data from
// the profile send, sub-type and message from the assignment. The profile is sent with the last
// two empty, so they can have no other source.
TEST(ProfileAssignmentsTest, AFlightsRequestGetsItsAssignedProfileWithSettingsAndMessage) {
    groundsim::ProfileAssignments assignments;
    assignments.rememberProfiles(profileSend({AocProfile("disp-1", "Route", "wx", "", "", kData, "", "")}));
    assignments.assign(assignment({"KIV1", "KIV2"}, "disp-1", "once", awkwardMessage()));

    // The second flight of the assignment asks, which shows that the whole list is taken and not
    // its first flight alone.
    const std::optional<std::string> answer = assignments.answer(profileRequest("KIV2"));
    ASSERT_TRUE(answer.has_value());
    const AocFlightProfiles reply = decoded(*answer);
    EXPECT_EQ(reply.FlightId, "KIV2");
    EXPECT_EQ(reply.DepartureAirport, "EFHK");
    EXPECT_EQ(reply.DepartureDate, "20261213");
    EXPECT_TRUE(reply.dispatched) << "an assigned flight is a dispatched one: the aircraft takes no settings otherwise";
    ASSERT_EQ(reply.profiles.size(), 1U);
    const AocProfile& profile = reply.profiles.front();
    EXPECT_EQ(profile.pid, "disp-1");
    EXPECT_EQ(profile.name, "Route");
    EXPECT_EQ(profile.data, kData);
    EXPECT_EQ(profile.subType, "once");
    EXPECT_EQ(profile.infoMsg, awkwardMessage()) << "the message arrives byte for byte";
    EXPECT_FALSE(profile.createdAt.empty());

    ASSERT_TRUE(assignments.answer(profileRequest("KIV2")).has_value()) << "kept for the next request too";
}

// The creation time in the flight's answer. Without exactly one profile it returns a text that
// equals no time, so that the comparison fails instead of an empty list being read.
std::string createdAtOf(const groundsim::ProfileAssignments& assignments, const std::string& flightId) {
    const AocFlightProfiles reply = decoded(assignments.answer(profileRequest(flightId)).value_or(""));
    return reply.profiles.size() == 1 ? reply.profiles.front().createdAt : "no single profile";
}

// The aircraft tells a new sending from the same one answered again by the profile's time, which is that of the
// assignment, as the flight list's assigned-profile time is.
TEST(ProfileAssignmentsTest, AProfileIsStampedWithTheTimeOfItsAssignmentNotOfTheAnswer) {
    // The fake clock moves only by advance(): the first assignment is at 1800000000, the second at
    // 1800000660.
    kivtest::FakeTime time(1800000000);
    groundsim::ProfileAssignments assignments;
    assignments.rememberProfiles(profileSend({AocProfile("disp-1", "Route", "wx", "", "", kData, "", "")}));
    ASSERT_TRUE(assignments.assign(assignment({"KIV1", "KIV2"}, "disp-1", "once", "CB")));
    const std::string assigned = formatUtcDateTime(1800000000);
    EXPECT_EQ(assignments.assignmentOf("KIV1").value().assignedAt, 1800000000);

    // Ten minutes pass between assignment and answer, so a stamp taken while answering would show.
    time.advance(600);
    EXPECT_EQ(createdAtOf(assignments, "KIV1"), assigned) << "in the form the aircraft reads";
    EXPECT_EQ(createdAtOf(assignments, "KIV2"), assigned);
    time.advance(60);
    EXPECT_EQ(createdAtOf(assignments, "KIV1"), assigned) << "the same sending asked again";

    // The same profile sent again to one flight: a new stamp for it, the other keeps its own. Sent once more
    // within the same second, it is still told apart.
    ASSERT_TRUE(assignments.assign(assignment({"KIV1"}, "disp-1", "once", "CB")));
    EXPECT_EQ(createdAtOf(assignments, "KIV1"), formatUtcDateTime(1800000660));
    EXPECT_EQ(createdAtOf(assignments, "KIV2"), assigned);
    ASSERT_TRUE(assignments.assign(assignment({"KIV1"}, "disp-1", "once", "CB")));
    // The clock still says 1800000660, which is also the stamp of the sending before, so the new
    // one is set a second later.
    EXPECT_EQ(createdAtOf(assignments, "KIV1"), formatUtcDateTime(1800000661));
}

TEST(ProfileAssignmentsTest, RequestsWithoutAnAssignedFlightGetNoAnswerHere) {
    groundsim::ProfileAssignments assignments;
    assignments.assign(assignment({"KIV1"}, "disp-1", "periodic", ""));
    // In turn: a flight nobody assigned, a request that names no flight, text that is no JSON, and
    // JSON whose member is not an object. An absent answer leaves the reply to the simulator's
    // generated list.
    for (const std::string& payload : {profileRequest("OTHER"), profileRequest(""), std::string("not json"),
                                       std::string(R"({"AocProfileRequest":7})")}) {
        EXPECT_FALSE(assignments.answer(payload).has_value()) << payload;
    }
}

// A flight has one assignment at a time, and a later one replaces id, sub-type and message
// together.
TEST(ProfileAssignmentsTest, ALaterAssignmentReplacesTheFlightsAndADeletionForgetsTheContent) {
    groundsim::ProfileAssignments assignments;
    assignments.rememberProfiles(profileSend({AocProfile("disp-1", "Route", "wx", "", "", kData, "", ""),
                                              AocProfile("disp-2", "Area", "wx", "", "", kData, "", "")}));
    assignments.assign(assignment({"KIV1"}, "disp-1", "once", "FIRST"));
    assignments.assign(assignment({"KIV1"}, "disp-2", "periodic", "SECOND"));
    const std::optional<groundsim::ProfileAssignments::Assignment> kept = assignments.assignmentOf("KIV1");
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->profileId, "disp-2");
    EXPECT_EQ(kept->subType, "periodic");
    EXPECT_EQ(kept->message, "SECOND");

    // A deletion arrives as an ordinary profile send with the type "deleted". The assignment
    // outlives it: the flight is still told the id, but with empty data.
    assignments.rememberProfiles(profileSend({AocProfile("disp-2", "", "deleted", "", "", "", "", "")}));
    const AocFlightProfiles reply = decoded(assignments.answer(profileRequest("KIV1")).value());
    ASSERT_EQ(reply.profiles.size(), 1U);
    EXPECT_EQ(reply.profiles.front().pid, "disp-2");
    EXPECT_TRUE(reply.profiles.front().data.empty());
}

// The store can be started with a list of profiles, whose ids are then as good as sent ones.
TEST(ProfileAssignmentsTest, TheSimulatorsOwnProfilesCanBeAssignedWithoutBeingSent) {
    groundsim::ProfileAssignments assignments(groundsim::ReplyGenerator::generatedProfiles());
    assignments.assign(assignment({"KIV1"}, "sim-p1", "periodic", ""));
    const AocFlightProfiles reply = decoded(assignments.answer(profileRequest("KIV1")).value());
    ASSERT_EQ(reply.profiles.size(), 1U);
    // The id in quotes is looked for in the data, so a reply that merely names the profile without
    // its content would fail.
    EXPECT_NE(reply.profiles.front().data.find("\"sim-p1\""), std::string::npos);
}

TEST(ProfileAssignmentsTest, TheSimulatorKeepsWhatTheDispatcherSendsForTheAircraftsRequest) {
    kivtest::FakeComAdapter transport;
    groundsim::GroundSimulator simulator(groundsim::Faults(), 32);
    std::mutex mutex;
    std::vector<int> recorded;
    // The recorder may be called from another thread than the test's, hence the lock here and at
    // the comparison below.
    simulator.setRecorder([&](int type, const std::string&) {
        const std::lock_guard lock(mutex);
        recorded.push_back(type);
    });
    // Recorder and transport are both set before the start, so that no message is handled without
    // them.
    simulator.setComAdapter(&transport);
    simulator.start();
    const auto deliver = [&](int type, const std::string& payload) {
        simulator.onMessage(&transport, zuz::com::Message(type, payload, nullptr, false));
    };
    // The same request is sent before and after the assignment: first it gets the generated list,
    // then the assigned profile.
    deliver(23, profileRequest("KIV1"));
    deliver(25, profileSend({AocProfile("disp-1", "Route", "wx", "", "", kData, "", "")}));
    deliver(28, assignment({"KIV1"}, "disp-1", "once", awkwardMessage()));
    deliver(23, profileRequest("KIV1"));
    // Four messages bring three replies, because the assignment (28) gets none.
    ASSERT_TRUE(transport.waitForPublished(3));
    // Stopped before the replies are counted, so that a late fourth one cannot slip in behind the
    // count.
    simulator.stop();

    const std::vector<zuz::com::Message> sent = transport.published();
    ASSERT_EQ(sent.size(), 3U) << "the list before the assignment, the send's acknowledgement, the assignment";
    EXPECT_EQ(sent[0].mMessageType, 24);
    EXPECT_TRUE(decoded(sent[0].getPayloadText()).FlightId.empty()) << "nothing assigned yet: the generated list";
    EXPECT_EQ(sent[1].mMessageType, 26);
    EXPECT_EQ(sent[2].mMessageType, 24);
    const AocFlightProfiles reply = decoded(sent[2].getPayloadText());
    EXPECT_EQ(reply.FlightId, "KIV1");
    ASSERT_EQ(reply.profiles.size(), 1U);
    EXPECT_EQ(reply.profiles.front().infoMsg, awkwardMessage());
    const std::lock_guard lock(mutex);
    // The recorder is told of every incoming message, the unanswered assignment too, in the order
    // of delivery.
    EXPECT_EQ(recorded, (std::vector<int>{23, 25, 28, 23}));
}

TEST(ProfileAssignmentsTest, AnAssignmentLoadedAtStartAnswersTheFlightLikeOneThatArrived) {
    // The profiles sent and the assignment, in one document.
    const std::string sent = profileSend({AocProfile("disp-1", "Route", "wx", "", "", kData, "", "")});
    const std::string assigned = assignment({"KIV7"}, "disp-1", "once", awkwardMessage());
    // Two JSON objects become one: the first loses its closing brace and the second its opening
    // one. From {"a":1} and {"b":2} this makes {"a":1,"b":2}.
    const std::string document = sent.substr(0, sent.size() - 1) + "," + assigned.substr(1);
    groundsim::ProfileAssignments assignments;
    ASSERT_TRUE(assignments.load(document)) << document;
    const AocFlightProfiles reply = decoded(assignments.answer(profileRequest("KIV7")).value());
    ASSERT_EQ(reply.profiles.size(), 1U);
    EXPECT_EQ(reply.profiles.front().data, kData);
    EXPECT_EQ(reply.profiles.front().subType, "once");
    EXPECT_EQ(reply.profiles.front().infoMsg, awkwardMessage());
}

// Refused are an empty document, text that is no JSON, profiles without an assignment, and an
// assignment without flights.
TEST(ProfileAssignmentsTest, ADocumentThatAssignsNothingIsRefusedAtStart) {
    for (const std::string& document :
         {std::string(), std::string("not json"), profileSend({AocProfile("disp-1", "Route", "wx", "", "", kData, "", "")}),
          assignment({}, "disp-1", "once", "NO FLIGHT")}) {
        // A new store for each document, so that none is judged by what an earlier one left.
        groundsim::ProfileAssignments assignments;
        EXPECT_FALSE(assignments.load(document)) << document;
    }
}

}  // namespace
}  // namespace profileassignmentstest
