/*
 * Checks the JSON texts exchanged with the dispatcher in both directions: encoders against exact
 * texts, decoders by round trips and by damaged input. The decoders fill an object of the
 * caller's, so a test that reuses one also sees what an earlier call left in it. Bad entries in a
 * list of profiles or notifications are skipped, while a bad number in a flight's state ends the
 * whole flight list. Where a fault shows in the log, the capturing writer is set up before the
 * call.
 */
#include "messaging/payloads/DispatcherPayloads.h"

#include "tests/support/CapturingLogWriter.h"
#include "tests/support/FakeTime.h"

#include <gtest/gtest.h>

namespace zuz::com {
namespace {

constexpr std::int64_t kTime = 1700000000;  // 20231114T221320

// The values go in as JSON strings, numbers too, so a caller can pass text such as 12abc or 1e999.
// The heading is fixed at 90.
std::string positionJson(const char* lon, const char* lat, const char* alt, const char* time) {
    return std::string(R"({"longitude":")") + lon + R"(","latitude":")" + lat + R"(","altitude":")" + alt +
           R"(","heading":"90","issued_at":")" + time + R"("})";
}

JsonDocument parse(const std::string& text) {
    JsonDocument document;
    // EXPECT, since ASSERT returns without a value and cannot stand in a function that returns
    // one.
    EXPECT_TRUE(StringToJson(text, document)) << text;
    return document;
}

TEST(DispatcherPayloadsTest, ExactTexts) {
    const AocEfbStateNotification full("state", "wx", "1", kTime, kTime + 60);
    EXPECT_EQ(EncodeAocEfbStateNotification(full),
              R"({"AocEfbStateNotification":{"type":"state","subType":"wx","value":"1","issueTime":"20231114T221320","updatedAt":"20231114T221420"}})");
    // An issue time of -1 means unset and is left out like the empty strings, so the update time
    // is the one member that remains.
    EXPECT_EQ(EncodeAocEfbStateNotification(AocEfbStateNotification("", "", "", -1, kTime)),
              R"({"AocEfbStateNotification":{"updatedAt":"20231114T221320"}})");

    // These encoders write into a document and not into a string, so the text to compare is made
    // here.
    const auto encode = [](const std::function<void(JsonDocument&)>& encoder) {
        JsonDocument document;
        encoder(document);
        return JsonToString(document);
    };
    AocEfbStateNotificationList list;
    // An empty notification keeps its place in the list as {}. The list has no id, and no Id
    // member is written.
    list.notifications = {full, AocEfbStateNotification()};
    EXPECT_EQ(encode([&list](JsonDocument& d) { EncodeAocEfbStateNotificationList(list, d); }),
              R"({"AocEfbStateNotifications":{"List":[{"type":"state","subType":"wx","value":"1","issueTime":"20231114T221320","updatedAt":"20231114T221420"},{}]}})");

    AocProfileRequest request("20231114T000000");
    // The two empty fields are left out, while Dispatched is written as the text True and not as a
    // JSON boolean. A request without profiles still writes List as [] and Dispatched as False.
    request.profiles = AocFlightProfiles("LH1", "EDDF", "", "", true);
    request.profiles.profiles.emplace_back("p1", "Name", "", "", "", "", "", "");
    EXPECT_EQ(encode([&request](JsonDocument& d) { EncodeAocProfileRequest(request, d); }),
              R"({"AocProfileRequest":{"createdAfter":"20231114T000000","AocProfiles":{"List":[{"pid":"p1","name":"Name"}],"FlightId":"LH1","DepartureAirport":"EDDF","Dispatched":"True"}}})");
    EXPECT_EQ(encode([](JsonDocument& d) { EncodeAocProfileRequest(AocProfileRequest(), d); }),
              R"({"AocProfileRequest":{"AocProfiles":{"List":[],"Dispatched":"False"}}})");

    AocProfileAssignment assignment;
    // Two empty numbers are not the same as none: the array is written but stays empty, whereas a
    // default assignment writes no flightNumbers at all.
    assignment.flightNumbers = {"", ""};
    assignment.profileId = "p1";
    EXPECT_EQ(encode([&assignment](JsonDocument& d) { EncodeAocProfileAssignment(assignment, d); }),
              R"({"AocProfileAssignment":{"flightNumbers":[],"profileId":"p1"}})");
    assignment.flightNumbers = {"LH1_EDDF", "", "LH2_EDDM"};
    assignment.infoMsg = "i";
    EXPECT_EQ(encode([&assignment](JsonDocument& d) { EncodeAocProfileAssignment(assignment, d); }),
              R"({"AocProfileAssignment":{"flightNumbers":["LH1_EDDF","LH2_EDDM"],"profileId":"p1","infoMsg":"i"}})");
    EXPECT_EQ(encode([](JsonDocument& d) { EncodeAocProfileAssignment(AocProfileAssignment(), d); }),
              R"({"AocProfileAssignment":{}})");

    // connectionState is a JSON boolean and is written when false too; the texts beside it are
    // left out when empty.
    EXPECT_EQ(encode([](JsonDocument& d) { EncodeAocStatusMsg(AocStatusMsg{"DABCD", true, "Pending"}, d); }),
              R"({"AocStatusMsg":{"aircraftId":"DABCD","connectionState":true,"profileState":"Pending"}})");
    EXPECT_EQ(encode([](JsonDocument& d) { EncodeAocStatusMsg(AocStatusMsg(), d); }),
              R"({"AocStatusMsg":{"connectionState":false}})");
}

