/*
 * Checks how a received ACARS text is taken apart, and the hexadecimal helpers for message ids.
 * The mandatory part gives the id and the position after it, the optional part reads the fragment
 * number and count from there, and the tail gives content code, meta flag and type.
 * findPositionOfData then finds where the body starts, and parseMeta splits the meta block from
 * the payload. Values that a text does not carry are left as the caller set them, so callers
 * preset them.
 */
#include "messaging/acars/AcarsHelper.h"
#include "messaging/acars/AcarsMsgParser.h"
#include "tests/support/DeepJson.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using zuz::com::AcarsHelper;
using zuz::com::AcarsMsgParser;

namespace {

AcarsMsgParser parserFor(const std::string& text) {
    AcarsMsgParser parser;
    // The application type is part of the header check, so it has to be set before parsing; a text
    // for another type is refused.
    parser.SetAppType("Kiv");
    parser.SetMessage(text);
    return parser;
}

}  // namespace

TEST(AcarsMsgParserTest, ReadsAnUnfragmentedMessage) {
    const std::string text = "-  Kiv1014-140-{\"cid\":\"x\"}DATA";
    const AcarsMsgParser parser = parserFor(text);

    std::string messageId;
    unsigned position = 0;
    ASSERT_TRUE(parser.parseMandatoryPart(messageId, position));
    EXPECT_EQ(messageId, "01");
    EXPECT_EQ(position, 9u);

    int fragmentId = -1;
    int fragmentCount = -1;
    // Only the content code stands before the next hyphen, so there is no fragment part. That is a
    // success, and both numbers keep their -1.
    ASSERT_TRUE(parser.parseOptionalPart(fragmentId, fragmentCount, position));
    EXPECT_EQ(fragmentId, -1);
    EXPECT_EQ(fragmentCount, -1);

    unsigned char code = 0;
    int metaFlag = -1;
    std::string messageType;
    ASSERT_TRUE(parser.parseMandatoryTailPart(code, metaFlag, messageType, text));
    EXPECT_EQ(code, '4');
    EXPECT_EQ(metaFlag, 1);
    EXPECT_EQ(messageType, "40");

    unsigned data = 0;
    // The number says how many hyphens to pass after the one in the start mark. Here they are at
    // 10 and 14, so the data starts at 15. A later fragment has no tail and only one hyphen to
    // pass.
    ASSERT_TRUE(parser.findPositionOfData(text, 2, data));
    EXPECT_EQ(text.substr(data), "{\"cid\":\"x\"}DATA");
}

TEST(AcarsMsgParserTest, ReadsFirstAndLaterFragments) {
    const std::string first = "-  Kiv1FF0010033-06-abc";
    const AcarsMsgParser parser = parserFor(first);
    std::string messageId;
    unsigned position = 0;
    ASSERT_TRUE(parser.parseMandatoryPart(messageId, position));
    EXPECT_EQ(messageId, "FF");
    int fragmentId = -1;
    int fragmentCount = -1;
    // "0010033" reads as fragment 001, count 003 and content code 3.
    ASSERT_TRUE(parser.parseOptionalPart(fragmentId, fragmentCount, position));
    EXPECT_EQ(fragmentId, 1);
    EXPECT_EQ(fragmentCount, 3);
    unsigned char code = 0;
    int metaFlag = -1;
    std::string messageType;
    ASSERT_TRUE(parser.parseMandatoryTailPart(code, metaFlag, messageType, first));
    EXPECT_EQ(code, '3');
    EXPECT_EQ(metaFlag, 0);
    EXPECT_EQ(messageType, "6");

    const AcarsMsgParser later = parserFor("-  Kiv1FF002-more data");
    ASSERT_TRUE(later.parseMandatoryPart(messageId, position));
    fragmentId = -1;
    fragmentCount = 7;
    ASSERT_TRUE(later.parseOptionalPart(fragmentId, fragmentCount, position));
    EXPECT_EQ(fragmentId, 2);
    EXPECT_EQ(fragmentCount, 7) << "a later fragment carries no count";
    unsigned data = 0;
    ASSERT_TRUE(later.findPositionOfData(later.GetMsg(), 1, data));
    EXPECT_EQ(later.GetMsg().substr(data), "more data");
}

