/*
 * Checks a JSON parse that bounds how deep arrays and objects may nest, and a check that reaches
 * the same verdict without giving a document. The bound keeps hostile text from driving the
 * nesting without end, while other faults must match rapidjson's own parse in code and offset.
 * Small builders produce text of a chosen depth, and the tests compare results just at the bound
 * and just past it. A refused text must leave the caller's document as it was.
 */
#include "framework/json/BoundedJson.h"
#include "tests/support/DeepJson.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace {

using kivtest::nestedJsonObjects;
using kivtest::repeatedText;
using zuz::kMaxJsonDepth;
using zuz::parseJson;

// Depth 0 gives an empty string, which is not valid JSON; callers pass at least 1.
std::string nestedArrays(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}
/// Arrays and objects taking turns: [{"a":[{"a":...}]}].
std::string nestedMixed(std::size_t depth) {
    std::string open;
    std::string close;
    for (std::size_t level = 0; level < depth; ++level) {
        open += level % 2 == 0 ? "[" : "{\"a\":";
        // Closers go in at the front, so the innermost comes first. Depth 3 gives [{"a":[null]}],
        // with arrays at levels 0 and 2 and the object at level 1.
        close.insert(close.begin(), level % 2 == 0 ? ']' : '}');
    }
    return open + "null" + close;
}

// One way of nesting for the test at the bound. A bytesPerLevel of 0 means that the offset is not
// checked, as for mixed nesting, whose levels take one and five bytes in turn.
struct DepthEdge {
    const char* name;
    std::string (*make)(std::size_t);
    std::size_t bytesPerLevel;  // of the opening text, where the refusal stops
};

TEST(BoundedJson, ReadsADocumentAtTheBoundAndRefusesOneLevelMore) {
    for (const DepthEdge& c : {DepthEdge{"arrays", nestedArrays, 1}, DepthEdge{"objects", nestedJsonObjects, 5},
                               DepthEdge{"mixed", nestedMixed, 0}}) {
        SCOPED_TRACE(c.name);
        rapidjson::Document document;
        const zuz::JsonParseResult deepest = parseJson(c.make(kMaxJsonDepth), document);
        ASSERT_TRUE(deepest.ok()) << deepest.message();
        EXPECT_FALSE(deepest.tooDeep);
        EXPECT_TRUE(document.IsArray() || document.IsObject());

        rapidjson::Document refused;
        const std::string deeper = c.make(kMaxJsonDepth + 1);
        const zuz::JsonParseResult result = parseJson(deeper, refused);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.tooDeep);
        // Depth is refused by stopping the parse from its handler, which rapidjson reports as
        // termination; tooDeep is what tells this apart from a fault in the text.
        EXPECT_EQ(result.code, rapidjson::kParseErrorTermination);
        EXPECT_EQ(result.message(), "The document nests arrays and objects deeper than 128 levels.");
        if (c.bytesPerLevel > 0) {
            // Offsets count from 0, so the opening of level 129 lies right after 128 full levels:
            // at 128 for arrays, and at 128 * 5 = 640 for objects.
            EXPECT_EQ(result.offset, kMaxJsonDepth * c.bytesPerLevel) << "at the opening of the level too many";
        }
        EXPECT_TRUE(refused.IsNull()) << "nothing is kept of a refused document";
    }
}

TEST(BoundedJson, HostileDepthsAreRefusedAtTheFirstLevelTooMany) {
    // None of these is accepted at any length: the first two and the last are never closed, and
    // the third is whole but 20000 levels deep.
    const std::string texts[] = {std::string(1000000, '['), repeatedText("{\"a\":", 690000), nestedJsonObjects(20000),
                                 std::string(4 * 1024 * 1024, '[')};
    for (const std::string& text : texts) {
        rapidjson::Document document;
        const zuz::JsonParseResult result = parseJson(text, document);
        EXPECT_TRUE(result.tooDeep) << text.substr(0, 20);
        // The widest level here takes 5 bytes, which puts the refusal at about 640. An offset
        // below 1000 shows that megabytes of further text were not read first.
        EXPECT_LT(result.offset, 1000u) << text.substr(0, 20);
    }
}

TEST(BoundedJson, DepthIsNestingNotCount) {
    // Many arrays and objects side by side, each one level below the top.
    const std::string wide = "[" + repeatedText("[],{\"a\":{}},", 100000) + "1]";
    rapidjson::Document document;
    ASSERT_TRUE(parseJson(wide, document).ok());
    // Each of the 100000 repeats adds two elements, an array and an object, and the closing 1 adds
    // one more. The 1 also follows the last repeat's comma, which would otherwise be a fault.
    EXPECT_EQ(document.Size(), 200001u);
    // A scalar is no level; a chosen bound counts the same way.
    EXPECT_TRUE(parseJson("7", document, 0).ok());
    // The bound is inclusive: two levels pass at 2, and the third is refused.
    EXPECT_TRUE(parseJson("[[1]]", document, 2).ok());
    EXPECT_TRUE(parseJson("[[[1]]]", document, 2).tooDeep);
    EXPECT_EQ(parseJson("[[[1]]]", document, 2).message(),
              "The document nests arrays and objects deeper than 2 levels.");
}

