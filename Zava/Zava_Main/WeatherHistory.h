#pragma once

#include "framework/config/WxProductSettings.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// How long the weather data manager keeps each product's past data, in seconds,
/// by download name: text products their validity, observation products the
/// observation history interval (when not negative) plus one sample, forecasts
/// the forecast history interval (when not negative); each plus one second.
/// Products with no history get no entry; of two products with the same
/// download name the first one listed counts.
std::map<std::string, std::int64_t> weatherHistoryLengths(const std::vector<WxProductSettings>& products,
                                                          int observationHistorySeconds, int forecastHistorySeconds);
