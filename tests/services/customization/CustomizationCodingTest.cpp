/*
 * Checks the text steps beneath the customization manager: flattening JSON into a table of dotted
 * keys, hashing a document, the built-in default documents and the cipher. Flattening runs through
 * two helpers, one for documents that must merge and one for documents that must be refused
 * without touching the table. The default documents then pass through the same flattening and
 * hashing, so a change in either step can show up there too. The tests share no state and may run
 * in any order.
 */
#include "services/customization/CustomizationCipher.h"
#include "services/customization/CustomizationFlattening.h"
#include "services/customization/CustomizationHash.h"
#include "services/customization/DefaultCustomization.h"
#include "tests/support/DeepJson.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

// Passing an earlier result as data merges the new document over it. Failures are reported with
// EXPECT, so the caller still gets a table back and its own checks run as well.
std::map<std::string, std::string> flatten(const std::string& text, std::map<std::string, std::string> data = {}) {
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << text;
    std::string refusal;
    EXPECT_TRUE(zuz::flattenJson(document, data, refusal)) << refusal;
    return data;
}

/// The refusal of a document that does not flatten within the bounds; the table must stay as it was.
std::string refusalOf(const std::string& text) {
    rapidjson::Document document;
    // Iterative, and without the readers' depth bound: the walk must cope with whatever it is given.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    EXPECT_FALSE(document.HasParseError());
    // The table starts with an entry, so that a lost value would show as well as a merged one.
    const std::map<std::string, std::string> before = {{"kept", "1"}};
    std::map<std::string, std::string> data = before;
    std::string refusal;
    EXPECT_FALSE(zuz::flattenJson(document, data, refusal));
    EXPECT_EQ(data, before) << "nothing of a refused document is merged";
    return refusal;
}

/// An object of `count` members "0", "1", ... each holding 1.
std::string membersHoldingOne(std::size_t count) {
    // A count of 3 gives {"0":1,"1":1,"2":1}, and a count of 0 gives {}.
    std::string text = "{";
    for (std::size_t i = 0; i < count; ++i) {
        text += (i == 0 ? "\"" : ",\"") + std::to_string(i) + "\":1";
    }
    return text + "}";
}

std::string withoutBlanks(std::string text) {
    // Blanks inside strings go too, so the comparisons with the compact form hold only while the
    // default documents have none there. The lambda takes unsigned char because isspace is
    // undefined for negative values.
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }), text.end());
    return text;
}

TEST(CustomizationFlattening, KeepsScalarsAndSkipsNullsArraysAndWideIntegers) {
    // 3000000000 lies above the largest 32-bit int, 2147483647, and is dropped rather than
    // wrapped. Booleans become 1 and 0, and 1.5 is written with six decimals.
    const auto data = flatten(R"({"a":{"b":true,"c":3,"d":1.5,"e":"x","f":null,"g":[1],"h":3000000000,"i":false}})");
    const std::map<std::string, std::string> expected = {
        {"a.b", "1"}, {"a.c", "3"}, {"a.d", "1.500000"}, {"a.e", "x"}, {"a.i", "0"}};
    EXPECT_EQ(data, expected);
}

TEST(CustomizationFlattening, LaterDocumentMergesAndKeepsUnmentionedKeys) {
    auto data = flatten(R"({"x":{"y":"1","z":"2"}})");
    data = flatten(R"({"x":{"y":"3"},"w":-7})", data);
    const std::map<std::string, std::string> expected = {{"x.y", "3"}, {"x.z", "2"}, {"w", "-7"}};
    EXPECT_EQ(data, expected);
}

TEST(CustomizationFlattening, RootScalarGivesTheEmptyKey) {
    const auto data = flatten("\"plain\"");
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data.at(""), "plain");
}

