/*
 * Decodes the same reply twice, once from its text, where only the members a decoder reads are
 * built, and once from the fully parsed document, and requires both ways to agree. The put and
 * fingerprint overloads flatten records to a string, and decoded runs one way under a capturing
 * log and returns the success flag, that string and the log lines as one comparable value. Further
 * tests check which refusal is logged when a reply passes a bound, and what document the parser
 * leaves for a given shape.
 */
#include "messaging/payloads/DispatcherPayloads.h"
#include "messaging/payloads/FlightPayloads.h"
#include "messaging/payloads/PayloadBounds.h"
#include "messaging/payloads/PayloadShapes.h"

#include "tests/messaging/payloads/PayloadTestTexts.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

// The text decoders build only what they read of a reply; whatever else it holds, they decode
// the same records, and tell the same lines, as from the whole parsed text.
namespace zuz::com {
namespace payloadshapetest {
namespace {

using payloadtest::dataLines;
using payloadtest::repeated;

// Separators are written even around empty fields, so a value that moved from one field to its
// neighbour changes the text.
void put(std::ostream& out, const UniqueFlight& flight) {
    out << flight.FlightID << '|' << flight.DepartureDate << '|' << flight.DepartureTime << '|'
        << flight.DepartureAirport << ';';
}

void put(std::ostream& out, const AocEfbStateNotification& n) {
    out << n.type << '|' << n.subType << '|' << n.value << '|' << n.issueTime << '|' << n.updatedAt << ';';
}

// Flattens the list with its nested states and notifications in order, one line per flight, so two
// lists compare as two strings. A field left out here is not compared by the tests, so one added
// to a record has to be added here as well.
std::string fingerprint(const FlightList& list) {
    std::ostringstream out;
    out << list.range.from << '|' << list.range.to << '|' << list.lastUpdate << '\n';
    for (const FlightRecord& flight : list.flights) {
        const AircraftPosition& p = flight.position;
        out << flight.tailNumber << '|' << p.longitude << '|' << p.latitude << '|' << p.altitude << '|' << p.heading
            << '|' << p.reportTime << '|';
        put(out, flight.flightPlan.uniqueFlight);
        out << flight.flightPlan.tailNumber << '|' << flight.flightPlan.flightId << '|' << flight.flightPlan.timestamp
            << '|' << flight.flightPlan.raw << '|' << flight.preflightTime << '|' << flight.assignedProfileId << '|'
            << flight.assignedProfileTime << '|';
        for (const EfbState& s : flight.efbStates) {
            out << s.lastUpdate << '|' << s.userName << '|' << s.activeFlight << '|' << s.flightplanSource << '|'
                << s.profile << '|' << s.profileStatus << ';';
        }
        // The id ends in a colon and a notification in a semicolon, so the same notifications
        // spread over different lists give different text.
        for (const AocEfbStateNotificationList& l : flight.statusNotifications) {
            out << l.id << ':';
            for (const AocEfbStateNotification& n : l.notifications) put(out, n);
        }
        out << '\n';
    }
    return out.str();
}

// The head of the reply goes on the first line and each item on one of its own, so a missing or
// extra item shows as a difference in lines.
std::string fingerprint(const FlightPlanListReq& reply) {
    std::ostringstream out;
    out << reply.flightListInfo.icao << '|' << reply.flightListInfo.tails << '|' << reply.rangeUpdateInfo.reqRange.from
        << '|' << reply.rangeUpdateInfo.reqRange.to << '|' << reply.rangeUpdateInfo.lastRange.from << '|'
        << reply.rangeUpdateInfo.lastRange.to << '|' << reply.rangeUpdateInfo.lastUpdate << '\n';
    for (const FlightPlanListItem& item : reply.items) {
        put(out, item.uniqueFlight);
        out << item.upToDate << '|' << item.flightPlan << '\n';
    }
    return out.str();
}

// The flight's own data come first, then one line per profile in the order they were decoded, so a
// change of order counts as a difference too.
std::string fingerprint(const AocFlightProfiles& profiles) {
    std::ostringstream out;
    out << profiles.FlightId << '|' << profiles.DepartureAirport << '|' << profiles.DepartureDate << '|'
        << profiles.DepartureTime << '|' << profiles.dispatched << '\n';
    for (const AocProfile& p : profiles.profiles) {
        out << p.pid << '|' << p.name << '|' << p.type << '|' << p.subType << '|' << p.createdAt << '|' << p.data << '|'
            << p.meta << '|' << p.infoMsg << '\n';
    }
    return out.str();
}

/// What a decoder gives for a text: its result, its records and its lines.
struct Decoded {
    bool result = false;
    std::string records;
    std::vector<std::string> lines;
    // Compares the result, the records and the lines, the lines in order. gtest can show a type
    // without a printer only as bytes, so some tests add the records to the message themselves.
    bool operator==(const Decoded&) const = default;
};

// Runs one decoding under a log of its own. The callable stores its success in the bool it is
// given and returns the fingerprint, so what was read is compared even when the decoding fails.
template <typename Decode>
Decoded decoded(Decode decode) {
    // Set up before the call so that it catches the lines. A second run gets a new log, which
    // keeps the two ways apart.
    kivtest::CapturingLogWriter log;
    Decoded out;
    out.records = decode(out.result);
    out.lines = dataLines(log);
    return out;
}

struct Case {
    const char* what;
    std::string text;
};

// The quotes are part of the value, so it can be put straight into JSON text.
const std::string kTime = R"("20231114T221320")";

std::vector<Case> flightLists() {
    const std::string position = R"({"longitude":"8.5","latitude":"50.0","altitude":"35000","heading":"90","issued_at":)" +
                                 kTime + "}";
    // Repeated members carry different values, so the fingerprint shows which one was read. The
    // second profileStatus is no number: were it read instead of the 3 before it, decoding would
    // fail, and the test expects success. The positions mix an array, a text, a full report and
    // one whose longitude is an array.
    const std::string flight = R"({"tailnumber":"DAIPA","tailnumber":"DAIPB","x":[0,0,{"a":[1]}],"UniqueFlight":)"
                               R"({"FlightID":"LH400","FlightID":"LH401","DepartureAirport":[1]},"flightId":"F1",)"
                               R"("timestamp":)" + kTime + R"(,"raw":{"a":"QUJD"},"raw":"QUJD","position":[[1],"s",)" +
                               position + R"(,{"longitude":[8]}],"EfbStates":[{"lastupdate":)" + kTime +
                               R"(,"username":"crew","activeFlight":"LH400","flightplanSource":"1","profile":["p"],)"
                               R"("profileStatus":"3","profileStatus":"x"}],"ListOfStatusNotifications":[[1],5,)"
                               R"({"Id":"a","List":[{"type":"t","value":{"v":1},"issueTime":)" + kTime +
                               R"(},[3],5,{"subType":"s"}]}],"preflight":[)" + kTime + R"(],"assignedProfileId":"p1"})";
    // The first reply puts the full flight on both sides of elements that are no flights, so
    // reading must still be in step after passing over them. A second Flights member follows; as
    // the last test shows, only the first is built.
    return {
        {"members no decoder reads, duplicates, containers where texts stand",
         R"({"junk":[)" + repeated(50, "0") + R"(],"RangeInfo":{"From":)" + kTime + R"(,"To":[1]},"LastUpdate":)" +
             kTime + R"(,"Flights":[)" + flight + R"(,1,"s",[2],{},)" + flight + R"(],"Flights":[{}]})"},
        {"flights that are no array", R"({"Flights":{"tailnumber":"A"},"RangeInfo":[1],"LastUpdate":{}})"},
        {"one position object", R"({"Flights":[{"position":)" + position + R"(,"position":"x"}]})"},
        {"a position array of nothing that reads", R"({"Flights":[{"position":[[],{},1,null]}]})"},
    };
}

TEST(PayloadShapeTest, AFlightListDecodesAsFromItsWholeDocument) {
    for (const Case& c : flightLists()) {
        SCOPED_TRACE(c.what);
        const Decoded shaped = decoded([&](bool& result) {
            FlightList list;
            result = DecodeFlightList(c.text, list);
            return fingerprint(list);
        });
        const Decoded whole = decoded([&](bool& result) {
            JsonDocument document;
            FlightList list;
            // The reference way. The checks run in this order, so the decoder for values is
            // reached only with a parsed object.
            result = StringToJson(c.text, document) && document.IsObject() && DecodeFlightList(document, list);
            return fingerprint(list);
        });
        EXPECT_EQ(shaped, whole) << shaped.records << "\n" << whole.records;
        // Equality alone would also hold if both ways failed alike, so success is asked for
        // separately.
        EXPECT_TRUE(shaped.result) << ::testing::PrintToString(shaped.lines);
    }
}

TEST(PayloadShapeTest, AFlightPlanListDecodesAsFromItsWholeDocument) {
    // The first reply has another FlightList inside the unread member y, which must not be taken
    // for the one at the root, and gives Up2Date once twice over and once as an array. The second
    // has the wrong kind of value for all three members the decoder reads.
    const std::vector<Case> cases = {
        {"items of every kind",
         R"({"FlightListInfo":{"Icao":"DLH","Icao":"X","Tails":[1]},"RangeUpdateInfo":{"ReqRange":[1],"LastRange":)"
         R"({"From":)" + kTime + R"(,"To":{}},"x":[0]},"FlightList":[{},1,[],{"UniqueFlight":{"FlightID":"A",)"
         R"("FlightID":"B"},"Up2Date":true,"Up2Date":false,"FlightPlan":"QUJD"},{"UniqueFlight":[1],"Up2Date":[true]}],)"
         R"("y":{"FlightList":[1]}})"},
        {"lists that are no objects", R"({"FlightListInfo":[1],"RangeUpdateInfo":"x","FlightList":{"a":1}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded shaped = decoded([&](bool& result) {
            FlightPlanListReq reply;
            result = DecodeFlightPlanListReq(c.text, reply);
            return fingerprint(reply);
        });
        const Decoded whole = decoded([&](bool& result) {
            JsonDocument document;
            FlightPlanListReq reply;
            result = StringToJson(c.text, document) && document.IsObject();
            // The whole-document way calls the three member decoders itself, in the order in which
            // the text form must tell its lines; swapping them could change the log. Their return
            // values are not part of the result.
            if (result) {
                DecodeFlightListInfo(document, reply.flightListInfo);
                DecodeRangeUpdateInfo(document, reply.rangeUpdateInfo);
                DecodeFlightPlanList(document, reply.items);
            }
            return fingerprint(reply);
        });
        EXPECT_EQ(shaped, whole) << shaped.records << "\n" << whole.records;
    }
}

TEST(PayloadShapeTest, ProfilesAndNotificationsDecodeAsFromTheirWholeDocuments) {
    // A repeated pid, an object as data and elements that are no objects, inside an object that
    // also repeats Dispatched and has an array for FlightId.
    const std::string profiles = R"({"AocProfiles":{"List":[{"pid":"p","pid":"q","x":[1],"data":{"d":1}},1,[2],)"
                                 R"({"name":"n"}],"Dispatched":"True","Dispatched":"False","FlightId":["F"]}})";
    const Decoded shapedProfiles = decoded([&](bool& result) {
        AocFlightProfiles read;
        result = DecodeAocProfileList(profiles, read);
        return fingerprint(read);
    });
    const Decoded wholeProfiles = decoded([&](bool& result) {
        JsonDocument document;
        AocFlightProfiles read;
        // AocProfiles is taken out of the document by hand here, while the text form finds it by
        // itself.
        result = StringToJson(profiles, document) && DecodeAocProfiles(document["AocProfiles"], read);
        return fingerprint(read);
    });
    EXPECT_EQ(shapedProfiles, wholeProfiles);
    EXPECT_TRUE(shapedProfiles.result);

    // The notification may stand in an array or alone as an object. The first text has an array
    // among its elements, the second repeats the member with a plain number, and the third ends
    // its list with an element whose subType is an object.
    for (const std::string& text :
         {std::string(R"({"AocEfbStateNotification":[{"type":"a"},{"type":"b","value":[1]},[1],{"type":"c"}]})"),
          std::string(R"({"AocEfbStateNotification":{"type":"a","type":"b","x":[0]},"AocEfbStateNotification":1})"),
          std::string(R"({"AocEfbStateNotification":[{"type":"a"},{"subType":{"s":1}}],"x":[[0]]})")}) {
        SCOPED_TRACE(text);
        const Decoded shaped = decoded([&](bool& result) {
            AocEfbStateNotification notification;
            result = DecodeAocEfbStateNotification(text, notification);
            std::ostringstream out;
            put(out, notification);
            return out.str();
        });
        const Decoded whole = decoded([&](bool& result) {
            JsonDocument document;
            AocEfbStateNotification notification;
            result = StringToJson(text, document) && DecodeMember(document, "AocEfbStateNotification",
                                                                  [&](const JsonValue& value) {
                                                                      return DecodeAocEfbStateNotification(
                                                                          value, notification);
                                                                  });
            std::ostringstream out;
            put(out, notification);
            return out.str();
        });
        // The success flags have to match but need not be true, so a text that both ways refuse
        // alike passes as well.
        EXPECT_EQ(shaped, whole);
    }
}

// A reply found beyond a bound is read to its end without building more: one that does not parse
// is told as such, and of two bounds passed the flights are told first, as from the whole document.
TEST(PayloadShapeTest, AReplyBeyondABoundIsToldAsItsWholeDocumentTellsIt) {
    const std::size_t flights = PayloadBounds::maxEntries + 1;
    // The first flight alone passes the bound on states, and it comes first in the text. With the
    // flights - 1 empty ones after it the count is maxEntries + 1, so the flights' bound is passed
    // only later, yet the line must name the flights.
    const std::string beyondBoth = R"({"Flights":[{"EfbStates":[)" + repeated(PayloadBounds::maxFlightStates + 1, "{}") +
                                   "]}," + repeated(flights - 1, "{}") + "]}";
    struct Refusal {
        const char* what;
        std::string text;
        std::string line;
    };
    // Past the flights' bound the rest is only parsed: its faults and its depth are still told.
    const std::string cut = R"({"Flights":[)" + repeated(flights, "{}") + "]";
    // Two levels are open already, the root object and the array, so kMaxJsonDepth more brackets
    // go two beyond the limit. They are balanced, which leaves the depth as the only fault.
    const std::string deep = R"({"Flights":[)" + repeated(flights, "{}") + "," + std::string(kMaxJsonDepth, '[') +
                             std::string(kMaxJsonDepth, ']') + "]}";
    // Takes the expected line from a plain parse of the same text, and fails the test if that text
    // parses after all.
    const auto parseFault = [](const std::string& text) {
        JsonDocument broken;
        const JsonParseResult parsed = parseJson(text, broken);
        EXPECT_FALSE(parsed.ok());
        return "StringToJson - JSON error at offset " + std::to_string(parsed.offset) + ", code " +
               std::to_string(parsed.code) + " (" + parsed.message() + ")\n";
    };
    // The order turned round: the flight with too many states comes after the flights' bound has
    // been passed, so its states must not change what is told.
    const std::string beyondFlights = R"({"Flights":[)" + repeated(flights, "{}") + R"(,{"EfbStates":[)" +
                                      repeated(PayloadBounds::maxFlightStates + 1, "{}") + "]}]}";
    // The line names floorEntries, not the maxEntries from which the texts are built, together
    // with the size of the whole text.
    const auto flightsRefused = [](const std::string& text) {
        return "DecodeFlightList: reply refused, more than " + std::to_string(PayloadBounds::floorEntries) +
               " flights in " + std::to_string(text.size()) + " bytes; nothing of it is read\n";
    };
    const Refusal cases[] = {
        {"beyond both bounds, the states first", beyondBoth, flightsRefused(beyondBoth)},
        {"beyond both bounds, the flights first", beyondFlights, flightsRefused(beyondFlights)},
        {"beyond the flights and cut short", cut, parseFault(cut)},
        {"beyond the flights and nested too deep", deep, parseFault(deep)},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        kivtest::CapturingLogWriter log;
        FlightList list;
        // A refused reply leaves no flights at all, and exactly one reason is told, even when two
        // bounds are passed or a bound and a parse fault meet.
        EXPECT_FALSE(DecodeFlightList(c.text, list));
        EXPECT_TRUE(list.flights.empty());
        EXPECT_EQ(dataLines(log), std::vector<std::string>{c.line});
    }
}

TEST(PayloadShapeTest, OnlyWhatTheShapeReadsIsBuilt) {
    JsonDocument document;
    // The unknown members x and y, the repeated tailnumber and the second Flights must leave no
    // trace in the document.
    const PayloadParse read = parsePayload(
        R"({"x":[1,2],"Flights":[{"tailnumber":"A","tailnumber":"B","raw":{"a":1},"y":"z"},2,[3]],"Flights":[]})",
        flightListShape(), document);
    ASSERT_TRUE(read.result.ok());
    // An empty beyond means that no bound was passed.
    EXPECT_EQ(read.beyond, "");
    // Containers standing where none is read become null: the object in raw and the array [3].
    // They keep their place, so the flights array still has three elements, and the number 2 stays
    // as it is for the decoder to deal with.
    EXPECT_EQ(JsonToString(document), R"({"Flights":[{"tailnumber":"A","raw":null},2,null]})");
}

}  // namespace
}  // namespace payloadshapetest
}  // namespace zuz::com
