/*
 * Tests how the simulator answers a client's requests. A request's type, payload and headers go
 * in, and replies with a type, headers and payload come out, as a list or handed on one at a time.
 * The tests read the replies with the messaging decoders and the package readers, so that a reply
 * passes only if a receiver can make sense of it. Where a reply carries the present time, a fake
 * clock fixes it. The part in the namespace aoc covers profiles: acknowledging those sent and
 * listing the generated ones.
 */
#include "tools/groundsim/lib/ReplyGenerator.h"

#include "framework/time/DateTimeText.h"
#include "messaging/coding/Base64.h"
#include "messaging/message/Message.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "messaging/payloads/FlightPayloads.h"
#include "messaging/payloads/NotificationMessageCodec.h"
#include "messaging/payloads/JsonMembers.h"
#include "messaging/payloads/WxDescriptorCodec.h"
#include "messaging/tiles/UplinkWxSettings.h"
#include "tests/support/FakeTime.h"
#include "tests/support/RadarFramesRequest.h"
#include "tools/groundsim/lib/CustomizationDocument.h"

#include <gtest/gtest.h>

namespace replygeneratortest {
namespace {

using groundsim::ReplyGenerator;
using zuz::com::Message;

// A message as a client would send it. The headers travel in the metadata beside the payload, and
// the generator takes choices such as "responsePolicy" and "FlightPlanType" from there.
Message request(int type, const std::string& payload, std::map<std::string, std::string> headers = {}) {
    auto* meta = new Message::AbstractMetaData();
    meta->mHeaders = std::move(headers);
    return Message(type, payload, meta, false);
}

// An empty object is enough to get a reply of the right type, so missing members must not silence
// the generator. The type of the reply can also be asked for without making one.
TEST(ReplyGeneratorTest, EveryRequestGetsItsReplyType) {
    const ReplyGenerator generator;
    const std::vector<std::pair<int, int>> cases = {{3, 4},   {11, 12}, {15, 16}, {17, 18}, {19, 20},
                                                    {23, 24}, {25, 26}, {30, 31}, {32, 33}};
    for (const auto& [requestType, replyType] : cases) {
        const auto replies = generator.repliesTo(request(requestType, "{}"));
        ASSERT_EQ(replies.size(), 1u) << requestType;
        EXPECT_EQ(replies[0].type, replyType);
        EXPECT_EQ(ReplyGenerator::replyTypeOf(requestType), replyType);
    }
    // A type without a reply gives an empty list and the reply type 0. Among them is 28, the
    // profile assignment, which is kept but not answered.
    for (int silent : {27, 28, 36, 99}) {
        EXPECT_TRUE(generator.repliesTo(request(silent, "{}")).empty()) << silent;
        EXPECT_EQ(ReplyGenerator::replyTypeOf(silent), 0);
    }
}

TEST(ReplyGeneratorTest, RepliesAreReadableByThePayloadDecoders) {
    const ReplyGenerator generator;
    zuz::com::FlightPlanListReq list;
    // The header "FlightPlanType" with "list" asks for the list form; without it the same request
    // type gets a single flight's plan.
    EXPECT_TRUE(zuz::com::DecodeFlightPlanListReq(
        generator.repliesTo(request(3, "{}", {{"FlightPlanType", "list"}}))[0].payload, list));
    EXPECT_EQ(list.items.size(), 3u);
    EXPECT_NE(list.items[0].flightPlan.find("(FPL-SIM001"), std::string::npos);

    zuz::com::FlightList flights;
    EXPECT_TRUE(zuz::com::DecodeFlightList(generator.repliesTo(request(30, "{}"))[0].payload, flights));
    EXPECT_EQ(flights.flights.size(), 2u);

    zuz::com::FlightPlanList plans;
    EXPECT_TRUE(zuz::com::DecodeFlightPlanList(generator.repliesTo(request(32, "{}"))[0].payload, plans));
    ASSERT_EQ(plans.plans.size(), 2u);
    EXPECT_NE(plans.plans[0].raw.find("(FPL-"), std::string::npos);

    zuz::com::AocFlightProfiles profiles;
    EXPECT_TRUE(zuz::com::DecodeAocProfileList(generator.repliesTo(request(23, "{}"))[0].payload, profiles));
    EXPECT_EQ(profiles.profiles.size(), 2u);

    // Starts at 0, so the check below shows that the decoder really found a time.
    std::int64_t lastLog = 0;
    EXPECT_TRUE(zuz::com::DecodeFlightTrackData(generator.repliesTo(request(17, "{}"))[0].payload, lastLog));
    EXPECT_GT(lastLog, 0);

    zuz::com::NotificationMessage pushed;
    // A notification is made without any request.
    EXPECT_TRUE(zuz::com::DecodeNotificationMessage(ReplyGenerator::notification("Ops", "hello").payload, pushed));
    EXPECT_EQ(pushed.type, "Ops");
    EXPECT_EQ(pushed.text, "hello");
}

TEST(ReplyGeneratorTest, FlightPlanAnswersTheRequestedFlight) {
    const auto replies = ReplyGenerator().repliesTo(
        request(3, R"({"UniqueFlight":{"FlightID":"AY123","DepartureAirport":"EFHK"}})", {{"issueTime", ""}}));
    ASSERT_EQ(replies.size(), 1u);
    // The payload is searched as text, so this also relies on JSON written without spaces.
    EXPECT_NE(replies[0].payload.find("\"FlightID\":\"AY123\""), std::string::npos);
}

/// The plans go between airports and through a fix of the generated navigation data, so a client
/// reading them against that data can draw them.
TEST(ReplyGeneratorTest, FlightPlansUseAirportsAndFixesOfTheGeneratedNavigationData) {
    const ReplyGenerator generator;
    zuz::com::FlightPlanListReq list;
    ASSERT_TRUE(zuz::com::DecodeFlightPlanListReq(
        generator.repliesTo(request(3, "{}", {{"FlightPlanType", "list"}}))[0].payload, list));
    ASSERT_FALSE(list.items.empty());
    const std::string& plan = list.items[0].flightPlan;
    // LFPG0100 is the destination with one hour of flight, which agrees with the hour between the
    // two times of the single plan below.
    EXPECT_NE(plan.find("\n-N0450F350 DCT DIKAT DCT\n-LFPG0100\n"), std::string::npos) << plan;

    // The single plan sits in the reply as Base64 text in the member "FlightPlan". A reply without
    // that member gives an empty text here, so that the searches below fail and say what was
    // missing.
    const auto planOf = [&](const std::string& flight) {
        zuz::com::JsonDocument document;
        EXPECT_TRUE(zuz::com::StringToJson(generator.repliesTo(request(3, flight))[0].payload, document));
        std::vector<char> text;
        const std::string encoded = document.HasMember("FlightPlan") ? document["FlightPlan"].GetString() : "";
        EXPECT_TRUE(zuz::com::decodeBase64(std::vector<char>(encoded.begin(), encoded.end()), text));
        return std::string(text.begin(), text.end());
    };
    // A single flight gets an ARINC 633 plan with the registration and times a crew's client requires.
    const std::string single = planOf(R"({"UniqueFlight":{"FlightID":"KIV1","DepartureDate":"2026-12-13"}})");
    for (const char* part : {"<FlightPlan", "<FlightIdentifier>KIV1<", "<AirportICAOCode>EDDF<",
                             "<AirportICAOCode>LFPG<", "waypointId=\"DIKAT\"", "aircraftRegistration=\"D-AKIV\"",
                             "<Value>2026-12-13T12:00:00Z<", "<Value>2026-12-13T13:00:00Z<"}) {
        EXPECT_NE(single.find(part), std::string::npos) << part << "\n" << single;
    }
    // The id reads A"><x>& after the JSON is decoded, and has to appear in the XML as
    // A&quot;&gt;&lt;x&gt;&amp;. Put in unescaped, it would end the attribute or element it stands
    // in and make the plan unreadable.
    const std::string hostile = planOf(R"({"UniqueFlight":{"FlightID":"A\"><x>&","DepartureAirport":"<Y>"}})");
    EXPECT_EQ(hostile.find("<x>"), std::string::npos) << hostile;
    EXPECT_NE(hostile.find("A&quot;&gt;&lt;x&gt;&amp;"), std::string::npos) << hostile;
    EXPECT_NE(hostile.find("&lt;Y&gt;"), std::string::npos) << hostile;
}

