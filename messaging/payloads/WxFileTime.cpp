/*
 * Converts a time to a fixed-width digit text and back, in UTC both ways. Both directions go
 * through std::tm, which counts years from 1900 and months from 0.
 */
#include "messaging/payloads/WxFileTime.h"

#include "framework/time/DateTimeText.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace zuz::com {

std::string formatWxFileTime(std::int64_t time) {
    std::tm fields{};
    if (utcTimeToTm(time, fields) == nullptr) return "19000101000000";
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", fields.tm_year + 1900, fields.tm_mon + 1,
                  fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    return text;
}

std::int64_t parseWxFileTime(const std::string& text) {
    constexpr std::size_t kDateLength = 8;
    if (text.size() < kDateLength) return kInvalidWxFileTime;
    // Rounds the length down to a whole part: a text of 13 characters is read to the minute, and
    // its last character is neither checked nor used.
    const std::size_t used = text.size() >= 14 ? 14 : text.size() >= 12 ? 12 : text.size() >= 10 ? 10 : 8;
    for (std::size_t i = 0; i < used; ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i])) == 0) return kInvalidWxFileTime;
    }
    auto number = [&text](std::size_t position, std::size_t length) { return std::stoi(text.substr(position, length)); };
    // Parts that are not read stay zero, so "20240131" means midnight at the start of that day.
    std::tm fields{};
    fields.tm_year = number(0, 4) - 1900;
    fields.tm_mon = number(4, 2) - 1;
    fields.tm_mday = number(6, 2);
    if (used >= 10) fields.tm_hour = number(8, 2);
    if (used >= 12) fields.tm_min = number(10, 2);
    if (used >= 14) fields.tm_sec = number(12, 2);
    return utcTmToTime(fields);
}

}  // namespace zuz::com
