/*
 * Pins down how MetarDecoder turns one airport record into a MetarReport. A record starts with a
 * ten-digit time; for kind 0 the station, visibility, wind direction, wind speed, cloud base and
 * cloud cover follow, and then the report text. Kind 1 adds the validity period of a TAF, and kind
 * 2 is used here for the time alone. The tests go through decodeRecord, which fills reportText
 * before decoding as the decoder expects, or call decode directly where refusals are compared. The
 * clock is faked because two-digit years are resolved against it.
 */
#include "framework/time/DateTimeText.h"
#include "tests/support/FakeTime.h"
#include "weather/text/MetarDecoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace metardecodertest {
namespace {

std::int64_t at(const char* text) { return parseIsoDateTime(text, false); }

/// Decodes a record the way the airport weather product hands it over.
MetarReport decodeRecord(const std::string& record, int kind, std::pair<std::string, bool>* result = nullptr) {
    MetarReport report;
    // Skips the ten digits of the time and the blank. substr throws for a record shorter than
    // eleven characters, so tests of such records have to fill the text themselves.
    report.reportText = record.substr(11);
    // The decoder gets the whole record as well as the report with its text, and for kind 0 it
    // cuts the header off that text. When it throws, result stays untouched.
    const auto decoded = MetarDecoder().decode(record, kind, report);
    if (result != nullptr) {
        *result = decoded;
    }
    return report;
}

class MetarDecoderTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a test that moves the clock does not
    // change the starting time of the next one.
    kivtest::FakeTime clock{at("20261210T120000")};
};

TEST_F(MetarDecoderTest, WellFormedMetarHeader) {
    std::pair<std::string, bool> result;
    const MetarReport r =
        decodeRecord("2612101150 EDDF 9999 240 5.14 25 050 EDDF 101150Z 24010KT 9999 SCT025", 0, &result);
    EXPECT_EQ(result.first, "EDDF");
    EXPECT_TRUE(result.second);
    // 2612101150 is read in pairs: year 26, month 12, day 10, hour 11, minute 50.
    EXPECT_EQ(r.time, at("20261210T115000"));
    EXPECT_TRUE(r.valid);
    EXPECT_FALSE(r.special);
    EXPECT_TRUE(r.visibilityKnown);
    // The header gives metres and the report keeps kilometres: 9999 / 1000 = 9.999.
    EXPECT_DOUBLE_EQ(r.visibility, 9.999);
    EXPECT_TRUE(r.windKnown);
    EXPECT_EQ(r.windDirection, 240);
    EXPECT_EQ(r.windSpeed, 10);  // 5.14 m/s * 1.943844 = 9.991
    EXPECT_EQ(r.cloudCover, "Scattered");
    EXPECT_EQ(r.cloudCoverCode, 3);
    EXPECT_TRUE(r.ceilingKnown);
    EXPECT_EQ(r.ceiling, 0);  // a scattered sky has no ceiling
    EXPECT_EQ(r.flightCategory, "VMC");
    // The station and the five values are cut away, so the text begins at the second EDDF.
    EXPECT_EQ(r.reportText, "EDDF 101150Z 24010KT 9999 SCT025");
    // Only a TAF has an end of validity; it stays zero for a METAR.
    EXPECT_EQ(r.validTo, 0);
}

TEST_F(MetarDecoderTest, SpecialReportAndLineEndAfterTheHeader) {
    const MetarReport special =
        decodeRecord("2612101450 MSSS 4000 200 3 20 070 SPECI MSSS 101450Z 20006KT 4000 HZ BKN020 31/20 A2985", 0);
    EXPECT_TRUE(special.special);
    EXPECT_EQ(special.reportText, "SPECI MSSS 101450Z 20006KT 4000 HZ BKN020 31/20 A2985");
    // A line end may stand in place of the blank after the cover, and it does not become part of
    // the text.
    const MetarReport lineEnd = decodeRecord("2612101150 EDDF 9999 240 5 25 100\nEDDF TEXT", 0);
    EXPECT_FALSE(lineEnd.special);
    EXPECT_EQ(lineEnd.reportText, "EDDF TEXT");
    // A record may also end right after the cover. That gives an empty text and no exception,
    // while a missing cover is refused.
    const MetarReport bare = decodeRecord("2612101150 EDDF 9999 240 5 25 100", 0);
    EXPECT_EQ(bare.reportText, "");
    EXPECT_EQ(bare.cloudCover, "Overcast");
}

