/*
 * Checks how flight messages become JSON text and are read back. The encoding tests compare whole
 * texts, so member order and omitted members count. The other tests feed replies with missing,
 * empty or wrongly typed members and compare the returned flag, what the output objects hold
 * afterwards, and the lines caught by a log writer created before the decoding. Times are epoch
 * seconds in the objects and compact UTC texts in the JSON.
 */
#include "messaging/payloads/FlightPayloads.h"

#include "messaging/coding/Base64.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

namespace zuz::com {
namespace flightpayloadstest {
namespace {

constexpr std::int64_t kTime = 1700000000;  // 20231114T221320

// The vector is built from begin to end, so a text with a zero byte inside is encoded at its full
// length.
std::string base64(const std::string& text) {
    std::vector<char> out;
    encodeBase64(std::vector<char>(text.begin(), text.end()), out);
    return std::string(out.begin(), out.end());
}

// The root has to be an object before the encoder runs, since RapidJSON adds members only to
// objects.
std::string encodeWith(const std::function<void(JsonValue&, JsonAllocator&)>& encoder) {
    JsonDocument document;
    document.SetObject();
    encoder(document, document.GetAllocator());
    return JsonToString(document);
}

TEST(FlightPayloadsTest, ExactTexts) {
    RangeUpdateInfo info;
    info.reqRange = TimeRange(kTime, kTime + 60);
    // An end of -1 is not left out: it is written as the second before the epoch, 19691231T235959.
    info.lastRange = TimeRange(0, -1);
    info.lastUpdate = kTime;
    // Empty members depend on the type: the flight without date and time and the device without
    // platform drop them, while the list info still writes its empty Tails.
    const std::pair<std::function<void(JsonValue&, JsonAllocator&)>, std::string> cases[] = {
        {[](JsonValue& r, JsonAllocator& a) { EncodeUniqueFlight(r, UniqueFlight("LH1", "20231114", "2213", "EDDF"), a); },
         R"({"UniqueFlight":{"FlightID":"LH1","DepartureDate":"20231114","DepartureTime":"2213","DepartureAirport":"EDDF"}})"},
        {[](JsonValue& r, JsonAllocator& a) { EncodeUniqueFlight(r, UniqueFlight("LH1", "", "", "EDDF"), a); },
         R"({"UniqueFlight":{"FlightID":"LH1","DepartureAirport":"EDDF"}})"},
        {[](JsonValue& r, JsonAllocator& a) { EncodeUniqueDevice(r, UniqueDevice("dev-1", "Kiv_V2.0.0.3", ""), a); },
         R"({"UniqueDevice":{"DeviceId":"dev-1","Version":"Kiv_V2.0.0.3"}})"},
        {[&info](JsonValue& r, JsonAllocator& a) { EncodeRangeUpdateInfo(r, info, a); },
         R"({"RangeUpdateInfo":{"ReqRange":{"From":"20231114T221320","To":"20231114T221420"},)"
         R"("LastRange":{"From":"19700101T000000","To":"19691231T235959"},"LastUpdate":"20231114T221320"}})"},
        {[](JsonValue& r, JsonAllocator& a) { EncodeFlightListInfo(r, FlightListInfo{"DLH", ""}, a); },
         R"({"FlightListInfo":{"Icao":"DLH","Tails":""}})"},
    };
    for (const auto& [encoder, expected] : cases) EXPECT_EQ(encodeWith(encoder), expected);

    JsonDocument document;
    EncodeUniqueDevice(UniqueDevice("d", "v", "p"), document);
    EXPECT_EQ(JsonToString(document), R"({"UniqueDevice":{"DeviceId":"d","Version":"v","Platform":"p"}})");

    JsonDocument track;
    // A timestamp of 0 is omitted from the track data, whereas the -1 further down is written as a
    // time; an empty track text is omitted too.
    EncodeFlightTrackData(FlightTrackData{"track", 0}, track);
    EXPECT_EQ(JsonToString(track), R"({"FlightTrackData":{"FlightTrack":"track"}})");
    JsonDocument minusOne;
    EncodeFlightTrackData(FlightTrackData{"", -1}, minusOne);
    EXPECT_EQ(JsonToString(minusOne), R"({"FlightTrackData":{"LastLogTimestamp":"19691231T235959"}})");

    // The delimiter j is needed because the plan text puts a closing parenthesis before a quote,
    // which would end a plain raw string early.
    EXPECT_EQ(EncodeRawFpln("(FPL-X)", "ICAO", "20231114"),
              R"j({"fpln":{"rawData":"(FPL-X)","fplnSourceType":"ICAO","timestamp":"20231114"}})j");
    EXPECT_EQ(EncodeRawFpln("", "", ""), R"({"fpln":{}})");
}

TEST(FlightPayloadsTest, RoundTrips) {
    const UniqueFlight flight("LH1", "20231114", "2213", "EDDF");
    RangeUpdateInfo info;
    info.reqRange = TimeRange(kTime, kTime + 60);
    info.lastRange = TimeRange(kTime - 60, kTime);
    info.lastUpdate = kTime + 1;
    const FlightListInfo listInfo{"DLH", "DABCD,DABCE"};
    JsonDocument document;
    document.SetObject();
    EncodeUniqueFlight(document, flight, document.GetAllocator());
    EncodeRangeUpdateInfo(document, info, document.GetAllocator());
    EncodeFlightListInfo(document, listInfo, document.GetAllocator());
    JsonDocument parsed;
    ASSERT_TRUE(StringToJson(JsonToString(document), parsed));
    UniqueFlight flightBack;
    RangeUpdateInfo infoBack;
    FlightListInfo listInfoBack;
    EXPECT_TRUE(DecodeUniqueFlight(parsed, flightBack));
    EXPECT_TRUE(DecodeRangeUpdateInfo(parsed, infoBack));
    EXPECT_TRUE(DecodeFlightListInfo(parsed, listInfoBack));
    EXPECT_EQ(flightBack, flight);
    EXPECT_EQ(infoBack, info);
    EXPECT_EQ(listInfoBack, listInfo);

    std::string source = "x", stamp = "y";
    EXPECT_EQ(DecodeRawFplnText(EncodeRawFpln("(FPL-A\n-B)", "ICAO", "t1"), source, stamp), "(FPL-A\n-B)");
    EXPECT_EQ(source, "ICAO");
    EXPECT_EQ(stamp, "t1");

    JsonDocument track;
    EncodeFlightTrackData(FlightTrackData{"t", kTime}, track);
    std::int64_t last = 0;
    EXPECT_TRUE(DecodeFlightTrackData(track["FlightTrackData"], last));
    EXPECT_EQ(last, kTime);
}

TEST(FlightPayloadsTest, UniqueFlightAndRanges) {
    kivtest::CapturingLogWriter log;
    UniqueFlight flight("keep", "", "", "");
    JsonDocument d;
    ASSERT_TRUE(StringToJson(R"({"UniqueFlight":"x","R":"s","E":{"FlightID":"","DepartureDate":"","DepartureTime":"","DepartureAirport":""}})", d));
    // A member of the wrong type is logged, yet the call returns true and the flight keeps its old
    // value; an absent member gives false.
    EXPECT_TRUE(DecodeUniqueFlight(d, flight));
    EXPECT_EQ(flight.FlightID, "keep");
    EXPECT_TRUE(log.contains("DecodeUniqueFlight: jsonItem is not valid JSON object\n"));
    EXPECT_FALSE(DecodeUniqueFlight(d["R"], flight));
    EXPECT_TRUE(log.contains("DecodeUniqueFlight: JSON does not contain UniqueFlight\n"));
    // Cleared so that the count covers the next decode alone. Four empty strings give four lines,
    // and DepartureAirport is reported as not contained although it is there: empty counts as
    // missing.
    log.clear();
    JsonDocument empty;
    ASSERT_TRUE(StringToJson(R"({"UniqueFlight":{"FlightID":"","DepartureDate":"","DepartureTime":"","DepartureAirport":""}})", empty));
    EXPECT_TRUE(DecodeUniqueFlight(empty, flight));
    EXPECT_EQ(log.lines().size(), 4u);
    EXPECT_TRUE(log.contains("DecodeUniqueFlight: JSON does not contain DepartureAirport\n"));

    TimeRange range(5, 6);
    // Same split as for the flight: a string under the key gives true and leaves 5 to 6 in place,
    // an absent key gives false. The message then names RangeInfo, not the key asked for.
    EXPECT_TRUE(DecodeRangeInfo(d, "R", range));
    EXPECT_EQ(range, TimeRange(5, 6));
    EXPECT_TRUE(log.contains("DecodeRangeInfo: jsonItem is not valid JSON object\n"));
    EXPECT_FALSE(DecodeRangeInfo(d, "Missing", range));
    EXPECT_TRUE(log.contains("DecodeRangeInfo: JSON does not contain RangeInfo\n"));

    RangeUpdateInfo info;
    JsonDocument ranges;
    // ReqRange is a string, LastRange has no To and LastUpdate is absent, yet the decode succeeds
    // and both missing times end up as -1. With just an empty ReqRange, or an array instead of the
    // object, it fails.
    ASSERT_TRUE(StringToJson(R"({"RangeUpdateInfo":{"ReqRange":"s","LastRange":{"From":"20231114T221320"}}})", ranges));
    EXPECT_TRUE(DecodeRangeUpdateInfo(ranges, info));
    EXPECT_EQ(info.lastRange, TimeRange(kTime, -1));
    EXPECT_EQ(info.lastUpdate, -1);
    ASSERT_TRUE(StringToJson(R"({"RangeUpdateInfo":{"ReqRange":{}}})", ranges));
    EXPECT_FALSE(DecodeRangeUpdateInfo(ranges, info));
    ASSERT_TRUE(StringToJson(R"({"RangeUpdateInfo":[]})", ranges));
    EXPECT_FALSE(DecodeRangeUpdateInfo(ranges, info));
}

TEST(FlightPayloadsTest, FlightPlanListReply) {
    kivtest::CapturingLogWriter log;
    // Four list items: a complete one, one with an empty plan, one whose plan holds a zero byte,
    // and the number 7. The explicit length 5 keeps the bytes after the zero.
    const std::string text = std::string(R"({"RangeUpdateInfo":{"ReqRange":{"From":"20231114T221320","To":""},)") +
                             R"("LastRange":{},"LastUpdate":"20231114T221320"},"FlightList":[)" +
                             R"({"UniqueFlight":{"FlightID":"A"},"Up2Date":true,"FlightPlan":")" + base64("(FPL-A)") + R"("},)" +
                             R"({"UniqueFlight":{"FlightID":"B"},"FlightPlan":""},)" +
                             R"({"FlightPlan":")" + base64(std::string("ab\0cd", 5)) + R"("},)" + R"(7]})";
    FlightPlanListReq reply;
    ASSERT_TRUE(DecodeFlightPlanListReq(text, reply));
    // A missing FlightListInfo is logged without failing the reply. The second and third items
    // lack Up2Date, and their two errors are gathered into one line.
    EXPECT_TRUE(log.contains("DecodeFlightPlanListInfo: JSON does not contain FlightListInfo\n"));
    EXPECT_TRUE(log.contains("Up2Date bool value error (2 times)\n"));
    EXPECT_TRUE(log.contains("DecodeFlightPlanList: item holds none of its members, skipped\n"));
    // The empty To is read as 0, unlike the missing one in the test above, which gave -1.
    EXPECT_EQ(reply.rangeUpdateInfo.reqRange, TimeRange(kTime, 0));
    ASSERT_EQ(reply.items.size(), 3u);
    EXPECT_EQ(reply.items[0].flightPlan, "(FPL-A)");
    EXPECT_TRUE(reply.items[0].upToDate);
    EXPECT_EQ(reply.items[1].flightPlan, "");
    EXPECT_FALSE(reply.items[1].upToDate);
    // The decoded plan ends at its zero byte, so five encoded bytes become two characters.
    EXPECT_EQ(reply.items[2].flightPlan, "ab");

    FlightPlanListReq emptyList;
    // An empty list and an object without any list both decode. Further down, a FlightList that is
    // an object and a root that is an array are refused.
    EXPECT_TRUE(DecodeFlightPlanListReq(R"({"FlightList":[]})", emptyList));
    EXPECT_TRUE(DecodeFlightPlanListReq(R"({})", emptyList));
    JsonDocument d;
    ASSERT_TRUE(StringToJson(R"({"FlightList":[]})", d));
    EXPECT_TRUE(DecodeFlightPlanList(d, emptyList.items));
    ASSERT_TRUE(StringToJson(R"({"FlightList":{}})", d));
    EXPECT_FALSE(DecodeFlightPlanList(d, emptyList.items));
    EXPECT_FALSE(DecodeFlightPlanListReq("[]", emptyList));
    EXPECT_TRUE(log.contains("DecodeFlightPlanListReq: String does not contain valid JSON object ([])\n"));
}

TEST(FlightPayloadsTest, FlightPlanNumbersReply) {
    const std::string text = std::string(R"({"RangeInfo":{"From":"20231114T221320","To":"20231114T221320"},)") +
                             R"("LastUpdate":"20231114T221320","FlightPlans":[{"UniqueFlight":{"FlightID":"A"},)" +
                             R"("tailnumber":"DABCD","flightId":"LH1","timestamp":"20231114T221320","raw":")" +
                             base64("(FPL-A)") + R"("},{"raw":"%%%"},{"flightId":"x"},"y"]})";
    FlightPlanList list;
    ASSERT_TRUE(DecodeFlightPlanList(text, list));
    EXPECT_EQ(list.range, TimeRange(kTime, kTime));
    EXPECT_EQ(list.lastUpdate, kTime);
    // The string y is dropped, while the entry with undecodable base64 stays with an empty raw
    // text and the one without a timestamp gets -1.
    ASSERT_EQ(list.plans.size(), 3u);
    EXPECT_EQ(list.plans[0].tailNumber, "DABCD");
    EXPECT_EQ(list.plans[0].flightId, "LH1");
    EXPECT_EQ(list.plans[0].timestamp, kTime);
    EXPECT_EQ(list.plans[0].raw, "(FPL-A)");
    EXPECT_EQ(list.plans[1].raw, "");
    EXPECT_EQ(list.plans[2].timestamp, -1);
    EXPECT_FALSE(DecodeFlightPlanList(std::string("nope"), list));
}