TEST(DispatcherPayloadsTest, NotificationRoundTripsAndFaults) {
    // updatedAt is -1, so it is missing from the text and must come back as -1 for the two to be
    // equal.
    const AocEfbStateNotification original("state", "wx", "1", kTime, -1);
    AocEfbStateNotification decoded;
    ASSERT_TRUE(DecodeAocEfbStateNotification(EncodeAocEfbStateNotification(original), decoded));
    EXPECT_EQ(decoded, original);
    // The type is taken from the first element although the 3 makes the call fail. A false answer
    // therefore does not mean that `decoded` is as it was before.
    EXPECT_FALSE(DecodeAocEfbStateNotification(R"({"AocEfbStateNotification":[{"type":"a"},3]})", decoded));
    EXPECT_EQ(decoded.type, "a");
    EXPECT_FALSE(DecodeAocEfbStateNotification("garbage", decoded));

    AocEfbStateNotificationList sent;
    sent.id = "list-1";
    sent.notifications = {original, AocEfbStateNotification("", "sub", "", -1, kTime)};
    JsonDocument document;
    EncodeAocEfbStateNotificationList(sent, document);
    AocEfbStateNotificationList received;
    // This decoder takes the value below the outer name, not the whole document.
    ASSERT_TRUE(DecodeAocEfbStateNotifications(document["AocEfbStateNotifications"], received));
    EXPECT_EQ(received, sent);

    AocEfbStateNotificationList list;
    // The text "s" is no notification and is skipped without failing the call. Members missing
    // from the other entry become empty strings and -1.
    EXPECT_TRUE(DecodeAocEfbStateNotifications(parse(R"({"Id":"x","List":["s",{"type":"t"}]})"), list));
    EXPECT_EQ(list.id, "x");
    ASSERT_EQ(list.notifications.size(), 1u);
    EXPECT_EQ(list.notifications[0], AocEfbStateNotification("t", "", "", -1, -1));
    AocEfbStateNotificationList unchanged;
    unchanged.id = "keep";
    // An array in place of the object holds nothing to read: the call still answers true and
    // leaves the list as it was.
    EXPECT_TRUE(DecodeAocEfbStateNotifications(parse("[1]"), unchanged));
    EXPECT_EQ(unchanged.id, "keep");
}

TEST(DispatcherPayloadsTest, ProfilesRoundTripAndFaults) {
    kivtest::CapturingLogWriter log;
    AocFlightProfiles original("LH1", "EDDF", "20231114", "2213", true);
    // One field holds JSON inside a string: its quotes have to be escaped on the way out and
    // restored on the way in.
    original.profiles.emplace_back("p1", "n", "t", "s", "20231114T000000", "{\"a\":1}", "m", "i");
    JsonDocument document;
    // A new document is null and takes no members until it is made an object. The values are
    // allocated from that same document, which has to outlive them.
    document.SetObject();
    AppendAocProfiles(document, original, document.GetAllocator());
    AocFlightProfiles decoded;
    ASSERT_TRUE(DecodeAocProfileList(JsonToString(document), decoded));
    EXPECT_EQ(decoded, original);

    for (const char* dispatched : {"true", "TRUE", "True ", "1"}) {
        AocFlightProfiles profiles;
        // These spellings decode without a fault and still give false: the text has to be exactly
        // True, so a space behind it is enough to miss.
        ASSERT_TRUE(DecodeAocProfileList(std::string(R"({"AocProfiles":{"Dispatched":")") + dispatched + "\"}}",
                                         profiles));
        EXPECT_FALSE(profiles.dispatched) << dispatched;
    }
    AocFlightProfiles profiles;
    // The number 1 is logged and skipped, the object after it is kept and the call succeeds; an
    // array in place of AocProfiles makes it fail.
    EXPECT_TRUE(DecodeAocProfileList(R"({"AocProfiles":{"List":[1,{"pid":"a"}]}})", profiles));
    EXPECT_TRUE(log.contains("DecodeAocProfiles: jsonAocProfile is not valid JSON object\n"));
    EXPECT_EQ(profiles.profiles.size(), 1u);
    EXPECT_FALSE(DecodeAocProfileList(R"({"AocProfiles":[]})", profiles));
    EXPECT_FALSE(DecodeAocProfileList(R"({})", profiles));
    EXPECT_TRUE(log.contains("DecodeAocProfileList: JSON does not contain AocProfiles\n"));
    EXPECT_FALSE(DecodeAocProfileList(R"("s")", profiles));
    EXPECT_TRUE(log.contains("DecodeAocProfiles: String does not contain valid JSON object (\"s\")\n"));
}

