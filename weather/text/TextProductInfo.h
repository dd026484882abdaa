#pragma once

#include "flightplan/geodesy/LatLon.h"

#include <cstdint>
#include <string>
#include <vector>

/// One text product (PIREP, SIGMET, ConRad icon, aircraft report) as the text-product
/// map layers draw it. Each product fills only the fields it knows.
struct TextProductInfo {
    std::int32_t value = 0;
    std::int64_t time = 0;
    std::vector<std::int32_t> symbolIds;
    std::vector<LatLon> points;
    float heading = 0.0F;
    double measure = 0.0;
    std::string caption;
    std::string title;
    std::string validityText;
    std::string body;
    std::string header;
    std::string trailerFirst;
    std::string trailerSecond;
};