TEST(BoundedJson, OtherFaultsKeepTheCodeAndOffsetOfRapidjsonsOwnParse) {
    // Empty and blank text, unfinished values, trailing content, bad escapes, an invalid byte, a
    // number out of range and a NUL in the middle. The last text is valid, so the comparison
    // covers success as well.
    const std::string texts[] = {"",
                                 "   ",
                                 "{ not json",
                                 "{\"a\":1,\n \"b\" 2}",
                                 "{\"a\":{\"b\":true}",
                                 "{\"a\":1} x",
                                 "[1,]",
                                 "{\"a\":1,}",
                                 "// comment\n{}",
                                 "\"\\uD800\"",
                                 "\"\\x\"",
                                 "\"open",
                                 std::string("\"\xff\""),
                                 "1e999",
                                 "-",
                                 "[1 2]",
                                 "nul",
                                 std::string("{}\0{", 4),
                                 "\xEF\xBB\xBF{\"bom\":1}",
                                 "{\"ok\":[1,2.5,\"x\",true,null,{}]}"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        rapidjson::Document expected;
        // The size is passed along because one text contains a NUL, where a parse of a C string
        // would stop.
        expected.Parse(text.data(), text.size());
        rapidjson::Document document;
        const zuz::JsonParseResult result = parseJson(text, document);
        EXPECT_EQ(result.code, expected.GetParseError());
        EXPECT_EQ(result.offset, expected.GetErrorOffset());
        EXPECT_FALSE(result.tooDeep);
        // After a fault both documents are still null, so this also shows that no partial value is
        // left behind.
        EXPECT_TRUE(document == expected) << "the same value";
    }
}

// Rapidjson's Parse sets its document to null before it reads, so parsing straight into the
// caller's document would lose the earlier value. Both kinds of refusal are tried: a syntax fault
// and too much depth.
TEST(BoundedJson, ARefusedDocumentKeepsTheEarlierValue) {
    rapidjson::Document document;
    ASSERT_TRUE(parseJson("{\"kept\":1}", document).ok());
    EXPECT_FALSE(parseJson("{\"other\":", document).ok());
    EXPECT_FALSE(parseJson(nestedArrays(kMaxJsonDepth + 1), document).ok());
    ASSERT_TRUE(document.IsObject());
    EXPECT_TRUE(document.HasMember("kept"));
}

TEST(BoundedJson, StringsOutliveTheText) {
    rapidjson::Document document;
    {
        std::string text = "{\"name\":\"value\"}";
        ASSERT_TRUE(parseJson(text, document).ok());
        // The text is overwritten before it is destroyed, so a document that merely pointed into
        // it would not show the right value by luck. Strings have to be copied into the document.
        text.assign(text.size(), 'x');
    }
    EXPECT_STREQ(document["name"].GetString(), "value");
}

}  // namespace

namespace {

/// Texts of every kind of root, broken or whole, deep, with a byte order mark, white space or NUL bytes.
std::vector<std::string> textsOfEveryRoot() {
    // Texts with a NUL carry an explicit length, such as 9 for "[0]", the NUL and " tail". The
    // last entry wraps arrays that are just at the bound in one object, which makes it one level
    // too deep.
    return {"",
            "   ",
            "{}",
            " \t\r\n{\"a\":[1,2]}",
            "{\"a\":",
            "[1,2,3]",
            "[1,2,",
            "0",
            "-",
            "\"text\"",
            "\"unended",
            "true",
            "nul",
            "[] []",
            "\xEF\xBB\xBF[1]",
            "\xEF\xBB\xBF{}",
            "\xBB{}",
            "\xEF\xBF[0]",
            std::string("\0{}", 3),
            std::string("[0]\0 tail", 9),
            nestedArrays(kMaxJsonDepth),
            nestedArrays(kMaxJsonDepth + 1),
            nestedMixed(kMaxJsonDepth + 3),
            "{\"a\":" + nestedArrays(kMaxJsonDepth) + "}"};
}

TEST(BoundedJson, ACheckEndsWhereAndAsTheParseEnds) {
    for (const std::string& text : textsOfEveryRoot()) {
        SCOPED_TRACE(text.substr(0, 40));
        rapidjson::Document document;
        const zuz::JsonParseResult parsed = parseJson(text, document);
        // The check gets no document, so it has to find the same code, offset and depth verdict
        // from the text alone. Callers may then use it in place of a parse when they need only the
        // verdict.
        const zuz::JsonParseResult checked = zuz::checkJson(text);
        EXPECT_EQ(checked.code, parsed.code);
        EXPECT_EQ(checked.offset, parsed.offset);
        EXPECT_EQ(checked.tooDeep, parsed.tooDeep);
        EXPECT_EQ(checked.message(), parsed.message());
        // The root's first byte says whether the parse gives an object, when it gives anything.
        if (parsed.ok()) {
            // The first byte of the root is not always the first byte of the text, as leading
            // white space has to be skipped. For a refused text nothing is claimed, since there is
            // no value to compare with.
            EXPECT_EQ(zuz::jsonRootStart(text) == '{', document.IsObject());
        }
    }
}

}  // namespace
