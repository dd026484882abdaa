#include "framework/time/DateTimeText.h"
#include "tests/support/FakeTime.h"
#include "weather/text/MetarDecoder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace metardecodertest {
namespace {

std::int64_t at(const char* text) { return parseIsoDateTime(text, false); }

/// Decodes a record the way the airport weather product hands it over.
MetarReport decodeRecord(const std::string& record, int kind, std::pair<std::string, bool>* result = nullptr) {
    MetarReport report;
    report.reportText = record.substr(11);
    const auto decoded = MetarDecoder().decode(record, kind, report);
    if (result != nullptr) {
        *result = decoded;
    }
    return report;
}

class MetarDecoderTest : public ::testing::Test {
protected:
    kivtest::FakeTime clock{at("20261210T120000")};
};

TEST_F(MetarDecoderTest, WellFormedMetarHeader) {
    std::pair<std::string, bool> result;
    const MetarReport r =
        decodeRecord("2612101150 EDDF 9999 240 5.14 25 050 EDDF 101150Z 24010KT 9999 SCT025", 0, &result);
    EXPECT_EQ(result.first, "EDDF");
    EXPECT_TRUE(result.second);
    EXPECT_EQ(r.time, at("20261210T115000"));
    EXPECT_TRUE(r.valid);
    EXPECT_FALSE(r.special);
    EXPECT_TRUE(r.visibilityKnown);
    EXPECT_DOUBLE_EQ(r.visibility, 9.999);
    EXPECT_TRUE(r.windKnown);
    EXPECT_EQ(r.windDirection, 240);
    EXPECT_EQ(r.windSpeed, 10);  // 5.14 m/s * 1.9451 = 9.998
    EXPECT_EQ(r.cloudCover, "Scattered");
    EXPECT_EQ(r.cloudCoverCode, 3);
    EXPECT_TRUE(r.ceilingKnown);
    EXPECT_EQ(r.ceiling, 0);  // a scattered sky has no ceiling
    EXPECT_EQ(r.flightCategory, "VMC");
    EXPECT_EQ(r.reportText, "EDDF 101150Z 24010KT 9999 SCT025");
    EXPECT_EQ(r.validTo, 0);
}

TEST_F(MetarDecoderTest, SpecialReportAndLineEndAfterTheHeader) {
    const MetarReport special = decodeRecord("2612101150 EDDF 9999 240 5 25 100 S EDDF SPECI TEXT", 0);
    EXPECT_TRUE(special.special);
    EXPECT_EQ(special.reportText, "EDDF SPECI TEXT");
    const MetarReport lineEnd = decodeRecord("2612101150 EDDF 9999 240 5 25 100\nEDDF TEXT", 0);
    EXPECT_FALSE(lineEnd.special);
    EXPECT_EQ(lineEnd.reportText, "EDDF TEXT");
    const MetarReport bare = decodeRecord("2612101150 EDDF 9999 240 5 25 100", 0);
    EXPECT_EQ(bare.reportText, "");
    EXPECT_EQ(bare.cloudCover, "Overcast");
}

TEST_F(MetarDecoderTest, EveryHeaderValueUnknown) {
    const MetarReport r = decodeRecord("2612101150 EDDF UNK UNK UNK UNK UNK EDDF TEXT", 0);
    EXPECT_FALSE(r.visibilityKnown);
    EXPECT_FALSE(r.windKnown);
    EXPECT_FALSE(r.ceilingKnown);
    EXPECT_EQ(r.flightCategory, "");
    EXPECT_EQ(r.cloudCover, "");
    EXPECT_EQ(r.cloudCoverCode, 0);
    EXPECT_EQ(r.reportText, "EDDF TEXT");
}

TEST_F(MetarDecoderTest, WindIsRoundedToWholeDegreesAndKnots) {
    const MetarReport r = decodeRecord("2612101150 EDDF 9999 239.5 0.258 25 000 T", 0);
    EXPECT_EQ(r.windDirection, 240);
    EXPECT_EQ(r.windSpeed, 1);  // 0.502 knots round up
    EXPECT_TRUE(r.windKnown);
    const MetarReport unknownSpeed = decodeRecord("2612101150 EDDF 9999 240 UNK 25 000 T", 0);
    EXPECT_FALSE(unknownSpeed.windKnown);
    EXPECT_EQ(unknownSpeed.windDirection, 240);
    EXPECT_EQ(unknownSpeed.windSpeed, -1);
}

TEST_F(MetarDecoderTest, CalmWindRule) {
    const MetarReport threeKnots = decodeRecord("2612101150 EDDF 9999 UNK 1.5 25 000 T", 0);
    EXPECT_FALSE(threeKnots.windKnown);
    EXPECT_EQ(threeKnots.windSpeed, 3);
    const MetarReport twoKnots = decodeRecord("2612101150 EDDF 9999 UNK 1.0 25 000 T", 0);
    EXPECT_TRUE(twoKnots.windKnown);
    EXPECT_EQ(twoKnots.windDirection, 0);
    EXPECT_EQ(twoKnots.windSpeed, 2);
}

TEST_F(MetarDecoderTest, CloudCoverThresholds) {
    const struct {
        const char* cover;
        const char* word;
        int code;
    } cases[] = {{"000", "Clear", 1},  {"025", "Few", 2},       {"026", "Scattered", 3}, {"050", "Scattered", 3},
                 {"051", "Broken", 4}, {"087", "Broken", 4},    {"088", "Overcast", 5},  {"100", "Overcast", 5}};
    for (const auto& c : cases) {
        const MetarReport r = decodeRecord(std::string("2612101150 EDDF 9999 240 5 7 ") + c.cover + " T", 0);
        EXPECT_EQ(r.cloudCover, c.word) << c.cover;
        EXPECT_EQ(r.cloudCoverCode, c.code) << c.cover;
        // Broken and overcast keep the base read before.
        EXPECT_EQ(r.ceiling, c.code >= 4 ? 7 : 0) << c.cover;
    }
}

TEST_F(MetarDecoderTest, FlightCategoryRules) {
    const struct {
        const char* header;
        const char* category;
    } cases[] = {
        {"799 UNK UNK UNK UNK", "LIMC"},  {"800 UNK UNK 1 100", "LIMC"},    {"800 UNK UNK 2 100", "IMC"},
        {"5000 UNK UNK 10 100", "VMC"},   {"4999 UNK UNK 10 100", "IMC"},   {"9999 UNK UNK 9 070", "IMC"},
        {"9999 UNK UNK 1 050", "VMC"},    {"9999 UNK UNK UNK 100", "VMC"},  {"9999 UNK UNK 1 UNK", "VMC"},
        {"UNK UNK UNK 1 100", ""},        {"abc UNK UNK 1 100", ""},
    };
    for (const auto& c : cases) {
        const MetarReport r = decodeRecord(std::string("2612101150 EDDF ") + c.header + " T", 0);
        EXPECT_EQ(r.flightCategory, c.category) << c.header;
    }
}

TEST_F(MetarDecoderTest, MalformedHeadersThrow) {
    const char* records[] = {
        "2612101150 EDDF 9999 abc 5 25 050 T",   // direction no number
        "2612101150 EDDF 9999 240 abc 25 050 T", // speed no number
        "2612101150 EDDF 9999 240 5 x 050 T",    // base no integer
        "2612101150 EDDF 9999 240 5 25 xyz T",   // cover no integer
        "2612101150 EDDF 9999 240 5",            // ends after the speed
        "2612101150 EDDF 9999 240 5 25",         // ends after the base
        "2612101150 EDDF 9999 240 5 25 ",        // cover empty
        "2612101150 EDDF 9999",                  // ends after the visibility
        "2612101150 EDDF",                       // no header at all
        "2612101150 EDDF 9999 1e300 5 25 050 T", // direction out of range
        "2612101150 EDDF 9999 240 1e12 25 050 T",
        "2612101150 EDDF 9999 240 5 99999999999 050 T",
    };
    for (const char* record : records) {
        EXPECT_THROW(decodeRecord(record, 0), std::exception) << record;
    }
}

TEST_F(MetarDecoderTest, TimeAndItsTwoDigitYear) {
    std::pair<std::string, bool> result;
    EXPECT_EQ(decodeRecord("0412101150 EDDF TAF TEXT", 2, &result).time, at("20041210T115000"));
    EXPECT_TRUE(result.second);
    EXPECT_EQ(decodeRecord("3001020304 EDDF D-ATIS", 2, &result).time, at("20300102T030400"));
    // The century window follows the clock: 2031 and later are read, 76 is the past century.
    EXPECT_EQ(decodeRecord("3112312359 EDDF D-ATIS", 2, &result).time, at("20311231T235900"));
    EXPECT_EQ(decodeRecord("7501010000 EDDF D-ATIS", 2, &result).time, at("20750101T000000"));
    EXPECT_EQ(decodeRecord("7601010000 EDDF D-ATIS", 2, &result).time, at("19760101T000000"));
    clock.set(at("20990601T000000"));
    EXPECT_EQ(decodeRecord("0201010000 EDDF D-ATIS", 2, &result).time, at("21020101T000000"));
    // A year that is no two-digit number is not read.
    MetarReport r = decodeRecord("A612101150 EDDF D-ATIS", 2, &result);
    EXPECT_FALSE(result.second);
    EXPECT_EQ(r.time, 0);
    decodeRecord("2612101150 EDDF D-ATIS", 7, &result);
    EXPECT_FALSE(result.second);
}

TEST_F(MetarDecoderTest, TafValidity) {
    const struct {
        const char* record;
        bool valid;
        const char* validTo;
    } cases[] = {
        {"2612101100 EDDF TAF EDDF 101100Z 1012/1118 24010KT", true, "20261211T180000"},
        {"2612101100 EDDF TAF EDDF 101100Z 1012/1024 24010KT", true, "20261211T000000"},
        // Issued on 31 January for the next month; hour 24 is the next day.
        {"2701312000 EDDF TAF EDDF 312000Z 3118/0124 CAVOK", true, "20270202T000000"},
        {"2612101100 EDDF TAF EDDF 101100Z 1012/1118", false, nullptr},   // no separator after the group
        {"2612101100 EDDF TAF EDDF NOSLASH", false, nullptr},
        {"2612101100 EDDF/TAF 1012/1118 X", false, nullptr},              // first "/" too early
        {"2612101100 EDDF TAF EDDF 101100Z 10A2/1118 X", false, nullptr},
        {"2612101100 EDDF TAF EDDF 101100Z 1012/111 X", false, nullptr},
        {"2612101100 EDDF TAF EDDF 1011000Z 1012/11189 X", false, nullptr},
    };
    for (const auto& c : cases) {
        const MetarReport r = decodeRecord(c.record, 1);
        EXPECT_EQ(r.valid, c.valid) << c.record;
        EXPECT_EQ(r.validTo, c.validTo ? at(c.validTo) : 0) << c.record;
        EXPECT_EQ(r.reportText, std::string(c.record).substr(11)) << c.record;
    }
}

}  // namespace
}  // namespace metardecodertest
