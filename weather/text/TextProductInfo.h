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
    std::int32_t level = 0;
    /// Seconds since 1970; PIREPs: observation time, SIGMETs: validity time.
    std::int64_t time = 0;
    /// PIREPs: one per phenomenon (turbulence 100-102, icing 200-203); SIGMETs:
    /// the phenomenon; ConRad cells: the first decides the display threshold.
    std::vector<std::int32_t> codes;
    /// PIREPs: the position; SIGMETs: the area outline; ConRad items: the position first.
    std::vector<LatLon> points;
    /// ConRad aircraft: degrees.
    float heading = 0.0F;
    /// ConRad cells: square degrees.
    double extent = 0.0;
    /// SIGMETs: the phenomenon word; PIREPs: the rest of the header line.
    std::string name;
    /// SIGMETs: the first text line after its first word.
    std::string header;
    /// SIGMETs: the time line from its fifth character.
    std::string validity;
    /// The report as the text window shows it.
    std::string text;
    /// SIGMETs: the text before "VALID".
    std::string title;
    /// SIGMETs: the two parts of the last text line's level range.
    std::string lowerLevel;
    std::string upperLevel;
};
