/*
 * Checks that the default customization document equals the shipped JSON file, and that
 * withJsonSettings() replaces values named by dotted paths. The function also lays the document
 * out anew with a given indent, so the expected texts are whole documents, most of them built by
 * written().
 */
#include "framework/customization/DefaultCustomizationDocument.h"
#include "framework/customization/JsonSettings.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Binary mode keeps the line ends as stored, which a comparison to the byte needs. A file that
// cannot be opened gives an empty string, hence the caller's check for one.
std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(DefaultCustomizationDocument, BuiltInDocumentIsTheShippedFileToTheByte) {
    const std::string shipped = fileText(kivtest::sourceDir() + "/configurations/DefaultCustomization.json");
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(zuz::defaultCustomizationDocument(), shipped);
}

// The document's text with the values of "on", "mode" and "a", as written one blank a level.
std::string written(const std::string& on, const std::string& mode, const std::string& a) {
    return "{\n \"b\": {\n  \"on\": " + on + ",\n  \"mode\": " + mode + "\n },\n \"a\": " + a + "\n}\n";
}

TEST(JsonSettings, ReplacesNamedMembersAndKeepsTheOrder) {
    const std::string document = R"({"b": {"on": true, "mode": "x"}, "a": 1})";
    struct Case {
        std::vector<zuz::JsonSetting> settings;
        std::string expected;
    };
    // Without settings the document is still laid out anew. Settings may come in another order
    // than the members, quotes in a text are escaped, and of two settings for one path the last
    // wins.
    const Case cases[] = {
        {{}, written("true", "\"x\"", "1")},
        {{{"b.on", false}}, written("false", "\"x\"", "1")},
        {{{"b.mode", std::string("y\"z")}, {"b.on", false}}, written("false", "\"y\\\"z\"", "1")},
        {{{"a", true}, {"a", std::string("last")}}, written("true", "\"x\"", "\"last\"")},
    };
    for (const Case& sample : cases) {
        EXPECT_EQ(zuz::withJsonSettings(document, sample.settings, 1), sample.expected);
    }
    EXPECT_EQ(zuz::withJsonSettings(R"({"a":{"b":false}})", {}, 4),
              "{\n    \"a\": {\n        \"b\": false\n    }\n}\n");
}

TEST(JsonSettings, RefusesPathsTheDocumentLacksAndBrokenDocuments) {
    const std::string document = R"({"b": {"on": true}, "a": 1})";
    // In turn: no name, an unknown member at the top and one level down, steps into a number and
    // into a boolean, and an empty last name.
    for (const char* path : {"", "c", "b.off", "a.on", "b.on.x", "b."}) {
        EXPECT_THROW(zuz::withJsonSettings(document, {{path, true}}, 0), std::invalid_argument) << path;
    }
    EXPECT_THROW(zuz::withJsonSettings("{\"a\":", {}, 0), std::invalid_argument);
}

}  // namespace