TEST(CustomizationFlattening, EmptyNamesKeepTheirDotsAndEmptyObjectsGiveNothing) {
    // Names are joined with a dot even when they are empty: "" then "x" gives ".x", and two empty
    // names before "y" give "..y". The objects e and w.v hold no value and so leave no key.
    const auto data = flatten(R"({"":{"x":1,"":{"y":"z"}},"e":{},"w":{"v":{}},"t":{"u":{"v":2}}})");
    const std::map<std::string, std::string> expected = {{".x", "1"}, {"..y", "z"}, {"t.u.v", "2"}};
    EXPECT_EQ(data, expected);
}

TEST(CustomizationFlattening, KeysAndEntriesUpToTheBoundsAreKept) {
    // The two bytes taken off make room for "a.", so the whole key is exactly as long as the bound
    // allows.
    const std::string longest(zuz::kMaxCustomizationKeyBytes - 2, 'k');
    EXPECT_EQ(flatten("{\"a\":{\"" + longest + "\":true}}").count("a." + longest), 1u);
    EXPECT_EQ(flatten(membersHoldingOne(zuz::kMaxCustomizationEntries)).size(), zuz::kMaxCustomizationEntries);
    // A key given twice is one entry; skipped values and long names above them cost no entry.
    const std::string repeatedKey = membersHoldingOne(zuz::kMaxCustomizationEntries);
    // The closing brace is cut off to append a second "0". The table is already full, yet the
    // repeated key replaces its value instead of counting as a new entry.
    EXPECT_EQ(flatten(repeatedKey.substr(0, repeatedKey.size() - 1) + ",\"0\":2}").at("0"), "2");
    const std::string longName(100000, 'n');
    EXPECT_TRUE(flatten("{\"" + longName + "\":{\"a\":null,\"b\":[1,2]},\"c\":1}").count("c"));
}

TEST(CustomizationFlattening, ALongerKeyOrMoreEntriesRefuseTheWholeDocument) {
    const std::string longKey = "The customization holds a key longer than 256 bytes.";
    // With "a." in front the key is one byte too long: 2 + 255 = 257. The valid "ok" ahead of it
    // must not be merged either.
    const std::string tooLong(zuz::kMaxCustomizationKeyBytes - 1, 'k');
    EXPECT_EQ(refusalOf("{\"ok\":1,\"a\":{\"" + tooLong + "\":true}}"), longKey);
    // A long name above many values: each key would copy it.
    EXPECT_EQ(refusalOf("{\"" + std::string(1000000, 'n') + "\":" + membersHoldingOne(1000) + "}"), longKey);
    EXPECT_EQ(refusalOf(membersHoldingOne(zuz::kMaxCustomizationEntries + 1)),
              "The customization holds more than 4096 values.");
}

TEST(CustomizationFlattening, TheWalkCostsNoStackForTheDepth) {
    // Far past the readers' depth bound on purpose: a walk with one call per level ends the program here.
    const std::size_t depth = 200000;
    // Each level has an empty name and adds just a dot, so the key outgrows 256 bytes at the 258th
    // level and the length bound is what refuses the document.
    EXPECT_EQ(refusalOf(kivtest::repeatedText("{\"\":", depth) + "true" + std::string(depth, '}')),
              "The customization holds a key longer than 256 bytes.");
}

TEST(CustomizationHash, KnownValuesSignedBytesAndSkippedBlanks) {
    EXPECT_EQ(zuz::customizationHash(""), "0");
    EXPECT_EQ(zuz::customizationHash(R"({"a":1})"), "1999273391");
    // The same document with blanks, a tab and line ends between its tokens must give the same
    // number, so reformatting a document does not make it a new one.
    EXPECT_EQ(zuz::customizationHash("{ \"a\" :\n1\t}\r"), "1999273391");
    EXPECT_EQ(zuz::customizationHash("{ }"), zuz::customizationHash("{}"));
    // A byte from 0x80 up counts negative.
    EXPECT_EQ(zuz::customizationHash("{\"n\":\"\xc3\xa9\"}"), "2780979420");
}