// SKBO, SAVC and SPJC share their first letter, and SPJC even its first two, with SPECI. Testing
// less than the whole word would mark them special or cut their identifier. A leading METAR or
// SPECI stays in the text.
TEST_F(MetarDecoderTest, OnlyASpeciIsSpecialAndStationsStartingWithSKeepTheirIdentifier) {
    const struct {
        const char* record;
        bool special;
        const char* text;
    } cases[] = {
        {"2612050800 SKBO 9999 UNK 1 17 070 SKBO 050800Z 00000KT 9999 FEW017 BKN200 10/08 A3030 NOSIG", false,
         "SKBO 050800Z 00000KT 9999 FEW017 BKN200 10/08 A3030 NOSIG"},
        {"2612051200 SAVC 9999 250 8 30 040 SAVC 051200Z 25016KT 9999 SCT030 14/03 Q1012", false,
         "SAVC 051200Z 25016KT 9999 SCT030 14/03 Q1012"},
        {"2612051300 SPJC 9999 180 5 14 070 METAR SPJC 051300Z 18010KT 9999 BKN014 17/14 Q1013 NOSIG", false,
         "METAR SPJC 051300Z 18010KT 9999 BKN014 17/14 Q1013 NOSIG"},
        {"2612101450 MSSS 4000 200 3 20 070\nSPECI MSSS 101450Z 20006KT 4000 HZ BKN020 31/20 A2985", true,
         "SPECI MSSS 101450Z 20006KT 4000 HZ BKN020 31/20 A2985"},
    };
    for (const auto& c : cases) {
        const MetarReport r = decodeRecord(c.record, 0);
        EXPECT_EQ(r.special, c.special) << c.record;
        EXPECT_EQ(r.reportText, c.text) << c.record;
    }
}

TEST_F(MetarDecoderTest, MetresPerSecondBecomeKnotsAtTheExactFactor) {
    // Whole m/s values where a too large factor gave one knot more than the report states.
    const struct {
        const char* speed;
        int knots;
    } cases[] = {{"9", 17}, {"27", 52}, {"45", 87}, {"3", 6}, {"15", 29}};
    for (const auto& c : cases) {
        // 9 * 1.943844 = 17.49 rounds to 17, while a factor of 1.95 would give 17.55 and so 18.
        // The rows for 3 and 15 round the same with either factor.
        const MetarReport r = decodeRecord(std::string("2612270400 UUWW 9999 350 ") + c.speed + " 30 040 T", 0);
        EXPECT_EQ(r.windSpeed, c.knots) << c.speed;
    }
}

// In the first record the direction field holds 35006MPS, which stod reads as 35006. The range
// check has to come before the base is converted, since +SN there would raise invalid_argument and
// not the out_of_range expected here.
TEST_F(MetarDecoderTest, HeaderValuesBeyondWhatAMetarCanStateMakeTheRecordInvalid) {
    const char* records[] = {
        // Reports handed over without their header: their own groups land in the header fields.
        "2612270409 UUWW 270409Z 35006MPS 1200 +SN BKN003 M03/M04 Q1006 R24/590335 NOSIG",
        "2612270409 UUDD 270400Z 36005MPS 0700 R32L/1100N SN VV002 M02/M03 Q1006",
        "2612101150 EDDF 9999 35006 5 25 050 T",  // direction above 360
        "2612101150 EDDF 9999 -10 5 25 050 T",    // direction below 0
        "2612101150 EDDF 270409 240 5 25 050 T",  // 270 km visibility
        "2612101150 EDDF 9999 240 5 1000 100 T",  // base of 100,000 ft
        "2612101150 EDDF 9999 240 5 25 200 T",    // cover above 100 percent
        "2612101150 EDDF 9999 240 -3 25 050 T",   // negative speed
    };
    for (const char* record : records) {
        EXPECT_THROW(decodeRecord(record, 0), std::out_of_range) << record;
    }
    // The largest values a report can state are still read.
    const MetarReport edge = decodeRecord("2612101150 EDDF 99999 360 5 999 100 T", 0);
    // The limits are inclusive: 360 degrees and a base of 999, in hundreds of feet, are read,
    // while a base of 1000 is refused above.
    EXPECT_EQ(edge.windDirection, 360);
    EXPECT_EQ(edge.ceiling, 999);
}

