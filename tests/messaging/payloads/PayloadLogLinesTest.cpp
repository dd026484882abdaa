/*
 * Feeds hand-written JSON replies to the text decoders and compares the log lines they leave with
 * the expected ones, mostly word for word and in order. A capturing log writer is set up before
 * the decode call, and dataLines turns what it caught into a list of strings. Tables of named
 * cases drive the broad tests: a case wraps the given elements in a reply, decodes it into a
 * record of its own and checks the result or the number of records. Where one log serves several
 * replies, it is cleared between them.
 */
#include "messaging/payloads/DispatcherPayloads.h"
#include "messaging/payloads/FlightPayloads.h"
#include "messaging/payloads/NotificationMessageCodec.h"
#include "messaging/payloads/PayloadBounds.h"
#include "framework/json/BoundedJson.h"

#include "tests/messaging/payloads/PayloadTestTexts.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// What the payload decoders log of a reply: a reply may be megabytes long and hold a million
// elements, and the log keeps little more than the last two megabytes.
namespace zuz::com {
namespace payloadloglinestest {
namespace {

using payloadtest::dataLines;
using payloadtest::repeated;

// Puts decoders with different record types behind one signature, so a loop can run them all on
// the same text. The name doubles as the prefix of the expected log line, so it must be spelled as
// the decoder logs it: the entry DecodeAocProfiles calls DecodeAocProfileList.
struct TextDecoder {
    const char* name;
    std::function<bool(const std::string&)> decode;
};

// Builds the table on the first call and returns a reference to the same static vector afterwards.
// The lambdas decode into a local that is dropped, since the tests using this table look only at
// the result and the log.
const std::vector<TextDecoder>& textDecoders() {
    static const std::vector<TextDecoder> decoders = {
        {"DecodeFlightPlanListReq",
         [](const std::string& text) {
             FlightPlanListReq reply;
             return DecodeFlightPlanListReq(text, reply);
         }},
        {"DecodeFlightPlanList",
         [](const std::string& text) {
             FlightPlanList list;
             return DecodeFlightPlanList(text, list);
         }},
        {"DecodeFlightTrackData",
         [](const std::string& text) {
             std::int64_t time = 0;
             return DecodeFlightTrackData(text, time);
         }},
        {"DecodeNotificationMessage",
         [](const std::string& text) {
             NotificationMessage message;
             return DecodeNotificationMessage(text, message);
         }},
        {"DecodeFlightList",
         [](const std::string& text) {
             FlightList list;
             return DecodeFlightList(text, list);
         }},
        {"DecodeAocProfiles",
         [](const std::string& text) {
             AocFlightProfiles profiles;
             return DecodeAocProfileList(text, profiles);
         }},
    };
    return decoders;
}

// A reply whose root is no object is named in one line, cut to what a line may hold.
TEST(PayloadLogLinesTest, ARootThatIsNoObjectIsShownCut) {
    // Half a million zeros make a text far longer than the 256 bytes a line shows, so a decoder
    // that logged its whole input would fail the comparison.
    const std::string text = "[" + repeated(500000, "0") + "]";
    for (const TextDecoder& decoder : textDecoders()) {
        SCOPED_TRACE(decoder.name);
        kivtest::CapturingLogWriter log;
        EXPECT_FALSE(decoder.decode(text));
        // Only the first 256 bytes appear before the dots, while the size given is that of the
        // whole reply. Of the two closing brackets, the inner one ends the size and the outer one
        // the shown text.
        EXPECT_EQ(dataLines(log), std::vector<std::string>{std::string(decoder.name) +
                                                           ": String does not contain valid JSON object (" +
                                                           text.substr(0, 256) + "... (" +
                                                           std::to_string(text.size()) + " bytes))\n"});
    }
    // A short one is shown whole.
    kivtest::CapturingLogWriter log;
    // Five bytes are below the cut, so neither dots nor a size follow.
    FlightList list;
    EXPECT_FALSE(DecodeFlightList("[1,2]", list));
    EXPECT_EQ(dataLines(log),
              std::vector<std::string>{"DecodeFlightList: String does not contain valid JSON object ([1,2])\n"});
}

// A root of another kind is not built, only read through: each decoder tells it as it did when it
// parsed the whole text first, a text that does not parse by where it breaks off.
TEST(PayloadLogLinesTest, ARootOfAnotherKindIsToldAsItsParseTellsIt) {
    // The texts mix roots that parse but are no objects, such as 0 or true, with ones that break
    // off or carry on too long, such as nul or [] []. The one that begins with a zero byte needs
    // its length of 3 spelled out, since the string would otherwise end before its first
    // character.
    const std::vector<std::string> texts = {"[1,2,3]", "[1,2,", "0", "\"text\"", "true", "nul", "[] []",
                                            "\xEF\xBB\xBF[1]", std::string("\0{}", 3), std::string(129, '[') +
                                            std::string(129, ']'), " \n\t[" + repeated(1000, "{}") + "]"};
    // A copy, since the shared table is const and the two decoders added below word their refusal
    // differently from the five in it.
    std::vector<TextDecoder> decoders = textDecoders();
    decoders.push_back({"DecodeAocEfbStateNotification", [](const std::string& text) {
                            AocEfbStateNotification notification;
                            return DecodeAocEfbStateNotification(text, notification);
                        }});
    // This decoder returns its content instead of a bool, so an empty return value counts as
    // failure here.
    decoders.push_back({"DecodeRawFplnText", [](const std::string& text) {
                            std::string sourceType, timestamp;
                            return !DecodeRawFplnText(text, sourceType, timestamp).empty();
                        }});
    for (const std::string& text : texts) {
        JsonDocument document;
        // Parsing the whole text here gives the reference: the expected line takes its offset,
        // code and message from this result, so no parser numbers are written into the test.
        const JsonParseResult parsed = parseJson(text, document);
        // Guards the table: a text that parsed to an object would not be refused for its root, and
        // the lines expected below would not apply to it.
        ASSERT_FALSE(parsed.ok() && document.IsObject());
        for (const TextDecoder& decoder : decoders) {
            SCOPED_TRACE(std::string(decoder.name) + " of " + text.substr(0, 20));
            std::string line;
            // A parse error comes first and reads the same for all seven decoders; only a text
            // that parses reaches the wording that depends on the decoder.
            if (!parsed.ok()) {
                line = "StringToJson - JSON error at offset " + std::to_string(parsed.offset) + ", code " +
                       std::to_string(parsed.code) + " (" + parsed.message() + ")";
            } else if (decoder.name == std::string("DecodeAocEfbStateNotification")) {
                line = "DecodeMember AocEfbStateNotification: parent is not JSON object";
            } else if (decoder.name == std::string("DecodeRawFplnText")) {
                line = "DecodeRawFpln: JSON is not valid JSON object";
            } else {
                // The shown part has to be cut here too: the last text, with its thousand empty
                // objects, is about 3000 bytes long.
                line = std::string(decoder.name) + ": String does not contain valid JSON object (" +
                       ShownPayloadText(text) + ")";
            }
            // A new log for each decoder and text, so the comparison also fails if one call tells
            // the same thing twice.
            kivtest::CapturingLogWriter log;
            EXPECT_FALSE(decoder.decode(text));
            EXPECT_EQ(dataLines(log), std::vector<std::string>{line + "\n"});
        }
    }
}

// The expected count in the list cases: 20000 faulty elements must give one line ending in "(20000
// times)" for each thing they lack.
constexpr std::size_t kElements = 20000;

// One kind of element repeated through a whole reply. The decode function wraps the joined
// elements in the text its decoder expects and checks the result itself, so the loop only has to
// compare lines.
struct ListCase {
    const char* name;
    std::function<void(const std::string& elements)> decode;
    /// The elements, each the same.
    std::string element;
    // The full expected log, in order: an extra line, a missing one or a swap fails the case.
    std::vector<std::string> lines;
};

// Every element that a decoder tells about is told once per reply, with the number of times.
TEST(PayloadLogLinesTest, WhatEachElementLacksIsToldOncePerReply) {
    const std::string count = std::to_string(kElements);
    const std::vector<ListCase> cases = {
        {"flight-plan list items without members",
         [](const std::string& elements) {
             // The wrapper gives FlightListInfo and RangeUpdateInfo with their members, so the
             // only lines come from the items. FlightPlan is present though empty, which is enough
             // for an item to be kept. Both UniqueFlight and Up2Date are absent, hence two lines,
             // each counted 20000 times.
             FlightPlanListReq reply;
             EXPECT_TRUE(DecodeFlightPlanListReq(
                 R"({"FlightListInfo":{"Icao":"A","Tails":"B"},"RangeUpdateInfo":{"ReqRange":{},"LastRange":{}},)"
                 R"("FlightList":[)" + elements + "]}",
                 reply));
             EXPECT_EQ(reply.items.size(), kElements);
         },
         R"({"FlightPlan":""})",
         {"DecodeUniqueFlight: JSON does not contain UniqueFlight (" + count + " times)\n",
          "Up2Date bool value error (" + count + " times)\n"}},
        {"flight-plan list items with empty flights",
         [](const std::string& elements) {
             // UniqueFlight is there but holds only FlightID, so its three other members are
             // counted separately, one line for each.
             FlightPlanListReq reply;
             EXPECT_TRUE(DecodeFlightPlanListReq(
                 R"({"FlightListInfo":{"Icao":"A","Tails":"B"},"RangeUpdateInfo":{"ReqRange":{},"LastRange":{}},)"
                 R"("FlightList":[)" + elements + "]}",
                 reply));
         },
         R"({"UniqueFlight":{"FlightID":"X"},"Up2Date":true})",
         {"DecodeUniqueFlight: JSON does not contain DepartureDate (" + count + " times)\n",
          "DecodeUniqueFlight: JSON does not contain DepartureTime (" + count + " times)\n",
          "DecodeUniqueFlight: JSON does not contain DepartureAirport (" + count + " times)\n"}},
        {"flight-plan numbers with flights that are no objects",
         [](const std::string& elements) {
             // The member exists but is the number 1, which gets another message than a missing
             // one. The plan still counts as a record, so 20000 plans are expected.
             FlightPlanList list;
             EXPECT_TRUE(DecodeFlightPlanList(R"({"RangeInfo":{},"FlightPlans":[)" + elements + "]}", list));
             EXPECT_EQ(list.plans.size(), kElements);
         },
         R"({"UniqueFlight":1})",
         {"DecodeUniqueFlight: jsonItem is not valid JSON object (" + count + " times)\n"}},
        {"dispatcher flights without members",
         [](const std::string& elements) {
             // A tail number alone makes a flight worth keeping: the missing UniqueFlight is told
             // but does not drop the record.
             FlightList list;
             EXPECT_TRUE(DecodeFlightList(R"({"RangeInfo":{},"Flights":[)" + elements + "]}", list));
             EXPECT_EQ(list.flights.size(), kElements);
         },
         R"({"tailnumber":"A"})",
         {"DecodeUniqueFlight: JSON does not contain UniqueFlight (" + count + " times)\n"}},
        {"profiles that are no objects",
         [](const std::string& elements) {
             // Numbers give no profile, so the one object at the end is the only record. Its data
             // is filled with bytesPerEntry characters for each of the 20000 numbers, so the text
             // holds at least that many bytes per element although a number takes only one.
             AocFlightProfiles profiles;
             EXPECT_TRUE(
                 DecodeAocProfileList(R"({"AocProfiles":{"List":[)" + elements + R"(,{"pid":"p","data":")" +
                                      std::string(kElements * PayloadBounds::bytesPerEntry, 'x') + R"("}]}})",
                                  profiles));
             EXPECT_EQ(profiles.profiles.size(), 1u);
         },
         "7",
         {"DecodeAocProfiles: jsonAocProfile is not valid JSON object (" + count + " times)\n"}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The log lives for one case, so the lines of one reply cannot mix with those of the next.
        kivtest::CapturingLogWriter log;
        c.decode(repeated(kElements, c.element));
        EXPECT_EQ(dataLines(log), c.lines);
    }
}