TEST(DispatcherPayloadsTest, PositionsPickTheLatestGoodReport) {
    FlightRecord record;
    const std::string t1 = "20231114T221320", t2 = "20231114T221420";
    // The second report wins: it is a minute later than the first, and its altitude 12abc is read
    // as far as its digits go, giving 12. The third is the latest but has no latitude, so it is
    // passed over.
    DecodeFlightAircraft(parse(R"({"tailnumber":"DABCD","position":[)" + positionJson("8.5", "50.1", "100", t1.c_str()) +
                               "," + positionJson("9.5", "51.1", "12abc", t2.c_str()) + "," +
                               R"({"longitude":"1","altitude":"1","heading":"1","issued_at":"20231114T231320"}]})"),
                         record);
    EXPECT_EQ(record.tailNumber, "DABCD");
    EXPECT_DOUBLE_EQ(record.position.longitude, 9.5);
    EXPECT_DOUBLE_EQ(record.position.latitude, 51.1);
    EXPECT_EQ(record.position.altitude, 12);
    EXPECT_EQ(record.position.heading, 90);
    EXPECT_EQ(record.position.reportTime, kTime + 60);

    AircraftPosition position;
    position.longitude = 3;
    position.reportTime = 5;
    // No report is usable, so the report time is reset from 5 to 0 while the longitude stays 3.
    // The position counts as expired, having been given no time of expiry.
    DecodeAircraftPosition(parse(R"({"position":[{"longitude":"x"}]})"), position);
    EXPECT_EQ(position.longitude, 3);
    EXPECT_EQ(position.reportTime, 0);
    EXPECT_TRUE(position.isExpired());

    AircraftPosition single;
    // A single object is taken as well as an array. 1e999 is beyond the range of a double, as
    // 99999999999 below is beyond a 32-bit int, and both leave the altitude at its initial -1.
    DecodeAircraftPosition(parse(R"({"position":)" + positionJson("1e999", "1", "1", t1.c_str()) + "}"), single);
    EXPECT_EQ(single.altitude, -1);  // out of range leaves the position
    DecodeAircraftPosition(parse(R"({"position":)" + positionJson("1.5", "2.5", "99999999999", t1.c_str()) + "}"), single);
    EXPECT_EQ(single.altitude, -1);
    // A space before the number is accepted, so this report is the first to reach `single`; the
    // text after it changes nothing.
    DecodeAircraftPosition(parse(R"({"position":)" + positionJson(" 1.5", "2.5", "300", t1.c_str()) + "}"), single);
    EXPECT_EQ(single.altitude, 300);
    EXPECT_EQ(single.longitude, 1.5);
    DecodeAircraftPosition(parse(R"({"position":"text"})"), single);
    EXPECT_EQ(single.altitude, 300);
}

TEST(DispatcherPayloadsTest, PositionExpiry) {
    kivtest::CapturingLogWriter log;
    // The clock that isExpired reads; it stands at kTime until advanced.
    kivtest::FakeTime clock(kTime);
    AircraftPosition position;
    position.reportTime = kTime - 10;
    // Without a time of expiry the position counts as expired, and the log tells why at critical
    // level.
    EXPECT_TRUE(position.isExpired());
    EXPECT_TRUE(log.contains("Aircraft position \"timeOfExpiration\" value is not calculated.\n"));
    EXPECT_EQ(log.lines().back().level, LOG_CRITICAL);
    EXPECT_EQ(log.lines().back().module, MODULE_MAIN);
    // Counted from the report and not from now: kTime - 10 + 60 is kTime + 50. At that very second
    // the position is already expired.
    position.setExpiration(60);
    EXPECT_EQ(position.timeOfExpiration, kTime + 50);
    EXPECT_FALSE(position.isExpired());
    clock.advance(50);
    EXPECT_TRUE(position.isExpired());
}

