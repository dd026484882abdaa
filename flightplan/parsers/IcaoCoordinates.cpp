/*
 * Recognises the three coordinate forms of route points and turns them into numbers. Each parse
 * function first tests the shape of the whole text, including its exact or minimum length, and the
 * digit helpers rely on that because they do no bounds checks of their own. The forms exclude one
 * another: two end in E or W, the third in six digits.
 */
#include "flightplan/parsers/IcaoCoordinates.h"

#include "flightplan/parsers/IcaoText.h"

namespace zuz::fplparser::icaocoord {

namespace {

using icaotext::isDigit;

bool digitsAt(const std::string& text, std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i) {
        if (!isDigit(text[i])) {
            return false;
        }
    }
    return true;
}

// Expects digits already confirmed by digitsAt; the callers read three at most, so the int cannot
// overflow.
int numberAt(const std::string& text, std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool hasDegreesShape(const std::string& text) {
    return text.size() == 7 && digitsAt(text, 0, 2) && (text[2] == 'N' || text[2] == 'S') && digitsAt(text, 3, 3) &&
           (text[6] == 'E' || text[6] == 'W');
}

bool hasDegreesMinutesShape(const std::string& text) {
    return text.size() == 11 && digitsAt(text, 0, 4) && (text[4] == 'N' || text[4] == 'S') &&
           digitsAt(text, 5, 5) && (text[10] == 'E' || text[10] == 'W');
}

// More than six characters are required, so the identifier before the digits is never empty.
bool hasBearingDistanceShape(const std::string& text) {
    return text.size() > 6 && digitsAt(text, text.size() - 6, 6);
}

// The values arrive unsigned, so one upper limit serves both hemispheres; exactly 90 and 180 are
// accepted. The sign is applied last.
std::optional<LatLon> signedPosition(double latitude, char ns, double longitude, char ew) {
    if (latitude > 90.0 || longitude > 180.0) {
        return std::nullopt;
    }
    return LatLon(ns == 'S' ? -latitude : latitude, ew == 'W' ? -longitude : longitude);
}

}  // namespace

std::optional<LatLon> parseDegrees(const std::string& text) {
    if (!hasDegreesShape(text)) {
        return std::nullopt;
    }
    return signedPosition(numberAt(text, 0, 2), text[2], numberAt(text, 3, 3), text[6]);
}

std::optional<LatLon> parseDegreesMinutes(const std::string& text) {
    if (!hasDegreesMinutesShape(text)) {
        return std::nullopt;
    }
    // Minutes are not limited to 59; only the resulting degrees are checked.
    const double latitude = numberAt(text, 0, 2) + numberAt(text, 2, 2) / 60.0;
    const double longitude = numberAt(text, 5, 3) + numberAt(text, 8, 2) / 60.0;
    return signedPosition(latitude, text[4], longitude, text[10]);
}

std::optional<BearingDistance> parseBearingDistance(const std::string& text) {
    if (!hasBearingDistanceShape(text)) {
        return std::nullopt;
    }
    // "DUB180040" splits at index 3 into "DUB", bearing 180 and distance 40. The bearing's range
    // is not checked here.
    const std::size_t digits = text.size() - 6;
    return BearingDistance{text.substr(0, digits), static_cast<double>(numberAt(text, digits, 3)),
                           static_cast<double>(numberAt(text, digits + 3, 3))};
}

bool isCoordinateShape(const std::string& text) {
    return hasDegreesShape(text) || hasDegreesMinutesShape(text) || hasBearingDistanceShape(text);
}

}  // namespace zuz::fplparser::icaocoord
