#pragma once

#include "weather/convective/NowcastPolygon.h"

#include <cstddef>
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

/// What a read skipped, so that a file of any number of bad members is logged once.
struct NowcastSkipped {
    std::size_t analyses = 0;
    /// Analyses in the file, kept or skipped.
    std::size_t analysesRead = 0;
    /// CB objects skipped in the analyses kept.
    std::size_t cbObjects = 0;
    /// CB objects in the analyses kept, kept or skipped.
    std::size_t cbObjectsRead = 0;
    /// The first skipped, and why: "analysis 2 skipped, bad analysis_time".
    std::string first;
};

/// Forecast steps an analysis keeps: those of the first hour, 0 to 12, are all a frame reaches.
constexpr std::size_t kNowcastKeptForecasts = 13;
/// CB objects a forecast step keeps; a tile holds some hundreds at most.
constexpr std::size_t kNowcastMaxCbObjects = 10000;
/// Points of a cell outline; a cell's outline has some tens.
constexpr std::size_t kNowcastMaxOutlinePoints = 5000;
/// Bytes of a tracking id; a real one has some tens.
constexpr std::size_t kNowcastMaxTrackingIdBytes = 256;
/// Nesting of a nowcast file: its own levels are six; members it does not know may add some.
constexpr std::size_t kNowcastMaxDepth = 32;

/// Analyses a tile keeps, the newest: one a minute for the four hours kept, where the ground
/// service makes one every few minutes.
constexpr std::size_t kNowcastMaxAnalyses = 240;

/// Reads the analyses of one nowcast file (a JSON array of analysis objects), decoding the
/// text in place as it is parsed, without a tree of it. Every member is type-checked: an
/// analysis with a bad time or a bad forecast is skipped (forecasts are looked up by position,
/// so one cannot be dropped alone), and so is a bad cell, or one past the bounds above;
/// skipped tells how many and the first. Forecasts after the first 13 are checked but not
/// kept. The analyses come in time order, the first of a time, the newest
/// kNowcastMaxAnalyses. False, with the reason in error, when the text is not a JSON array or
/// is nested deeper than kNowcastMaxDepth.
bool readNowcastAnalyses(std::string text, std::vector<NowcastAnalysis>& analyses, std::string& error,
                         NowcastSkipped& skipped);

/// The outer ring of a well-known-text polygon "POLYGON((lat lon,lat lon,...))"; the first
/// number of a pair is the latitude. Nothing for text that is not such a polygon, or whose
/// ring has more than kNowcastMaxOutlinePoints points.
std::optional<std::vector<LatLon>> parseWktPolygon(const std::string& text);

/// "YYYY-MM-DDThh:mm:ss" (UTC, anything may follow); nothing when a field is missing or out of range.
std::optional<std::int64_t> parseNowcastTime(const std::string& text);

/// Kilometres to hundreds of feet, truncated; nothing when the result does not fit.
std::optional<std::int32_t> nowcastTopFromKilometres(const std::string& text);
