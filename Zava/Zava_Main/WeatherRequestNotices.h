#pragma once

// The pop-ups that tell the crew why weather they asked for is not coming. Each one stays until the weather is
// in (or the crew closes it): nothing else on the screen would say why the map lacks it.

/// The broker refused the request because no ground service took it; it is asked again meanwhile.
inline constexpr const char* kNotAnsweringNoticeText = "The weather is asked again until it answers.";
/// The broker refuses the request, does not confirm it in time, or it cannot be published; it is asked again
/// meanwhile. Under the title that names which ("Data center refusing requests").
inline constexpr const char* kNotTakenNoticeText = "The weather is asked again until the data center takes it.";

/// A weather request that failed for good.
inline constexpr const char* kWeatherFailedTitle = "Weather cannot be loaded";
/// Its text when no ground service took it.
inline constexpr const char* kWeatherFailedNotAnswering =
    "The ground service is not answering.\nAsk for the weather again once it is back.";
/// Its text when the connection was missing.
inline constexpr const char* kWeatherFailedNoConnection = "No connection to data center.";
/// Its texts when the broker refused the request, did not confirm it in time, or it could not be sent at all
/// while the connection was up.
inline constexpr const char* kWeatherFailedRefused =
    "The data center refused the request.\nAsk for the weather again later.";
inline constexpr const char* kWeatherFailedNotConfirmed =
    "The data center did not confirm the request in time.\nAsk for the weather again later.";
inline constexpr const char* kWeatherFailedNotSent =
    "The request could not be sent to the data center.\nAsk for the weather again later.";