// Pairs a reply holding empty elements and one real one with the single line it must give. The
// real element is complete enough to cause no line of its own, so the log is about the skipped
// ones alone.
struct EmptyCase {
    const char* name;
    /// The reply around the elements; returns how many records they gave.
    std::function<std::size_t(const std::string& elements)> decode;
    std::string line;
};

// An element holding none of the members its decoder reads gives no record (it would take as much
// as a real one and say nothing): each kind is skipped and told in one line per reply, whatever
// it holds besides, and the real elements beside it are all read.
TEST(PayloadLogLinesTest, ElementsHoldingNoneOfTheirMembersAreSkippedAndToldOnce) {
    const std::vector<EmptyCase> cases = {
        {"flights",
         [](const std::string& elements) {
             // The flight after the elements has its tail number and all four members of
             // UniqueFlight; leaving one of those four out would add a line and fail the
             // comparison.
             FlightList list;
             EXPECT_TRUE(DecodeFlightList(R"({"RangeInfo":{},"Flights":[)" + elements +
                                              R"(,{"tailnumber":"A","UniqueFlight":{"FlightID":"F",)"
                                              R"("DepartureDate":"1","DepartureTime":"2","DepartureAirport":"B"}}]})",
                                          list));
             return list.flights.size();
         },
         "DecodeFlightList: flight holds none of its members, skipped (3 times)\n"},
        {"status notification lists",
         [](const std::string& elements) {
             // Here the elements sit one level down, in a flight that is itself complete, and the
             // count returned is that of the flight's notification lists.
             FlightList list;
             EXPECT_TRUE(DecodeFlightList(R"({"RangeInfo":{},"Flights":[{"tailnumber":"A",)"
                                          R"("UniqueFlight":{"FlightID":"F","DepartureDate":"1","DepartureTime":"2",)"
                                          R"("DepartureAirport":"B"},"ListOfStatusNotifications":[)" +
                                              elements + R"(,{"Id":"a"}]}]})",
                                          list));
             return list.flights.front().statusNotifications.size();
         },
         "DecodeListOfStatusNotifications: list holds none of its members, skipped (3 times)\n"},
        {"status notifications",
         [](const std::string& elements) {
             // One level deeper again: the elements are entries of List inside a single
             // notification list. That list has no Id, yet holding List is enough for it to be
             // kept.
             FlightList list;
             EXPECT_TRUE(DecodeFlightList(R"({"RangeInfo":{},"Flights":[{"tailnumber":"A",)"
                                          R"("UniqueFlight":{"FlightID":"F","DepartureDate":"1","DepartureTime":"2",)"
                                          R"("DepartureAirport":"B"},"ListOfStatusNotifications":[{"List":[)" +
                                              elements + R"(,{"type":"t"}]}]}]})",
                                          list));
             return list.flights.front().statusNotifications.front().notifications.size();
         },
         "DecodeListOfStatusNotifications: notification holds none of its members, skipped (3 times)\n"},
        {"flight-plan list items",
         [](const std::string& elements) {
             // Up2Date is given with the real item because its absence would be told as a bool
             // value error.
             FlightPlanListReq reply;
             EXPECT_TRUE(DecodeFlightPlanListReq(
                 R"({"FlightListInfo":{"Icao":"A","Tails":"B"},"RangeUpdateInfo":{"ReqRange":{},"LastRange":{}},)"
                 R"("FlightList":[)" + elements + R"(,{"UniqueFlight":{"FlightID":"F","DepartureDate":"1",)"
                 R"("DepartureTime":"2","DepartureAirport":"B"},"Up2Date":true}]})",
                 reply));
             return reply.items.size();
         },
         "DecodeFlightPlanList: item holds none of its members, skipped (3 times)\n"},
        {"flight-plan numbers",
         [](const std::string& elements) {
             FlightPlanList list;
             EXPECT_TRUE(DecodeFlightPlanList(R"({"RangeInfo":{},"FlightPlans":[)" + elements +
                                                  R"(,{"UniqueFlight":{"FlightID":"F","DepartureDate":"1",)"
                                                  R"("DepartureTime":"2","DepartureAirport":"B"}}]})",
                                              list));
             return list.plans.size();
         },
         "DecodeFlightPlanList: flight plan holds none of its members, skipped (3 times)\n"},
        {"profiles",
         [](const std::string& elements) {
             // A pid alone makes a profile a real one, and no line is expected for the members it
             // lacks.
             AocFlightProfiles profiles;
             EXPECT_TRUE(
                 DecodeAocProfileList(R"({"AocProfiles":{"List":[)" + elements + R"(,{"pid":"p"}]}})", profiles));
             return profiles.profiles.size();
         },
         "DecodeAocProfiles: profile holds none of its members, skipped (3 times)\n"},
    };
    for (const EmptyCase& c : cases) {
        SCOPED_TRACE(c.name);
        kivtest::CapturingLogWriter log;
        // Objects only: a profile that is no object keeps its own line.
        EXPECT_EQ(c.decode(R"({},{"unread":1},{"x":{"y":[1]}})"), 1u);
        EXPECT_EQ(dataLines(log), std::vector<std::string>{c.line});
    }
}

