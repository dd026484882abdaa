/*
 * Checks the exact texts and the tolerance of the message payload codecs: weather descriptors,
 * AIRAC and features requests, notification messages, and the time stamps in weather file names. A
 * sample weather descriptor is encoded, compared with a fixed text, and decoded again. Faulty
 * input is then decoded to show which faults cost one element, which refuse the whole document,
 * and what is logged for each. Several tests reuse one target object over a row of calls, so the
 * order of those calls is part of what they check.
 */
#include "messaging/payloads/AiracDescriptorCodec.h"
#include "messaging/payloads/NotificationMessageCodec.h"
#include "messaging/payloads/WxDescriptorCodec.h"
#include "messaging/payloads/WxFileTime.h"

#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

namespace zuz::com {
namespace wxdescriptorcodectest {
namespace {

constexpr std::int64_t kTime = 1700000000;  // 20231114T221320

// Built to reach different branches of the encoder: a tile with file, directory and description, a
// tile with just an ID, a frame with a fragment and no tiles, and a product without issues. Tiles
// and products are added against their sorted order, so the expected text also shows the ordering.
WxDescriptor sampleDescriptor() {
    WxFrame frame;
    frame.mergeTile("23-7", WxTileEntry("f.wdp", "d", "f.desc", ""));
    frame.mergeTile("1-1", WxTileEntry("", ""));
    WxFrame withFragment;
    withFragment.mergeFragment("frag", WxTileEntry("x", ""));
    WxIssue issue;
    issue.mergeFrame(WxTimeRange(kTime, kTime + 300), frame);
    issue.mergeFrame(WxTimeRange(kTime + 300, kTime + 600), withFragment);
    WxProductIssues issues;
    issues.mergeIssue(WxTimeRange(kTime), issue, "MetRadar");
    WxDescriptor descriptor;
    descriptor.mergeProduct("MetRadar", issues);
    descriptor.mergeProduct("Empty", WxProductIssues());
    return descriptor;
}

std::string encode(const WxDescriptor& descriptor) {
    JsonDocument document;
    document.SetObject();
    EncodeWxDescriptor(descriptor, document);
    return JsonToString(document);
}

TEST(WxDescriptorCodecTest, ExactText) {
    // Empty members of a tile are left out, so "1-1" is written with its ID alone. A frame without
    // fragments has no "Fragments", but one without tiles still gets an empty "Tiles" array.
    EXPECT_EQ(encode(sampleDescriptor()),
              R"({"Weather":{"Products":[{"Type":"Empty","Issues":[]},{"Type":"MetRadar","Issues":[{"Time":"20231114T221320","Frames":[)"
              R"({"Validity":{"From":"20231114T221320","To":"20231114T221820"},"Tiles":[{"ID":"1-1"},{"ID":"23-7","File":"f.wdp","Dir":"d","DescFile":"f.desc"}]},)"
              R"({"Validity":{"From":"20231114T221820","To":"20231114T222320"},"Tiles":[],"Fragments":[{"ID":"frag","File":"x"}]}]}]}]}})");
    // Even an empty descriptor keeps its outer frame, "Weather" with an empty "Products".
    EXPECT_EQ(encode(WxDescriptor()), R"({"Weather":{"Products":[]}})");
}

TEST(WxDescriptorCodecTest, RoundTrip) {
    const WxDescriptor original = sampleDescriptor();
    WxDescriptor decoded;
    ASSERT_TRUE(DecodeWxDescriptor(encode(original), decoded));
    EXPECT_EQ(encode(decoded), encode(original));
    EXPECT_EQ(decoded.countFrames(), 2u);
    // Decoding into a descriptor that holds entries merges.
    ASSERT_TRUE(DecodeWxDescriptor(encode(original), decoded));
    // Still 2 and not 4, as the second decode brings the same products, issue times and validities
    // and merges into them.
    EXPECT_EQ(decoded.countFrames(), 2u);
}

TEST(WxDescriptorCodecTest, FaultyEntriesAreSkipped) {
    kivtest::CapturingLogWriter log;
    WxDescriptor decoded;
    // Each fault appears exactly once among usable neighbours. A repeated fault would be logged
    // with a number behind it and would no longer match the messages checked below.
    const std::string text = R"({"Weather":{"Products":[
        5,
        {"Issues":[]},
        {"Type":"Bad","Issues":{}},
        {"Type":"Turb","Issues":[
            "x",
            {"Frames":[]},
            {"Time":"20231114T221320","Frames":{}},
            {"Time":"20231114T221320","Frames":[
                1,
                {"Tiles":[]},
                {"Validity":{"From":"","To":3},"Tiles":[{"ID":"20-1","File":"a"},{"ID":"20-1","File":"b"},{"File":"c"},7]},
                {"Validity":{},"Tiles":{}},
                {"Validity":{},"Tiles":[{"ID":"20-2"}],"Fragments":"no"},
                {"Validity":"text","Fragments":[{"ID":""},[]]}
            ]}
        ]},
        {"Type":"NoIssues"}
    ]}})";
    ASSERT_TRUE(DecodeWxDescriptor(text, decoded));
    for (const char* message : {"jsonWxProduct is not valid JSON object", "invalid or missing wx product Type",
                                "jsonWxIssues is not array", "jsonWxIssue is not valid JSON object",
                                "invalid or missing wx issue time", "jsonWxProductFrames is not array",
                                "jsonWxFrame is not valid JSON object", "jsonWxFrame has no member Validity",
                                "jsonWxFrameTiles is not array", "jsonWxFrameFragments is not array",
                                "empty or missing tile ID", "jsonWxTile is not valid JSON object",
                                "empty or missing fragment ID", "jsonWxFragment is not valid JSON object"}) {
        // The line break directly after the message makes sure that no "(n times)" follows.
        EXPECT_TRUE(log.contains(std::string("DecodeWxDescriptor: ") + message + "\n")) << message;
    }
    // "Turb" and "NoIssues" remain. "Bad" is dropped because its Issues is no array, while a
    // product that has no Issues at all is kept empty.
    ASSERT_EQ(decoded.size(), 2u);
    EXPECT_EQ(decoded.count("Bad"), 0u);
    EXPECT_TRUE(decoded.at("NoIssues").empty());
    const WxProductIssues& turb = decoded.at("Turb");
    ASSERT_EQ(turb.size(), 1u);
    // The text gives the issue just a Time, so the end expected here, 37800 seconds or 10 hours 30
    // minutes later, does not come from the text.
    EXPECT_EQ(turb.begin()->first, WxTimeRange(kTime, kTime + 37800));
    const WxIssue& issue = turb.begin()->second;
    // Frames are keyed by their validity. Those with an empty or non-object Validity share one
    // key, so two frames are left.
    ASSERT_EQ(issue.size(), 2u);
    // An empty From reads as 0, a non-text To as -1; a non-object Validity as -1, -1.
    EXPECT_EQ(issue.count(WxTimeRange(0, -1)), 1u);
    // "20-1" is sent twice, with file "a" and then "b"; the later one wins.
    EXPECT_EQ(issue.at(WxTimeRange(0, -1)).tiles.at("20-1").file, "b");
    EXPECT_EQ(issue.at(WxTimeRange(0, -1)).tiles.size(), 1u);
    EXPECT_EQ(issue.count(WxTimeRange(-1, -1)), 1u);
}

