/*
 * Checks the path from JSON text to property sets and back: reading a file into ServiceProperties,
 * converting a parsed value with jsonToAny, and writing a set as indented JSON. Most tests put a
 * small file into a temporary folder, run the reader or writer on it, and compare held types,
 * values or exact error messages. The error cases also pin down what survives a failure, namely
 * the caller's set when reading and the old file when writing.
 */
#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "PeltoCore/PeltoSer/include/JsonProps.h"
#include "PeltoCore/PeltoSer/include/JsonUtils.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/DeepJson.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <rapidjson/document.h>

#include <cmath>
#include <limits>

namespace zuz {
namespace {

class JsonPropsTest : public ::testing::Test {
protected:
    // Each call overwrites the same file and reads it into a new, empty set, so the cases of one
    // test cannot influence each other.
    ServiceProperties readText(const std::string& json) {
        const auto file = dir / "props.json";
        kivtest::writeFile(file, json);
        ServiceProperties props;
        readPropertiesFromJsonFile(file.string(), props);
        return props;
    }
    // Turns the outcome into a string so that one comparison covers both the message and a missing
    // exception. Exceptions not derived from BaseException pass through and fail the test.
    std::string raisedMessage(const std::string& json) {
        try {
            (void)readText(json);
        } catch (const BaseException& e) {
            return e.message();
        }
        return "(nothing raised)";
    }

