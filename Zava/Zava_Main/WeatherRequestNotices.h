#pragma once

// The pop-ups that tell the crew why weather they asked for is not coming. Each one stays until the weather is
// in (or the crew closes it): nothing else on the screen would say why the map lacks it.

/// The broker refused the request because no ground service took it; it is asked again meanwhile.
inline constexpr const char* kNotAnsweringNoticeText = "The weather is asked again until it answers.";

/// A weather request that failed for good.
inline constexpr const char* kWeatherFailedTitle = "Weather cannot be loaded";
/// Its text when no ground service took it.
inline constexpr const char* kWeatherFailedNotAnswering =
    "The ground service is not answering.\nAsk for the weather again once it is back.";
/// Its text when the connection was missing.
inline constexpr const char* kWeatherFailedNoConnection = "No connection to data center.";
