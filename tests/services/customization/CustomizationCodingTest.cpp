#include "services/customization/CustomizationCipher.h"
#include "services/customization/CustomizationFlattening.h"
#include "services/customization/CustomizationHash.h"
#include "services/customization/DefaultCustomization.h"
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

std::map<std::string, std::string> flatten(const std::string& text, std::map<std::string, std::string> data = {}) {
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << text;
    zuz::flattenJson(document, data);
    return data;
}

std::string withoutBlanks(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }), text.end());
    return text;
}

TEST(CustomizationFlattening, KeepsScalarsAndSkipsNullsArraysAndWideIntegers) {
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

TEST(CustomizationHash, KnownValuesSignedBytesAndSkippedBlanks) {
    EXPECT_EQ(zuz::customizationHash(""), "0");
    EXPECT_EQ(zuz::customizationHash(R"({"a":1})"), "1999273391");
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
    std::ifstream file(kivtest::sourceDir() + "/configurations/DefaultCustomization.json", std::ios::binary);
    const std::string shipped{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(zuz::defaultCustomizationFull(), shipped);
    auto dispatcher = flatten(shipped);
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
        EXPECT_GT(sealed.size(), text.size());
        EXPECT_EQ(sealed.find("flightplan"), std::string::npos);
        EXPECT_EQ(zuz::CustomizationCipher::decrypt(sealed, key), text) << key;
    }
}

TEST(CustomizationCipher, OneCharacterKeyUsesTheDefaultBlockAndOtherKeysDoNot) {
    const std::string text = R"({"a":"b"})";
    const std::string byDefault = zuz::CustomizationCipher::encrypt(text, "");
    EXPECT_EQ(zuz::CustomizationCipher::encrypt(text, "z"), byDefault);
    const std::string byKey = zuz::CustomizationCipher::encrypt(text, "secret");
    EXPECT_NE(byKey, byDefault);
    EXPECT_NE(zuz::CustomizationCipher::decrypt(byKey, ""), text);
}

}  // namespace