// The request's "issueTime" is empty and the reply fills it with the time of answering. This holds
// for the list as for the single plan, which an empty type gets.
TEST(ReplyGeneratorTest, FlightPlansCarryTheirIssueTime) {
    const kivtest::FakeTime clock(1796904000);
    for (const char* type : {"", "list"}) {
        const auto replies = ReplyGenerator().repliesTo(request(3, "{}", {{"issueTime", ""}, {"FlightPlanType", type}}));
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].headers.at("issueTime"), "2026-12-10 12:00:00") << type;
    }
}

TEST(ReplyGeneratorTest, WeatherRepliesFollowTheResponsePolicy) {
    const std::string payload = kivtest::radarFramesRequest(3);
    const ReplyGenerator generator(16);
    // Three frames are asked for. "frame" gives a reply for each, and so does a policy the
    // generator does not know; only "single" puts them into one package.
    EXPECT_EQ(generator.repliesTo(request(6, payload, {{"responsePolicy", "frame"}})).size(), 3u);
    EXPECT_EQ(generator.repliesTo(request(6, payload, {{"responsePolicy", "other"}})).size(), 3u);
    const auto single = generator.repliesTo(request(6, payload, {{"responsePolicy", "single"}}));
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].type, 7);
    WxDescriptor described;
    ASSERT_TRUE(groundsim::readPackageDescriptor(single[0].payload, described));
    // One reply alone would not prove that all the frames are in it, so the package's own
    // descriptor is counted.
    EXPECT_EQ(described.countFrames(), 3u);

    // Frame by frame, each handed on as it is made, so that the client's progress moves with each.
    std::vector<std::size_t> framesSent;
    // The replies are not collected first but passed to the callback, and each package must
    // describe exactly one frame.
    generator.eachReplyTo(request(6, payload, {{"responsePolicy", "frame"}}), [&framesSent](groundsim::Reply reply) {
        EXPECT_EQ(reply.type, 7);
        WxDescriptor frame;
        EXPECT_TRUE(groundsim::readPackageDescriptor(reply.payload, frame));
        framesSent.push_back(frame.countFrames());
    });
    EXPECT_EQ(framesSent, (std::vector<std::size_t>{1, 1, 1}));

    // Told to stop, it makes no further frame.
    std::size_t made = 0;
    // The last argument is asked whether to go on: with nothing made it says yes, after one frame
    // no. Its sense is the reverse of the callback given to KeptTileSizes::fill(), where true
    // means stop.
    generator.eachReplyTo(
        request(6, payload, {{"responsePolicy", "frame"}}), [&made](groundsim::Reply) { ++made; },
        [&made] { return made < 1; });
    EXPECT_EQ(made, 1u);
}