// UNK is a legal value in each of the five fields and must not throw. The fields are still
// counted, so the text after them is found.
TEST_F(MetarDecoderTest, EveryHeaderValueUnknown) {
    const MetarReport r = decodeRecord("2612101150 EDDF UNK UNK UNK UNK UNK EDDF TEXT", 0);
    EXPECT_FALSE(r.visibilityKnown);
    EXPECT_FALSE(r.windKnown);
    EXPECT_FALSE(r.ceilingKnown);
    EXPECT_EQ(r.flightCategory, "");
    EXPECT_EQ(r.cloudCover, "");
    // Code 0 means the cover is unknown; a clear sky has code 1.
    EXPECT_EQ(r.cloudCoverCode, 0);
    EXPECT_EQ(r.reportText, "EDDF TEXT");
}

TEST_F(MetarDecoderTest, WindIsRoundedToWholeDegreesAndKnots) {
    const MetarReport r = decodeRecord("2612101150 EDDF 9999 239.5 0.258 25 000 T", 0);
    EXPECT_EQ(r.windDirection, 240);
    // 0.258 * 1.943844 = 0.5015, just above the half.
    EXPECT_EQ(r.windSpeed, 1);  // 0.502 knots round up
    EXPECT_TRUE(r.windKnown);
    const MetarReport unknownSpeed = decodeRecord("2612101150 EDDF 9999 240 UNK 25 000 T", 0);
    EXPECT_FALSE(unknownSpeed.windKnown);
    EXPECT_EQ(unknownSpeed.windDirection, 240);
    // An unknown speed is stored as -1 while the direction is kept, so windKnown has to be checked
    // before either is used.
    EXPECT_EQ(unknownSpeed.windSpeed, -1);
}

// Without a direction the wind counts as known only when it is nearly calm. The rule looks at
// rounded knots: 1.5 m/s is 2.92 and becomes 3, too much, while 1.0 m/s is 1.94 and becomes 2,
// which is accepted with direction 0.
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
        // Leading zeros are kept as in real records; the number is still decimal, so 087 means 87
        // percent.
        const char* cover;
        const char* word;
        int code;
    } cases[] = {{"000", "Clear", 1},  {"025", "Few", 2},       {"026", "Scattered", 3}, {"050", "Scattered", 3},
                 {"051", "Broken", 4}, {"087", "Broken", 4},    {"088", "Overcast", 5},  {"100", "Overcast", 5}};
    for (const auto& c : cases) {
        // The base is 7 and not 0, so a ceiling that was kept can be told from one that was
        // cleared.
        const MetarReport r = decodeRecord(std::string("2612101150 EDDF 9999 240 5 7 ") + c.cover + " T", 0);
        EXPECT_EQ(r.cloudCover, c.word) << c.cover;
        EXPECT_EQ(r.cloudCoverCode, c.code) << c.cover;
        // Broken and overcast keep the base read before.
        EXPECT_EQ(r.ceiling, c.code >= 4 ? 7 : 0) << c.cover;
    }
}

// Visibility below 800 m or a ceiling of 1 (100 ft) gives LIMC; below 5000 m or a ceiling below 10
// gives IMC; otherwise VMC. A base counts as a ceiling only with broken or overcast cover, so 9999
// with base 1 and cover 050 is VMC. An unknown base or cover leaves the visibility to decide, but
// without a visibility there is no category, however low the ceiling. Unlike a bad direction, a
// visibility of abc counts as unknown and does not throw.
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
    // Each record is longer than eleven characters, so the exception comes from decode and not
    // from substr in the helper. Which exception it is does not matter here; the tests below pin
    // that down.
    for (const char* record : records) {
        EXPECT_THROW(decodeRecord(record, 0), std::exception) << record;
    }
}