TEST(FlightPayloadsTest, RawFlightPlanAndTrackFaults) {
    kivtest::CapturingLogWriter log;
    std::string source = "s", stamp = "t";
    EXPECT_EQ(DecodeRawFplnText(R"({"fpln":{}})", source, stamp), "");
    EXPECT_EQ(source, "");
    EXPECT_EQ(stamp, "");
    EXPECT_TRUE(log.contains("DecodeRawFpln: JSON does not contain rawdata\n"));
    EXPECT_TRUE(log.contains("DecodeRawFpln: JSON does not contain fplnSourceType\n"));
    EXPECT_TRUE(log.contains("DecodeRawFpln: JSON does not contain timestamp\n"));
    // Set again because the decode above emptied it. The loop then shows that a text without a
    // usable fpln object leaves source untouched.
    source = "s";
    for (const char* bad : {"", "{", "[]", "{}", R"({"fpln":"x"})"}) {
        EXPECT_EQ(DecodeRawFplnText(bad, source, stamp), "") << bad;
        EXPECT_EQ(source, "s");
    }

    std::int64_t last = 5;
    // An empty ack object sets the timestamp to -1, while a number in its place also returns true
    // but leaves the 5 standing. A text without FlightTrackAck returns false.
    EXPECT_TRUE(DecodeFlightTrackData(R"({"FlightTrackAck":{}})", last));
    EXPECT_EQ(last, -1);
    last = 5;
    EXPECT_TRUE(DecodeFlightTrackData(R"({"FlightTrackAck":3})", last));
    EXPECT_EQ(last, 5);
    EXPECT_FALSE(DecodeFlightTrackData(R"({"x":3})", last));
    EXPECT_TRUE(log.contains("DecodeFlightTrackData: JSON does not contain FlightTrackAck\n"));
}

}  // namespace
}  // namespace flightpayloadstest
}  // namespace zuz::com