// A features request with the hash of the document the client holds; an empty hash stands for a
// client that holds none.
std::string featuresRequest(const std::string& hash) {
    return R"({"FeaturesRequest":{"hash":")" + hash + R"("}})";
}

// A hash that differs from the current one gets the whole document. The matching one gets a reply
// of the same type with an empty payload, which tells the client to keep what it has.
TEST(ReplyGeneratorTest, FeaturesAnswerTheCustomizationDocumentUnlessTheClientHoldsIt) {
    const ReplyGenerator generator;
    const std::string current = groundsim::customizationDocumentHash(groundsim::customizationDocument());
    // "0" is what the hash function gives for an empty document, so it must not pass for the
    // current one.
    for (const std::string& clientHash : {std::string(), std::string("0"), std::string("12345")}) {
        const auto replies = generator.repliesTo(request(15, featuresRequest(clientHash)));
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].type, 16);
        EXPECT_EQ(replies[0].payload, groundsim::customizationDocument()) << clientHash;
        EXPECT_EQ(replies[0].headers.at("AdminEmailAddress"), groundsim::adminEmailAddress());
    }
    zuz::com::JsonDocument document;
    ASSERT_TRUE(zuz::com::StringToJson(groundsim::customizationDocument(), document));
    EXPECT_TRUE(document.IsObject());
    EXPECT_TRUE(document["preflightbriefing"]["enabled"].GetBool());

    const auto acknowledge = generator.repliesTo(request(15, featuresRequest(current)));
    ASSERT_EQ(acknowledge.size(), 1u);
    EXPECT_EQ(acknowledge[0].type, 16);
    EXPECT_TRUE(acknowledge[0].payload.empty());
    // The address travels in a header, so a client gets it even when the document is not sent
    // again.
    EXPECT_EQ(acknowledge[0].headers.at("AdminEmailAddress"), groundsim::adminEmailAddress());
}