TEST(AcarsMsgParserTest, PreambleIsSkipped) {
    const AcarsMsgParser parser = parserFor("QU ADDR\r\n.SMI FREE-  Kiv17F1-07-x");
    std::string messageId;
    unsigned position = 0;
    ASSERT_TRUE(parser.parseMandatoryPart(messageId, position));
    EXPECT_EQ(messageId, "7F");
    unsigned char code = 0;
    int metaFlag = -1;
    std::string messageType;
    ASSERT_TRUE(parser.parseMandatoryTailPart(code, metaFlag, messageType, parser.GetMsg()));
    EXPECT_EQ(messageType, "7");
}

TEST(AcarsMsgParserTest, MandatoryPartRejectsBadHeaders) {
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"-  Kiv2014-140-", "protocol version other than 1"},
        {"-  Kiv10G4-140-", "message id not hexadecimal"},
        {"-  Kiv101", "only 9 characters from the start mark"},
        {"-  Abc1014-140-", "another application type"},
        {"- Kiv1014-140-", "no start mark"},
    };
    for (const Case& c : cases) {
        const AcarsMsgParser parser = parserFor(c.text);
        std::string messageId;
        unsigned position = 0;
        EXPECT_FALSE(parser.parseMandatoryPart(messageId, position)) << c.why;
    }
    // Ten characters are the least that is accepted: the nine up to the end of the id and one
    // more. What the tenth one is does not matter at this step.
    const AcarsMsgParser tenCharacters = parserFor("-  Kiv101x");
    std::string messageId;
    unsigned position = 0;
    EXPECT_TRUE(tenCharacters.parseMandatoryPart(messageId, position));
}

TEST(AcarsMsgParserTest, OptionalPartRejectsOddFragmentParts) {
    // In turn: two characters where one, three or seven are expected, a fragment number that is
    // not numeric, a count "00g" that is not numeric, and no closing hyphen.
    for (const char* text : {"-  Kiv10100-x", "-  Kiv101zz1-x", "-  Kiv10100100g3-1-x", "-  Kiv101nohyphen"}) {
        const AcarsMsgParser parser = parserFor(text);
        std::string messageId;
        unsigned position = 0;
        ASSERT_TRUE(parser.parseMandatoryPart(messageId, position)) << text;
        int fragmentId = -1;
        int fragmentCount = -1;
        EXPECT_FALSE(parser.parseOptionalPart(fragmentId, fragmentCount, position)) << text;
    }
}

TEST(AcarsMsgParserTest, TailRejectsEmptyTypeAndBadFlag) {
    const AcarsMsgParser parser = parserFor("");
    unsigned char code = 0;
    int metaFlag = -1;
    std::string messageType;
    // The tail is read from the text passed in, so the parser's own message can stay empty. Here
    // the flag is 1 but no type follows it.
    EXPECT_FALSE(parser.parseMandatoryTailPart(code, metaFlag, messageType, "-  Kiv1014-1-data"));
    EXPECT_FALSE(parser.parseMandatoryTailPart(code, metaFlag, messageType, "-  Kiv1014-240-data"));
    // Neither failed call has written the flag, not even the first, whose flag was valid.
    EXPECT_EQ(metaFlag, -1);
    EXPECT_FALSE(parser.parseMandatoryTailPart(code, metaFlag, messageType, "-  Kiv1014-140"));
}