TEST(WxDescriptorCodecTest, BrokenDocuments) {
    kivtest::CapturingLogWriter log;
    // Used for each call below, so the check at the end also shows that none of the refused texts
    // left anything in it.
    WxDescriptor decoded;
    EXPECT_FALSE(DecodeWxDescriptor("", decoded));
    EXPECT_FALSE(DecodeWxDescriptor("{\"Weather\":", decoded));
    EXPECT_FALSE(DecodeWxDescriptor("[1]", decoded));
    EXPECT_TRUE(log.contains("DecodeWxDescriptor: String does not contain valid JSON object ([1])\n"));
    EXPECT_FALSE(DecodeWxDescriptor("{}", decoded));
    EXPECT_TRUE(log.contains("DecodeWxDescriptor: JSON does not contain Weather\n"));
    EXPECT_FALSE(DecodeWxDescriptor(R"({"Weather":[]})", decoded));
    // The two spaces belong to the expected log text.
    EXPECT_TRUE(log.contains("DecodeWxDescriptor: jsonWxDescriptor is not  valid JSON object\n"));
    EXPECT_FALSE(DecodeWxDescriptor(R"({"Weather":{"Products":{}}})", decoded));
    EXPECT_TRUE(log.contains("DecodeWxDescriptor: jsonWxProducts is not array\n"));
    // A missing "Products" is accepted as a descriptor with nothing in it, unlike one of the wrong
    // type.
    EXPECT_TRUE(DecodeWxDescriptor(R"({"Weather":{}})", decoded));
    EXPECT_TRUE(decoded.empty());
}