// The document is checked directly, since the features test has shown that a generator without
// further settings serves exactly this one.
TEST(ReplyGeneratorTest, TheCustomizationLeavesEveryRadarNetworkOn) {
    // One network off switches the program's radar off altogether.
    zuz::com::JsonDocument document;
    ASSERT_TRUE(zuz::com::StringToJson(groundsim::customizationDocument(), document));
    for (const char* network : {"nex_rad", "europe", "australia", "japan"}) {
        EXPECT_TRUE(document["weather"]["observations"]["products"][network]["enabled"].GetBool()) << network;
    }
}

TEST(ReplyGeneratorTest, TheCustomizationKeepsTheAirportListOn) {
    // Without it the map hides the list's handle, which the end-to-end test drags.
    zuz::com::JsonDocument document;
    ASSERT_TRUE(zuz::com::StringToJson(groundsim::customizationDocument(), document));
    EXPECT_TRUE(document["airport_list"]["enabled"].GetBool());
}

// Spaces, tabs and line breaks between the members do not count, so a client that stores the
// document in another layout still has the same hash. A changed value must change it.
TEST(ReplyGeneratorTest, DocumentHashIgnoresLayoutButNotContent) {
    EXPECT_EQ(groundsim::customizationDocumentHash(""), "0");
    EXPECT_EQ(groundsim::customizationDocumentHash("{ \"a\":\t1 }\r\n"), groundsim::customizationDocumentHash("{\"a\":1}"));
    EXPECT_NE(groundsim::customizationDocumentHash("{\"a\":1}"), groundsim::customizationDocumentHash("{\"a\":2}"));
}

TEST(ReplyGeneratorTest, BriefingIsAZipOfTheFlightsDocumentWithTheTimeHeaders) {
    // 5 hours and 15 minutes after noon. The departure time 0700 in the request differs from it,
    // so the headers can only come from the clock.
    const kivtest::FakeTime clock(1796904000 + 5 * 3600 + 15 * 60);  // 2026-12-10 17:15:00 UTC
    const auto replies = ReplyGenerator().repliesTo(request(
        19, R"({"UniqueFlight":{"FlightID":"AY123","DepartureDate":"2026-12-10","DepartureTime":"0700","DepartureAirport":"EFHK"}})",
        {{"issueTime", ""}, {"preflightTime", ""}}));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].type, 20);
    EXPECT_EQ(replies[0].headers.at("issueTime"), "2026-12-10 17:15:00");
    // Only the time of day, unlike "issueTime", which has the date as well.
    EXPECT_EQ(replies[0].headers.at("preflightTime"), "17:15:00");
    std::vector<std::pair<std::string, std::string>> entries;
    ASSERT_TRUE(groundsim::readPackageEntries(replies[0].payload, entries));
    ASSERT_EQ(entries.size(), 1u);
    // The entry's name is made of flight, airport and date with underscores between them.
    EXPECT_EQ(entries[0].first, "AY123_EFHK_2026-12-10.pdf");
    EXPECT_EQ(entries[0].second.rfind("%PDF-", 0), 0u);
    // The id is found as plain text, which needs the page's content to be stored uncompressed in
    // the PDF.
    EXPECT_NE(entries[0].second.find("AY123"), std::string::npos);
}

