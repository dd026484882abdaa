#include "weather/store/WxFrameFolderName.h"

#include "framework/time/DateTimeText.h"
#include "weather/records/WxProductTables.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace Zava {
namespace {

constexpr std::size_t kTimesLength = 36;
constexpr std::size_t kDurationDigits = 6;
// Hours of up to eight digits (over 11 000 years) are read; their count fits an int.
constexpr std::size_t kMaxDurationDigits = 12;
// Forecast issues carry no end in the tree; the store uses this one for them.
constexpr std::int64_t kForecastIssueSeconds = 37800;

std::string compactTime(std::int64_t seconds) {
    std::tm fields{};
    if (utcTimeToTm(seconds, fields) == nullptr) {
        return "19000101000000";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", fields.tm_year + 1900, fields.tm_mon + 1,
                  fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    return text;
}

/// The digits of text[pos, pos + count); a field past the end reads as 0.
int digitsAt(const std::string& text, std::size_t pos, std::size_t count) {
    int value = 0;
    for (std::size_t i = pos; i < pos + count && i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return value;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::int64_t readCompactTime(const std::string& text) {
    std::tm fields{};
    fields.tm_year = digitsAt(text, 0, 4) - 1900;
    fields.tm_mon = digitsAt(text, 4, 2) - 1;
    fields.tm_mday = digitsAt(text, 6, 2);
    fields.tm_hour = digitsAt(text, 8, 2);
    fields.tm_min = digitsAt(text, 10, 2);
    fields.tm_sec = digitsAt(text, 12, 2);
    return utcTmToTime(fields);
}

}  // namespace

std::string frameFolderName(const std::string& productName, std::int64_t issueTime, const WxTimeRange& validity) {
    const std::int64_t duration = validity.end - validity.start;
    const std::int64_t reference =
        isObservationProductName(productName) ? validity.start : validity.start + duration / 2;
    char durationText[64];
    std::snprintf(durationText, sizeof durationText, "%02lld%02lld%02lld", static_cast<long long>(duration / 3600),
                  static_cast<long long>(duration % 3600 / 60), static_cast<long long>(duration % 60));
    return productName + "_" + compactTime(issueTime) + "_" + compactTime(reference) + "_" + durationText;
}

bool parseFrameFolderName(const std::string& folderName, FrameFolderTimes& times) {
    // From 100 hours on the duration takes more digits for its hours, and the times sit further from the end:
    // SIGMETs and TAFs are stored in windows from 1970 on, some 490 000 hours long.
    const std::size_t lastSeparator = folderName.rfind('_');
    const std::size_t durationDigits =
        lastSeparator == std::string::npos ? 0 : folderName.size() - lastSeparator - 1;
    const bool longDuration = durationDigits > kDurationDigits && durationDigits <= kMaxDurationDigits &&
                              std::all_of(folderName.begin() + static_cast<std::ptrdiff_t>(lastSeparator) + 1,
                                          folderName.end(), [](char c) { return c >= '0' && c <= '9'; });
    const std::size_t timesLength = longDuration ? kTimesLength - kDurationDigits + durationDigits : kTimesLength;
    if (folderName.size() < timesLength) {
        return false;
    }
    const std::string tail = folderName.substr(folderName.size() - timesLength);
    const auto first = tail.find('_');
    const auto second = first == std::string::npos ? std::string::npos : tail.find('_', first + 1);
    if (second == std::string::npos || tail.find('_', second + 1) != std::string::npos) {
        return false;
    }
    const std::int64_t issue = readCompactTime(tail.substr(0, first));
    const std::int64_t reference = readCompactTime(tail.substr(first + 1, second - first - 1));
    const std::string durationText = tail.substr(second + 1);
    // The hours take every digit but the last four, which are the minutes and the seconds.
    const std::size_t hourDigits = longDuration ? durationText.size() - 4 : 2;
    const std::int64_t duration = std::int64_t{digitsAt(durationText, 0, hourDigits)} * 3600 +
                                  std::int64_t{digitsAt(durationText, hourDigits, 2)} * 60 +
                                  digitsAt(durationText, hourDigits + 2, 2);
    if (isObservationProductName(folderName)) {
        times.validity = WxTimeRange(reference, reference + duration);
        times.issueKey = WxTimeRange(issue, reference + duration);
    } else {
        // The start is taken back from the middle and the end from the whole duration,
        // so that an odd number of seconds does not shorten the frame.
        const std::int64_t start = reference - duration / 2;
        times.validity = WxTimeRange(start, start + duration);
        times.issueKey = WxTimeRange(issue, issue + kForecastIssueSeconds);
    }
    return true;
}

}  // namespace Zava
