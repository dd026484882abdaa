/*
 * Tests the conversions between UTC seconds since 1970 and their text forms, in both directions.
 * The date parsers read as far as the text matches and let odd fields carry over into the
 * calendar, whereas parseTimestamp10 and parseTimeTicks report a mismatch and leave their output
 * alone. The leap day 2024-02-29 serves as a common reference, and some expected values come from
 * parseUtcDateTime, which has a test of its own.
 */
#include "framework/time/DateTimeText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>

namespace {

constexpr std::int64_t LEAP_DAY_1230 = 1709209800;  // 2024-02-29 12:30:00 UTC
constexpr std::int64_t LEAP_DAY_0000 = 1709164800;  // 2024-02-29 00:00:00 UTC

struct ParseCase {
    const char* text;
    std::int64_t expected;
};

TEST(DateTimeTextTest, UtcDateTimeReadsWhatMatchesAndNormalises) {
    // The empty text gives 0, unlike garbage, which is read as a date with no field filled in.
    const ParseCase cases[] = {
        {"2024-02-29 12:30:00", LEAP_DAY_1230},
        {"1970-01-01 00:00:00", 0},
        {"", 0},
        {"2024-03", LEAP_DAY_0000},  // day 0 of March is the last day of February
        {"2024-02-29 12:30", LEAP_DAY_1230},
        {"2024-13-01 00:00:00", 1735689600},  // month 13 is January of the next year
        {"1969-12-31 23:59:59", -1},
        {"garbage", -2209075200},  // nothing matches: 1900-01-00, i.e. 1899-12-31
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(parseUtcDateTime(c.text), c.expected) << c.text;
    }
}

TEST(DateTimeTextTest, IsoFormsAgreeWithEachOther) {
    // The flag says whether the text has dashes and colons.
    EXPECT_EQ(parseIsoDateTime("20240229T123000", false), LEAP_DAY_1230);
    EXPECT_EQ(parseIsoDateTime("2024-02-29T12:30:00", true), LEAP_DAY_1230);
    EXPECT_EQ(parseIsoDateTime("", false), 0);
    EXPECT_EQ(parseIsoDateTime("", true), 0);
    // A year alone falls back to day 0 of January, the last day of the year before.
    EXPECT_EQ(parseIsoDateTime("2024", false), parseUtcDateTime("2023-12-31 00:00:00"));
    // A space stands where the form has a T, so reading stops after the date and the time stays
    // midnight.
    EXPECT_EQ(parseIsoDateTime("2024-02-29 12:30:00", true), LEAP_DAY_0000);
}

// The compact form is what weather descriptors name their times in, by the ten thousand; fields out of their range
// carry over as the calendar carries them, and a text that is not the form is read as far as it matches.
TEST(DateTimeTextTest, CompactIsoFormNormalisesAsTheCalendarDoes) {
    // Fields after the year take at most two digits, and any excess is added on: 20231114T995999
    // is 99 h, 59 min and 99 s, or 360,039 seconds, after the midnight 1699920000, which gives
    // 1700280039. In 2023111T4221320 the day is the single 1 before the T, the time reads 42, 21
    // and 32, and the last 0 is left over.
    const ParseCase cases[] = {
        {"20231114T221320", 1700000000},
        {"19700101T000000", 0},
        {"19691231T235959", -1},
        {"99991231T235959", 253402300799},
        {"20240229T120000", 1709208000},
        {"20230229T000000", 1677628800},  // 1 March
        {"20231100T000000", 1698710400},  // 31 October
        {"20231131T240000", 1701475200},  // 2 December
        {"20231114T995999", 1700280039},
        {"20231114T006099", 1699923699},
        {"20231300T000000", parseUtcDateTime("2023-13-00 00:00:00")},
        {"20230001T000000", parseUtcDateTime("2023-00-01 00:00:00")},
        {"20231114 221320", parseUtcDateTime("2023-11-14 00:00:00")},
        {"2023111T4221320", parseUtcDateTime("2023-11-01 42:21:32")},
        {"20231114T22132", parseUtcDateTime("2023-11-14 22:13:02")},
        {"20231114t221320", parseUtcDateTime("2023-11-14 00:00:00")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseIsoDateTime(c.text, false), c.expected) << c.text;
    }
}

TEST(DateTimeTextTest, MonthDayYearTimeReadsFiveTwoDigitFields) {
    // Month, day, two-digit year, hour, minute: 02 29 24 12 30.
    EXPECT_EQ(parseMonthDayYearTime("0229241230"), LEAP_DAY_1230);
    // Without minutes the time falls back to 12:00, half an hour earlier.
    EXPECT_EQ(parseMonthDayYearTime("02292412"), LEAP_DAY_1230 - 30 * 60);
}

TEST(DateTimeTextTest, Timestamp10NeedsExactlyTenDigits) {
    std::int64_t seconds = 42;
    EXPECT_TRUE(parseTimestamp10("2402291230", seconds));
    EXPECT_EQ(seconds, LEAP_DAY_1230);

    // The last two are ten characters long, so a check of the length alone would let the space and
    // the minus sign through.
    for (const char* bad : {"240229123", "24022912300", "24022912a0", "", " 402291230", "-402291230"}) {
        seconds = 42;
        EXPECT_FALSE(parseTimestamp10(bad, seconds)) << bad;
        EXPECT_EQ(seconds, 42) << bad;
    }
}

TEST(DateTimeTextTest, TimeTicksCountHundredNanosecondUnits) {
    std::int64_t ticks = 0;
    std::istringstream good("2024-02-29 12:30:00");
    ASSERT_TRUE(parseTimeTicks(ticks, good, "%Y-%m-%d %H:%M:%S"));
    // One second is 10,000,000 units of 100 ns.
    EXPECT_EQ(ticks, LEAP_DAY_1230 * 10'000'000);

    ticks = 7;
    std::istringstream bad("yesterday");
    EXPECT_FALSE(parseTimeTicks(ticks, bad, "%Y-%m-%d %H:%M:%S"));
    EXPECT_EQ(ticks, 7);

    // Sub-second ticks are dropped, not rounded.
    EXPECT_EQ(formatTimeTicks(LEAP_DAY_1230 * 10'000'000 + 9'999'999, "%Y%m%d %H:%M:%S"), "20240229 12:30:00");
}

TEST(DateTimeTextTest, FormattersPadEveryField) {
    EXPECT_EQ(formatUtcDateTime(0), "1970-01-01 00:00:00");
    EXPECT_EQ(formatUtcDateTimeCompact(0), "19700101T000000");
    EXPECT_EQ(formatUtcDateTime(LEAP_DAY_1230), "2024-02-29 12:30:00");
    EXPECT_EQ(formatUtcDateTimeCompact(LEAP_DAY_1230 + 5), "20240229T123005");
    EXPECT_EQ(formatUtcDateTime(-1), "1969-12-31 23:59:59");
}

TEST(DateTimeTextTest, FormatAndParseRoundTrip) {
    // Covers the epoch, the last second of 2099 and the leap day of 2000, a century year that has
    // one.
    for (const std::int64_t t : {std::int64_t{0}, LEAP_DAY_1230, std::int64_t{4102444799}, std::int64_t{951782400}}) {
        EXPECT_EQ(parseUtcDateTime(formatUtcDateTime(t)), t);
        EXPECT_EQ(parseIsoDateTime(formatUtcDateTimeCompact(t), false), t);
    }
}

TEST(DateTimeTextTest, TimesTheCalendarCannotHoldFormatAsEmpty) {
    std::tm fields{};
    // The year would not fit the int in std::tm, so the conversion returns null and the formatters
    // give an empty text.
    EXPECT_EQ(utcTimeToTm(std::numeric_limits<std::int64_t>::max(), fields), nullptr);
    EXPECT_EQ(formatUtcDateTime(std::numeric_limits<std::int64_t>::max()), "");
    EXPECT_EQ(formatUtcDateTimeCompact(std::numeric_limits<std::int64_t>::min()), "");
}

TEST(DateTimeTextTest, CalendarFieldsRoundTrip) {
    std::tm fields{};
    ASSERT_EQ(utcTimeToTm(LEAP_DAY_1230, fields), &fields);
    // std::tm counts years from 1900 and months from 0.
    EXPECT_EQ(fields.tm_year, 124);
    EXPECT_EQ(fields.tm_mon, 1);
    EXPECT_EQ(fields.tm_mday, 29);
    EXPECT_EQ(fields.tm_hour, 12);
    EXPECT_EQ(fields.tm_min, 30);
    EXPECT_EQ(utcTmToTime(fields), LEAP_DAY_1230);
}

TEST(DateTimeTextTest, DateAndTimeOfDateTime) {
    EXPECT_EQ(dateOfDateTime("2024-02-29 12:30:00"), "2024-02-29");
    // Nine characters, one short of a full date.
    EXPECT_EQ(dateOfDateTime("2024-02-2"), "");
    EXPECT_EQ(timeOfDateTime("2024-02-29 12:30:00", false), "12:30");
    EXPECT_EQ(timeOfDateTime("2024-02-29 12:30:00", true), "12:30z");
    // Seconds are not needed: the 16 characters up to the minutes are enough, while 15 give an
    // empty text.
    EXPECT_EQ(timeOfDateTime("2024-02-29 12:30", true), "12:30z");
    EXPECT_EQ(timeOfDateTime("2024-02-29 12:3", false), "");
}

}  // namespace