// Dots, slashes and underscores in the id each become a hyphen, so "../AY_1" turns into "---AY-1"
// and can neither leave the folder nor be mistaken for a separator between the name's parts. The
// slashes of the date are replaced likewise, and an empty airport becomes EFHK.
TEST(ReplyGeneratorTest, BriefingNamesKeepOutsideTextOutOfThePath) {
    const auto replies = ReplyGenerator().repliesTo(request(
        19, R"({"UniqueFlight":{"FlightID":"../AY_1","DepartureDate":"2026/12/10","DepartureAirport":""}})"));
    ASSERT_EQ(replies.size(), 1u);
    std::vector<std::pair<std::string, std::string>> entries;
    ASSERT_TRUE(groundsim::readPackageEntries(replies[0].payload, entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, "---AY-1_EFHK_2026-12-10.pdf");
}

TEST(ReplyGeneratorTest, TheServedCustomizationCarriesTheChosenDispatchMode) {
    // A client's mode follows "dispatch.mode", so a test picks crew or dispatcher by it alone.
    for (const std::string& mode : {std::string("none"), std::string("pilot"), std::string("dispatcher")}) {
        ReplyGenerator generator;
        // For "none" nothing is set, which checks that it is the default.
        if (mode != "none") {
            generator.setDispatchMode(mode);
        }
        const auto replies = generator.repliesTo(request(15, featuresRequest("")));
        ASSERT_EQ(replies.size(), 1u);
        zuz::com::JsonDocument document;
        ASSERT_TRUE(zuz::com::StringToJson(replies[0].payload, document));
        EXPECT_EQ(std::string(document["dispatch"]["mode"].GetString()), mode);
        // The hash follows the document, so a client switches when the mode does.
        const std::string hash = groundsim::customizationDocumentHash(replies[0].payload);
        // The hash of the document just served is sent back. An empty payload shows that the
        // generator compares with the document in its chosen mode and not with the unchanged one.
        EXPECT_TRUE(generator.repliesTo(request(15, featuresRequest(hash)))[0].payload.empty()) << mode;
    }
}

}  // namespace

namespace aoc {

// A dispatcher's profile send with one item for each pair of id and type. Each gets the name "Name
// " and its id, which the tests of renaming build on.
std::string profilesSend(const std::vector<std::pair<std::string, std::string>>& pidsAndTypes) {
    zuz::com::AocFlightProfiles sent;
    for (const auto& [pid, type] : pidsAndTypes) {
        sent.profiles.emplace_back(pid, "Name " + pid, type, "route", "20261210T120000", R"({"profileId":")" + pid + "\"}",
                                   "", "");
    }
    zuz::com::JsonDocument document;
    document.SetObject();
    zuz::com::AppendAocProfiles(document, sent, document.GetAllocator());
    return zuz::com::JsonToString(document);
}