TEST(DefaultCustomization, DocumentsParseFlattenAndHashLikeTheirCompactForm) {
    for (const std::string* document :
         {&zuz::defaultCustomizationMinimal(), &zuz::defaultCustomizationMinimalDispatcher(),
          &zuz::defaultCustomizationFull(), &zuz::defaultCustomizationFullDispatcher()}) {
        const auto data = flatten(*document);
        EXPECT_EQ(data.size(), 32u);
        EXPECT_EQ(data, flatten(withoutBlanks(*document)));
        EXPECT_EQ(zuz::customizationHash(*document), zuz::customizationHash(withoutBlanks(*document)));
    }
    EXPECT_EQ(flatten(zuz::defaultCustomizationMinimal()).at("dispatch.mode"), "none");
    EXPECT_EQ(flatten(zuz::defaultCustomizationFullDispatcher()).at("dispatch.mode"), "dispatcher");
    EXPECT_NE(zuz::customizationHash(zuz::defaultCustomizationMinimal()),
              zuz::customizationHash(zuz::defaultCustomizationFull()));
}

TEST(DefaultCustomization, FullDocumentIsTheShippedFileAndTheOthersDifferOnlyInTheirKeys) {
    // Opened in binary mode so that line ends are not translated; the built-in text is compared
    // byte for byte.
    std::ifstream file(kivtest::sourceDir() + "/configurations/DefaultCustomization.json", std::ios::binary);
    const std::string shipped{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(zuz::defaultCustomizationFull(), shipped);
    auto dispatcher = flatten(shipped);
    // Overwriting the one key that may differ lets the comparison of the whole tables prove that
    // the rest is equal.
    dispatcher["dispatch.mode"] = "dispatcher";
    EXPECT_EQ(flatten(zuz::defaultCustomizationFullDispatcher()), dispatcher);
    auto minimal = flatten(zuz::defaultCustomizationMinimal());
    minimal["dispatch.mode"] = "dispatcher";
    EXPECT_EQ(flatten(zuz::defaultCustomizationMinimalDispatcher()), minimal);
}

TEST(DefaultCustomization, MinimalAndFullDifferOnlyInTheThreeEquipmentKeys) {
    const auto minimal = flatten(zuz::defaultCustomizationMinimal());
    const auto full = flatten(zuz::defaultCustomizationFull());
    std::map<std::string, std::string> differing;
    // A key missing from the full document makes at() throw. A key found only in the full document
    // would go unseen here; the equal count of 32 values, checked above, rules that out.
    for (const auto& [key, value] : minimal) {
        if (full.at(key) != value) {
            differing[key] = value;
        }
    }
    const std::map<std::string, std::string> expected = {
        {"aid.utas.enabled", "0"},
        {"connection.acars.enabled", "0"},
        {"weather.observations.products.cb_nowcast.enabled", "0"}};
    EXPECT_EQ(differing, expected);
}

TEST(CustomizationCipher, RoundTripsWithDefaultAndConfiguredKeys) {
    const std::string text = zuz::defaultCustomizationFull();
    for (const std::string key : {"", "k", "a much longer key text than the block itself, repeated no further....."}) {
        const std::string sealed = zuz::CustomizationCipher::encrypt(text, key);
        // Sealing adds to the text, so a stored file is larger than its document; size limits have
        // to allow for that.
        EXPECT_GT(sealed.size(), text.size());
        EXPECT_EQ(sealed.find("flightplan"), std::string::npos);
        EXPECT_EQ(zuz::CustomizationCipher::decrypt(sealed, key), text) << key;
    }
}

TEST(CustomizationCipher, OneCharacterKeyUsesTheDefaultBlockAndOtherKeysDoNot) {
    const std::string text = R"({"a":"b"})";
    const std::string byDefault = zuz::CustomizationCipher::encrypt(text, "");
    // A key of one character has no effect of its own. Equal sealed texts can be compared because
    // the same text and key give the same bytes.
    EXPECT_EQ(zuz::CustomizationCipher::encrypt(text, "z"), byDefault);
    const std::string byKey = zuz::CustomizationCipher::encrypt(text, "secret");
    EXPECT_NE(byKey, byDefault);
    EXPECT_NE(zuz::CustomizationCipher::decrypt(byKey, ""), text);
}

}  // namespace