// Position reports without their members are skipped as before, without a line, and the
// latest of the others is taken.
TEST(PayloadLogLinesTest, EmptyPositionReportsAreSkippedSilently) {
    kivtest::CapturingLogWriter log;
    FlightList list;
    // The real report stands second of four, with empty ones before and after it. If the last
    // element of the array were simply taken, an empty one would win and the latitude of 50 would
    // be lost.
    ASSERT_TRUE(DecodeFlightList(R"({"RangeInfo":{},"Flights":[{"tailnumber":"A","UniqueFlight":{"FlightID":"F",)"
                                 R"("DepartureDate":"1","DepartureTime":"2","DepartureAirport":"B"},"position":[{},)"
                                 R"({"longitude":"8.5","latitude":"50","altitude":"1","heading":"2",)"
                                 R"("issued_at":"20231114T221320"},{"unread":1},{}]}]})",
                                 list));
    ASSERT_EQ(list.flights.size(), 1u);
    EXPECT_EQ(list.flights.front().position.latitude, 50.0);
    EXPECT_EQ(list.flights.front().position.altitude, 1);
    EXPECT_TRUE(dataLines(log).empty()) << ::testing::PrintToString(dataLines(log));
}

// A line told for one element only carries no number, and each reply is told on its own.
TEST(PayloadLogLinesTest, OneElementIsToldAsBefore) {
    kivtest::CapturingLogWriter log;
    FlightPlanList list;
    // The first plan has raw but no UniqueFlight and the second is complete, so there is just one
    // element to tell about.
    ASSERT_TRUE(DecodeFlightPlanList(R"({"RangeInfo":{},"FlightPlans":[{"raw":""},{"UniqueFlight":{"FlightID":"A",)"
                                     R"("DepartureDate":"1","DepartureTime":"2","DepartureAirport":"B"}}]})",
                                     list));
    EXPECT_EQ(dataLines(log), std::vector<std::string>{"DecodeUniqueFlight: JSON does not contain UniqueFlight\n"});
    // Without this the first reply's line would still be in the log. The next reply has two such
    // plans; a count carried over from the first would read 3 instead of 2.
    log.clear();
    ASSERT_TRUE(DecodeFlightPlanList(R"({"RangeInfo":{},"FlightPlans":[{"raw":""},{"raw":""}]})", list));
    EXPECT_EQ(dataLines(log),
              std::vector<std::string>{"DecodeUniqueFlight: JSON does not contain UniqueFlight (2 times)\n"});

    // The value forms that decode one element log as they did.
    log.clear();
    // Here the text is parsed first and the decoder is given the value. UniqueFlight is an empty
    // object, so its four members are told in four lines, and the call still succeeds.
    JsonDocument document;
    ASSERT_TRUE(StringToJson(R"({"UniqueFlight":{}})", document));
    UniqueFlight flight;
    EXPECT_TRUE(DecodeUniqueFlight(document, flight));
    EXPECT_EQ(dataLines(log).size(), 4u);
}

// The lines told before a flight list breaks off are still written, before the exception's.
TEST(PayloadLogLinesTest, AFlightListThatBreaksOffTellsWhatItSkippedFirst) {
    kivtest::CapturingLogWriter log;
    FlightList list;
    // The third flight has a profileStatus that is no number, which ends the decoding with an
    // exception. Its missing UniqueFlight was already counted by then, hence 3 times in the
    // expected line.
    EXPECT_FALSE(DecodeFlightList(
        R"({"Flights":[{"tailnumber":"A"},{"tailnumber":"B"},{"EfbStates":[{"profileStatus":"x"}]}]})", list));
    // A false result does not empty the list: the two flights read before the break stay in it,
    // and the third never reaches it.
    EXPECT_EQ(list.flights.size(), 2u);
    EXPECT_EQ(dataLines(log), (std::vector<std::string>{
                                  "DecodeRangeInfo: JSON does not contain RangeInfo\n",
                                  "DecodeUniqueFlight: JSON does not contain UniqueFlight (3 times)\n",
                                  "DecodeFlightList - exception\n",
                              }));
}

}  // namespace
}  // namespace payloadloglinestest
}  // namespace zuz::com
