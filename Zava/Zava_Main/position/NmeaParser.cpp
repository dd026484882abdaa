/*
 * Turns raw receiver text into a position, one line at a time. parseNmea cuts the text at line
 * feeds and hands each line to parseGgaSentence, stopping at the first that yields a fix. That
 * function strips a carriage return, has checkedBody verify the checksum, cuts the body at commas
 * and passes the fields to the small readers, which each return false on bad input. The pieces are
 * views into the caller's text, so nothing is copied and the text must stay alive during the call.
 * No state is kept between calls.
 */
#include "Zava/Zava_Main/position/NmeaParser.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

namespace {

constexpr std::size_t kMaxSentenceLength = 82;
constexpr double kFeetPerMetre = 3.28084;
// The fields up to the altitude must be there; later ones (units, geoid, age, station) are not read.
constexpr std::size_t kFieldCount = 10;

// Returns -1 for a character that is no hex digit, so callers must test the sign before doing
// arithmetic with the result.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

/// The sentence without its checksum; false when a checksum is given and does not match.
bool checkedBody(std::string_view line, std::string_view& body) {
    // The checksum is the XOR of the characters between the optional '$' and the '*'. For "$A*41"
    // the sum is 0x41, and the digits give 4 * 16 + 1 = 65, the same value. A line without '*' is
    // accepted unchecked. The body keeps its '$', which is harmless because the first field is
    // searched for "GGA" and not compared whole.
    const std::size_t star = line.find('*');
    if (star == std::string_view::npos) {
        body = line;
        return true;
    }
    const std::string_view given = line.substr(star + 1);
    if (given.size() != 2 || hexValue(given[0]) < 0 || hexValue(given[1]) < 0) {
        return false;
    }
    const std::size_t first = !line.empty() && line.front() == '$' ? 1 : 0;
    unsigned int sum = 0;
    for (std::size_t i = first; i < star; ++i) {
        sum ^= static_cast<unsigned char>(line[i]);
    }
    body = line.substr(0, star);
    return sum == static_cast<unsigned int>(hexValue(given[0]) * 16 + hexValue(given[1]));
}

/// Digits with at most one decimal point (and a leading minus when allowed), nothing else.
bool readNumber(std::string_view field, bool allowSign, double& value) {
    // This scan comes first because from_chars by itself would also take exponents, "inf" and
    // "nan". It also refuses an empty field, a lone "-" or ".", and a minus where none is allowed.
    std::string_view digits = field;
    if (allowSign && !digits.empty() && digits.front() == '-') {
        digits.remove_prefix(1);
    }
    bool sawDigit = false;
    bool sawPoint = false;
    for (const char c : digits) {
        if (c >= '0' && c <= '9') {
            sawDigit = true;
        } else if (c == '.' && !sawPoint) {
            sawPoint = true;
        } else {
            return false;
        }
    }
    if (!sawDigit) {
        return false;
    }
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return error == std::errc() && end == field.data() + field.size() && std::isfinite(value);
}

/// ddmm.mmmm or dddmm.mmmm to degrees; false for a malformed value or minutes of 60 and more.
bool readCoordinate(std::string_view field, double limit, double& degrees) {
    double value = 0.0;
    if (!readNumber(field, false, value)) {
        return false;
    }
    // The degrees are the digits above the last two before the point: 6019.5 gives whole = 60 and
    // minutes = 19.5, so 60.325 degrees. The limit is tested on the unsigned value, before
    // readHemisphere applies the sign.
    const double whole = std::floor(value / 100.0);
    const double minutes = value - whole * 100.0;
    if (minutes >= 60.0) {
        return false;
    }
    degrees = whole + minutes / 60.0;
    return degrees <= limit;
}

// Negates the coordinate in place, so it must run exactly once, after readCoordinate has stored
// the magnitude.
bool readHemisphere(std::string_view field, char positive, char negative, double& coordinate) {
    if (field.size() != 1 || (field[0] != positive && field[0] != negative)) {
        return false;
    }
    if (field[0] == negative) {
        coordinate = -coordinate;
    }
    return true;
}

bool readFixQuality(std::string_view field) {
    if (field.empty()) {
        return false;
    }
    int quality = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), quality);
    // The whole field must be one integer: "1" passes, while "0", "-1" and "1x" are refused.
    return error == std::errc() && end == field.data() + field.size() && quality > 0;
}

}  // namespace

std::optional<NmeaFix> parseGgaSentence(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    std::string_view body;
    if (line.size() > kMaxSentenceLength || !checkedBody(line, body)) {
        return std::nullopt;
    }
    std::array<std::string_view, kFieldCount> fields;
    std::size_t count = 0;
    std::size_t start = 0;
    while (count < kFieldCount) {
        const std::size_t comma = body.find(',', start);
        // Empty fields are stored as empty views, so the later ones keep their index. Splitting
        // stops at ten fields, and the rest of the body is ignored.
        fields[count++] = body.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    if (count < kFieldCount || fields[0].find("GGA") == std::string_view::npos) {
        return std::nullopt;
    }
    NmeaFix fix;
    double altitudeMetres = 0.0;
    // The short-circuit order matters: each coordinate is read before its hemisphere letter
    // changes the sign. A failure may leave fix half filled, but it is then discarded.
    if (!readCoordinate(fields[2], 90.0, fix.latitude) || !readHemisphere(fields[3], 'N', 'S', fix.latitude) ||
        !readCoordinate(fields[4], 180.0, fix.longitude) || !readHemisphere(fields[5], 'E', 'W', fix.longitude) ||
        !readFixQuality(fields[6]) || !readNumber(fields[9], true, altitudeMetres)) {
        return std::nullopt;
    }
    fix.altitudeFt = altitudeMetres * kFeetPerMetre;
    return fix;
}

std::optional<NmeaFix> parseNmea(std::string_view text) {
    std::size_t start = 0;
    // start equals text.size() for empty text or after a final line feed. substr allows that
    // position and gives an empty line, which parseGgaSentence refuses.
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (auto fix = parseGgaSentence(line)) {
            return fix;
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return std::nullopt;
}
