#pragma once

#include "flightplan/geodesy/LatLon.h"

#include <optional>
#include <string>

// The coordinate forms of ICAO route points.
namespace zuz::fplparser::icaocoord {

/// DDNDDDE: whole degrees; empty when the text is not of that form or out of range.
std::optional<LatLon> parseDegrees(const std::string& text);
/// DDMMNDDDMME: degrees and minutes.
std::optional<LatLon> parseDegreesMinutes(const std::string& text);

/// A point-bearing-distance text: an identifier followed by three bearing and three distance digits.
struct BearingDistance {
    std::string baseIdent;
    double bearingDeg = 0.0;
    double distanceNm = 0.0;
};
std::optional<BearingDistance> parseBearingDistance(const std::string& text);

/// True when the text has one of the three coordinate shapes (ranges and bases unchecked).
bool isCoordinateShape(const std::string& text);

}  // namespace zuz::fplparser::icaocoord