// decode has two forms: one throws, the other fills an optional Refusal and returns. Both must
// refuse the same records with the same class and words, so a caller can switch between them
// without changing what it reports.
TEST_F(MetarDecoderTest, TheFileReadersWayRefusesWithoutThrowingForTheSameReason) {
    const struct {
        std::string record;
        int kind;
    } cases[] = {
        {"2612101150 EDDF 9999 abc 5 25 050 T", 0},
        {"2612101150 EDDF 9999 240 5 99999999999 050 T", 0},
        {"2612101150 EDDF 9999 240 1e999 25 050 T", 0},
        {"2612101150 EDDF 9999 35006 5 25 050 T", 0},
        {"2612101150 EDDF 9999 240 5 25 xyz T", 0},
        {"2612101150 EDDF 9999 240 5", 0},
        {"2612101150 EDDF 9999 1e300 5 25 050 T", 0},
        // Shorter than the record time, of each kind that reads it.
        {"26121011", 0},
        {"26121011", 1},
        {"26121011", 2},
    };
    for (const auto& c : cases) {
        MetarReport report;
        // The eight-character records would make substr throw before the decoder is reached.
        report.reportText = c.record.size() > 11 ? c.record.substr(11) : std::string();
        std::optional<MetarDecoder::Refusal> refusal;
        EXPECT_NO_THROW(MetarDecoder().decode(c.record, c.kind, report, refusal)) << c.record;
        // ASSERT ends the test here, because the refusal is dereferenced below.
        ASSERT_TRUE(refusal.has_value()) << c.record;
        MetarReport again;
        again.reportText = report.reportText;
        try {
            MetarDecoder().decode(c.record, c.kind, again);
            ADD_FAILURE() << "accepted: " << c.record;
        } catch (const std::out_of_range& e) {
            EXPECT_TRUE(refusal->outOfRange) << c.record;
            EXPECT_EQ(refusal->what, e.what());
        } catch (const std::invalid_argument& e) {
            // A refusal that is not out of range stands for invalid_argument. Another exception
            // type would match neither handler and fail the test.
            EXPECT_FALSE(refusal->outOfRange) << c.record;
            EXPECT_EQ(refusal->what, e.what());
        }
    }
    // A record that is read gives no refusal, whatever an earlier one gave.
    MetarReport report;
    report.reportText = "EDDF 9999 240 5 25 050 T";
    // Starts filled on purpose: a caller may reuse one optional for many records, so a successful
    // decode has to clear it.
    std::optional<MetarDecoder::Refusal> refusal = MetarDecoder::Refusal{true, "earlier"};
    EXPECT_EQ(MetarDecoder().decode("2612101150 EDDF 9999 240 5 25 050 T", 0, report, refusal).first, "EDDF");
    EXPECT_FALSE(refusal.has_value());
}

TEST_F(MetarDecoderTest, AHeaderNumberThatCannotBeReadIsRefusedNamingTheConversion) {
    const struct {
        const char* record;
        // Compared word for word with what(). Standard libraries differ in how they word these
        // exceptions, so the texts here are part of what is checked. The names also show the
        // conversion: stod for direction and speed, stoi for base and cover.
        const char* reason;
    } cases[] = {
        {"2612101150 EDDF 9999 abc 5 25 050 EDDF 101150Z", "invalid stod argument"},     // direction
        {"2612101150 EDDF 9999 240 five 25 050 EDDF 101150Z", "invalid stod argument"},  // speed
        {"2612101150 EDDF 9999 240 1e999 25 050 EDDF 101150Z", "stod argument out of range"},
        {"2612101150 EDDF 9999 240 5 low 050 EDDF 101150Z", "invalid stoi argument"},  // cloud base
        {"2612101150 EDDF 9999 240 5 99999999999 050 EDDF 101150Z", "stoi argument out of range"},
        {"2612101150 EDDF 9999 240 5 25 BKN EDDF 101150Z", "invalid stoi argument"},  // cover
        {"2612101150 EDDF 9999 240 5", "invalid string position"},
    };
    for (const auto& c : cases) {
        try {
            // 1e999 is too large for a double and 99999999999 for a 32-bit int, so both are out of
            // range although they are well-formed numbers.
            decodeRecord(c.record, 0);
            ADD_FAILURE() << "accepted: " << c.record;
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.reason) << c.record;
        }
    }
}