TEST(AcarsMsgParserTest, MetaBlockSplitsFromPayload) {
    const AcarsMsgParser parser;
    struct Case {
        std::string text;
        std::map<std::string, std::string> meta;
        std::string payload;
    };
    // The first value of a repeated key wins, a number is skipped, and a nested object's strings
    // are taken as if they stood outside. In the array "x" becomes the value of "a", and the
    // reader stops at the bracket after "y". Text without a block comes back empty, so a payload
    // without meta must not be passed here.
    const Case cases[] = {
        {"{\"username\":\"pilot\",\"cid\":\"c1\"} ABC", {{"username", "pilot"}, {"cid", "c1"}}, "ABC"},
        {"{\"a\":\"1\",\"a\":\"2\"}X", {{"a", "1"}}, "X"},
        {"hello", {}, ""},
        {"  {\"a\":\"1\"}\n\tPAY LOAD", {{"a", "1"}}, "PAY LOAD"},
        {"{\"a\":5,\"b\":\"2\"}P", {{"b", "2"}}, "P"},
        {"{\"a\":{\"b\":\"c\"}}P", {{"b", "c"}}, "P"},
        {"{\"a\":[\"x\",\"y\"],\"k\":\"v\"}P", {{"a", "x"}}, "],\"k\":\"v\"}P"},
        {"{\"a\":\"1\"", {{"a", "1"}}, ""},
        {"{\"a\":\"q\\\"uote\"}P", {{"a", "q\"uote"}}, "P"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        std::map<std::string, std::string> meta;
        // The result is true even for broken blocks, so it does not tell whether the block was
        // complete.
        EXPECT_TRUE(parser.parseMeta(text, meta));
        EXPECT_EQ(meta, c.meta) << c.text;
        EXPECT_EQ(text, c.payload) << c.text;
    }
}

TEST(AcarsMsgParserTest, MetaKeepsExistingKeys) {
    const AcarsMsgParser parser;
    std::map<std::string, std::string> meta{{"a", "old"}};
    std::string text = "{\"a\":\"new\",\"b\":\"2\"}";
    // Entries are added to the map and never replace what the caller put there.
    parser.parseMeta(text, meta);
    EXPECT_EQ(meta.at("a"), "old");
    EXPECT_EQ(meta.at("b"), "2");
    EXPECT_EQ(text, "");
}

TEST(AcarsMsgParserTest, AMetaBlockNestedDeeperThanTheBoundStopsTheReaderThere) {
    const AcarsMsgParser parser;
    // The opening brace is the first level, so the value of "a" may add 127 more before the bound
    // of 128 is reached.
    const std::string head = "{\"username\":\"u\",\"a\":";
    const struct {
        const char* name;
        std::string text;
        std::string payload;
    } cases[] = {
        {"4 MB of [ after a key", head + std::string(4 * 1024 * 1024, '[') + "P",
         std::string(4 * 1024 * 1024 - 127, '[') + "P"},
        {"a valid block with a value 129 levels deep",
         head + std::string(128, '[') + std::string(128, ']') + ",\"cid\":\"c\"}P",
         "[" + std::string(128, ']') + ",\"cid\":\"c\"}P"},
        {"objects", head + kivtest::repeatedText("{\"b\":", 200000) + "P",
         kivtest::repeatedText("{\"b\":", 200000 - 127) + "P"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        std::map<std::string, std::string> meta;
        EXPECT_TRUE(parser.parseMeta(text, meta));
        EXPECT_EQ(meta, (std::map<std::string, std::string>{{"username", "u"}}));
        // Compared with == so that a failure prints the size and the first 60 characters, not
        // megabytes of text.
        EXPECT_TRUE(text == c.payload) << text.size() << " bytes: " << text.substr(0, 60);
    }
    // At the bound the block is read whole.
    std::string text = head + std::string(127, '[') + std::string(127, ']') + ",\"cid\":\"c\"}P";
    std::map<std::string, std::string> meta;
    EXPECT_TRUE(parser.parseMeta(text, meta));
    EXPECT_EQ(meta, (std::map<std::string, std::string>{{"username", "u"}, {"cid", "c"}}));
    EXPECT_EQ(text, "P");
}

TEST(AcarsHelperTest, HexConversions) {
    EXPECT_EQ(AcarsHelper::convertToHexString(10, 2), "0A");
    // The width is only a minimum: 300 is 1 * 256 + 2 * 16 + 12 and needs three digits, which are
    // not cut to two.
    EXPECT_EQ(AcarsHelper::convertToHexString(300, 2), "12C");
    EXPECT_EQ(AcarsHelper::convertToHexString(1, 1), "1");
    EXPECT_EQ(AcarsHelper::convertToHexString(0, 3), "000");

    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {"", false, 0},        {"1g", false, 0},   {"-1", false, 0},       {"80000000", false, 0},
        {"7fffffff", true, 0x7fffffff}, {"0A", true, 10}, {"fff", true, 4095}, {"0000000000001", true, 1},
        {" 1", false, 0},      {"1 ", false, 0},
    };
    for (const Case& c : cases) {
        int value = -99;
        EXPECT_EQ(AcarsHelper::convertFromHexString(c.text, value), c.ok) << c.text;
        // On failure the output keeps its old value, shown here by the -99.
        EXPECT_EQ(value, c.ok ? c.value : -99) << c.text;
    }
}
