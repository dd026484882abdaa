/*
 * Converts between UTC texts, calendar fields, ticks and seconds since 1970. The parsers gather
 * numbers into calendar fields and let timegm add them up, so a number beyond its range carries
 * into the next larger field; the formatters go the other way through gmtime_r. The compact ISO
 * form is first tried by a reader that works out the day count itself, with the sscanf path as its
 * fallback. No state is kept between calls.
 */
#include "framework/time/DateTimeText.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <iomanip>
#include <istream>
#include <optional>
#include <sstream>

namespace {

// Tick values pass through whole seconds in both directions, so a parsed time is a multiple of
// this number.
constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;

// Calendar numbers as written, with the full year and months from 1. The parsers fill it by
// position, so the member order must stay year to second.
struct Fields {
    int year;
    int month;
    int day;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// std::tm counts years from 1900 and months from 0: March 2024 goes in as 124 and 2.
std::int64_t toSeconds(const Fields& f) {
    std::tm tm{};
    tm.tm_year = f.year - 1900;
    tm.tm_mon = f.month - 1;
    tm.tm_mday = f.day;
    tm.tm_hour = f.hour;
    tm.tm_min = f.minute;
    tm.tm_sec = f.second;
    return utcTmToTime(tm);
}

/// Reads the six fields year to second in that order; a field the text does not reach keeps 1900-01-00 00:00:00.
std::int64_t parseSixFields(const std::string& text, const char* format) {
    if (text.empty()) {
        return 0;
    }
    Fields f{1900, 1, 0};
    // The number of fields read is not checked. "2024-05" read with the extended format sets year
    // and month, leaves day 0 and so gives 2024-04-30 00:00:00.
    std::sscanf(text.c_str(), format, &f.year, &f.month, &f.day, &f.hour, &f.minute, &f.second);
    return toSeconds(f);
}

/// "YYYYMMDDThhmmss" of digits with a month of 1-12, read without sscanf and timegm: weather descriptors name
/// their times in this form by the ten thousand, and those two cost more than all else a frame or issue does.
/// Days, hours, minutes and seconds out of their range carry over as timegm carries them.
std::optional<std::int64_t> compactIsoSeconds(const std::string& text) {
    // An empty result means that the text is not in this exact form, not that it is an error; the
    // caller then tries sscanf.
    if (text.size() != 15 || text[8] != 'T') {
        return std::nullopt;
    }
    // The value of count digits from position at, or -1 when one of them is no digit; digits alone
    // cannot give a negative number.
    const auto digits = [&text](std::size_t at, std::size_t count) {
        int value = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return -1;
            }
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const int year = digits(0, 4);
    const int month = digits(4, 2);
    const int day = digits(6, 2);
    const int hour = digits(9, 2);
    const int minute = digits(11, 2);
    const int second = digits(13, 2);
    // The month must be valid because std::chrono does not carry a month of 13 into the next year.
    // Such a text goes to the fallback, where timegm does.
    if (year < 0 || month < 1 || month > 12 || day < 0 || hour < 0 || minute < 0 || second < 0) {
        return std::nullopt;
    }
    // Just the first of the month goes through the calendar; the day is added as a plain number.
    // 20240431 is 1 April, day 19814, plus 30 days, which is 1 May.
    const std::chrono::sys_days first = std::chrono::year_month_day(
        std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)), std::chrono::day(1));
    constexpr std::int64_t kDay = 86400;
    return (first.time_since_epoch().count() + day - 1) * kDay + hour * std::int64_t{3600} + minute * std::int64_t{60} +
           second;
}

// The format must take six ints in the order year to second.
std::string formatFields(std::int64_t seconds, const char* format) {
    std::tm tm{};
    if (utcTimeToTm(seconds, tm) == nullptr) {
        return {};
    }
    char text[64];
    std::snprintf(text, sizeof text, format, tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                  tm.tm_sec);
    return text;
}

}  // namespace

std::int64_t parseUtcDateTime(const std::string& text) {
    return parseSixFields(text, "%04d-%02d-%02d %02d:%02d:%02d");
}

std::int64_t parseIsoDateTime(const std::string& text, bool extended) {
    // A shortened text such as "20240501T12" fails the strict reader, and sscanf then gives
    // 2024-05-01 12:00:00.
    if (!extended) {
        if (const std::optional<std::int64_t> seconds = compactIsoSeconds(text)) {
            return *seconds;
        }
    }
    return parseSixFields(text, extended ? "%04d-%02d-%02dT%02d:%02d:%02d" : "%04d%02d%02dT%02d%02d%02d");
}

std::int64_t parseMonthDayYearTime(const std::string& text) {
    int month = 0;
    int day = 0;
    int year = 0;
    int hour = 0;
    int minute = 0;
    // "0315240930" gives 2024-03-15 09:30. Month and day start at 0 here, so an empty text does
    // not give 0 but 1999-11-30.
    std::sscanf(text.c_str(), "%02d%02d%02d%02d%02d", &month, &day, &year, &hour, &minute);
    return toSeconds({2000 + year, month, day, hour, minute, 0});
}

bool parseTimestamp10(const std::string& text, std::int64_t& seconds) {
    // The characters are taken as unsigned because isdigit is undefined for negative values.
    if (text.size() != 10 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return false;
    }
    const auto pair = [&text](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    // "2403150930" splits into 24, 3, 15, 9 and 30. Ranges are not checked, so month 13 becomes
    // January of the next year.
    seconds = toSeconds({2000 + pair(0), pair(2), pair(4), pair(6), pair(8), 0});
    return true;
}

bool parseTimeTicks(std::int64_t& ticks, std::istream& in, const std::string& format) {
    // Fields that the format does not name stay zero, which means year 1900, January and day 0.
    std::tm tm{};
    in >> std::get_time(&tm, format.c_str());
    if (in.fail()) {
        return false;
    }
    ticks = utcTmToTime(tm) * TICKS_PER_SECOND;
    return true;
}

std::string formatUtcDateTime(std::int64_t seconds) {
    return formatFields(seconds, "%04d-%02d-%02d %02d:%02d:%02d");
}

std::string formatUtcDateTimeCompact(std::int64_t seconds) {
    return formatFields(seconds, "%04d%02d%02dT%02d%02d%02d");
}

std::string formatTimeTicks(std::int64_t ticks, const std::string& format) {
    std::tm tm{};
    // The division drops the fraction towards zero: 15'000'000 ticks are second 1.
    if (utcTimeToTm(ticks / TICKS_PER_SECOND, tm) == nullptr) {
        return {};
    }
    std::ostringstream out;
    out << std::put_time(&tm, format.c_str());
    return out.str();
}

std::string dateOfDateTime(const std::string& text) {
    return text.size() < 10 ? std::string() : text.substr(0, 10);
}

std::string timeOfDateTime(const std::string& text, bool zulu) {
    if (text.size() < 16) {
        return {};
    }
    // Characters 11 to 15 are taken by position, so the separator at 10 may be a space or a 'T'.
    return text.substr(11, 5) + (zulu ? "z" : "");
}

std::tm* utcTimeToTm(std::int64_t seconds, std::tm& out) {
    const auto t = static_cast<std::time_t>(seconds);
    // gmtime_r writes into the caller's struct, so threads do not share a result as they would
    // with gmtime.
    return gmtime_r(&t, &out);
}

// The fields are passed by value because timegm normalises its argument in place; the caller's
// struct stays as it was.
std::int64_t utcTmToTime(std::tm fields) {
    return static_cast<std::int64_t>(timegm(&fields));
}
