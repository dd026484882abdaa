#pragma once

#include "flightplan/geodesy/LatLon.h"

#include <cstdint>
#include <string>
#include <vector>

/// One text weather item (SIGMET, PIREP, ConRad aircraft point, hail or
/// lightning cell) as the map layers and the text window take it. Each product
/// fills only the fields it knows; the rest stay zero or empty.
struct TextProductInfo {
    /// PIREPs: the reported flight level.
    std::int32_t value = 0;
    /// Seconds since 1970; PIREPs: observation time, SIGMETs: end of validity.
    std::int64_t time = 0;
    /// PIREPs: one per phenomenon (icing 100-102, then turbulence 200-203); SIGMETs:
    /// the phenomenon; ConRad cells: the first decides the display threshold.
    std::vector<std::int32_t> symbolIds;
    /// PIREPs: the position; SIGMETs: the area outline; ConRad items: the position first.
    std::vector<LatLon> points;
    /// ConRad aircraft: degrees.
    float heading = 0.0F;
    /// ConRad cells: square degrees.
    double measure = 0.0;
    /// SIGMETs: the phenomenon code; PIREPs: the free text of the header line;
    /// ConRad items: the cell kind or the aircraft's tail.
    std::string caption;
    /// SIGMETs: the first text line after its first space.
    std::string title;
    /// SIGMETs: the end of validity as day, hour and minute digits.
    std::string validityText;
    /// The report as the text window shows it.
    std::string body;
    /// SIGMETs: the text before "VALID".
    std::string header;
    /// SIGMETs: the two parts of the last text line's level range.
    std::string trailerFirst;
    std::string trailerSecond;
};
