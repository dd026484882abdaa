/*
 * Checks the helpers that read and write single JSON members, the parser in front of them, and the
 * handing of a member to a decoder. Reads of absent or wrongly typed members yield a fallback
 * value, adds to the wrong kind of container return false, and parse and dispatch failures are
 * also checked through captured log lines.
 */
#include "messaging/payloads/JsonMembers.h"

#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

namespace zuz::com {
namespace jsonmemberstest {
namespace {

constexpr std::int64_t kTime = 1700000000;  // 2023-11-14 22:13:20 UTC

// Uses EXPECT because a failing ASSERT returns without a value and so cannot stand in a function
// that returns a document.
JsonDocument parse(const std::string& text) {
    JsonDocument document;
    EXPECT_TRUE(StringToJson(text, document)) << text;
    return document;
}

TEST(JsonMembersTest, TimesTravelAsCompactUtcTexts) {
    JsonDocument document;
    document.SetObject();
    AddTimeMember(document, "t", kTime, document.GetAllocator());
    AddTimeMember(document, "zero", 0, document.GetAllocator());
    EXPECT_EQ(JsonToString(document), R"({"t":"20231114T221320","zero":"19700101T000000"})");
    EXPECT_EQ(GetTimeMember(document, "t"), kTime);
    EXPECT_EQ(GetTimeMember(document, "zero"), 0);

    const JsonDocument other = parse(R"({"empty":"","number":5})");
    // An empty text reads as 0, the same as the epoch itself, while a number, an absent member or
    // a root that is no object reads as -1.
    EXPECT_EQ(GetTimeMember(other, "empty"), 0);
    EXPECT_EQ(GetTimeMember(other, "number"), -1);
    EXPECT_EQ(GetTimeMember(other, "absent"), -1);
    EXPECT_EQ(GetTimeMember(parse("[1]"), "empty"), -1);
}

TEST(JsonMembersTest, StringsBoolsAndAdds) {
    kivtest::CapturingLogWriter log;
    const JsonDocument document = parse(R"({"s":"x","n":1,"t":true,"f":false,"text":"true"})");
    EXPECT_EQ(GetStringMember(document, "s"), "x");
    EXPECT_EQ(GetStringMember(document, "n"), "");
    EXPECT_EQ(GetStringMember(parse("\"s\""), "s"), "");
    EXPECT_TRUE(GetBoolMember(document, "t"));
    EXPECT_FALSE(GetBoolMember(document, "f"));
    // Reading a number as a string gave an empty text without a log line, whereas the bool read of
    // a text below logs an error.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(GetBoolMember(document, "text"));
    EXPECT_TRUE(log.contains("text bool value error\n"));
    EXPECT_EQ(log.lines().back().level, LOG_ERROR);
    EXPECT_EQ(log.lines().back().module, moduleId("DATA"));

    JsonDocument built;
    built.SetObject();
    JsonAllocator& allocator = built.GetAllocator();
    EXPECT_TRUE(AddStringMember(built, "b", "2", allocator));
    EXPECT_TRUE(AddIntMember(built, "a", -7, allocator));
    EXPECT_FALSE(AddStringMemberIfNotEmpty(built, "empty", "", allocator));
    EXPECT_TRUE(AddBoolMember(built, "c", true, allocator));
    JsonValue array(rapidjson::kArrayType);
    EXPECT_TRUE(AddStringToArray(array, "q\"uote", allocator));
    EXPECT_FALSE(AddStringToArray(built, "x", allocator));
    EXPECT_FALSE(AddStringMember(array, "x", "y", allocator));
    // AddMember moves the array into the document and leaves the variable null, so the adds that
    // use it have to come before. The expected text also shows that members keep their insertion
    // order, b before a.
    built.AddMember("list", array, allocator);
    EXPECT_EQ(JsonToString(built), R"({"b":"2","a":-7,"c":true,"list":["q\"uote"]})");
}

TEST(JsonMembersTest, StringToJsonMessages) {
    kivtest::CapturingLogWriter log;
    JsonDocument document;
    EXPECT_FALSE(StringToJson("", document));
    EXPECT_TRUE(log.contains("StringToJson (empty string)\n"));
    // The text is five characters long, so offset 5 is its end, where the value is missing.
    EXPECT_FALSE(StringToJson(R"({"a":)", document));
    EXPECT_TRUE(log.contains("StringToJson - JSON error at offset 5, code "));
    EXPECT_FALSE(StringToJson("{} trailing", document));
    EXPECT_TRUE(StringToJson("[1,2]", document));
    EXPECT_TRUE(document.IsArray());
    // A deeply nested hostile text is refused where it passes the bound, without exhausting the stack and
    // before a tree of its size is built; the document keeps what it held.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    log.clear();
    EXPECT_FALSE(StringToJson(deep, document));
    // Offsets count from 0, so 128 is the 129th bracket, the first one past the limit; exactly 128
    // levels still parse below.
    EXPECT_TRUE(log.contains("StringToJson - JSON error at offset 128, code ")) << log.all();
    EXPECT_TRUE(document.IsArray());
    EXPECT_FALSE(StringToJson(std::string(200000, '['), document));
    const std::string atTheBound = std::string(128, '[') + std::string(128, ']');
    EXPECT_TRUE(StringToJson(atTheBound, document));
}

TEST(JsonMembersTest, DecodeMember) {
    kivtest::CapturingLogWriter log;
    const auto fail = [](const JsonValue&) { return false; };
    int calls = 0;
    const auto count = [&calls](const JsonValue& v) {
        ++calls;
        return v.IsObject();
    };
    // This decoder returns false on each call, so true shows that an empty array is accepted
    // without calling it.
    EXPECT_TRUE(DecodeMember(parse(R"({"m":[]})"), "m", fail));
    EXPECT_TRUE(DecodeMember(parse(R"({"m":{}})"), "m", count));
    EXPECT_FALSE(DecodeMember(parse(R"({"m":[{},1,{}]})"), "m", count));
    // One call for the object and two for the array: decoding stops at the number 1, and the last
    // element is not reached.
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(DecodeMember(parse(R"({"m":3})"), "m", count));
    EXPECT_TRUE(log.contains("DecodeMember m: unsupported member type \n"));
    EXPECT_FALSE(DecodeMember(parse(R"({"x":3})"), "m", count));
    EXPECT_TRUE(log.contains("DecodeMember m: JSON does not contain m\n"));
    EXPECT_FALSE(DecodeMember(parse("[]"), "m", count));
    EXPECT_TRUE(log.contains("DecodeMember m: parent is not JSON object\n"));
    EXPECT_TRUE(DecodeMemberFromString(R"({"m":{}})", "m", count));
    EXPECT_FALSE(DecodeMemberFromString("{", "m", count));
    // The exception of an empty std::function reaches the caller and is not turned into false.
    EXPECT_THROW(DecodeMember(parse(R"({"m":{}})"), "m", MemberDecoder()), std::bad_function_call);
}

}  // namespace
}  // namespace jsonmemberstest
}  // namespace zuz::com