// Three items go in and two come back. A saved profile is acknowledged with an empty type whatever
// type it was sent with, a deleted one keeps "deleted".
TEST(ReplyGeneratorAocTest, AProfileSendIsAcknowledgedByEachIdWithDeletionsMarked) {
    const ReplyGenerator generator;
    const auto replies = generator.repliesTo(request(25, profilesSend({{"p-1", "wx"}, {"p-2", "deleted"}, {"", "wx"}})));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].type, 26);
    zuz::com::AocFlightProfiles ack;
    ASSERT_TRUE(zuz::com::DecodeAocProfileList(replies[0].payload, ack));
    // An item without an id names nothing to acknowledge and is left out.
    ASSERT_EQ(ack.profiles.size(), 2u);
    EXPECT_EQ(ack.profiles[0].pid, "p-1");
    EXPECT_EQ(ack.profiles[0].type, "");
    EXPECT_EQ(ack.profiles[1].pid, "p-2");
    EXPECT_EQ(ack.profiles[1].type, "deleted");
    for (const zuz::com::AocProfile& item : ack.profiles) {
        // A name in an acknowledgement would tell the client the profile was renamed.
        EXPECT_TRUE(item.name.empty()) << item.pid;
        EXPECT_TRUE(item.data.empty()) << item.pid;
    }
}

TEST(ReplyGeneratorAocTest, WithARenameSuffixSavedProfilesAreAcknowledgedUnderAnotherName) {
    ReplyGenerator generator;
    // The suffix is added to the name that was sent: "Name p-1" comes back as "Name p-1 (2)". Only
    // then does an acknowledgement carry a name at all.
    generator.setRenameSuffix(" (2)");
    const auto replies = generator.repliesTo(request(25, profilesSend({{"p-1", "master"}, {"p-2", "deleted"}})));
    ASSERT_EQ(replies.size(), 1u);
    zuz::com::AocFlightProfiles ack;
    ASSERT_TRUE(zuz::com::DecodeAocProfileList(replies[0].payload, ack));
    ASSERT_EQ(ack.profiles.size(), 2u);
    EXPECT_EQ(ack.profiles[0].pid, "p-1");
    EXPECT_EQ(ack.profiles[0].name, "Name p-1 (2)");
    EXPECT_EQ(ack.profiles[1].type, "deleted");
    EXPECT_TRUE(ack.profiles[1].name.empty()) << "a deletion is never renamed";
}

TEST(ReplyGeneratorAocTest, AProfileSavedAgainUnderItsNewNameIsNotRenamedOnceMore) {
    ReplyGenerator generator;
    // The profile's name, "Name p-1", already ends with this suffix, as it would after a first
    // renaming. No name comes back then; otherwise each save would make the name longer.
    generator.setRenameSuffix(" p-1");
    const auto replies = generator.repliesTo(request(25, profilesSend({{"p-1", "master"}})));
    ASSERT_EQ(replies.size(), 1u);
    zuz::com::AocFlightProfiles ack;
    ASSERT_TRUE(zuz::com::DecodeAocProfileList(replies[0].payload, ack));
    ASSERT_EQ(ack.profiles.size(), 1u);
    EXPECT_EQ(ack.profiles[0].pid, "p-1");
    EXPECT_TRUE(ack.profiles[0].name.empty()) << "renamed again: " << ack.profiles[0].name;
}

// The member missing, no JSON at all, and a member that is not a list. Each still gets one reply
// that decodes, with no profiles in it.
TEST(ReplyGeneratorAocTest, AnUnreadableSendGetsAnEmptyAcknowledgement) {
    const ReplyGenerator generator;
    for (const char* payload : {"{}", "not json", R"({"AocProfiles":7})"}) {
        const auto replies = generator.repliesTo(request(25, payload));
        ASSERT_EQ(replies.size(), 1u) << payload;
        zuz::com::AocFlightProfiles ack;
        ASSERT_TRUE(zuz::com::DecodeAocProfileList(replies[0].payload, ack)) << payload;
        EXPECT_TRUE(ack.profiles.empty()) << payload;
    }
}

