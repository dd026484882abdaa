#pragma once

#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <string>

// Conversions between UTC texts and seconds since 1970. The parsers read only as
// much of the text as matches; fields they do not reach keep their defaults and
// out-of-range fields are normalised by the calendar (day 0 is the last day of
// the previous month). Ticks count 100-nanosecond units since 1970.

/// "YYYY-MM-DD hh:mm:ss"; the empty text gives 0.
std::int64_t parseUtcDateTime(const std::string& text);
/// "YYYY-MM-DDThh:mm:ss" when extended, else "YYYYMMDDThhmmss"; the empty text gives 0.
std::int64_t parseIsoDateTime(const std::string& text, bool extended);
/// "MMDDYYhhmm" with the year in the 2000s.
std::int64_t parseMonthDayYearTime(const std::string& text);
/// Exactly ten digits "YYMMDDhhmm" with the year in the 2000s; false leaves seconds untouched.
bool parseTimestamp10(const std::string& text, std::int64_t& seconds);
/// Calendar fields read with std::get_time and format; false when the stream fails.
bool parseTimeTicks(std::int64_t& ticks, std::istream& in, const std::string& format);

/// "YYYY-MM-DD hh:mm:ss"; the empty text for a time the calendar cannot express.
std::string formatUtcDateTime(std::int64_t seconds);
/// "YYYYMMDDThhmmss"; the empty text for a time the calendar cannot express.
std::string formatUtcDateTimeCompact(std::int64_t seconds);
/// The time of the ticks (whole seconds) written with std::put_time and format.
std::string formatTimeTicks(std::int64_t ticks, const std::string& format);

/// The first 10 characters (the date of "YYYY-MM-DD hh:mm:ss"), empty when shorter.
std::string dateOfDateTime(const std::string& text);
/// "hh:mm" of "YYYY-MM-DD hh:mm:ss", with "z" appended when zulu; empty when shorter than 16.
std::string timeOfDateTime(const std::string& text, bool zulu);

/// Fills out with the UTC calendar fields; nullptr when the time cannot be converted.
std::tm* utcTimeToTm(std::int64_t seconds, std::tm& out);
/// Seconds of the UTC calendar fields, normalising out-of-range fields.
std::int64_t utcTmToTime(std::tm fields);