TEST_F(MetarDecoderTest, TimeAndItsTwoDigitYear) {
    std::pair<std::string, bool> result;
    EXPECT_EQ(decodeRecord("0412101150 EDDF TAF TEXT", 2, &result).time, at("20041210T115000"));
    EXPECT_TRUE(result.second);
    EXPECT_EQ(decodeRecord("3001020304 EDDF D-ATIS", 2, &result).time, at("20300102T030400"));
    // The century window follows the clock: 2031 and later are read, 76 is the past century.
    EXPECT_EQ(decodeRecord("3112312359 EDDF D-ATIS", 2, &result).time, at("20311231T235900"));
    // With the clock in 2026 a year may lie up to 49 years ahead: 75 gives 2075, while 76 would be
    // 50 ahead and becomes 1976.
    EXPECT_EQ(decodeRecord("7501010000 EDDF D-ATIS", 2, &result).time, at("20750101T000000"));
    EXPECT_EQ(decodeRecord("7601010000 EDDF D-ATIS", 2, &result).time, at("19760101T000000"));
    // Moving the clock moves the window across the century, so 02 now means 2102 and not 2002.
    clock.set(at("20990601T000000"));
    EXPECT_EQ(decodeRecord("0201010000 EDDF D-ATIS", 2, &result).time, at("21020101T000000"));
    // A year that is no two-digit number is not read.
    MetarReport r = decodeRecord("A612101150 EDDF D-ATIS", 2, &result);
    // A bad year is reported through the flag and a time of zero, not by an exception.
    EXPECT_FALSE(result.second);
    EXPECT_EQ(r.time, 0);
    // The time is well formed here; it is the unknown kind 7 that makes the result false.
    decodeRecord("2612101150 EDDF D-ATIS", 7, &result);
    EXPECT_FALSE(result.second);
}

// In 1012/1118 each half is a day and an hour, so the period ends on the 11th at 18:00; month and
// year come from the record time. In 3118/0124 the end day 01 belongs to the month after January,
// and hour 24 moves 1 February on to 2 February 00:00.
TEST_F(MetarDecoderTest, TafValidity) {
    const struct {
        const char* record;
        bool valid;
        // Null where the group is refused; validTo must then be zero.
        const char* validTo;
    } cases[] = {
        {"2612101100 EDDF TAF EDDF 101100Z 1012/1118 24010KT", true, "20261211T180000"},
        {"2612101100 EDDF TAF EDDF 101100Z 1012/1024 24010KT", true, "20261211T000000"},
        // Issued on 31 January for the next month; hour 24 is the next day.
        {"2701312000 EDDF TAF EDDF 312000Z 3118/0124 CAVOK", true, "20270202T000000"},
        {"2612101100 EDDF TAF EDDF 101100Z 1012/1118", false, nullptr},  // no separator after the group
        {"2612101100 EDDF TAF EDDF NOSLASH", false, nullptr},
        {"2612101100 EDDF/TAF 1012/1118 X", false, nullptr},  // first "/" too early
        {"2612101100 EDDF TAF EDDF 101100Z 10A2/1118 X", false, nullptr},
        {"2612101100 EDDF TAF EDDF 101100Z 1012/111 X", false, nullptr},
        {"2612101100 EDDF TAF EDDF 1011000Z 1012/11189 X", false, nullptr},
        // An hour above 24 or a day that no month has would be carried into later days.
        {"2612101100 EDDF TAF EDDF 101100Z 1012/1199 24010KT", false, nullptr},
        {"2612101100 EDDF TAF EDDF 101100Z 1012/1125 24010KT", false, nullptr},
        {"2612101100 EDDF TAF EDDF 101100Z 1012/3218 24010KT", false, nullptr},
        {"2612101100 EDDF TAF EDDF 101100Z 1012/0018 24010KT", false, nullptr},
        {"2612101100 EDDF TAF EDDF 101100Z 1012/9912 24010KT", false, nullptr},
        {"2612311100 EDDF TAF EDDF 311100Z 3112/3124 24010KT", true, "20270101T000000"},
    };
    for (const auto& c : cases) {
        // A malformed period does not throw, unlike a malformed METAR header; the report is only
        // marked not valid.
        const MetarReport r = decodeRecord(c.record, 1);
        EXPECT_EQ(r.valid, c.valid) << c.record;
        EXPECT_EQ(r.validTo, c.validTo ? at(c.validTo) : 0) << c.record;
        // Kind 1 has no header values to cut away, so the text must come back unchanged, with the
        // station, even when the period is refused.
        EXPECT_EQ(r.reportText, std::string(c.record).substr(11)) << c.record;
    }
}

}  // namespace
}  // namespace metardecodertest