// A client reports a profile's state with the profile's creation time as it reads it.
TEST(ReplyGeneratorAocTest, AListedProfilesCreationTimeIsInTheFormAClientReads) {
    // No fake clock is set: the expected time belongs to the generated profile and does not depend
    // on when it is asked for.
    zuz::com::AocFlightProfiles profiles;
    ASSERT_TRUE(
        zuz::com::DecodeAocProfileList(ReplyGenerator().repliesTo(request(23, "{}"))[0].payload, profiles));
    ASSERT_FALSE(profiles.profiles.empty());
    const zuz::com::AocProfile& first = profiles.profiles.front();
    ASSERT_EQ(first.pid, "sim-p1");
    EXPECT_EQ(parseUtcDateTime(first.createdAt), 1796904000) << first.createdAt << " is 2026-12-10 12:00:00 UTC";
    for (const zuz::com::AocProfile& item : profiles.profiles) {
        if (!item.createdAt.empty()) {
            // Reading the time and writing it again must give the same text, which holds only for
            // the exact form the formatter writes. An empty time is allowed and passed over.
            EXPECT_EQ(formatUtcDateTime(parseUtcDateTime(item.createdAt)), item.createdAt) << item.pid;
        }
    }
}

// A profile's data is itself a JSON document inside a string. It repeats the id and the name of
// the list entry around it, and the two must agree, or a client would store the content under
// another profile.
TEST(ReplyGeneratorAocTest, RequestedProfilesCarryTheirContentWithTheirIds) {
    const ReplyGenerator generator;
    zuz::com::AocFlightProfiles profiles;
    ASSERT_TRUE(zuz::com::DecodeAocProfileList(generator.repliesTo(request(23, "{}"))[0].payload, profiles));
    ASSERT_EQ(profiles.profiles.size(), 2u);
    EXPECT_TRUE(profiles.FlightId.empty()) << "a flight's list would be taken as temporary profiles";
    for (const zuz::com::AocProfile& item : profiles.profiles) {
        EXPECT_FALSE(item.pid.empty());
        EXPECT_NE(item.type, "deleted");
        zuz::com::JsonDocument data;
        ASSERT_TRUE(zuz::com::StringToJson(item.data, data)) << item.pid;
        ASSERT_TRUE(data.IsObject()) << item.pid;
        EXPECT_EQ(zuz::com::GetStringMember(data, "profileId"), item.pid);
        EXPECT_EQ(zuz::com::GetStringMember(data, "name"), item.name);
        // Tiles and products are read with the parser for uplink weather settings, so a misspelt
        // entry that it refuses fails here and not in a client.
        zuz::com::UplinkWxSettings selection;
        EXPECT_TRUE(selection.setTilesFromText(zuz::com::GetStringMember(data, "tiles"))) << item.pid;
        EXPECT_EQ(selection.tiles.size(), 2u) << item.pid;
        EXPECT_TRUE(selection.setProductsFromText(zuz::com::GetStringMember(data, "products"))) << item.pid;
        EXPECT_FALSE(selection.products.empty()) << item.pid;
        for (const char* number : {"observationsMinutes", "forecastsMinutes", "periodicMinutes"}) {
            const zuz::com::JsonValue* member = zuz::com::FindMember(data, number);
            // The member is looked up by pointer, which is null when it is missing, so this has to
            // stop the test before the next line uses it.
            ASSERT_NE(member, nullptr) << number;
            // The minutes must be JSON numbers; the same digits in quotes would fail.
            EXPECT_TRUE(member->IsInt()) << number;
        }
        const zuz::com::JsonValue* periodic = zuz::com::FindMember(data, "periodicEnabled");
        ASSERT_NE(periodic, nullptr);
        EXPECT_TRUE(periodic->IsBool());
    }
    // Content is kept by id, so with equal ids one of the two profiles would take the place of the
    // other.
    EXPECT_NE(profiles.profiles[0].pid, profiles.profiles[1].pid);
}

}  // namespace aoc
}  // namespace replygeneratortest