TEST(DispatcherPayloadsTest, FlightList) {
    const std::string text = std::string(R"({"RangeInfo":{"From":"20231114T221320","To":"20231114T221420"},)") +
                             R"("LastUpdate":"20231114T221320","Flights":[{"tailnumber":"DABCD","position":)" +
                             positionJson("8", "50", "350", "20231114T221320") +
                             R"(,"UniqueFlight":{"FlightID":"LH1"},"flightId":"LH1","timestamp":"20231114T221320",)"
                             R"("EfbStates":[{"lastupdate":"20231114T221320","username":"u","activeFlight":"LH1",)"
                             R"("flightplanSource":"2","profile":"p","profileStatus":"5"},)"
                             R"({"flightplanSource":"0","profileStatus":"-3"}],)"
                             R"("ListOfStatusNotifications":[{"Id":"n1","List":[{"type":"t"}]},7],)"
                             R"("preflight":"20231114T221320","assignedProfileId":"p1","assignedProfileTimestamp":""},)"
                             R"({"tailnumber":"DABCE"}]})";
    FlightList list;
    ASSERT_TRUE(DecodeFlightList(text, list));
    EXPECT_EQ(list.range, TimeRange(kTime, kTime + 60));
    EXPECT_EQ(list.lastUpdate, kTime);
    ASSERT_EQ(list.flights.size(), 2u);
    const FlightRecord& first = list.flights.front();
    // The one tail number of the text is stored twice, in the record and in its flight plan.
    EXPECT_EQ(first.tailNumber, "DABCD");
    EXPECT_EQ(first.flightPlan.tailNumber, "DABCD");
    EXPECT_EQ(first.flightPlan.uniqueFlight.FlightID, "LH1");
    EXPECT_EQ(first.position.altitude, 350);
    ASSERT_EQ(first.efbStates.size(), 2u);
    EXPECT_EQ(first.efbStates.front().flightplanSource, 2);
    EXPECT_EQ(first.efbStates.front().userName, "u");
    // The higher of 5 and -3. A flight without states gives 0, as the second one shows.
    EXPECT_EQ(highestEfbState(first), 5);
    EXPECT_EQ(efbStateName(highestEfbState(first)), "Pilot modified");
    // The 7 holds none of a list's members: it gives no list.
    ASSERT_EQ(first.statusNotifications.size(), 1u);
    EXPECT_EQ(first.statusNotifications.front().id, "n1");
    EXPECT_EQ(first.preflightTime, kTime);
    EXPECT_EQ(first.assignedProfileId, "p1");
    // An empty time gives 0 here, whereas an absent one in a notification gives -1.
    EXPECT_EQ(first.assignedProfileTime, 0);
    const FlightRecord& second = list.flights.back();
    EXPECT_EQ(second.position.altitude, -1);
    EXPECT_EQ(highestEfbState(second), 0);
    EXPECT_EQ(efbStateName(highestEfbState(second)), "----");
}

TEST(DispatcherPayloadsTest, FlightListFailsOnABadStateNumber) {
    kivtest::CapturingLogWriter log;
    FlightList list;
    // B's empty profileStatus cannot be read as a number: the call fails, A stays in the list, and
    // B and C are missing. A caller that gets false may still hold part of the list.
    EXPECT_FALSE(DecodeFlightList(
        R"({"Flights":[{"tailnumber":"A"},{"tailnumber":"B","EfbStates":[{"flightplanSource":"1","profileStatus":""}]},{"tailnumber":"C"}]})",
        list));
    EXPECT_TRUE(log.contains("DecodeFlightList - exception\n"));
    ASSERT_EQ(list.flights.size(), 1u);
    EXPECT_EQ(list.flights.front().tailNumber, "A");
    // Too large for a 32-bit int, the number fails the call just as the empty text does.
    EXPECT_FALSE(DecodeFlightList(R"({"Flights":[{"EfbStates":[{"profileStatus":"99999999999"}]}]})", list));
    EXPECT_FALSE(DecodeFlightList("[]", list));
    EXPECT_TRUE(log.contains("DecodeFlightList: String does not contain valid JSON object ([])\n"));
}

TEST(DispatcherPayloadsTest, StateNames) {
    // 3 and 4 share a name, and the numbers tried on either side of 0 to 7 give an empty one.
    const std::pair<int, const char*> names[] = {{0, "----"},         {1, "Completed"},     {2, "Downloading"},
                                                 {3, "Pending"},      {4, "Pending"},       {5, "Pilot modified"},
                                                 {6, "Pilot rejected"}, {7, "Uplink Error"}, {8, ""}, {-1, ""}};
    for (const auto& [status, name] : names) EXPECT_EQ(efbStateName(status), name) << status;
    // A state not yet filled starts at 8, which has no name, so it is not taken for 0.
    EXPECT_EQ(EfbState().profileStatus, 8);
}

}  // namespace
}  // namespace zuz::com