    kivtest::TempDir dir;
};

struct NumberCase {
    std::string json;
    // A reference is enough here because type_info objects live until the program ends.
    const std::type_info& type;
    std::string text;
};

// An integer takes the first type that can hold it, in the order int, unsigned int, long long,
// unsigned long long. So 2147483648, one above the int maximum, becomes unsigned int, while
// -2147483649 needs long long because of its sign. Integers too large for all four become double,
// as does anything written with a fraction or exponent, even 1.0. The last row shows that a string
// ends at an embedded zero character.
TEST_F(JsonPropsTest, NumberKindsTakeTheNarrowestHeldType) {
    const std::vector<NumberCase> cases = {
        {"1", typeid(int), "1"},
        {"-2147483648", typeid(int), "-2147483648"},
        {"2147483647", typeid(int), "2147483647"},
        {"2147483648", typeid(unsigned int), "2147483648"},
        {"3000000000", typeid(unsigned int), "3000000000"},
        {"4294967295", typeid(unsigned int), "4294967295"},
        {"4294967296", typeid(long long), "4294967296"},
        {"-3000000000", typeid(long long), "-3000000000"},
        {"-2147483649", typeid(long long), "-2147483649"},
        {"9223372036854775807", typeid(long long), "9223372036854775807"},
        {"9223372036854775808", typeid(unsigned long long), "9223372036854775808"},
        {"10000000000000000000", typeid(unsigned long long), "10000000000000000000"},
        {"100000000000000000000", typeid(double), "1e+20"},
        {"1.0", typeid(double), "1"},
        {"1e3", typeid(double), "1000"},
        {"true", typeid(bool), "1"},
        {"false", typeid(bool), "0"},
        {"\"x\"", typeid(std::string), "x"},
        {"\"a\\u0000b\"", typeid(std::string), "a"},
    };
    for (const auto& c : cases) {
        // The value is wrapped in an object because the reader rejects any other top level.
        const auto props = readText("{\"a\": " + c.json + "}");
        ASSERT_EQ(props.count("a"), 1u) << c.json;
        EXPECT_EQ(props.at("a").Type(), c.type) << c.json;
        EXPECT_EQ(props.at("a").ToString(), c.text) << c.json;
    }
}

TEST_F(JsonPropsTest, NestedObjectsAndArraysBecomeSetsAndLists) {
    const auto props = readText(R"({"o": {"l": [1, "x"], "e": {}}, "n": []})");
    const auto& inner = RefAnyCast<ServiceProperties>(props.at("o"));
    const auto& list = RefAnyCast<AnyList>(inner.at("l"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(any_cast<int>(list[0]), 1);
    EXPECT_EQ(any_cast<std::string>(list[1]), "x");
    EXPECT_TRUE(RefAnyCast<ServiceProperties>(inner.at("e")).empty());
    EXPECT_TRUE(RefAnyCast<AnyList>(props.at("n")).empty());
}

// Names already in the set act like earlier duplicates: "k" keeps the caller's "mine" over the
// file's "file". Inside the file, 1 wins over 2 for "a", and the same holds in the nested object.
TEST_F(JsonPropsTest, FirstOfRepeatedNamesAndPresentKeysWin) {
    const auto file = dir / "dup.json";
    kivtest::writeFile(file, R"({"a": 1, "a": 2, "b": {"c": 3, "c": 4}, "k": "file"})");
    ServiceProperties props{{"k", Any("mine")}};
    readPropertiesFromJsonFile(file.string(), props);
    EXPECT_EQ(any_cast<int>(props.at("a")), 1);
    EXPECT_EQ(any_cast<int>(RefAnyCast<ServiceProperties>(props.at("b")).at("c")), 3);
    EXPECT_EQ(any_cast<std::string>(props.at("k")), "mine");
}

// Positions count from 1 and point at the character where parsing stopped. In the text with the
// missing colon, the third line is two spaces, "b" in quotes, a space and then 2, so the 2 stands
// in column 7. When the text just ends, as after its 7 characters in the first parse error, the
// column is one past the last character.
TEST_F(JsonPropsTest, ReadingErrorsRaiseWithTheirMessages) {
    kivtest::CapturingLogWriter log;
    EXPECT_EQ(raisedMessage(R"({"a": 1, "n": null})"), "Unknown JSON type\n");
    EXPECT_EQ(raisedMessage(R"({"a": [1, null]})"), "Unknown JSON type\n");
    EXPECT_EQ(raisedMessage(R"({"a": 1)"),
              "Json parse error at line 1, column 8: Missing a comma or '}' after an object member.\n");
    EXPECT_EQ(raisedMessage(""), "Json parse error at line 1, column 1: The document is empty.\n");
    EXPECT_EQ(raisedMessage("{\"a\": 1,}"), "Json parse error at line 1, column 9: Missing a name for object member.\n");
    EXPECT_EQ(raisedMessage("{} // comment"),
              "Json parse error at line 1, column 4: The document root must not be followed by other values.\n");
    EXPECT_EQ(raisedMessage("{\n  \"a\": 1,\n  \"b\" 2\n}\n"),
              "Json parse error at line 3, column 7: Missing a colon after a name of object member.\n");
    const std::string topLevel = raisedMessage("[1, 2]");
    // Only the beginning is compared, because the path of the temporary file follows.
    EXPECT_EQ(topLevel.rfind("Json top level is not an object: fname=\"", 0), 0u) << topLevel;
    EXPECT_TRUE(log.contains("Throwing exception: \""));
    EXPECT_TRUE(log.contains("Unknown JSON type\n"));
}

TEST_F(JsonPropsTest, AFileNestedTooDeepIsAParseErrorAndNothingEnds) {
    const std::string tooDeep = ": The document nests arrays and objects deeper than 128 levels.\n";
    EXPECT_EQ(raisedMessage(std::string(1000000, '[')), "Json parse error at line 1, column 129" + tooDeep);
    EXPECT_EQ(raisedMessage(kivtest::repeatedText("{\"a\":", 690000)),
              "Json parse error at line 1, column 641" + tooDeep);
    EXPECT_EQ(raisedMessage(kivtest::nestedJsonObjects(20000)), "Json parse error at line 1, column 641" + tooDeep);
    EXPECT_EQ(raisedMessage("{\"a\":\n" + std::string(200, '[')), "Json parse error at line 2, column 128" + tooDeep);
}

TEST_F(JsonPropsTest, AFileAtTheDepthBoundBecomesNestedSetsAndLists) {
    // The top-level object is the first level; objects and arrays take turns below it.
    std::string open = "{\"o\":";
    std::string close = "}";
    for (int level = 2; level <= 128; ++level) {
        // Even levels are arrays and odd ones objects. After levels 2 and 3 the opening text is
        // {"o":[{"o": and the closing text is }]}.
        open += level % 2 == 0 ? "[" : "{\"o\":";
        // Closing characters go in at the front because the innermost level has to be closed
        // first.
        close.insert(0, level % 2 == 0 ? "]" : "}");
    }
    const ServiceProperties props = readText(open + "7" + close);
    // Walks down by pointer without copying the nested values; props owns all of them and outlives
    // the walk.
    const Any* at = &props.at("o");
    for (int level = 2; level <= 128; ++level) {
        if (level % 2 == 0) {
            const auto& list = RefAnyCast<AnyList>(*at);
            // The fatal check keeps the next line from indexing an empty list.
            ASSERT_EQ(list.size(), 1u) << level;
            at = &list[0];
        } else {
            const auto& inner = RefAnyCast<ServiceProperties>(*at);
            ASSERT_EQ(inner.size(), 1u) << level;
            at = &inner.at("o");
        }
    }
    EXPECT_EQ(any_cast<int>(*at), 7);
}

TEST(JsonToAnyTest, AValueConvertsInDocumentOrderAndTheFirstOfRepeatedNamesWins) {
    rapidjson::Document document;
    document.Parse(R"({"a": [1, {"b": "x", "b": "y"}, [], [2.5, [true]]], "a": 0, "c": {}})");
    const Any converted = jsonToAny(document);
    const auto& top = RefAnyCast<ServiceProperties>(converted);
    // Three members in the text, but "a" appears twice, which leaves two.
    ASSERT_EQ(top.size(), 2u);
    const auto& a = RefAnyCast<AnyList>(top.at("a"));
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(any_cast<int>(a[0]), 1);
    EXPECT_EQ(any_cast<std::string>(RefAnyCast<ServiceProperties>(a[1]).at("b")), "x");
    EXPECT_TRUE(RefAnyCast<AnyList>(a[2]).empty());
    const auto& last = RefAnyCast<AnyList>(a[3]);
    EXPECT_DOUBLE_EQ(any_cast<double>(last[0]), 2.5);
    EXPECT_TRUE(any_cast<bool>(RefAnyCast<AnyList>(last[1]).at(0)));
    EXPECT_TRUE(RefAnyCast<ServiceProperties>(top.at("c")).empty());
    // A bare number converts too, so the rule that the top level must be an object belongs to
    // reading a file, not to this conversion.
    EXPECT_EQ(any_cast<int>(jsonToAny(rapidjson::Value(5))), 5);

    rapidjson::Document withNull;
    // The null sits three containers deep, which shows that it is refused at depth and not just as
    // a direct member.
    withNull.Parse(R"([[1], {"n": [null]}])");
    EXPECT_THROW(jsonToAny(withNull), BaseException);
}

TEST(TextPositionOfOffsetTest, CountsLinesAndTheColumnFromOne) {
    const struct {
        const char* text;
        std::size_t offset;
        std::size_t line;
        std::size_t column;
    } cases[] = {
        {"", 0, 1, 1},         {"{}", 0, 1, 1},   {"{\"a\" 1}", 5, 1, 6}, {"{\n\"a\" 1}", 2, 2, 1},
        {"{\n\n  x", 5, 3, 3}, {"ab\n", 3, 2, 1}, {"ab", 99, 1, 3},       {"a\r\nb", 3, 2, 1},
    };
    for (const auto& c : cases) {
        const zuz::TextPosition at = zuz::textPositionOfOffset(c.text, c.offset);
        EXPECT_EQ(at.line, c.line) << c.text << " @" << c.offset;
        EXPECT_EQ(at.column, c.column) << c.text << " @" << c.offset;
    }
}

TEST_F(JsonPropsTest, MissingFileRaisesCannotOpen) {
    const std::string path = (dir / "missing.json").string();
    ServiceProperties props;
    try {
        readPropertiesFromJsonFile(path, props);
        FAIL();
    } catch (const BaseException& e) {
        EXPECT_EQ(e.message(), "Cannot open: fname=\"" + path + "\" \n");
    }
}

// The message gives a reason in parentheses, unlike the one for a missing file, so the two cases
// can be told apart.
TEST_F(JsonPropsTest, AFolderRaisesCannotOpen) {
    const std::string path = (dir / "folder.json").string();
    std::filesystem::create_directory(path);
    ServiceProperties props;
    try {
        readPropertiesFromJsonFile(path, props);
        FAIL();
    } catch (const BaseException& e) {
        EXPECT_EQ(e.message(), "Cannot open: fname=\"" + path + "\" (it is no regular file)\n");
    }
}

// Opening a FIFO for reading normally blocks until a writer appears, and here none does. If the
// reader opened the path before looking at its kind, this test would hang instead of failing.
TEST_F(JsonPropsTest, AFifoOrAnOversizedFileRaisesCannotOpenWithoutWaiting) {
    const std::string fifo = (dir / "fifo.json").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = (dir / "large.json").string();
    // One byte more than the 16777216 that the message names as the limit.
    kivtest::writeFile(large, std::string(16 * 1024 * 1024 + 1, ' '));
    const std::pair<std::string, std::string> cases[] = {
        {fifo, "Cannot open: fname=\"" + fifo + "\" (it is no regular file)\n"},
        {large, "Cannot open: fname=\"" + large + "\" (it is larger than 16777216 bytes)\n"},
    };
    for (const auto& [path, message] : cases) {
        ServiceProperties props{{"kept", Any(1)}};
        try {
            readPropertiesFromJsonFile(path, props);
            // A non-fatal failure lets the size check below and the other case still run.
            ADD_FAILURE() << path;
        } catch (const BaseException& e) {
            EXPECT_EQ(e.message(), message);
        }
        // The set still holds just its own entry, so a refused file has added nothing.
        EXPECT_EQ(props.size(), 1u);
    }
}

// Members enter the caller's set one by one in document order, and nothing is rolled back when one
// fails. So "a" stays, while "z" after the null is not reached. A caller that needs all or nothing
// has to read into a separate set.
TEST_F(JsonPropsTest, ValuesBeforeANullStayInTheSet) {
    const auto file = dir / "partial.json";
    kivtest::writeFile(file, R"({"a": 1, "n": null, "z": 2})");
    ServiceProperties props;
    EXPECT_THROW(readPropertiesFromJsonFile(file.string(), props), BaseException);
    EXPECT_EQ(props.count("a"), 1u);
    EXPECT_EQ(props.count("z"), 0u);
}

// The exact text fixes the layout: four spaces per level, an empty list on one line, no line break
// at the end. The double 1.0 keeps its ".0", without which it would read back as an int.
TEST_F(JsonPropsTest, PrettyWriterOutputIsExact) {
    const ServiceProperties props{
        {"a", Any(ServiceProperties{{"l", Any(AnyList{Any(1), Any("x"), Any(1.0), Any(true), Any(AnyList{})})}})}};
    const auto file = dir / "out.json";
    writePropertiesToJsonFile(file.string(), props);
    EXPECT_EQ(kivtest::readFile(file),
              "{\n"
              "    \"a\": {\n"
              "        \"l\": [\n"
              "            1,\n"
              "            \"x\",\n"
              "            1.0,\n"
              "            true,\n"
              "            []\n"
              "        ]\n"
              "    }\n"
              "}");
}

TEST_F(JsonPropsTest, WritingReplacesTheFileAndEmptySetIsBraces) {
    const auto file = dir / "out.json";
    // The old content is longer than the new, so a file that was overwritten without being
    // shortened would show leftovers.
    kivtest::writeFile(file, "a much longer earlier content that must go away");
    writePropertiesToJsonFile(file.string(), ServiceProperties{});
    EXPECT_EQ(kivtest::readFile(file), "{}");
}

// JSON text carries no C++ type, so reading picks one again by size: the unsigned 5 comes back as
// int. The double 5.0 stays a double because it is written with its fraction. 18000000000000000000
// is above the long long maximum and returns as unsigned long long, and -9000000000 is below the
// int minimum and returns as long long.
TEST_F(JsonPropsTest, RoundTripKeepsValuesButNotNarrowTypes) {
    const ServiceProperties written{{"u", Any(5u)},
                                    {"d", Any(5.0)},
                                    {"big", Any(18000000000000000000ULL)},
                                    {"neg", Any(-9000000000LL)},
                                    {"s", Any("t\"q\n")},
                                    {"f", Any(false)},
                                    {"frac", Any(0.1)}};
    const auto file = dir / "round.json";
    writePropertiesToJsonFile(file.string(), written);
    EXPECT_NE(kivtest::readFile(file).find("\"d\": 5.0"), std::string::npos);
    ServiceProperties read;
    readPropertiesFromJsonFile(file.string(), read);
    EXPECT_EQ(any_cast<int>(read.at("u")), 5);
    EXPECT_EQ(any_cast<double>(read.at("d")), 5.0);
    EXPECT_EQ(any_cast<unsigned long long>(read.at("big")), 18000000000000000000ULL);
    EXPECT_EQ(any_cast<long long>(read.at("neg")), -9000000000LL);
    EXPECT_EQ(any_cast<std::string>(read.at("s")), "t\"q\n");
    EXPECT_FALSE(any_cast<bool>(read.at("f")));
    EXPECT_EQ(any_cast<double>(read.at("frac")), 0.1);
}

TEST_F(JsonPropsTest, WritingErrorsRaiseAndKeepTheOldFile) {
    kivtest::CapturingLogWriter log;
    const auto file = dir / "keep.json";
    kivtest::writeFile(file, "{\"old\": 1}");
    try {
        writePropertiesToJsonFile(file.string(), ServiceProperties{{"e", Any()}});
        FAIL();
    } catch (const BaseException& e) {
        // An empty Any reports void as its type, and that is the name the message shows.
        EXPECT_EQ(e.message(), std::string("Unexpected type: tp=\"") + typeid(void).name() + "\" \n");
    }
    // NaN has no form in JSON, so the writer raises instead of storing something the reader could
    // not take back.
    EXPECT_THROW(writePropertiesToJsonFile(file.string(),
                                           ServiceProperties{{"nan", Any(std::numeric_limits<double>::quiet_NaN())}}),
                 BaseException);
    // Both failures leave the old content whole, so a set that cannot be converted never costs the
    // user the existing file.
    EXPECT_EQ(kivtest::readFile(file), "{\"old\": 1}");

    // The parent folder does not exist, and the writer reports this instead of creating it.
    const std::string unreachable = (dir / "no-such-folder" / "x.json").string();
    try {
        writePropertiesToJsonFile(unreachable, ServiceProperties{});
        FAIL();
    } catch (const BaseException& e) {
        EXPECT_EQ(e.message(), "Cannot open: fname=\"" + unreachable + "\" \n");
    }
}

TEST(JsonUtilsTest, StringMemberIsAppendedWithoutReplacing) {
    rapidjson::Document doc;
    doc.SetObject();
    std::string name = "k";
    std::string value = "v1";
    addJsonStringMember(doc, name, value, doc.GetAllocator());
    // Changing both strings after the call shows that the document holds its own copies and does
    // not point into the caller's buffers.
    name = "changed";
    value = "changed";
    addJsonStringMember(doc, "k", "v2", doc.GetAllocator());
    ASSERT_EQ(doc.MemberCount(), 2u);
    // Members are reached by position, because a lookup by name would find only the first of the
    // two.
    EXPECT_STREQ(doc.MemberBegin()->name.GetString(), "k");
    EXPECT_STREQ(doc.MemberBegin()->value.GetString(), "v1");
    EXPECT_STREQ((doc.MemberBegin() + 1)->value.GetString(), "v2");
}

}  // namespace
}  // namespace zuz
