/*
 * Turns one record of airport weather text into a filled MetarReport. For a METAR, the visibility,
 * wind and cloud steps walk the decoded header in front of the text. Each gives the position where
 * it stopped, and the next starts one character further on, so their order is fixed. A step that
 * cannot go on fills a Refusal, which one decode() hands back and the other, like the public parse
 * methods, turns into an exception. TAFs and D-ATIS have no such header: their record time is
 * read, and for a TAF also the end of its validity group.
 */
#include "weather/text/MetarDecoder.h"

#include "flightplan/geodesy/GeoConstants.h"
#include "framework/time/CurrentTime.h"
#include "framework/time/DateTimeText.h"
#include "framework/text/LeadingNumber.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <limits>
#include <stdexcept>

namespace {

// The largest values a METAR can state. A report fed without its header turns its own groups
// into header values far beyond these (a wind group read as a direction of 35006 degrees), and
// such a record must not be trusted.
constexpr double kMaxDirectionDeg = 360.0;
// Four digits of metres, or statute miles up to some tens of miles.
constexpr double kMaxVisibilityM = 100000.0;
// Three digits of hundreds of feet.
constexpr int kMaxCloudBase = 999;
constexpr int kMaxCoverPercent = 100;
// Three digits of knots.
constexpr int kMaxWindKnots = 999;

using MetarRefusal = MetarDecoder::Refusal;

void refuse(MetarRefusal& refusal, bool outOfRange, std::string what) {
    refusal.outOfRange = outOfRange;
    refusal.what = std::move(what);
}

// Both bounds are allowed. A NaN fails both comparisons and is therefore refused too.
template <typename Value>
bool inRange(const char* field, Value value, Value low, Value high, MetarRefusal& refusal) {
    if (value >= low && value <= high) {
        return true;
    }
    refuse(refusal, true, std::string("METAR header ") + field + " out of range: " + std::to_string(value));
    return false;
}

// A position equal to the size passes, as it does for substr, and gives an empty token. Only a
// position beyond the end is refused, so substr and compare do not throw afterwards.
bool inside(const std::string& text, std::size_t position, MetarRefusal& refusal) {
    if (position > text.size()) {
        refuse(refusal, true, "invalid string position");
        return false;
    }
    return true;
}

// The position is compared with the size first because the subtraction is unsigned and would wrap
// to a huge length. Only three characters are looked at, so a longer word starting with UNK
// matches as well.
bool isUnknownAt(const std::string& text, std::size_t position) {
    return position <= text.size() && text.size() - position >= 3 && text.compare(position, 3, "UNK") == 0;
}

/// End of the token that starts at start: the next blank searched from searchFrom, or the end.
std::size_t tokenEnd(const std::string& text, std::size_t searchFrom) {
    // Callers search from one past the token's first character, so a blank in that first place
    // does not end the token. Without a later blank the token runs to the end of the text.
    const std::size_t blank = searchFrom < text.size() ? text.find(' ', searchFrom) : std::string::npos;
    return blank == std::string::npos ? text.size() : blank;
}

/// Truncates like a conversion to int, refusing what an int cannot hold.
bool toInt(double value, std::int32_t& result, MetarRefusal& refusal) {
    // The bounds are one beyond the int range and exclusive because the cast drops the fraction:
    // 2147483647.9 still becomes 2147483647. The condition is negated so that a NaN, which fails
    // every comparison, is refused before the cast, where it would be undefined behaviour.
    if (!(value > -2147483649.0 && value < 2147483648.0)) {
        refuse(refusal, true, "value out of range");
        return false;
    }
    result = static_cast<std::int32_t>(value);
    return true;
}

// Does no check: only the characters 0 to 9 give 0 to 9, and the position must lie inside the
// text.
int digit(const std::string& text, std::size_t position) { return text[position] - '0'; }

// The standard library's own texts ("stod", "stoi") do not tell what failed: a record that
// is refused names the conversion and why.
bool toDouble(const std::string& token, double& value, MetarRefusal& refusal) {
    switch (readLeadingDouble(token, value)) {
        case LeadingNumber::Read: return true;
        case LeadingNumber::None: refuse(refusal, false, "invalid stod argument"); return false;
        case LeadingNumber::OutOfRange: break;
    }
    refuse(refusal, true, "stod argument out of range");
    return false;
}

bool toInteger(const std::string& token, int& value, MetarRefusal& refusal, std::size_t* used = nullptr) {
    switch (readLeadingInt(token, value, used)) {
        case LeadingNumber::Read: return true;
        case LeadingNumber::None: refuse(refusal, false, "invalid stoi argument"); return false;
        case LeadingNumber::OutOfRange: break;
    }
    refuse(refusal, true, "stoi argument out of range");
    return false;
}

/// What the steps of the header give to a caller that expects them to throw.
std::size_t orThrow(std::optional<std::size_t> stop, const MetarRefusal& refusal) {
    if (stop) {
        return *stop;
    }
    if (refusal.outOfRange) {
        throw std::out_of_range(refusal.what);
    }
    throw std::invalid_argument(refusal.what);
}

/// The record time: YYMMDDhhmm.
constexpr std::size_t kTimeDigits = 10;

// A validity group's day and hour; a later hour or day would be carried into the days or
// months after it and keep a forecast alive long past its end.
constexpr int kLastValidityHour = 24;
constexpr int kLastDayOfMonth = 31;

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

// The window runs from 50 years before the current year to 49 after it, 100 years in all, so each
// two-digit year has exactly one match. In 2024, 73 gives 2073 while 74 gives 2074, which is above
// 2073 and becomes 1974. In 2060, 05 gives 2005, which is below 2010 and becomes 2105. If the
// clock cannot be split into fields, 2000 stands in for the current year.
int MetarDecoder::yearInWindow(int twoDigitYear) {
    std::tm now{};
    int currentYear = 2000;
    if (utcTimeToTm(currentTime(), now) != nullptr) {
        currentYear = now.tm_year + 1900;
    }
    int year = currentYear - currentYear % 100 + twoDigitYear;
    if (year > currentYear + 49) {
        year -= 100;
    } else if (year < currentYear - 50) {
        year += 100;
    }
    return year;
}

std::pair<std::string, bool> MetarDecoder::decode(const std::string& record, int kind, MetarReport& report) const {
    std::optional<Refusal> refusal;
    auto decoded = decode(record, kind, report, refusal);
    if (refusal) {
        // With no stop position orThrow always throws, so the return below is reached only by a
        // record that was read.
        orThrow(std::nullopt, *refusal);
    }
    return decoded;
}

std::pair<std::string, bool> MetarDecoder::decode(const std::string& record, int kind, MetarReport& report,
                                                  std::optional<Refusal>& refusal) const {
    // The caller may pass the same optional for record after record; an old refusal must not stick
    // to a good one.
    refusal.reset();
    // Taken before the METAR branch cuts the header, identifier included, off the text.
    const std::string icao = report.reportText.substr(0, 4);
    report.valid = true;
    // Checked up front so that parseTime, which throws on a short record, cannot throw from here.
    // An unknown kind skips the check and falls through to the default branch, with no time read.
    if (kind >= kMetar && kind <= kDatis && record.size() < kTimeDigits) {
        refusal = Refusal{true, "invalid string position"};
        return {icao, false};
    }
    bool timeRead = false;
    switch (kind) {
        case kMetar: {
            Refusal why;
            const std::string& text = report.reportText;
            // The header starts at 5, behind the four-letter identifier and a blank. In "KSEA
            // 16000 180 5 25 75 KSEA", visibility stops at 10, wind starts at 11 and stops at 16,
            // cloud starts at 17 and stops at 22, and the report proper begins at 23. After a
            // failed step the later ones are skipped, so why keeps the first reason.
            const auto p = readVisibility(text, 5, report, why);
            const auto q = p ? readWind(text, *p + 1, report, why) : std::nullopt;
            const auto r = q ? readCloud(text, *q + 1, report, why) : std::nullopt;
            if (!r) {
                refusal = std::move(why);
                return {icao, false};
            }
            // One separator follows the cover; the report names its own kind, and a station
            // whose identifier starts with "S" is no special.
            const std::size_t rest = std::min(*r + 1, text.size());
            // Must come before the text is cut, since text refers to report.reportText and rest
            // counts in the uncut text. The min above keeps rest within the text when the header
            // ends it; compare would otherwise throw.
            report.special = text.compare(rest, 5, "SPECI") == 0;
            report.reportText = text.substr(rest);
            computeFlightCategory(report);
            timeRead = parseTime(record, report);
            break;
        }
        case kDatis:
            timeRead = parseTime(record, report);
            break;
        case kTaf:
            // The time has to be read first: the validity group states only a day and an hour, and
            // takes its month and year from the issue time.
            timeRead = parseTime(record, report);
            parseTafValidity(report);
            break;
        default:
            break;
    }
    return {icao, timeRead};
}

bool MetarDecoder::parseTime(const std::string& record, MetarReport& report) const {
    if (record.size() < kTimeDigits) {
        throw std::out_of_range("invalid string position");
    }
    const int yy = 10 * digit(record, 0) + digit(record, 1);
    if (yy < 0 || yy > 99) {
        return false;
    }
    std::tm fields{};
    fields.tm_year = yearInWindow(yy) - 1900;
    fields.tm_mon = 10 * digit(record, 2) + digit(record, 3) - 1;
    fields.tm_mday = 10 * digit(record, 4) + digit(record, 5);
    fields.tm_hour = 10 * digit(record, 6) + digit(record, 7);
    fields.tm_min = 10 * digit(record, 8) + digit(record, 9);
    fields.tm_sec = 0;
    report.time = utcTmToTime(fields);
    return true;
}

std::size_t MetarDecoder::parseVisibility(const std::string& text, std::size_t position, MetarReport& report) const {
    Refusal refusal;
    return orThrow(readVisibility(text, position, report, refusal), refusal);
}

std::size_t MetarDecoder::parseWind(const std::string& text, std::size_t position, MetarReport& report) const {
    Refusal refusal;
    return orThrow(readWind(text, position, report, refusal), refusal);
}

std::size_t MetarDecoder::parseCloud(const std::string& text, std::size_t position, MetarReport& report) const {
    Refusal refusal;
    return orThrow(readCloud(text, position, report, refusal), refusal);
}

std::optional<std::size_t> MetarDecoder::readVisibility(const std::string& text, std::size_t position,
                                                        MetarReport& report, MetarRefusal& refusal) const {
    if (!inside(text, position, refusal)) {
        return std::nullopt;
    }
    if (isUnknownAt(text, position)) {
        report.visibilityKnown = false;
        // Stops right behind UNK, where the separator stands, just as a number stops at its blank.
        return position + 3;
    }
    const std::size_t end = tokenEnd(text, position + 1);
    // A visibility that is no number is not known; the record is still read.
    double metres = std::numeric_limits<double>::quiet_NaN();
    if (readLeadingDouble(text.substr(position, end - position), metres) != LeadingNumber::Read) {
        metres = std::numeric_limits<double>::quiet_NaN();
    }
    // An infinite value counts as unknown here, like a NaN, whereas a finite one out of range
    // refuses the whole record.
    report.visibilityKnown = std::isfinite(metres);
    if (report.visibilityKnown) {
        if (!inRange("visibility", metres, 0.0, kMaxVisibilityM, refusal)) {
            return std::nullopt;
        }
        report.visibility = metres / 1000.0;
    }
    return end;
}

std::optional<std::size_t> MetarDecoder::readWind(const std::string& text, std::size_t position, MetarReport& report,
                                                  Refusal& refusal) const {
    if (!inside(text, position, refusal)) {
        return std::nullopt;
    }
    std::size_t q = 0;
    double value = 0.0;
    if (isUnknownAt(text, position)) {
        // The speed is still read, because a calm wind makes the wind known again further down.
        report.windKnown = false;
        q = position + 3;
    } else {
        q = tokenEnd(text, position + 1);
        // Adding 0.5 before truncating rounds to the nearest degree: 360.4 becomes 360 and passes,
        // 360.5 becomes 361 and is refused.
        if (!toDouble(text.substr(position, q - position), value, refusal) ||
            !toInt(value + 0.5, report.windDirection, refusal) ||
            !inRange("wind direction", static_cast<double>(report.windDirection), 0.0, kMaxDirectionDeg, refusal)) {
            return std::nullopt;
        }
        report.windKnown = true;
    }
    // q is the blank behind the direction. If the text ends there, q + 1 lies beyond it and the
    // record is refused for want of a speed.
    if (!inside(text, q + 1, refusal)) {
        return std::nullopt;
    }
    if (isUnknownAt(text, q + 1)) {
        // An unknown speed makes the whole wind unknown, even if a direction was read; that
        // direction stays in the report.
        report.windKnown = false;
        return q + 4;
    }
    const std::size_t s = tokenEnd(text, q + 2);
    // Converted from metres per second to whole knots, rounded: 5 m/s is about 9.7 knots and is
    // stored as 10.
    if (!toDouble(text.substr(q + 1, s - (q + 1)), value, refusal) ||
        !toInt(value * geo::kKnotsPerMetrePerSecond + 0.5, report.windSpeed, refusal) ||
        !inRange("wind speed", report.windSpeed, 0, kMaxWindKnots, refusal)) {
        return std::nullopt;
    }
    // A calm wind has no direction worth knowing.
    if (!report.windKnown && report.windSpeed < 3) {
        // Reached only when the direction was UNK. At 1 m/s the speed rounds to 2 knots, so the
        // wind is known with direction 0; at 2 m/s it rounds to 4 and stays unknown.
        report.windDirection = 0;
        report.windKnown = true;
    }
    return s;
}

std::optional<std::size_t> MetarDecoder::readCloud(const std::string& text, std::size_t position, MetarReport& report,
                                                   Refusal& refusal) const {
    if (!inside(text, position, refusal)) {
        return std::nullopt;
    }
    std::size_t q = 0;
    if (isUnknownAt(text, position)) {
        report.ceilingKnown = false;
        q = position + 3;
    } else {
        q = tokenEnd(text, position + 1);
        if (!toInteger(text.substr(position, q - position), report.ceiling, refusal) ||
            !inRange("cloud base", report.ceiling, 0, kMaxCloudBase, refusal)) {
            return std::nullopt;
        }
        report.ceilingKnown = true;
    }
    if (!inside(text, q + 1, refusal)) {
        return std::nullopt;
    }
    if (isUnknownAt(text, q + 1)) {
        // The name is cleared but the code is left alone. Without a cover name the base counts as
        // no ceiling, so the flight category then rests on visibility alone.
        report.cloudCover.clear();
        return q + 4;
    }
    std::size_t used = 0;
    int percent = 0;
    // Three characters are enough for 100. used counts the characters the conversion took, so the
    // stop position falls directly behind the number, whatever its length.
    if (!toInteger(text.substr(q + 1, 3), percent, refusal, &used) ||
        !inRange("cloud cover", percent, 0, kMaxCoverPercent, refusal)) {
        return std::nullopt;
    }
    // Upper limits belong to the lower class: 25 is Few, 26 Scattered, 50 Scattered, 51 Broken, 87
    // Broken and 88 Overcast.
    const double fraction = percent / 100.0;
    if (fraction == 0.0) {
        setCloudCover(report, "Clear", 1);
    } else if (fraction <= 0.25) {
        setCloudCover(report, "Few", 2);
    } else if (fraction <= 0.5) {
        setCloudCover(report, "Scattered", 3);
    } else if (fraction <= 0.875) {
        report.cloudCover = "Broken";
        report.cloudCoverCode = 4;
    } else {
        report.cloudCover = "Overcast";
        report.cloudCoverCode = 5;
    }
    return q + 1 + used;
}

// Overwrites a base read just before, and makes the ceiling known even if the base was UNK. A
// ceiling of 0 therefore means a low cloud base only together with a Broken or Overcast cover.
void MetarDecoder::setCloudCover(MetarReport& report, const std::string& cover, std::int16_t code) const {
    report.cloudCover = cover;
    report.cloudCoverCode = code;
    // A clear, few or scattered sky has no ceiling.
    report.ceilingKnown = true;
    report.ceiling = 0;
}

// Tests the worst category first, so the poorer of visibility and ceiling decides. The base moves
// in steps of 100 feet: 100 feet is below 200, 900 is below 999, and 1000 no longer counts as low.
// Cover and ceiling must be set beforehand.
void MetarDecoder::computeFlightCategory(MetarReport& report) const {
    const bool ceilingLayer =
        report.ceilingKnown && (report.cloudCover == "Broken" || report.cloudCover == "Overcast");
    const std::int64_t ceilingFeet = static_cast<std::int64_t>(report.ceiling) * 100;
    if (!report.visibilityKnown) {
        // Without a visibility there is no category, not even when a low ceiling is known.
        report.flightCategory.clear();
    } else if (report.visibility < 0.8 || (ceilingLayer && ceilingFeet < 200)) {
        report.flightCategory = "LIMC";
    } else if (report.visibility < 5.0 || (ceilingLayer && ceilingFeet < 999)) {
        report.flightCategory = "IMC";
    } else {
        report.flightCategory = "VMC";
    }
}

void MetarDecoder::parseTafValidity(MetarReport& report) const {
    const std::string& text = report.reportText;
    const std::size_t slash = text.find('/');
    // The group around the first slash has the form ddhh/ddhh with one character on either side.
    // These limits keep slash - 5 from wrapping below zero and slash + 5 inside the text, so a
    // group that ends the text is invalid.
    if (slash == std::string::npos || slash < 5 || slash + 6 > text.size()) {
        report.valid = false;
        return;
    }
    // The outer two characters and the slash must not be digits, and the eight between them must
    // be. In " 2812/2918 " the blanks and the slash pass as separators, and digit() below sees
    // only real digits.
    for (std::size_t i = slash - 5; i <= slash + 5; ++i) {
        const bool separator = i == slash - 5 || i == slash || i == slash + 5;
        if (isDigit(text[i]) == separator) {
            report.valid = false;
            return;
        }
    }
    std::tm issue{};
    if (utcTimeToTm(report.time, issue) == nullptr) {
        report.valid = false;
        return;
    }
    const int day = 10 * digit(text, slash + 1) + digit(text, slash + 2);
    const int hour = 10 * digit(text, slash + 3) + digit(text, slash + 4);
    if (day < 1 || day > kLastDayOfMonth || hour > kLastValidityHour) {
        report.valid = false;
        return;
    }
    // Copies the issue time for its month and year; only the second half of the group, the end, is
    // put in. From 2918 come day 29 and hour 18.
    std::tm end = issue;
    end.tm_mday = day;
    end.tm_hour = hour;
    end.tm_min = 0;
    end.tm_sec = 0;
    std::int64_t validTo = utcTmToTime(end);
    if (report.time > validTo) {
        // Issued at the end of a month for the next one.
        end.tm_mon += 1;
        // A TAF issued on 31 January at 23:30 and ending 0106 first gives 1 January 06:00, before
        // its issue, and now 1 February 06:00. In December the month index becomes 12, so this
        // relies on utcTmToTime carrying it into the next year.
        validTo = utcTmToTime(end);
    }
    report.validTo = validTo;
}