TEST(AiracPayloadsTest, TextsAndRequests) {
    EXPECT_EQ(airacActionText(1), "check");
    EXPECT_EQ(airacActionText(2), "current");
    EXPECT_EQ(airacActionText(3), "last_update");
    // An unknown action gets a visible placeholder, whereas an unknown type falls back to "at",
    // the text of type 0.
    EXPECT_EQ(airacActionText(7), "???");
    EXPECT_EQ(airacTypeText(1), "ba");
    EXPECT_EQ(airacTypeText(2), "ocas");
    EXPECT_EQ(airacTypeText(0), "at");
    EXPECT_EQ(airacTypeText(5), "at");
    EXPECT_EQ(airacTypeFromString("ocas"), 2);
    // The comparison minds upper and lower case, so "BA" is unknown and gives type 0.
    EXPECT_EQ(airacTypeFromString("BA"), 0);

    // The first number is the action and the second the type: {2, 1} gives "current" and "ba". An
    // empty hash leaves its member out instead of sending an empty text.
    const std::pair<std::function<void(JsonDocument&)>, std::string> cases[] = {
        {[](JsonDocument& d) { EncodeAiracDescriptor({7, 5}, d); }, R"({"AiracDescriptor":{"Action":"???","ReqType":"at"}})"},
        {[](JsonDocument& d) { EncodeAiracDescriptor({2, 1}, d); }, R"({"AiracDescriptor":{"Action":"current","ReqType":"ba"}})"},
        {[](JsonDocument& d) { EncodeFeaturesRequest("", d); }, R"({"FeaturesRequest":{}})"},
        {[](JsonDocument& d) { EncodeFeaturesRequest("h1", d); }, R"({"FeaturesRequest":{"hash":"h1"}})"},
    };
    for (const auto& [encoder, expected] : cases) {
        JsonDocument document;
        document.SetObject();
        encoder(document);
        EXPECT_EQ(JsonToString(document), expected);
    }
}

TEST(NotificationMessageTest, Decoding) {
    kivtest::CapturingLogWriter log;
    NotificationMessage message;
    ASSERT_TRUE(DecodeNotificationMessage(R"({"NotificationMessage":{"Type":"T","Text":"hello"}})", message));
    EXPECT_EQ(message.type, "T");
    EXPECT_EQ(message.text, "hello");
    ASSERT_TRUE(DecodeNotificationMessage(R"({"NotificationMessage":"x"})", message));
    // The value is no object, so the call succeeds but leaves the message alone; "hello" is still
    // there from the call before.
    EXPECT_EQ(message.text, "hello");
    ASSERT_TRUE(DecodeNotificationMessage(R"({"NotificationMessage":{"Text":1}})", message));
    // With an object, both fields are written anew: the missing Type and the Text that is a number
    // each become empty and replace the earlier values.
    EXPECT_EQ(message.type, "");
    EXPECT_EQ(message.text, "");
    EXPECT_FALSE(DecodeNotificationMessage(R"({"Other":{}})", message));
    EXPECT_TRUE(log.contains("DecodeNotificationMessage: JSON does not contain NotificationMessage\n"));
    EXPECT_FALSE(DecodeNotificationMessage("3", message));
    EXPECT_TRUE(log.contains("DecodeNotificationMessage: String does not contain valid JSON object (3)\n"));
}

TEST(WxFileTimeTest, FormatAndParse) {
    EXPECT_EQ(formatWxFileTime(kTime), "20231114221320");
    EXPECT_EQ(formatWxFileTime(0), "19700101000000");
    EXPECT_EQ(parseWxFileTime("20231114221320"), kTime);
    EXPECT_EQ(parseWxFileTime("20231114221320_extra"), kTime);
    // The date alone means midnight, 80000 seconds before 22:13:20. With the hour added, just the
    // 800 seconds of 13:20 are missing.
    EXPECT_EQ(parseWxFileTime("20231114"), kTime - (22 * 3600 + 13 * 60 + 20));
    EXPECT_EQ(parseWxFileTime("2023111422"), kTime - (13 * 60 + 20));
    // Fewer than eight digits, or a letter, blank or sign among the digits, gives the invalid
    // value; text after the full 14 digits, as above, does no harm.
    for (const char* bad : {"", "2023", "2023111", "2023x114", "20231114 2", "abcdefgh", "20231114221-20"}) {
        EXPECT_EQ(parseWxFileTime(bad), kInvalidWxFileTime) << bad;
    }
}

}  // namespace
}  // namespace wxdescriptorcodectest
}  // namespace zuz::com
