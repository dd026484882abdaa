#pragma once

#include "weather/convective/NowcastPolygon.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// The cells of one forecast step; steps are 5 minutes apart, step 0 is the analysis.
struct NowcastForecast {
    std::int32_t forecastTime = 0;
    std::vector<NowcastPolygon> cbObjects;
};

struct NowcastAnalysis {
    std::string path;
    std::int64_t analysisTime = 0;
    std::vector<NowcastForecast> forecasts;
};

/// Reads the analyses of one nowcast file (a JSON array of analysis objects). Every member
/// is type-checked: an analysis with a bad time or a bad forecast is skipped (forecasts are
/// looked up by position, so one cannot be dropped alone), a bad cell is skipped; each skip
/// is logged. False, with the reason in error, when the text is not a JSON array.
bool readNowcastAnalyses(const std::string& text, std::vector<NowcastAnalysis>& analyses, std::string& error);

/// The outer ring of a well-known-text polygon "POLYGON((lat lon,lat lon,...))"; the first
/// number of a pair is the latitude. Nothing for text that is not such a polygon.
std::optional<std::vector<LatLon>> parseWktPolygon(const std::string& text);

/// "YYYY-MM-DDThh:mm:ss" (UTC, anything may follow); nothing when a field is missing or out of range.
std::optional<std::int64_t> parseNowcastTime(const std::string& text);

/// Kilometres to hundreds of feet, truncated; nothing when the result does not fit.
std::optional<std::int32_t> nowcastTopFromKilometres(const std::string& text);
